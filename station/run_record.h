// What the station records of one run, in the journal and (shop-floor mode)
// as its result row, whichever slot ran it.
#pragma once

#include <cstdint>
#include <string>

namespace station {

// Why a unit failed: the engine's code (0 when it has none) and a text.
struct RunFailure {
  int code = 0;
  std::string text;
};

struct RunRecord {
  bool passed = false;
  RunFailure failure;
  std::string startedAt;  // UTC text
  int64_t startNs = 0;    // on the clock seam
  std::string barcode;
  std::string model;  // shop-floor mode: the service's answers for this barcode
  std::string line;
  std::string chip;
  std::string imagePath;
  std::string checksumText;
  std::string devicePath;
  int slot = 0;  // gang mode only
  std::string port;
};

}  // namespace station

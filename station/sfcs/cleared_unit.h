// A unit the shop-floor service cleared for this station: its barcode and
// the service's answers for that barcode. Each unit carries its own, so a
// unit's result row never takes another's model or line.
#pragma once

#include <string>

namespace station {

struct ClearedUnit {
  std::string barcode;
  std::string model;
  std::string line;
};

}  // namespace station

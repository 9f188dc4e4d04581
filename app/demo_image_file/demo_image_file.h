// A generated demo image on disk, for --simulate when no image is named: a
// first try flashes at once, with no firmware file of the user's.
#pragma once

#include <optional>
#include <string>

#include "platform/files/private_folder.h"

namespace app {

// The chip --simulate takes when neither the command line nor the settings name one.
inline constexpr const char* kDemoChipName = "SN8F2251";

struct DemoImageFile {
  // Made for this run alone (a fixed name in the shared temporary folder
  // would let another user plant a link there), removed with the image when
  // this ends.
  platform::PrivateFolder folder;
  std::string path;  // the image in it, UTF-8
};

// The demo image of `chipName` written into a new private folder; nullopt
// with `error` set when the chip is unknown or the image cannot be written.
std::optional<DemoImageFile> writeDemoImageFile(const std::string& chipName, std::string& error);

}  // namespace app

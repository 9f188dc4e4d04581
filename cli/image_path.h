// The image path handed to the engine: looked up without throwing, and made to
// fit the engine's 259-byte text field.
#pragma once

#include <string>

namespace cli {

struct ImagePath {
  std::string forEngine;  // the path to hand over (empty when there is a problem)
  std::string problem;    // what is wrong and what to do, naming the file
};

// A regular file the engine can be given: a path longer than 259 bytes is
// handed over relative to the current folder when that fits.
ImagePath checkImagePath(const std::string& path);

}  // namespace cli

#pragma once

#include <string>

namespace diag {

// The program's four-part version: major, minor, build, revision. Linux
// executables carry no version record, so the build hands it in.
struct ProductVersion {
  int major = 0;
  int minor = 0;
  int build = 0;
  int revision = 0;
};
ProductVersion productVersion();

// The program's version as "v<major>.<minor>.<build>.<revision>".
std::string productVersionText();

}  // namespace diag

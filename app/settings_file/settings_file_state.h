// Whether the settings file is there and can be read. An existing file that
// cannot be read would silently read as the defaults: a program checks first.
#pragma once

#include <string>

namespace app {

struct SettingsFileState {
  bool exists = false;
  bool regularFile = false;  // when it exists
  int readError = 0;  // the system's error number; 0 when it can be read, or simply is not there
};

SettingsFileState examineSettingsFile(const std::string& path);

}  // namespace app

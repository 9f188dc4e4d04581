// Where the program keeps its files: the folder of its executable, which also
// holds the settings file.
#pragma once

#include <string>

namespace app {

// The executable's folder with its trailing "/", or the folder set below.
std::string programFolder();
// Points the program folder elsewhere (tests, portable installs); a missing
// trailing "/" is added. An empty folder goes back to the executable's.
void setProgramFolder(const std::string& folder);

// Takes `path` as the settings file (--config): its folder becomes the
// program folder, so names in it stay relative to the file.
void useSettingsFile(const std::string& path);

// The program folder and "Config.ini", or the file set above.
std::string settingsPath();
// A name relative to the program folder; an absolute path stays as it is.
std::string pathInProgramFolder(const std::string& name);

}  // namespace app

// What both programs' --help says of the program folder (program_folder.h),
// so that neither tells an installed copy to look beside the executable.
#pragma once

#include <string>
#include <string_view>

namespace app {

// The help of --config.
inline constexpr const char* kConfigOptionHelp =
    "Settings file (default: Config.ini in the program folder)";

// The help intro's account of where the settings come from, for the program
// named `program` (Windows shows its file as `program`.exe).
std::string settingsFileRule(std::string_view program);

}  // namespace app

/*
 * Words the --help paragraph on where settings come from, chosen at compile time: Windows names
 * the executable's file, while other systems describe the configuration folder of an installed
 * copy.
 */
#include "app/program_folder_help.h"

namespace app {

#ifdef _WIN32
std::string settingsFileRule(std::string_view program) {
  return "Settings come from Config.ini in the program folder, the folder that holds\n" +
         std::string(program) + ".exe; --config FILE names another.";
}
#else
// Windows' rule alone names the executable's file.
std::string settingsFileRule(std::string_view /*program*/) {
  return "Settings come from Config.ini in the program folder: beside the program, or\n"
         "$XDG_CONFIG_HOME/tavrel (~/.config/tavrel) for a copy installed under /usr.\n"
         "--config FILE names another.";
}
#endif

}  // namespace app

// Where the program keeps its files: the settings file and the images it
// names. A copy run from its own folder keeps them beside the executable; an
// installed copy, whose folder the user may not write, keeps them in the
// user's configuration folder. programFolderFor is the one rule.
#pragma once

#include <string>
#include <string_view>

namespace app {

// The program folder of a copy whose executable lies in `executableFolder`
// (given with its trailing separator). An executable under /usr (an installed
// package, or one installed from source under /usr/local) keeps its files in
// `xdgConfigHome`/tavrel/; an XDG_CONFIG_HOME that is empty or not absolute
// counts as unset, which means `home`/.config/tavrel/. Any other copy keeps
// them beside the executable, as does an installed one when neither folder is
// known. The answer ends in its separator.
std::string programFolderFor(std::string_view executableFolder, std::string_view xdgConfigHome,
                             std::string_view home);

// The program folder of an executable in `executableFolder` by the rule
// above, with this process's XDG_CONFIG_HOME and HOME. A configuration folder
// is created when missing, with its missing parents, mode 0700; folders that
// exist keep their mode.
std::string programFolderOf(std::string_view executableFolder);

// The settings file this copy would read for another user whose home folder
// is `home` (root's command run through sudo for them; their XDG_CONFIG_HOME
// is not known, so its default stands). Nothing is created.
std::string settingsPathForHome(std::string_view home);

// The program folder of this process by the rule above (the configuration
// folder is created on first use), or the folder set below.
std::string programFolder();
// Points the program folder elsewhere (tests, portable installs); a missing
// trailing "/" is added. An empty folder goes back to the rule above.
void setProgramFolder(const std::string& folder);

// Takes `path` as the settings file (--config): its folder becomes the
// program folder, so names in it stay relative to the file.
void useSettingsFile(const std::string& path);

// The program folder and "Config.ini", or the file set above.
std::string settingsPath();
// A name relative to the program folder; an absolute path stays as it is.
std::string pathInProgramFolder(const std::string& name);

}  // namespace app

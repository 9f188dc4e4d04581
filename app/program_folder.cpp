/*
 * Works out the folder that holds the settings file and the images, and turns names into paths
 * inside it. The executable's folder and the environment go through programFolderFor; the answer
 * is kept for the life of the process, unless setProgramFolder or useSettingsFile puts an override
 * in its place. One mutex guards both overrides. It is not recursive, so no function here calls
 * another that locks it while holding it.
 */
#include "app/program_folder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/profile/unicode_text.h"
#include "platform/profile/utf8_path.h"

namespace app {
namespace {

std::mutex folderLock;
std::string folderOverride;
std::string settingsFileOverride;

bool endsInSeparator(std::string_view folder) {
#ifdef _WIN32
  if (!folder.empty() && folder.back() == '\\') return true;
#endif
  return !folder.empty() && folder.back() == '/';
}

#ifdef _WIN32
std::string executableFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return ".\\";
    // A result as long as the buffer means the path was cut off, so the buffer doubles until the
    // path fits with room to spare.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::string executable = platform::utf16ToUtf8(std::u16string(path.begin(), path.end()));
  return executable.substr(0, executable.find_last_of("\\/") + 1);
}
#else
std::string executableFolder() {
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "./";
  // readlink writes no terminating zero, so the string is built from the returned length.
  const std::string executable(path, static_cast<std::size_t>(length));
  return executable.substr(0, executable.rfind('/') + 1);
}

#endif

std::string environmentFolder(const char* name) {
  const char* value = std::getenv(name);
  // An unset variable reads as empty, since a std::string must not be built from a null pointer.
  return value != nullptr ? value : "";
}

std::string homeFolder() {
  std::string home = environmentFolder("HOME");
#ifndef _WIN32
  if (home.empty()) {
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr)
      home = user->pw_dir;
  }
#endif
  return home;
}

// The configuration folder is made by the first program that needs it, for
// this user's eyes only (as the XDG rules ask of folders they make): so is
// each missing folder on the way (~/.config itself, often), made 0700 from the
// start rather than narrowed afterwards. Folders that exist keep their mode.
void createFolder(const std::string& folder) {
#ifdef _WIN32
  std::error_code error;
  std::filesystem::create_directories(platform::pathFromUtf8(folder), error);
#else
  // The search starts at 1 to skip the root slash. "/home/u/.config/tavrel/" tries /home, /home/u,
  // /home/u/.config and /home/u/.config/tavrel, then stops at the trailing slash.
  for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    const std::string part = folder.substr(0, end);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return;
    if (end == std::string::npos || end + 1 == folder.size()) return;
  }
#endif
}

}  // namespace

std::string programFolderFor(std::string_view executableFolder, std::string_view xdgConfigHome,
                             std::string_view home) {
  std::string beside(executableFolder);
  // The slash after "usr" matters: a folder such as "/usrdata/" must not count as installed.
  if (!beside.starts_with("/usr/")) return beside;
  std::string base;
  if (xdgConfigHome.starts_with('/')) {
    base = xdgConfigHome;
  } else if (home.starts_with('/')) {
    base = std::string(home) + (endsInSeparator(home) ? "" : "/") + ".config";
  } else {
    return beside;
  }
  return base + (endsInSeparator(base) ? "" : "/") + "tavrel/";
}

std::string programFolderOf(std::string_view executableFolder) {
  std::string folder =
      programFolderFor(executableFolder, environmentFolder("XDG_CONFIG_HOME"), homeFolder());
  // The two differ when a configuration folder was chosen; the executable's own folder exists
  // already.
  if (folder != executableFolder) createFolder(folder);
  return folder;
}

std::string settingsPathForHome(std::string_view home) {
  // Goes to programFolderFor directly, because programFolderOf would create the folder.
  return programFolderFor(executableFolder(), "", home) + "Config.ini";
}

std::string programFolder() {
  std::lock_guard guard(folderLock);
  if (!folderOverride.empty()) return folderOverride;
  // Computed on the first call without an override, so later changes to HOME or XDG_CONFIG_HOME
  // have no effect.
  static const std::string folder = programFolderOf(executableFolder());
  return folder;
}

void setProgramFolder(const std::string& folder) {
  std::lock_guard guard(folderLock);
  folderOverride = folder;
  if (!folderOverride.empty() && !endsInSeparator(folderOverride)) folderOverride += '/';
  settingsFileOverride.clear();
}

void useSettingsFile(const std::string& path) {
  const std::filesystem::path file = std::filesystem::absolute(platform::pathFromUtf8(path));
  // Must come before the lock and the assignment below: setProgramFolder takes the same mutex and
  // clears settingsFileOverride.
  setProgramFolder(platform::utf8FromPath(file.parent_path()));
  std::lock_guard guard(folderLock);
  settingsFileOverride = platform::utf8FromPath(file);
}

std::string settingsPath() {
  {
    // The inner block releases the lock before programFolder takes it again.
    std::lock_guard guard(folderLock);
    if (!settingsFileOverride.empty()) return settingsFileOverride;
  }
  return programFolder() + "Config.ini";
}

std::string pathInProgramFolder(const std::string& name) {
  // The slash is tested separately because Windows does not count a path without a drive as
  // absolute.
  if (name.starts_with('/') || platform::pathFromUtf8(name).is_absolute()) return name;
  return programFolder() + name;
}

}  // namespace app

#include "app/program_folder.h"

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <mutex>

namespace app {
namespace {

std::mutex folderLock;
std::string folderOverride;
std::string settingsFileOverride;

std::string executableFolder() {
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "./";
  const std::string executable(path, static_cast<std::size_t>(length));
  return executable.substr(0, executable.rfind('/') + 1);
}

}  // namespace

std::string programFolder() {
  std::lock_guard guard(folderLock);
  if (!folderOverride.empty()) return folderOverride;
  static const std::string folder = executableFolder();
  return folder;
}

void setProgramFolder(const std::string& folder) {
  std::lock_guard guard(folderLock);
  folderOverride = folder;
  if (!folderOverride.empty() && folderOverride.back() != '/') folderOverride += '/';
  settingsFileOverride.clear();
}

void useSettingsFile(const std::string& path) {
  const std::filesystem::path file = std::filesystem::absolute(path);
  setProgramFolder(file.parent_path().string());
  std::lock_guard guard(folderLock);
  settingsFileOverride = file.string();
}

std::string settingsPath() {
  {
    std::lock_guard guard(folderLock);
    if (!settingsFileOverride.empty()) return settingsFileOverride;
  }
  return programFolder() + "Config.ini";
}

std::string pathInProgramFolder(const std::string& name) {
  if (name.starts_with('/')) return name;
  return programFolder() + name;
}

}  // namespace app

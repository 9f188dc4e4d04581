// PrivateFolder on Linux: mkdtemp, which makes the folder 0700 under a name
// that did not exist, and never follows a link of that name.
#include "platform/files/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace platform {
namespace {

// XDG_RUNTIME_DIR as the rules describe it: absolute, owned by this user,
// for no one else; one that is not so is passed over.
std::string runtimeFolder() {
  const char* folder = std::getenv("XDG_RUNTIME_DIR");
  if (folder == nullptr || folder[0] != '/') return "";
  struct stat status {};
  if (::stat(folder, &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() ||
      (status.st_mode & 077) != 0 || ::access(folder, W_OK | X_OK) != 0)
    return "";
  return folder;
}

std::string temporaryFolder() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  return error ? "/tmp" : folder.string();
}

}  // namespace

std::optional<PrivateFolder> PrivateFolder::create(const std::string& prefix, std::string& error) {
  std::string base = runtimeFolder();
  if (base.empty()) base = temporaryFolder();
  std::string path = base + (base.ends_with('/') ? "" : "/") + prefix + "-XXXXXX";
  if (::mkdtemp(path.data()) == nullptr) {
    error = "cannot make a private folder in " + base + ": " + std::strerror(errno) +
            "; check that the folder exists and that you may write there";
    return std::nullopt;
  }
  return PrivateFolder(std::move(path));
}

void PrivateFolder::remove() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
  path_.clear();
}

}  // namespace platform

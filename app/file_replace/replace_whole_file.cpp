#include "app/file_replace/replace_whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/profile/file_replace.h"

namespace app {
namespace {

// Whether the system refuses this user what the replacement needs: a new file
// in the folder, or (where the folder takes none) the file itself. A full
// disk, a missing folder or a read-only file system are no matter of rights.
bool refusedToThisUser(const char* path, int access) {
  return ::faccessat(AT_FDCWD, path, access, AT_EACCESS) != 0 &&
         (errno == EACCES || errno == EPERM);
}

bool moreRightsWouldHelp(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  if (refusedToThisUser(folder.c_str(), W_OK | X_OK)) return true;
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return false;
  if ((status.st_mode & 0222) == 0) return false;  // no write bit: locked for every user
  return refusedToThisUser(path.c_str(), W_OK);
}

}  // namespace

std::optional<FileReplaceFailure> replaceWholeFile(const std::string& path,
                                                   std::string_view bytes) {
  std::optional<std::string> message = platform::replaceFile(path, bytes);
  if (!message) return std::nullopt;
  FileReplaceFailure failure;
  failure.permissionDenied = moreRightsWouldHelp(path);
  failure.message = std::move(*message);
  return failure;
}

}  // namespace app

#include "platform/profile/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace platform {
namespace {

// A link is replaced through the file it names, not turned into a file itself.
std::string resolvedTarget(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) != nullptr) return resolved;
  return path;
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Creates a fresh file beside `target`; the mode is left to the umask, as for
// any new file of the user.
int createTemporary(const std::string& target, std::string& temporaryPath) {
  static std::atomic<unsigned> counter{0};
  const std::string folder = folderOf(target);
  const std::string name = target.substr(target.rfind('/') + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::ostringstream candidate;
    candidate << folder << "/." << name << ".tmp-" << getpid() << "-" << counter++;
    temporaryPath = candidate.str();
    const int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string fileErrorMessage(const std::string& what, const std::string& path, int error) {
  return what + " " + path + ": " + std::strerror(error) +
         "; check that the folder exists and that you may read and write there";
}

FileBytes readFileBytes(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {std::nullopt, errno};
  std::string bytes;
  char chunk[8192];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      ::close(fd);
      return {std::nullopt, error};
    }
    if (got == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return {std::move(bytes), 0};
}

namespace {

// Where the folder takes no new file but the file may be written: the file is
// rewritten in place, which keeps its owner, group and mode, though a crash
// during the write can leave part of it.
std::optional<std::string> rewriteInPlace(const std::string& target, std::string_view bytes,
                                          int folderError) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return fileErrorMessage("cannot create a temporary file beside", target, folderError);
  int error = 0;
  if (!writeAll(fd, bytes) || ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) return fileErrorMessage("cannot write", target, error);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> replaceFile(const std::string& path, std::string_view bytes) {
  const std::string target = resolvedTarget(path);
  std::string temporaryPath;
  const int fd = createTemporary(target, temporaryPath);
  if (fd < 0) {
    const int folderError = errno;
    const bool folderRefuses =
        folderError == EACCES || folderError == EPERM || folderError == EROFS;
    if (folderRefuses && ::access(target.c_str(), F_OK) == 0)
      return rewriteInPlace(target, bytes, folderError);
    return fileErrorMessage("cannot create a temporary file beside", target, folderError);
  }

  struct stat existing {};
  int error = 0;
  if (!writeAll(fd, bytes)) {
    error = errno;
  } else if (::stat(target.c_str(), &existing) == 0 &&
             ::fchmod(fd, existing.st_mode & 07777) != 0) {
    error = errno;
  } else if (::fsync(fd) != 0) {
    error = errno;
  }
  // The replacement keeps the file's owner and group where this user may give them (root may).
  if (error == 0 && existing.st_ino != 0) (void)::fchown(fd, existing.st_uid, existing.st_gid);
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    ::unlink(temporaryPath.c_str());
    return fileErrorMessage("cannot write", target, error);
  }
  if (::rename(temporaryPath.c_str(), target.c_str()) != 0) {
    const int renameError = errno;
    ::unlink(temporaryPath.c_str());
    return fileErrorMessage("cannot replace", target, renameError);
  }
  syncFolder(folderOf(target));
  return std::nullopt;
}

}  // namespace platform

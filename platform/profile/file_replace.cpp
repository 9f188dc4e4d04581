#include "platform/profile/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>

#include "platform/profile/in_place_write.h"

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

// Writes `bytes` from the file's start.
bool writeAll(int fd, std::string_view bytes) {
  off_t offset = 0;
  while (!bytes.empty()) {
    const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
    offset += written;
  }
  return true;
}

std::optional<std::string> readAll(int fd) {
  std::string bytes;
  char chunk[8192];
  for (;;) {
    const ssize_t got = ::pread(fd, chunk, sizeof chunk, static_cast<off_t>(bytes.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return bytes;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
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

std::optional<std::string> readOnlyRefusal(const std::string& path) {
  const std::string target = resolvedTarget(path);
  struct stat status {};
  if (::stat(target.c_str(), &status) != 0) return std::nullopt;  // a new file
  // No write bit at all is a deliberate lock, which holds for the superuser
  // too (who would otherwise pass over it); otherwise the system's own check
  // for this user decides. A read-only file system is left to the write to report.
  const bool lockedForAll = (status.st_mode & 0222) == 0;
  if (!lockedForAll) {
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0) return std::nullopt;
    if (errno != EACCES && errno != EPERM) return std::nullopt;
  }
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
  return "cannot write " + target + ": the file is read-only" +
         (lockedForAll ? "" : " for this user") + " (mode " + mode +
         "), so it is left as it is; to change it, make it writable first (chmod u+w " + target +
         (lockedForAll ? ")" : ", as its owner)");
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

// Puts `bytes` in place of `old`, the file's content, with the space reserved
// before the first byte changes: a full disk leaves the old content. Should a
// write fail even so, the old bytes go back into the space they had.
Overwrite overwrite(int fd, std::string_view bytes, const std::string& old) {
  const off_t oldSize = static_cast<off_t>(old.size());
  const off_t newSize = static_cast<off_t>(bytes.size());
  if (newSize > oldSize) {
    const int error = ::posix_fallocate(fd, 0, newSize);
    if (error != 0) {
      // A reservation that failed part way may have grown the file.
      return {error, ::ftruncate(fd, oldSize) == 0};
    }
  }
  if (writeAll(fd, bytes) && ::ftruncate(fd, newSize) == 0 && ::fsync(fd) == 0) return {};
  const int error = errno;
  return {error, writeAll(fd, old) && ::ftruncate(fd, oldSize) == 0 && ::fsync(fd) == 0};
}

// Where the folder takes no new file but the file may be written: the file is
// rewritten in place, which keeps its owner, group and mode. A full disk
// leaves the old file (see overwrite); a crash during the write can still
// leave part of it, which only the temporary file rules out.
std::optional<std::string> rewriteInPlace(const std::string& target, std::string_view bytes,
                                          int folderError) {
  const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return fileErrorMessage("cannot create a temporary file beside", target, folderError);
  const std::optional<std::string> old = readAll(fd);
  const Overwrite result = old ? overwrite(fd, bytes, *old) : Overwrite{errno, true};
  ::close(fd);
  return overwriteMessage(target, result);
}

}  // namespace

std::optional<std::string> replaceFile(const std::string& path, std::string_view bytes) {
  if (std::optional<std::string> refusal = readOnlyRefusal(path)) return refusal;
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
  if (error == 0 && existing.st_ino != 0 && ::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
    // Not this user's to give: the file is this user's, as any file this user makes.
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    ::unlink(temporaryPath.c_str());
    return writeErrorMessage(target, error);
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

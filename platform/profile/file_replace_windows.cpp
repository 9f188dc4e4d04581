// The Windows form of file_replace.cpp: the C runtime's wide file functions
// (paths are UTF-8 in the program, UTF-16 at the system) and MoveFileExW,
// which puts the new file in place in one step.
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sstream>

#include "platform/profile/file_replace.h"
#include "platform/profile/in_place_write.h"
#include "platform/profile/utf8_path.h"

namespace platform {
namespace {

// Index of the first character after the last separator of either kind: 7 for "C:\cfg\a.ini", 0
// for a bare name.
std::size_t nameStart(const std::string& path) {
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? 0 : separator + 1;
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // _write returns an int, so pieces of at most 1 GiB keep the count of written bytes from
    // turning negative.
    const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1u << 30));
    const int written = ::_write(fd, bytes.data(), chunk);
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

int createTemporary(const std::string& target, std::string& temporaryPath) {
  // The process id separates running programs and the counter separates calls within one, giving
  // names like ".a.ini.tmp-4242-0". _O_EXCL refuses a name that is already taken, and the loop
  // then tries the next number.
  static std::atomic<unsigned> counter{0};
  const std::size_t start = nameStart(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::ostringstream candidate;
    candidate << target.substr(0, start) << "." << target.substr(start) << ".tmp-" << ::_getpid()
              << "-" << counter++;
    temporaryPath = candidate.str();
    const int fd =
        ::_wopen(pathFromUtf8(temporaryPath).c_str(),
                 _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    // Errors other than a taken name would only repeat, so they go back at once with errno set for
    // the caller.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

std::optional<std::string> readAll(int fd) {
  if (::_lseek(fd, 0, SEEK_SET) != 0) return std::nullopt;
  std::string bytes;
  char chunk[8192];
  for (;;) {
    const int got = ::_read(fd, chunk, sizeof chunk);
    if (got < 0) return std::nullopt;
    if (got == 0) return bytes;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
}

// Reading or a failed write leaves the file position somewhere inside the file; both the new
// content and the restored one must start at byte 0.
bool writeAllFromStart(int fd, std::string_view bytes) {
  return ::_lseek(fd, 0, SEEK_SET) == 0 && writeAll(fd, bytes);
}

// As in file_replace.cpp: the file grows to its new size (zeros, which take
// the space) before its first byte changes, and the old bytes go back should
// a write fail even so.
Overwrite overwrite(int fd, std::string_view bytes, const std::string& old) {
  const long oldSize = static_cast<long>(old.size());
  const long newSize = static_cast<long>(bytes.size());
  // For 100 old and 300 new bytes the file is first extended to 300. If that fails it is cut back
  // to 100, with the old bytes untouched.
  if (newSize > oldSize && ::_chsize(fd, newSize) != 0) {
    const int error = errno;
    return {error, ::_chsize(fd, oldSize) == 0};
  }
  // Cutting comes after writing: when the new content is shorter, this removes the rest of the old
  // one.
  if (writeAllFromStart(fd, bytes) && ::_chsize(fd, newSize) == 0 && ::_commit(fd) == 0) return {};
  // Saved before the restore, whose own calls may change errno.
  const int error = errno;
  return {error, writeAllFromStart(fd, old) && ::_chsize(fd, oldSize) == 0 && ::_commit(fd) == 0};
}

// Where the folder takes no new file but the file may be written.
std::optional<std::string> rewriteInPlace(const std::string& target, std::string_view bytes,
                                          int folderError) {
  // Opened for reading too, because the old bytes are needed for a restore, and without _O_TRUNC,
  // which would destroy them.
  const int fd = ::_wopen(pathFromUtf8(target).c_str(), _O_RDWR | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) return fileErrorMessage("cannot create a temporary file beside", target, folderError);
  const std::optional<std::string> old = readAll(fd);
  // If the old content cannot be read, nothing has been written yet, so it counts as still in
  // place.
  const Overwrite result = old ? overwrite(fd, bytes, *old) : Overwrite{errno, true};
  ::_close(fd);
  return overwriteMessage(target, result);
}

}  // namespace

std::optional<std::string> readOnlyRefusal(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(pathFromUtf8(path).c_str());
  // A missing file, or one whose attributes cannot be read, is not refused here; the later steps
  // report what goes wrong.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0)
    return std::nullopt;
  return "cannot write " + path +
         ": the file is read-only, so it is left as it is; to change it, clear its Read-only "
         "attribute first (its Properties, or attrib -r)";
}

FileBytes readFileBytes(const std::string& path) {
  // Binary mode keeps CR LF pairs as they are and does not take a Ctrl-Z byte for the end of the
  // file.
  const int fd = ::_wopen(pathFromUtf8(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) return {std::nullopt, errno};
  std::string bytes;
  char chunk[8192];
  for (;;) {
    const int got = ::_read(fd, chunk, sizeof chunk);
    if (got < 0) {
      const int error = errno;
      ::_close(fd);
      return {std::nullopt, error};
    }
    if (got == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  ::_close(fd);
  return {std::move(bytes), 0};
}

std::optional<std::string> replaceFile(const std::string& path, std::string_view bytes) {
  if (std::optional<std::string> refusal = readOnlyRefusal(path)) return refusal;
  std::string temporaryPath;
  // The temporary file lies in the target's own folder, so the final move stays on one volume and
  // is a rename.
  const int fd = createTemporary(path, temporaryPath);
  if (fd < 0) {
    const int folderError = errno;
    // Access was denied for a new file, but the target exists and may still be writable, so it is
    // rewritten in place.
    if (folderError == EACCES && ::_waccess(pathFromUtf8(path).c_str(), 0) == 0)
      return rewriteInPlace(path, bytes, folderError);
    return fileErrorMessage("cannot create a temporary file beside", path, folderError);
  }
  int error = 0;
  // The data is flushed to disk before the move, so the real name does not come to stand for
  // content that is not stored yet.
  if (!writeAll(fd, bytes) || ::_commit(fd) != 0) error = errno;
  // The file must be closed before it can be moved. A close error is kept only if nothing failed
  // earlier, so the first cause is reported.
  if (::_close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    ::_wunlink(pathFromUtf8(temporaryPath).c_str());
    return writeErrorMessage(path, error);
  }
  // The new file takes the folder's inherited permissions, as any new file there.
  if (!::MoveFileExW(pathFromUtf8(temporaryPath).c_str(), pathFromUtf8(path).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    // Read before the unlink, which may overwrite it.
    const DWORD moveError = ::GetLastError();
    ::_wunlink(pathFromUtf8(temporaryPath).c_str());
    // The message takes errno numbers, so the Windows error is mapped to one of two.
    return fileErrorMessage("cannot replace", path,
                            moveError == ERROR_ACCESS_DENIED ? EACCES : EIO);
  }
  return std::nullopt;
}

}  // namespace platform

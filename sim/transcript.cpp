#include "sim/transcript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/clock/clock.h"
#include "platform/profile/utf8_path.h"

namespace sim {

void Transcript::record(std::string_view path, TransferDirection direction,
                        std::span<const uint8_t> bytes, bool accepted) {
  TransferRecord record;
  record.timeNs = platform::clock().now().count();
  record.path = path;
  record.direction = direction;
  record.bytes.assign(bytes.begin(), bytes.end());
  record.accepted = accepted;
  std::lock_guard lock(mutex_);
  transfers_.push_back(std::move(record));
}

std::vector<TransferRecord> Transcript::transfers() const {
  std::lock_guard lock(mutex_);
  return transfers_;
}

void Transcript::clear() {
  std::lock_guard lock(mutex_);
  transfers_.clear();
}

#ifdef _WIN32
// Windows has no file modes: a record takes the permissions of its folder.
constexpr int kRecordOpenFlags = O_WRONLY | O_CREAT | O_TRUNC | O_BINARY | O_NOINHERIT;
#else
// A link at the target is refused: a record is never written through a name someone else
// may have planted.
constexpr int kRecordOpenFlags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC;
#endif

namespace {

bool writeAll(int fd, std::string_view rest) {
  while (!rest.empty()) {
    const ssize_t count = ::write(fd, rest.data(), rest.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    rest.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

}  // namespace

bool writeSessionFile(const std::string& path, const Session& session, std::string& error) {
  // Only the user may read a record: it holds everything the keyboard was sent. A file that
  // existed keeps no mode of its own.
#ifdef _WIN32
  const int fd = ::_wopen(platform::pathFromUtf8(path).c_str(), kRecordOpenFlags, 0600);
#else
  const int fd = ::open(path.c_str(), kRecordOpenFlags, 0600);
#endif
  bool written = fd >= 0;
  if (written) {
#ifndef _WIN32
    written = ::fchmod(fd, 0600) == 0;
#endif
    written = written && writeAll(fd, sessionToJson(session));
    const int writeError = errno;
    if (::close(fd) != 0 && written) {
      written = false;
    } else if (!written) {
      errno = writeError;
    }
  }
  if (!written) {
    const bool link = errno == ELOOP;
    error = "cannot write the session record \"" + path + "\": " +
            (link ? std::string("it is a symbolic link; give the name of a new file")
                  : std::strerror(errno) +
                        std::string("; check that its folder exists and is writable"));
    return false;
  }
  return true;
}

namespace {

std::nullopt_t tooLarge(const std::string& path, std::string& error) {
  error = "\"" + path + "\" is larger than a session record can be (" +
          std::to_string(kSessionFileLimit) + " bytes); give the file that --record wrote";
  return std::nullopt;
}

}  // namespace

std::optional<Session> readSessionFile(const std::string& path, std::string& error) {
  // Only a regular file: a FIFO would hold the open until a writer came. A record of one flash
  // is under 1 MB; the size limit keeps a wrong file from taking the memory of its parsed form.
  const std::filesystem::path name = platform::pathFromUtf8(path);
  std::error_code statusError;
  const std::filesystem::file_status status = std::filesystem::status(name, statusError);
  if (!statusError && !std::filesystem::is_regular_file(status)) {
    error = "cannot read the session record \"" + path + "\": it is not a regular file";
    return std::nullopt;
  }
  if (!statusError && std::filesystem::file_size(name, statusError) > kSessionFileLimit)
    return tooLarge(path, error);
  std::ifstream file(name, std::ios::binary);
  if (!file) {
    error = "cannot read the session record \"" + path + "\": " + std::strerror(errno);
    return std::nullopt;
  }
  std::string text;
  std::array<char, 65536> chunk;
  while (file.read(chunk.data(), chunk.size()) || file.gcount() > 0) {
    text.append(chunk.data(), static_cast<std::size_t>(file.gcount()));
    if (text.size() > kSessionFileLimit) return tooLarge(path, error);
  }
  std::string detail;
  std::optional<Session> session = sessionFromJson(text, detail);
  if (!session) {
    error = "\"" + path + "\" is not a simulated session record (" + detail +
            "); record it again with --record";
  }
  return session;
}

}  // namespace sim

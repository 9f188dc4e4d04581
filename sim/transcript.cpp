#include "sim/transcript.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/clock/clock.h"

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
constexpr int kRecordOpenFlags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
#endif

bool writeSessionFile(const std::string& path, const Session& session, std::string& error) {
  // Only the user may read a record: it holds everything the keyboard was sent.
  const int fd = ::open(path.c_str(), kRecordOpenFlags, 0600);
  bool written = fd >= 0;
  if (written) {
    const std::string text = sessionToJson(session);
    std::string_view rest = text;
    while (written && !rest.empty()) {
      const ssize_t count = ::write(fd, rest.data(), rest.size());
      if (count < 0 && errno == EINTR) continue;
      written = count > 0;
      if (written) rest.remove_prefix(static_cast<std::size_t>(count));
    }
    const int writeError = errno;
    if (::close(fd) != 0) written = false;
    if (!written) errno = writeError;
  }
  if (!written) {
    error = "cannot write the session record \"" + path + "\": " + std::strerror(errno) +
            "; check that its folder exists and is writable";
    return false;
  }
  return true;
}

std::optional<Session> readSessionFile(const std::string& path, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot read the session record \"" + path + "\": " + std::strerror(errno);
    return std::nullopt;
  }
  std::ostringstream text;
  text << file.rdbuf();
  std::string detail;
  std::optional<Session> session = sessionFromJson(text.str(), detail);
  if (!session) {
    error = "\"" + path + "\" is not a simulated session record (" + detail +
            "); record it again with --record";
  }
  return session;
}

}  // namespace sim

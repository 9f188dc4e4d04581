#include "sim/transcript.h"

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

bool writeSessionFile(const std::string& path, const Session& session, std::string& error) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file) file << sessionToJson(session);
  if (file) file.close();
  if (!file) {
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

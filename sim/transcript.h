// A record of a simulated session: every feature report transfer with its
// time on the process clock, and the final state of every keyboard. Saved as
// JSON (the command-line tool's --record FILE) and read back by tests.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

enum class TransferDirection { Set, Get };

struct TransferRecord {
  int64_t timeNs = 0;  // process clock, nanoseconds
  std::string path;    // interface the transfer went to
  TransferDirection direction = TransferDirection::Set;
  std::vector<uint8_t> bytes;  // whole report, report ID first; what was fetched for a Get
  bool accepted = false;       // whether the transfer succeeded
  bool masked = false;         // secret bytes were zeroed before recording (see secret_mask.h)
  bool operator==(const TransferRecord&) const = default;
};

// An interface as discovery saw it, so a replay can offer it again.
struct InterfaceRecord {
  std::string path;
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint16_t versionNumber = 0;
  uint16_t featureReportLength = 0;       // report ID byte included; 0: no description
  std::vector<uint8_t> featureReportIds;  // of the feature value declarations
  bool operator==(const InterfaceRecord&) const = default;
};

// An answer fetched while the boot loader was still busy with a request.
struct EarlyFetch {
  int64_t timeNs = 0;   // when the host fetched
  int64_t readyNs = 0;  // when the answer would have been ready
  uint8_t request = 0;  // first byte of the request whose answer was pending
  bool operator==(const EarlyFetch&) const = default;
};

struct DeviceSnapshot {
  std::string path;  // the keyboard's ISP interface
  int series = 0;
  int variant = 0;
  bool ispMode = false;
  bool unplugged = false;
  std::vector<uint32_t> codeOptions;  // as the chip reads them out
  std::vector<uint8_t> programMemory;
  std::vector<EarlyFetch> earlyFetches;
  bool operator==(const DeviceSnapshot&) const = default;
};

struct Session {
  std::vector<TransferRecord> transfers;
  std::vector<DeviceSnapshot> devices;
  std::vector<InterfaceRecord> interfaces;  // recorded sessions only
  bool operator==(const Session&) const = default;
};

// Thread-safe list of transfers; the simulated backend appends to it.
class Transcript {
 public:
  void record(std::string_view path, TransferDirection direction, std::span<const uint8_t> bytes,
              bool accepted);
  std::vector<TransferRecord> transfers() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<TransferRecord> transfers_;
};

// The password request's digits are masked in the JSON form (secret_mask.h).
std::string sessionToJson(const Session& session);
// nullopt with `error` set when the text is not a session as written above.
std::optional<Session> sessionFromJson(std::string_view json, std::string& error);

// File forms; errors name the file and say what went wrong. A new file is
// created for the user alone (mode 0600).
bool writeSessionFile(const std::string& path, const Session& session, std::string& error);
// Reads a regular file of at most kSessionFileLimit bytes.
inline constexpr std::size_t kSessionFileLimit = 16 * 1024 * 1024;
std::optional<Session> readSessionFile(const std::string& path, std::string& error);

}  // namespace sim

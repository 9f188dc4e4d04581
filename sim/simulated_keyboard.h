// A simulated keyboard: the ISP boot loader of one chip series, answering
// feature reports the way the chip does, with its own program memory, busy
// times and selectable faults. Add it to a SimulatedHidBackend to reach it
// through the HID seam; see sim/README.md for the device model.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/transcript.h"

namespace sim {

class BootLoader;

// An interface of the same USB device that must not qualify as the ISP
// interface: a different feature report length, or feature reports with a
// report ID other than 0. Length 0 means no feature reports at all.
struct ExtraInterface {
  uint16_t featureReportByteLength = 0;  // report ID byte included
  uint8_t featureReportId = 0;
};

struct KeyboardConfig {
  int series = 0;       // 0 to 12
  uint8_t variant = 0;  // byte 3 of the version answer (byte 2 for SN32)
  // The version answer's four bytes; default: chip ID, 0, variant (SN32:
  // chip ID, variant, family byte).
  std::optional<std::array<uint8_t, 4>> versionStamp;
  std::string password = "40719253";  // eight digits
  // Code option values as the chip reads them out (sub-index order): two for
  // most 8-bit chips, four for SN8F2267D and SN8F22E88B, one for SN32. Missing
  // values read 0xFFFFFFFF on a blank chip.
  std::vector<uint32_t> codeOptions;
  bool codeSecurity = false;      // 8-bit: clears the security bits; SN32: security word 0x55AA
  uint32_t lockedOptionBits = 0;  // option bits a code option write cannot change
  uint16_t vendorId = 0x0C45;
  uint16_t productId = 0;  // 0: the series' boot loader product ID
  // Program memory the chip already holds, from byte 0 (at most the memory
  // size); the boot loader's own bytes stay as they are.
  std::vector<uint8_t> flash;
  std::vector<ExtraInterface> extraInterfaces;  // enumerated before the ISP interface

  static KeyboardConfig forSeries(int series);
  // nullopt for a name no series serves.
  static std::optional<KeyboardConfig> forChip(std::string_view chipName);
};

enum class FaultKind {
  NoAnswer,       // the answer to the request cannot be fetched
  WrongEcho,      // the answer's first byte is wrong
  BadStatus,      // the boot loader refuses the request: status word not FA FA FA FA
  RefusedSend,    // the report is not accepted
  DroppedPacket,  // the report is accepted but lost on the way
  CorruptedPacket,  // a data packet arrives with its last bit flipped
};

// Requests are selected by their first byte (the command code); these two
// select the ISP entry request and the data packets of a programming run.
constexpr uint8_t kEntryRequest = 0xAA;
constexpr uint8_t kDataPacket = 0x00;

struct Fault {
  FaultKind kind = FaultKind::NoAnswer;
  uint8_t request = 0;
  int occurrence = 1;  // 1-based, counted since the keyboard was made; 0 = every one
};

class SimulatedKeyboard {
 public:
  // Throws std::invalid_argument when the configuration is not possible.
  explicit SimulatedKeyboard(KeyboardConfig config);
  ~SimulatedKeyboard();
  SimulatedKeyboard(const SimulatedKeyboard&) = delete;
  SimulatedKeyboard& operator=(const SimulatedKeyboard&) = delete;

  const KeyboardConfig& config() const { return config_; }
  int featureReportByteLength() const;  // 9 or 65

  void addFault(const Fault& fault);
  // The next `transfers` feature transfers go through; then the keyboard is
  // unplugged: its interfaces disappear and every open or transfer fails.
  void unplugAfterTransfers(int transfers);
  void unplug();
  // Back again, in user mode, memory kept; a keyboard still plugged in is
  // left as it is (nothing was pulled, so nothing restarts).
  void plugIn();
  bool plugged() const;

  bool inIspMode() const;
  std::vector<uint8_t> programMemory() const;
  std::vector<uint32_t> codeOptions() const;
  std::vector<EarlyFetch> earlyFetches() const;
  DeviceSnapshot snapshot(std::string path) const;

  // The device side of the HID seam, for the simulated backend: `payload` is
  // the report without its report ID byte.
  bool receiveFeature(std::span<const uint8_t> payload);
  bool answerFeature(std::span<uint8_t> payload);

 private:
  void countTransfer();

  KeyboardConfig config_;
  mutable std::mutex mutex_;
  std::unique_ptr<BootLoader> bootLoader_;
  bool plugged_ = true;
  std::optional<int> transfersUntilUnplug_;
};

}  // namespace sim

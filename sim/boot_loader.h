// The boot loader of a simulated keyboard: modes, log-in, the answer
// register with its busy times, programming runs and the command sets of
// both report sizes. Not thread-safe; SimulatedKeyboard guards it.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "sim/chip_model.h"
#include "sim/fault_plan.h"
#include "sim/program_memory.h"
#include "sim/simulated_keyboard.h"

namespace sim {

using Nanoseconds = std::chrono::nanoseconds;
using std::chrono::milliseconds;

// How long the boot loader works on a request before its answer is ready.
// Each is shorter than the wait the host makes before it fetches.
constexpr Nanoseconds kEraseBusyPerBlock = milliseconds(8);
constexpr Nanoseconds kChecksumBusy = milliseconds(100);
constexpr Nanoseconds kOptionWriteBusy = milliseconds(30);
constexpr Nanoseconds kEnableProgramBusy = milliseconds(4);
constexpr Nanoseconds kRunChecksumBusy = milliseconds(3);
constexpr Nanoseconds kWideOptionBusy = milliseconds(5);

constexpr uint8_t kStatusOk = 0xFA;
constexpr uint8_t kStatusRefused = 0xEE;

class BootLoader {
 public:
  explicit BootLoader(const KeyboardConfig& config);

  // A report from the host (payload only); false when it is not accepted.
  bool receive(std::span<const uint8_t> payload, Nanoseconds now);
  // The answer register into `payload`; false when there is nothing to fetch.
  bool answer(std::span<uint8_t> payload, Nanoseconds now);

  void addFault(const Fault& fault) { faults_.add(fault); }
  void resetToUserMode();
  bool inIspMode() const { return ispMode_; }
  const ProgramMemory& memory() const { return memory_; }
  std::vector<uint32_t> codeOptions() const;
  const std::vector<EarlyFetch>& earlyFetches() const { return earlyFetches_; }

 private:
  using AnswerBytes = std::array<uint8_t, 64>;
  struct Reply {
    bool posted = false;  // false: the answer register does not change
    AnswerBytes bytes{};
    Nanoseconds busy{0};
  };
  struct Answer {
    AnswerBytes bytes{};
    bool stalled = false;
    Nanoseconds readyAt{0};
    uint8_t request = 0;
  };

  enum class ReportKind { DataPacket, Entry, Command };
  ReportKind kindOf(std::span<const uint8_t> payload) const;
  std::optional<FaultKind> faultFor(ReportKind kind, std::span<const uint8_t> payload);
  bool isEntryRequest(std::span<const uint8_t> payload) const;
  Reply perform(ReportKind kind, std::span<const uint8_t> payload);
  void post(const Reply& reply, uint8_t request, std::optional<FaultKind> fault, Nanoseconds now);
  void settle(Nanoseconds now);

  // 8-byte command set (8-bit chips, also inside 64-byte reports).
  Reply narrowCommand(std::span<const uint8_t> request);
  Reply narrowChecksum(std::span<const uint8_t> request);
  Reply setCodeOption(std::span<const uint8_t> request);
  Reply getCodeOption(std::span<const uint8_t> request);
  // 64-byte command set (SN32).
  Reply wideCommand(std::span<const uint8_t> request);
  Reply wideVersion(std::span<const uint8_t> request);

  // Shared by both command sets.
  Reply eraseBlocks(std::span<const uint8_t> request, uint32_t begin, uint8_t count);
  Reply startRun(std::span<const uint8_t> request, uint32_t begin, uint32_t packets);
  Reply takePacket(std::span<const uint8_t> packet);
  Reply returnToUserMode(std::span<const uint8_t> request);
  static Reply answered(std::span<const uint8_t> request, uint8_t status, Nanoseconds busy = {});
  static Reply refused(std::span<const uint8_t> request);

  bool securityOn() const;
  bool touchesOptionWords(uint32_t begin, uint32_t end) const;
  void applyConfiguredOptions(const KeyboardConfig& config);

  const SeriesModel& series_;
  const ChipLayout& layout_;
  std::array<uint8_t, 4> version_;
  std::array<uint8_t, 4> password_;
  uint32_t lockedOptionBits_;
  ProgramMemory memory_;
  uint32_t wideOption_ = 0xFFFFFFFF;  // SN32 code option word
  FaultPlan faults_;

  bool ispMode_ = false;
  bool loggedIn_ = false;
  uint32_t runOffset_ = 0;  // where the next data packet lands
  uint32_t packetsLeft_ = 0;
  std::optional<uint32_t> stagedOption_;

  Answer visible_;
  std::deque<Answer> pending_;  // answers still being worked on, oldest first
  std::vector<EarlyFetch> earlyFetches_;
};

}  // namespace sim

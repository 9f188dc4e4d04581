// What each fault of the simulated keyboard at each request of a programming
// sequence must lead to: the error code of the run and the state the device
// is left in. One rule per request of a sequence, in the order the sequence
// sends them; the fault matrix checks the sequence's real requests against
// this list before it injects anything.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "sim/simulated_keyboard.h"

namespace faults {

enum class DeviceMode { User, Isp, Any };

// How much of the device must match the device a clean run leaves.
enum class DeviceMemory {
  AsClean,     // program memory and code options
  ImageRange,  // the bytes the sequence verifies; option words may differ
  Unchecked,
};

struct Outcome {
  uint16_t error = 0;
  DeviceMode mode = DeviceMode::User;
  DeviceMemory memory = DeviceMemory::AsClean;
};

// The step fails with `error` and leaves the chip in ISP mode.
constexpr Outcome fails(uint16_t error) {
  return {error, DeviceMode::Isp, DeviceMemory::Unchecked};
}
// The chip never entered ISP mode.
constexpr Outcome failsBeforeIspMode(uint16_t error) {
  return {error, DeviceMode::User, DeviceMemory::Unchecked};
}
// The run ends as a clean run does.
constexpr Outcome passes() {
  return {};
}
// Programmed and verified, but the return to user mode never took effect,
// which the protocol gives the host no way to notice.
constexpr Outcome passesLeftInIspMode() {
  return {0, DeviceMode::Isp, DeviceMemory::AsClean};
}
// Programmed and verified, with code option words taken from an answer the
// boot loader refused: option reads carry no status, so the host cannot tell
// a refusal from option values.
constexpr Outcome passesWithOptionsFromRefusal() {
  return {0, DeviceMode::User, DeviceMemory::ImageRange};
}
// Ends in user mode with a code that does not stop the sequence.
constexpr Outcome recordsAndFinishes(uint16_t error, DeviceMemory memory) {
  return {error, DeviceMode::User, memory};
}

enum class RequestKind { Entry, Command, Packet };

struct RequestKey {
  RequestKind kind = RequestKind::Command;
  uint8_t code = 0;      // command code (byte 0)
  uint8_t subIndex = 0;  // byte 3 of a command
  bool operator==(const RequestKey&) const = default;
};

constexpr std::size_t kAnswerFaultKinds = 5;  // sim::FaultKind, in its order

struct StepRule {
  RequestKey request;
  std::string_view name;
  // By sim::FaultKind: no answer, wrong echo, bad status, refused send, dropped.
  std::array<Outcome, kAnswerFaultKinds> outcomes;
  // The keyboard unplugged just before this request: every transfer from here
  // on fails. The device's mode no longer matters.
  uint16_t unplugError = 0;
  // A packet run's last packet, where it differs (the SN32 boot loader
  // answers the last packet with the flash checksum).
  std::optional<std::array<Outcome, kAnswerFaultKinds>> lastPacketOutcomes;
};

enum class Sequence { ProfileA, ProfileB, ProfileC, ProfileD, ProfileE, BootPage, Sn32, Sn8E88B };

// The requests of a sequence with their rules, starting with the worker's ISP
// entry and version request. `chipIdError` is the code a wrong chip ID gives
// for the series (12 for the SN8F2267D, 11 for all others).
std::vector<StepRule> sequenceRules(Sequence sequence, uint16_t chipIdError);

}  // namespace faults

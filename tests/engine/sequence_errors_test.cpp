// The error code each failing step records, from faults injected into the
// simulated keyboard, and the mode the chip is left in.
#include <optional>
#include <vector>

#include "isp/snxisp.h"
#include "tests/engine/run_fixture.h"

namespace enginetest {
namespace {

using sim::FaultKind;

struct ErrorCase {
  const char* chip;
  std::optional<sim::Fault> fault;
  uint16_t error;
  bool ispModeAfter;
  bool xtalCheck = false;
  std::vector<uint32_t> deviceOptions = {};
  bool codeSecurity = false;
  uint32_t lockedOptionBits = 0;
  int unplugAfter = 0;
};

std::ostream& operator<<(std::ostream& out, const ErrorCase& c) {
  out << c.chip << " error " << c.error;
  if (c.fault) out << " fault " << int(c.fault->kind) << " on " << int(c.fault->request);
  return out;
}

class SequenceErrors : public EngineRun, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(SequenceErrors, RecordTheStepsErrorCode) {
  const ErrorCase& c = GetParam();
  sim::KeyboardConfig config = *sim::KeyboardConfig::forChip(c.chip);
  config.codeOptions = c.deviceOptions;
  config.codeSecurity = c.codeSecurity;
  config.lockedOptionBits = c.lockedOptionBits;
  sim::SimulatedKeyboard& keyboard = addKeyboard(config);
  if (c.fault) keyboard.addFault(*c.fault);
  configureEngine(c.chip);
  loadDemoImage({c.chip, 9, 0, std::nullopt, std::nullopt});
  SnxISP_SetXtalEnable(c.xtalCheck ? 1 : 0);
  if (c.unplugAfter > 0) keyboard.unplugAfterTransfers(c.unplugAfter);

  EXPECT_EQ(runToDone(), c.error) << SnxISP_GetErrorMessage(SnxISP_GetErrorCode());
  if (c.unplugAfter == 0) {
    EXPECT_EQ(keyboard.inIspMode(), c.ispModeAfter);
  }
}

sim::Fault fault(FaultKind kind, uint8_t request, int occurrence = 1) {
  return {kind, request, occurrence};
}

constexpr uint8_t kEntry = sim::kEntryRequest;
constexpr uint8_t kData = sim::kDataPacket;
// Oscillator bits 0x30 cleared in the low byte of option word a+3.
const std::vector<uint32_t> kOtherOscillator{0xFFFFFFFF, 0xFFCFFFFF};

INSTANTIATE_TEST_SUITE_P(
    Sn8ProfileB, SequenceErrors,
    ::testing::Values(
        ErrorCase{"SN8F2251", fault(FaultKind::RefusedSend, kEntry), 8, false},
        ErrorCase{"SN8F2251", fault(FaultKind::NoAnswer, 0x01), 10, true},
        ErrorCase{"SN8F2251", fault(FaultKind::BadStatus, 0x02), 14, true},
        ErrorCase{"SN8F2251", fault(FaultKind::WrongEcho, 0x02), 14, true},
        ErrorCase{"SN8F2251", std::nullopt, 15, true, true, kOtherOscillator},
        ErrorCase{"SN8F2251", std::nullopt, 0, false, false, kOtherOscillator},
        // An option read that fails cannot confirm the oscillator.
        ErrorCase{"SN8F2251", fault(FaultKind::NoAnswer, 0x09), 15, true, true},
        ErrorCase{"SN8F2251", fault(FaultKind::NoAnswer, 0x09), 0, false, false},
        ErrorCase{"SN8F2251", fault(FaultKind::BadStatus, 0x03), 16, true},
        ErrorCase{"SN8F2251", fault(FaultKind::RefusedSend, 0x04), 17, true},
        ErrorCase{"SN8F2251", fault(FaultKind::BadStatus, 0x04), 18, true},
        ErrorCase{"SN8F2251", fault(FaultKind::BadStatus, 0x06, 1), 19, true},
        ErrorCase{"SN8F2251", fault(FaultKind::BadStatus, 0x05), 20, true},
        ErrorCase{"SN8F2251", fault(FaultKind::RefusedSend, kData, 10), 21, true},
        ErrorCase{"SN8F2251", fault(FaultKind::NoAnswer, 0x09, 3), 22, true},
        ErrorCase{"SN8F2251", fault(FaultKind::BadStatus, 0x08), 22, true},
        // Bit 0 of the first option value will not change: the read-back differs.
        ErrorCase{"SN8F2251", std::nullopt, 23, false, false, {0xFFFFFFF0, 0xFFFFFFFF}, false, 1},
        ErrorCase{"SN8F2251", std::nullopt, 24, false, false, {}, true},
        ErrorCase{"SN8F2251", fault(FaultKind::BadStatus, 0x06, 2), 25, true},
        // A lost packet leaves the chip waiting for one more: the option read
        // that follows is taken as data and goes unanswered.
        ErrorCase{"SN8F2251", fault(FaultKind::DroppedPacket, kData, 5), 22, true},
        ErrorCase{"SN8F2251", fault(FaultKind::RefusedSend, 0x07), 26, true},
        ErrorCase{"SN8F2251", std::nullopt, 10, true, false, {}, false, 0, 2}));

INSTANTIATE_TEST_SUITE_P(
    Sn8ProfileE, SequenceErrors,
    ::testing::Values(ErrorCase{"SN8F2267D", fault(FaultKind::RefusedSend, 0x07), 0, true}));

INSTANTIATE_TEST_SUITE_P(
    Sn32, SequenceErrors,
    ::testing::Values(
        ErrorCase{"SN32F24x", fault(FaultKind::NoAnswer, 0x01), 10, true},
        ErrorCase{"SN32F24x", std::nullopt, 34, true, false, {}, true},
        ErrorCase{"SN32F24x", fault(FaultKind::RefusedSend, 0x02), 29, true},
        ErrorCase{"SN32F24x", fault(FaultKind::RefusedSend, 0x04), 30, true},
        ErrorCase{"SN32F24x", fault(FaultKind::NoAnswer, 0x04), 31, true},
        ErrorCase{"SN32F24x", fault(FaultKind::RefusedSend, 0x05), 20, true},
        // The boot loader's answer to enable program is not judged.
        ErrorCase{"SN32F24x", fault(FaultKind::WrongEcho, 0x05), 0, false},
        ErrorCase{"SN32F24x", fault(FaultKind::RefusedSend, kData, 7), 20, true},
        ErrorCase{"SN32F24x", fault(FaultKind::DroppedPacket, kData, 7), 25, true},
        ErrorCase{"SN32F24x", fault(FaultKind::RefusedSend, 0x03), 32, true},
        ErrorCase{"SN32F24x", fault(FaultKind::RefusedSend, 0x07), 26, true}));

INSTANTIATE_TEST_SUITE_P(
    Sn8E88B, SequenceErrors,
    ::testing::Values(
        ErrorCase{"SN8F22E88B", fault(FaultKind::BadStatus, 0x02), 14, true},
        ErrorCase{"SN8F22E88B", fault(FaultKind::BadStatus, 0x06, 1), 19, true},
        ErrorCase{"SN8F22E88B", fault(FaultKind::RefusedSend, kData, 3), 21, true},
        ErrorCase{"SN8F22E88B", fault(FaultKind::NoAnswer, 0x09), 35, true},
        ErrorCase{"SN8F22E88B", fault(FaultKind::RefusedSend, 0x04, 2), 36, true},
        ErrorCase{"SN8F22E88B", fault(FaultKind::BadStatus, 0x06, 3), 37, true},
        ErrorCase{"SN8F22E88B", fault(FaultKind::BadStatus, 0x05, 2), 38, true},
        // A lost option page packet leaves the page checksum request unanswered.
        ErrorCase{"SN8F22E88B", fault(FaultKind::DroppedPacket, kData, 0x1D8 + 3), 37, true},
        // An option page that does not read back as written: the page verify fails.
        ErrorCase{"SN8F22E88B", fault(FaultKind::CorruptedPacket, kData, 0x1D8 + 3), 38, true},
        ErrorCase{"SN8F22E88B", fault(FaultKind::CorruptedPacket, kData, 100), 25, true},
        ErrorCase{"SN8F22E88B", fault(FaultKind::RefusedSend, 0x07), 0, true}));

}  // namespace
}  // namespace enginetest

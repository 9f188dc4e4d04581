// Every fault kind of the simulated keyboard at every request of every
// programming path: the run ends, with the error code its step gives, and
// leaves the keyboard as that step implies. The steps come from a clean run
// of each path; what each fault must lead to comes from the step rules.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "isp/snxisp.h"
#include "tests/faults/matrix_runner.h"
#include "tests/faults/step_rules.h"
#include "tests/faults/wire_requests.h"

namespace faults {
namespace {

struct PathSpec {
  const char* chip;
  uint8_t variant;
  Sequence sequence;
};

void PrintTo(const PathSpec& path, std::ostream* out) {
  *out << path.chip << " variant " << int(path.variant);
}

// One path per series and variant that reaches a sequence.
const PathSpec kPaths[] = {
    {"SN8F2251", 0, Sequence::ProfileB},  {"SN8F2251", 1, Sequence::ProfileA},
    {"SN8F2271", 0, Sequence::ProfileD},  {"SN8F2271", 1, Sequence::ProfileC},
    {"SN8F2283", 0, Sequence::ProfileB},  {"SN8F2251B", 0, Sequence::ProfileA},
    {"SN8F2271B", 0, Sequence::ProfileC}, {"SN8F2288B", 0, Sequence::ProfileB},
    {"SN8F2267D", 0, Sequence::ProfileE}, {"SN8F2267D", 1, Sequence::BootPage},
    {"SN32F24x", 0, Sequence::Sn32},      {"SN32F23x", 0, Sequence::Sn32},
    {"SN32F22x", 0, Sequence::Sn32},      {"SN8F22E88B", 0, Sequence::Sn8E88B},
};

constexpr sim::FaultKind kAnswerFaults[] = {sim::FaultKind::NoAnswer, sim::FaultKind::WrongEcho,
                                            sim::FaultKind::BadStatus, sim::FaultKind::RefusedSend,
                                            sim::FaultKind::DroppedPacket};
constexpr const char* kFaultNames[] = {"no answer",    "wrong echo", "bad status",
                                       "refused send", "dropped",    "unplug"};

std::string temporaryFolder(const PathSpec& path) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("fault-matrix-" + std::to_string(::getpid()) + "-" +
                                                path.chip + "-" + std::to_string(path.variant));
  std::filesystem::create_directories(folder);
  return folder;
}

bool sameRange(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, std::size_t bytes) {
  return a.size() >= bytes && b.size() >= bytes &&
         std::equal(a.begin(), a.begin() + bytes, b.begin());
}

// One cell of the matrix: the fault of `kind` (an answer fault, or the
// unplug after them) at a step, and the outcome its rule gives.
struct Cell {
  CellFault fault;
  Outcome expected;
};

Cell cellAt(const MatrixStep& step, std::size_t kind) {
  if (kind == kAnswerFaultKinds) {
    CellFault unplug{std::nullopt, static_cast<int>(step.request.transfer)};
    return {unplug, {step.rule->unplugError, DeviceMode::Any, DeviceMemory::Unchecked}};
  }
  const auto& outcomes = step.lastPacket && step.rule->lastPacketOutcomes
                             ? *step.rule->lastPacketOutcomes
                             : step.rule->outcomes;
  const sim::Fault fault{kAnswerFaults[kind], faultSelector(step.request.key),
                         step.request.occurrence};
  return {{fault, std::nullopt}, outcomes[kind]};
}

// The run ended with the rule's code and left the device as the rule says,
// measured against the device a clean run leaves.
void expectOutcome(const RunEnd& end, const Outcome& expected, const RunEnd& clean,
                   std::size_t verifiedBytes) {
  ASSERT_TRUE(end.done) << "the run did not start: " << end.startResult;
  EXPECT_EQ(end.error, expected.error) << SnxISP_GetErrorMessage(end.error);
  EXPECT_FALSE(end.progressOutOfRange);
  if (expected.mode != DeviceMode::Any) {
    EXPECT_EQ(end.ispMode, expected.mode == DeviceMode::Isp) << "device mode";
  }
  if (expected.memory == DeviceMemory::AsClean) {
    EXPECT_TRUE(end.memory == clean.memory) << "program memory differs from a clean run's";
    EXPECT_EQ(end.codeOptions, clean.codeOptions);
  } else if (expected.memory == DeviceMemory::ImageRange) {
    EXPECT_TRUE(sameRange(end.memory, clean.memory, verifiedBytes))
        << "the verified bytes differ from a clean run's";
  }
}

class FaultMatrix : public ::testing::TestWithParam<PathSpec> {
 protected:
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string folder_;
};

TEST_P(FaultMatrix, EveryFaultAtEveryStepEndsTheRunWithItsStepsCode) {
  const PathSpec& path = GetParam();
  folder_ = temporaryFolder(path);
  MatrixRunner runner(path.chip, path.variant, folder_);

  const RunEnd clean = runner.run({});
  ASSERT_EQ(clean.startResult, 0);
  ASSERT_EQ(clean.error, 0) << SnxISP_GetErrorMessage(clean.error);
  ASSERT_FALSE(clean.ispMode);
  const std::size_t verified = runner.verifiedBytes();

  const uint16_t chipIdError = std::string_view(path.chip) == "SN8F2267D" ? 12 : 11;
  const std::vector<StepRule> rules = sequenceRules(path.sequence, chipIdError);
  std::string mismatch;
  const std::vector<MatrixStep> steps = matrixSteps(wireRequests(clean.transfers), rules, mismatch);
  ASSERT_TRUE(mismatch.empty()) << mismatch;

  for (const MatrixStep& step : steps) {
    for (std::size_t kind = 0; kind <= kAnswerFaultKinds; ++kind) {
      SCOPED_TRACE(std::string(kFaultNames[kind]) + " at " + step.label);
      const Cell cell = cellAt(step, kind);
      const RunEnd end = runner.run(cell.fault);
      if (cell.fault.unplugAfterTransfers) {
        EXPECT_FALSE(end.plugged);
        if (step.request.transfer == 0) {
          // Gone before the device search: the start fails, no run begins.
          EXPECT_FALSE(end.done);
          EXPECT_EQ(end.startResult, cell.expected.error);
          continue;
        }
      }
      expectOutcome(end, cell.expected, clean, verified);
    }
  }
  std::cout << "[ matrix   ] " << path.chip << " variant " << int(path.variant) << ": "
            << steps.size() << " steps x 6 faults = " << steps.size() * 6 << " runs\n";
}

INSTANTIATE_TEST_SUITE_P(EveryPath, FaultMatrix, ::testing::ValuesIn(kPaths),
                         [](const ::testing::TestParamInfo<PathSpec>& info) {
                           return std::string(info.param.chip) + "_variant" +
                                  std::to_string(info.param.variant);
                         });

}  // namespace
}  // namespace faults

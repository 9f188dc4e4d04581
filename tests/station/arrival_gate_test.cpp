// Which plugged-in keyboards are new units: the operator's swap, however soon
// after a verdict, against the keyboard's own moves on the bus during and
// after its update.
#include "station/unit/arrival_gate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using station::ArrivalGate;
using station::UnitDevice;

// One event of a slot's story: a notice, or the run's start or end.
enum class Step { KeyboardIn, KeyboardOut, BootLoaderIn, BootLoaderOut, RunStarts, RunPasses, RunFails };

// One row of the table: the name becomes the test's name, so it may hold letters, digits and
// underscores but no spaces.
struct GateCase {
  const char* name;
  std::vector<Step> story;  // after a first unit has arrived
  // Judges the last arrival of the story alone; what the gate said to earlier ones is not
  // compared.
  bool lastArrivalIsNewUnit;
};

class ArrivalGateStory : public ::testing::TestWithParam<GateCase> {};

TEST_P(ArrivalGateStory, TellsTheOperatorFromTheUpdate) {
  ArrivalGate gate;
  ASSERT_TRUE(gate.arrived(false)) << "the first keyboard is a unit";
  // The gate is told with each notice whether a run is going on, so the test keeps that state
  // itself.
  bool running = false;
  bool lastArrivalNew = false;
  for (const Step step : GetParam().story) {
    switch (step) {
      case Step::KeyboardIn:
      case Step::BootLoaderIn:
        // Arrivals reach the gate without the kind of device; removals do name it. Each arrival
        // overwrites the result, which leaves the last one for the check.
        lastArrivalNew = gate.arrived(running).has_value();
        break;
      case Step::KeyboardOut:
        gate.removed(running, UnitDevice::Keyboard);
        break;
      case Step::BootLoaderOut:
        gate.removed(running, UnitDevice::BootLoader);
        break;
      case Step::RunStarts:
        gate.runStarted();
        running = true;
        break;
      case Step::RunPasses:
      case Step::RunFails:
        running = false;
        // The verdict matters later, when the boot loader leaves and a keyboard comes in.
        gate.runEnded(step == Step::RunPasses);
        break;
    }
  }
  EXPECT_EQ(lastArrivalNew, GetParam().lastArrivalIsNewUnit);
}

using enum Step;
// The first and the sixth story differ in the verdict alone: after a pass the returning keyboard
// is the update's own reset, after a failure it is a new unit. The third shows that a reset
// excuses one return, so the next removal and arrival count as a swap.
INSTANTIATE_TEST_SUITE_P(
    Stories, ArrivalGateStory,
    ::testing::Values(
        GateCase{"ResetSeenAfterTheVerdictIsTheUpdates",
                 {RunStarts, KeyboardOut, BootLoaderIn, RunPasses, BootLoaderOut, KeyboardIn}, false},
        GateCase{"ResetSeenDuringTheRunIsTheUpdates",
                 {RunStarts, KeyboardOut, BootLoaderIn, BootLoaderOut, RunPasses, KeyboardIn}, false},
        GateCase{"ASwapRightAfterTheResetIsANewUnit",
                 {RunStarts, KeyboardOut, BootLoaderIn, RunPasses, BootLoaderOut, KeyboardIn,
                  KeyboardOut, KeyboardIn},
                 true},
        GateCase{"ASwapOfAKeyboardThatNeverLeftIsANewUnit",
                 {RunStarts, RunPasses, KeyboardOut, KeyboardIn}, true},
        GateCase{"AKeyboardLeftInStartsNothing", {RunStarts, RunPasses, KeyboardIn}, false},
        GateCase{"AFailedUnitLeftInItsBootLoaderAndTakenOutIsReplaced",
                 {RunStarts, KeyboardOut, BootLoaderIn, RunFails, BootLoaderOut, KeyboardIn}, true},
        GateCase{"ABootLoaderThatNeverCameIsNoReset",
                 {RunStarts, RunPasses, BootLoaderOut, BootLoaderIn}, true}),
    [](const ::testing::TestParamInfo<GateCase>& info) { return std::string(info.param.name); });

TEST(ArrivalGate, AKeyboardTakenAwayBeforeItSettlesIsNoUnit) {
  ArrivalGate gate;
  // The arrival's value is kept because settled() takes it back later, and by then the keyboard
  // may have gone.
  const auto arrival = gate.arrived(false);
  ASSERT_TRUE(arrival);
  gate.removed(false, UnitDevice::Keyboard);
  EXPECT_FALSE(gate.settled(*arrival));
  EXPECT_FALSE(gate.ready());
}

}  // namespace

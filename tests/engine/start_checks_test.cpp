// SnxISP_StartISP's checks, its order, and runs over several devices.
#include <chrono>
#include <thread>

#include "isp/isp_context.h"
#include "isp/snxisp.h"
#include "isp/worker_thread.h"
#include "tests/engine/run_fixture.h"

namespace enginetest {
namespace {

TEST_F(EngineRun, StartChecksComeInTheirOrder) {
  addKeyboard(*sim::KeyboardConfig::forChip("SN8F2251"));
  configureEngine("SN8F2251");

  SnxISP_SetPassword("1234");
  SnxISP_SetVendorID(0x1234);  // no such keyboard either: the password is checked first
  EXPECT_EQ(SnxISP_StartISP(), 1);
  ASSERT_TRUE(SnxISP_SetPassword("40719253"));
  EXPECT_EQ(SnxISP_StartISP(), 7);  // no device comes before the missing image
  EXPECT_EQ(SnxISP_GetErrorCode(), 7);
  SnxISP_SetVendorID(0x0C45);
  EXPECT_EQ(SnxISP_StartISP(), 5);
  SnxISP_SetChipName("SN8F9999");  // not a chip: the valid flag is cleared
  EXPECT_EQ(SnxISP_StartISP(), 4);
  EXPECT_FALSE(SnxISP_IsDone());
  EXPECT_TRUE(backend_.transcript().transfers().empty());
}

TEST_F(EngineRun, Series12StartsWithoutAnImage) {
  addKeyboard(*sim::KeyboardConfig::forChip("SN8F22E88B"));
  configureEngine("SN8F22E88B");
  EXPECT_EQ(SnxISP_StartISP(), 0);
  while (!SnxISP_IsDone()) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

TEST_F(EngineRun, AThreadThatCannotStartFailsTheStart) {
  addKeyboard(*sim::KeyboardConfig::forChip("SN8F2251"));
  configureEngine("SN8F2251");
  loadDemoImage({"SN8F2251", 1, 0, std::nullopt, std::nullopt});
  isp::installThreadLauncher([](std::thread&, std::function<void()>) { return false; });

  EXPECT_EQ(SnxISP_StartISP(), 13);
  isp::installThreadLauncher(nullptr);
  EXPECT_EQ(SnxISP_GetErrorCode(), 13);
  EXPECT_FALSE(SnxISP_IsDone());
}

TEST_F(EngineRun, SeveralDevicesAreAllProgrammedInTableOrder) {
  sim::SimulatedKeyboard& first = addKeyboard(*sim::KeyboardConfig::forChip("SN8F2251"));
  sim::SimulatedKeyboard& second = addKeyboard(*sim::KeyboardConfig::forChip("SN8F2251"));
  configureEngine("SN8F2251");
  const sim::DemoImage image = loadDemoImage({"SN8F2251", 4, 0, std::nullopt, std::nullopt});

  ASSERT_EQ(runToDone(), 0) << SnxISP_GetErrorMessage(SnxISP_GetErrorCode());
  for (sim::SimulatedKeyboard* keyboard : {&first, &second}) {
    const std::vector<uint8_t> memory = keyboard->programMemory();
    EXPECT_TRUE(std::equal(image.memory.begin() + 16, image.memory.begin() + 0x4000,
                           memory.begin() + 16));
    EXPECT_FALSE(keyboard->inIspMode());
  }
  const std::vector<sim::TransferRecord> transfers = backend_.transcript().transfers();
  EXPECT_EQ(transfers.front().path, backend_.ispPath(0));
  EXPECT_EQ(transfers.back().path, backend_.ispPath(1));
}

TEST_F(EngineRun, AFailingDeviceDoesNotStopTheNext) {
  sim::SimulatedKeyboard& first = addKeyboard(*sim::KeyboardConfig::forChip("SN8F2251"));
  sim::SimulatedKeyboard& second = addKeyboard(*sim::KeyboardConfig::forChip("SN8F2251"));
  first.addFault({sim::FaultKind::BadStatus, 0x02, 1});
  configureEngine("SN8F2251");
  loadDemoImage({"SN8F2251", 4, 0, std::nullopt, std::nullopt});

  EXPECT_EQ(runToDone(), 14);  // the last failure of the run stays recorded
  EXPECT_TRUE(first.inIspMode());
  EXPECT_FALSE(second.inIspMode());
}

TEST_F(EngineRun, ARunTakesAtLeastItsPrescribedPauses) {
  addKeyboard(*sim::KeyboardConfig::forChip("SN8F2267D"));
  configureEngine("SN8F2267D");
  loadDemoImage({"SN8F2267D", 1, 0, std::nullopt, std::nullopt});
  const platform::Nanoseconds before = clock_.now();
  ASSERT_EQ(runToDone(), 0);
  // 204 ms before the search and 504 ms after the device, on the virtual clock.
  EXPECT_GE(clock_.now() - before, platform::milliseconds(204 + 504));
}

}  // namespace
}  // namespace enginetest

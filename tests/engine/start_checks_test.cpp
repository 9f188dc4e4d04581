// SnxISP_StartISP's checks, its order, and runs over several devices.
#include <chrono>
#include <future>
#include <string>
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

// Without an image a run would erase the chip and write nothing worth having.
class StartWithoutAnImage : public EngineRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(StartWithoutAnImage, FailsWithFiveBeforeAnyTransfer) {
  addKeyboard(*sim::KeyboardConfig::forChip(GetParam()));
  configureEngine(GetParam());
  EXPECT_EQ(SnxISP_StartISP(), 5);
  EXPECT_EQ(SnxISP_GetErrorCode(), 5);
  EXPECT_FALSE(SnxISP_IsDone());
  EXPECT_TRUE(backend_.transcript().transfers().empty());
}

// A failed load leaves no image behind for the start either.
TEST_P(StartWithoutAnImage, FailsAfterAFailedLoadToo) {
  addKeyboard(*sim::KeyboardConfig::forChip(GetParam()));
  configureEngine(GetParam());
  const std::string missing = temporaryFolder_ + "/missing.img";
  const bool hexSeries = isp::takesIntelHexImage(SnxISP_GetChipSeries(GetParam()));
  EXPECT_FALSE(hexSeries ? SnxISP_LoadHexFileData(missing.c_str())
                         : SnxISP_LoadSN8FileData(missing.c_str()));
  EXPECT_EQ(SnxISP_StartISP(), 5);
  EXPECT_TRUE(backend_.transcript().transfers().empty());
}

INSTANTIATE_TEST_SUITE_P(SeriesEightToTwelve, StartWithoutAnImage,
                         ::testing::Values("SN8F2267D", "SN32F24x", "SN32F23x", "SN32F22x",
                                           "SN8F22E88B"));

// A start while the worker still runs is refused and leaves that run alone.
TEST_F(EngineRun, AStartDuringARunIsRefusedAndTheRunGoesOn) {
  addKeyboard(*sim::KeyboardConfig::forChip("SN8F2251"));
  configureEngine("SN8F2251");
  loadDemoImage({"SN8F2251", 1, 0, std::nullopt, std::nullopt});
  std::promise<void> release;
  static std::shared_future<void> held;  // a launcher is a plain function: it cannot capture
  held = release.get_future().share();
  // The worker waits at its first line until the test lets it go.
  isp::installThreadLauncher([](std::thread& thread, std::function<void()> body) {
    thread = std::thread([body = std::move(body)] {
      held.wait();
      body();
    });
    return true;
  });
  ASSERT_EQ(SnxISP_StartISP(), 0);
  isp::installThreadLauncher(nullptr);
  isp::SNX_SetError(0);

  EXPECT_EQ(SnxISP_StartISP(), 13);
  EXPECT_EQ(SnxISP_GetErrorCode(), 0);
  EXPECT_FALSE(SnxISP_IsDone());
  EXPECT_EQ(SnxISP_GetProgressPercent(), 0);

  release.set_value();
  while (!SnxISP_IsDone()) std::this_thread::sleep_for(std::chrono::microseconds(200));
  EXPECT_EQ(SnxISP_GetErrorCode(), 0);
  EXPECT_EQ(SnxISP_GetProgressPercent(), 100);
  EXPECT_EQ(hostCommands(backend_.transcript().transfers()).front().code,
            0xAA);  // one run, from its start
  // Once the run is done, the next start is taken.
  EXPECT_EQ(runToDone(), 0);
}

TEST_F(EngineRun, EachDeviceKeepsItsPathAndResult) {
  sim::SimulatedKeyboard& first = addKeyboard(*sim::KeyboardConfig::forChip("SN8F2251"));
  addKeyboard(*sim::KeyboardConfig::forChip("SN8F2251"));
  first.addFault({sim::FaultKind::BadStatus, 0x02, 1});
  configureEngine("SN8F2251");
  loadDemoImage({"SN8F2251", 4, 0, std::nullopt, std::nullopt});

  ASSERT_EQ(runToDone(), 14);
  ASSERT_EQ(SnxISP_GetRunDeviceCount(), 2);
  EXPECT_EQ(std::string(SnxISP_GetRunDevicePath(0)), backend_.ispPath(0));
  EXPECT_EQ(SnxISP_GetRunDeviceError(0), 14);
  EXPECT_EQ(std::string(SnxISP_GetRunDevicePath(1)), backend_.ispPath(1));
  EXPECT_EQ(SnxISP_GetRunDeviceError(1), 0);
  EXPECT_EQ(std::string(SnxISP_GetRunDevicePath(2)), "");
  EXPECT_EQ(SnxISP_GetRunDeviceError(-1), SNXISP_NO_DEVICE_RESULT);

  // A start that fails clears the previous run's entries.
  SnxISP_SetVendorID(0x1234);
  EXPECT_EQ(SnxISP_StartISP(), 7);
  EXPECT_EQ(SnxISP_GetRunDeviceCount(), 0);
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

// The desktop program's --simulate set-up: the simulated cable behind
// "Simulate Plug-Out" and "Simulate Plug-In", seen by whole engine runs on the
// virtual clock, and which image a run gets.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/main_dialog/desktop_simulation.h"
#include "isp/isp_context.h"
#include "isp/snxisp.h"
#include "temporary_folder.h"
#include "tests/engine/run_fixture.h"

namespace {

constexpr uint16_t kNoDevice = 7;  // the engine's "Can't Find USB HID Device!!"

class SimulatedCable : public ::testing::Test {
 protected:
  // The desktop simulation without settings, the engine set up for its
  // keyboards and its demo image loaded.
  void start(std::vector<std::string> simSettings) {
    isp::resetIspContext();
    std::string error;
    desktop_ = app::startDesktopSimulation({true, true, std::move(simSettings)}, {}, error);
    ASSERT_TRUE(desktop_) << error;
    const app::SimulationSetup& setup = desktop_->setup;
    enginetest::configureEngineFor(setup.chipName, setup.vendorId, setup.productId);
    ASSERT_TRUE(SnxISP_LoadSN8FileData(setup.imagePath.c_str()));
  }

  sim::SimulatedKeyboard& keyboard(std::size_t index) {
    return desktop_->simulation->backend().keyboard(index);
  }

  std::optional<app::DesktopSimulation> desktop_;
};

TEST_F(SimulatedCable, ARunWhileUnpluggedFindsNoDeviceAndTheNextAfterPlugInPasses) {
  start({"keyboards=2"});
  desktop_->setup.setPlugged(false);
  EXPECT_EQ(enginetest::runToDone(), kNoDevice);

  desktop_->setup.setPlugged(true);
  EXPECT_EQ(enginetest::runToDone(), 0) << SnxISP_GetErrorMessage(SnxISP_GetErrorCode());
  EXPECT_EQ(SnxISP_GetRunDeviceError(0), 0);
  EXPECT_EQ(SnxISP_GetRunDeviceError(1), 0);
}

TEST_F(SimulatedCable, PlugInAfterAnUnplugMidRunBringsTheKeyboardBackIdle) {
  start({"unplug-after=30"});
  EXPECT_NE(enginetest::runToDone(), 0);
  ASSERT_FALSE(keyboard(0).plugged());
  ASSERT_TRUE(keyboard(0).inIspMode());  // pulled while the boot loader was at work

  desktop_->setup.setPlugged(true);
  EXPECT_TRUE(keyboard(0).plugged());
  EXPECT_FALSE(keyboard(0).inIspMode());
  EXPECT_EQ(enginetest::runToDone(), 0) << SnxISP_GetErrorMessage(SnxISP_GetErrorCode());
}

// The demo image stands in only when the settings name no image; a name that
// does not lead to a file is kept, so the run fails as it would without
// --simulate.
TEST(DesktopSimulationImage, IsTheDemoImageOnlyWhenTheSettingsNameNone) {
  const test_support::TemporaryFolder folder;
  const std::string missingFile = folder.file("missing.sn8");
  struct Case {
    std::string fileName;
    bool demoImage;
  };
  const Case cases[] = {{"", true}, {missingFile, false}, {folder.path(), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("FileName=" + c.fileName);
    app::Settings settings;
    settings.setting.fileName = c.fileName;
    std::string error;
    const auto desktop = app::startDesktopSimulation({true, true, {}}, settings, error);
    ASSERT_TRUE(desktop) << error;
    if (c.demoImage) {
      EXPECT_TRUE(std::filesystem::is_regular_file(desktop->setup.imagePath));
    } else {
      EXPECT_EQ(desktop->setup.imagePath, c.fileName);
    }
  }
}

}  // namespace

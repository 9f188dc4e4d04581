// The desktop program's --simulate set-up: the simulated cable behind
// "Simulate Plug-Out" and "Simulate Plug-In", seen by whole engine runs on the
// virtual clock, and which image a run gets.
#include "app/main_dialog/desktop_simulation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "app/main_dialog/desktop_launch.h"
#include "app/program_folder.h"
#include "environment_scope.h"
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

namespace fs = std::filesystem;

// The demo image's folder: made anew for every launch, this user's alone,
// never reached through a name another user could have planted, and gone
// with the simulation. The system's temporary folder is one of the test's.
class DemoImageFolder : public ::testing::Test {
 protected:
  static app::DesktopSimulation launch() {
    std::string error;
    auto desktop = app::startDesktopSimulation({true, true, {}}, {}, error);
    EXPECT_TRUE(desktop) << error;
    return desktop ? std::move(*desktop) : app::DesktopSimulation{};
  }
  static fs::path folderOf(const app::DesktopSimulation& desktop) {
    return fs::path(desktop.setup.imagePath).parent_path();
  }
  static mode_t modeOf(const fs::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? status.st_mode : 0;
  }

  const test_support::TemporaryFolder temporary_;
  const test_support::EnvironmentScope tmpdir_{"TMPDIR", temporary_.path()};
  const test_support::EnvironmentScope runtime_{"XDG_RUNTIME_DIR", std::nullopt};
};

TEST_F(DemoImageFolder, EachLaunchHasAPrivateFolderOfItsOwnRemovedWhenItEnds) {
  std::optional<app::DesktopSimulation> first = launch();
  std::optional<app::DesktopSimulation> second = launch();
  const fs::path firstFolder = folderOf(*first);
  const fs::path secondFolder = folderOf(*second);
  EXPECT_NE(firstFolder, secondFolder);
  for (const fs::path& folder : {firstFolder, secondFolder}) {
    EXPECT_EQ(folder.parent_path(), fs::path(temporary_.path()));
    EXPECT_TRUE(folder.filename().string().starts_with("tavrel-simulation-")) << folder;
    EXPECT_EQ(modeOf(folder), S_IFDIR | 0700) << folder;
  }
  EXPECT_TRUE(fs::is_regular_file(first->setup.imagePath));

  first.reset();
  EXPECT_FALSE(fs::exists(firstFolder));
  EXPECT_TRUE(fs::exists(second->setup.imagePath));
  second.reset();
  EXPECT_TRUE(fs::is_empty(temporary_.path()));
}

// Another user's link at the name the simulation once used for every run
// made the desktop program write its image wherever the link pointed.
TEST_F(DemoImageFolder, ALinkPlantedAtTheOldFixedNameIsNotFollowed) {
  const test_support::TemporaryFolder victim;
  const fs::path planted =
      fs::path(temporary_.path()) / ("tavrel-simulation-" + std::to_string(::getuid()));
  fs::create_directory_symlink(victim.path(), planted);

  const app::DesktopSimulation desktop = launch();
  EXPECT_TRUE(fs::is_empty(victim.path()));
  EXPECT_TRUE(fs::is_symlink(planted));
  EXPECT_NE(folderOf(desktop), planted);
  EXPECT_EQ(modeOf(folderOf(desktop)), S_IFDIR | 0700);
}

// XDG_RUNTIME_DIR is taken only when it is what the rules describe: an
// absolute folder of this user's that no one else may enter.
TEST_F(DemoImageFolder, GoesUnderXdgRuntimeDirOnlyWhenThatIsUsable) {
  const test_support::TemporaryFolder runtime;
  struct Case {
    const char* name;
    std::string value;
    mode_t mode;
    bool taken;
  };
  const Case cases[] = {{"private", runtime.path(), 0700, true},
                        {"open_to_others", runtime.path(), 0755, false},
                        {"relative", "run", 0700, false},
                        {"missing", runtime.file("gone"), 0700, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(::chmod(runtime.path().c_str(), c.mode), 0);
    const test_support::EnvironmentScope xdg("XDG_RUNTIME_DIR", c.value);
    const app::DesktopSimulation desktop = launch();
    EXPECT_EQ(folderOf(desktop).parent_path(),
              fs::path(c.taken ? runtime.path() : temporary_.path()));
  }
}

// The front ends end the process at once, which runs no destructor: they
// remove the launch's temporary files first, and the simulation stays for a
// run that may still be using it.
TEST_F(DemoImageFolder, TheFrontEndsRemoveItJustBeforeTheProcessEnds) {
  const test_support::TemporaryFolder programFolder;
  app::setProgramFolder(programFolder.path());
  app::DesktopOptions options;
  options.simulation = {true, true, {}};
  std::string error;
  std::optional<app::DesktopLaunch> launched =
      app::launchDesktop(options, {"KorvelDIRuriveTool", {1, 0, 0, 2}}, error);
  app::setProgramFolder("");
  ASSERT_TRUE(launched) << error;
  ASSERT_TRUE(launched->start.simulation);
  const fs::path folder = fs::path(launched->start.simulation->imagePath).parent_path();
  ASSERT_TRUE(fs::is_directory(folder));

  app::removeTemporaryFiles(*launched);
  EXPECT_FALSE(fs::exists(folder));
  ASSERT_TRUE(launched->simulation);
  EXPECT_TRUE(launched->simulation->simulation);
}

}  // namespace

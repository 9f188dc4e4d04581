// The station end to end, as on a line: the desktop program's main window,
// offscreen, on the real clock, programs a keyboard whose boot loader is
// served through hidraw nodes (FUSE) after the operator presses Space; and
// a gang of three simulated keyboards passes hands-free, one journal row each.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/journal/journal.h"
#include "app/main_dialog/desktop_simulation.h"
#include "app/program_folder.h"
#include "app/dialog_templates/control_ids.h"
#include "gui/main_window.h"
#include "gui/tavrel_application.h"
#include "sim/demo_image.h"
#include "sim/simulated_keyboard.h"
#include "temporary_folder.h"
#include "tests/platform/fake_hidraw/boot_loader_node.h"
#include "tests/platform/fake_hidraw/fake_hidraw_system.h"

namespace {

namespace control = app::control;

// Made before the application, so the platform layer reads its root.
fake_hidraw::FakeHidrawSystem* hidrawSystem = nullptr;

// Success is judged at both ends: the window shows PASS, and the simulated keyboard's memory
// equals the image.
TEST(StationEndToEnd, SpaceProgramsTheKeyboardThroughHidrawAndExitEndsWithZero) {
  sim::SimulatedKeyboard keyboard{*sim::KeyboardConfig::forChip("SN32F22x")};
  // Plugged in before the window exists, as the indicator is expected to be green straight after
  // initialise, with no events served in between.
  hidrawSystem->plug(fake_hidraw::bootLoaderInterface(keyboard));

  test_support::TemporaryFolder folder;
  std::string error;
  const auto image = sim::makeDemoImage({"SN32F22x", 3, 0, std::nullopt, std::nullopt}, error);
  ASSERT_TRUE(image) << error;
  test_support::writeBytes(folder.file("firmware.bin"), std::string(image->file.begin(), image->file.end()));
  char usb[64];
  // The product id comes from the simulated keyboard's own configuration, so the settings match
  // the device that the nodes present.
  std::snprintf(usb, sizeof usb, "[USB]\nVID=0x0C45\nPID=0x%04X\n", keyboard.config().productId);
  test_support::writeBytes(folder.file("Config.ini"),
                           std::string("[SETTING]\nFileName=firmware.bin\nChipName=SN32F22x\n"
                                       "[TestItem]\nFW_Update=1\n[Equipment]\nbUSB=1\n") + usb);
  app::setProgramFolder(folder.path());

  // Declared before the window, whose callback writes to it by reference.
  std::optional<int> endedWith;
  gui::CTavrelDlg window(app::desktopStart({"KorvelDIRuriveTool", {1, 0, 0, 2}}),
                         [&](int code) { endedWith = code; });
  window.initialise();
  window.show();
  const auto banner = [&] { return window.statusControl(control::kResultBanner)->text(); };
  EXPECT_EQ(window.statusControl(control::kUsbIndicator)->backgroundColour(), QColor(0, 192, 0));

  QTest::keyClick(&window, Qt::Key_Space);
  // Either verdict ends the wait, so a failed update is reported by the check below instead of
  // looping forever.
  while (banner() != "PASS" && banner() != "FAIL") {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(banner(), "PASS");
  EXPECT_EQ(keyboard.programMemory(), image->memory);
  // The update has to leave the keyboard out of ISP mode again, not just programmed.
  EXPECT_FALSE(keyboard.inIspMode());
  QTest::mouseClick(window.control(control::kExit), Qt::LeftButton);
  EXPECT_EQ(endedWith, 0);
  app::setProgramFolder("");
}

// Nobody presses a key here: AutoStart begins each slot's run, and each run is carried out by a
// worker program.
TEST(StationEndToEnd, ThreeSimulatedSlotsPassHandsFreeEachWithItsJournalRow) {
  test_support::TemporaryFolder folder;
  test_support::writeBytes(folder.file("Config.ini"),
                           "[SETTING]\nChipName=SN8F2251\n[TestItem]\nFW_Update=1\n"
                           "[Station]\nSlots=3\nAutoStart=1\nSettleMs=100\n");
  app::setProgramFolder(folder.path());
  app::DesktopStart start = app::desktopStart({"KorvelDIRuriveTool", {1, 0, 0, 2}});
  std::string error;
  // The simulation is built from the settings that desktopStart has just read, so Config.ini has
  // to be written before both calls.
  auto simulation = app::startDesktopSimulation({true, false, {}}, start.settings.settings, error);
  ASSERT_TRUE(simulation) << error;
  // This is the window's copy of the setup, so the argument added next has to go in before the
  // window is built from start.
  start.simulation = simulation->setup;
  // The workers need not take a real flash's time.
  start.simulation->workerArguments.push_back("--virtual-clock");

  std::optional<int> endedWith;
  {
    // The inner block destroys the window, and with it the station, before the journal is opened
    // for reading.
    gui::CTavrelDlg window(start, [&](int code) { endedWith = code; });
    // Set before initialise, so that the first automatic start already uses the worker built for
    // the tests.
    window.session().station().setSlotWorker({SNX_SLOT_WORKER, {}});
    window.initialise();
    window.show();
    EXPECT_FALSE(window.statusControl(control::kResultBanner)->isVisible())
        << "panels stand in its place";
    // Joins the three headlines with a space after each, which is why the expected text ends in
    // one.
    const auto verdicts = [&] {
      QString shown;
      for (int number = 1; number <= 3; ++number)
        shown += window.slotPanel(number)->headline().text() + " ";
      return shown;
    };
    while (verdicts() != "PASS PASS PASS " && !verdicts().contains("FAIL")) {
      QApplication::processEvents(QEventLoop::AllEvents, 5);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(verdicts(), "PASS PASS PASS ");
    EXPECT_EQ(window.slotPanel(3)->header().text(), "Slot 3 · sim-3");
    QTest::mouseClick(window.control(control::kExit), Qt::LeftButton);
    EXPECT_EQ(endedWith, 0);
  }
  auto journal = app::Journal::open(folder.file(app::kJournalFileName), error);
  ASSERT_TRUE(journal) << error;
  std::vector<std::string> ports;
  // One entry per row, such as "1@sim-1", so a missing row, a second row for a slot or a wrong
  // port changes the list.
  for (const app::JournalRow& row : journal->query({}, error))
    ports.push_back(std::to_string(row.slot) + "@" + row.port);
  // The slots run side by side and may finish in any order; sorting takes that order out of the
  // comparison.
  std::sort(ports.begin(), ports.end());
  EXPECT_EQ(ports, (std::vector<std::string>{"1@sim-1", "2@sim-2", "3@sim-3"}));
  app::setProgramFolder("");
}

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Declared before the application, so it is also destroyed after it and the nodes outlast
  // whatever the application still holds.
  fake_hidraw::FakeHidrawSystem system;
  ::setenv("TAVREL_SYSTEM_ROOT", system.root().c_str(), 1);
  // Points to a local of main, which stays valid because the tests run before main returns.
  hidrawSystem = &system;
  gui::TavrelApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

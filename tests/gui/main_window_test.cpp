// The main window as a user meets it, offscreen: its template, and a whole
// update of a simulated keyboard from the Flash button to the exit status.
#include "gui/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "app/program_folder.h"
#include "app/simulation/simulation.h"
#include "app/dialog_templates/control_ids.h"
#include "gui/dialog_units.h"
#include "gui/station_looks.h"
#include "sim/demo_image.h"
#include "temporary_folder.h"
#include "tests/gui/serve_events.h"
#include "tests/shopfloor/example_service_process.h"
#include "tests/shopfloor/loopback_service.h"

namespace {

namespace control = app::control;

using guitest::processEventsUntil;

// Each test gets an empty temporary folder as its program folder, then builds its own window from
// desktopStart. The settings and the simulation have to be in place before that call, because the
// window's start data comes from the program folder.
class MainWindow : public ::testing::Test {
 protected:
  // The program folder is set through a free function and outlives a test, so the destructor puts
  // it back to empty; otherwise the next test would start with the path of a deleted folder.
  MainWindow() { app::setProgramFolder(folder_.path()); }
  ~MainWindow() override { app::setProgramFolder(""); }

  // Simulated keyboards on the virtual clock and settings that update them.
  void prepareSimulatedStation(const std::string& moreSettings = "") {
    std::string error;
    // The simulation has to run before Config.ini is written, since the file's [USB] section takes
    // its vendor and product ids from it.
    simulation_ = app::Simulation::start({true, true, {}}, "SN8F2251", {}, error);
    ASSERT_TRUE(simulation_) << error;
    sim::DemoImageRequest request;
    request.chipName = "SN8F2251";
    const auto image = sim::makeDemoImage(request, error);
    test_support::writeBytes(folder_.file("demo.sn8"),
                             std::string(image->file.begin(), image->file.end()));
    char usb[64];
    // With four hex digits each, the two lines take 22 characters and a terminator, well inside
    // the 64 bytes.
    std::snprintf(usb, sizeof usb, "VID=0x%04X\nPID=0x%04X\n", simulation_->vendorId(),
                  simulation_->productId());
    // The [USB] section comes last and moreSettings follows it directly, so extra text has to open
    // with a section header of its own; without one its keys would land in [USB].
    test_support::writeBytes(folder_.file("Config.ini"),
                             std::string("[SETTING]\nFileName=demo.sn8\nChipName=SN8F2251\n"
                                         "[TestItem]\nFW_Update=1\n[Equipment]\nbUSB=1\n[USB]\n") +
                                 usb + moreSettings);
  }

  test_support::TemporaryFolder folder_;
  // Held by the fixture and not by the helper, so the simulated keyboards outlive the window,
  // which is a local of the test body.
  std::unique_ptr<app::Simulation> simulation_;
  // Empty until the window's end callback runs, which lets a test tell "still open" from an exit
  // status of 0.
  std::optional<int> endedWith_;
};

// No Config.ini is written here, so what shows is the window's state before any settings. Equal
// minimum and maximum sizes are what make it fixed.
TEST_F(MainWindow, IsBuiltFromItsTemplateAtAFixedSize) {
  gui::CTavrelDlg window(app::desktopStart({"KorvelDIRuriveTool", {1, 0, 0, 2}}),
                         [this](int code) { endedWith_ = code; });
  window.initialise();
  // Expected places are given in dialog units and converted with the dialog's own font, so the
  // checks hold whatever pixel size that font has on the machine.
  const gui::DialogUnits units(gui::dialogFont());
  EXPECT_EQ(window.minimumSize(), units.toPixels(333, 226));
  EXPECT_EQ(window.maximumSize(), units.toPixels(333, 226));
  EXPECT_FALSE(window.windowFlags() &
               (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(window.windowTitle(),
            "KorvelDIRuriveTool - V 1.0.0.2 - KorvelDIRuriveTool, Build Nov 14 2017");
  EXPECT_EQ(window.control(control::kFlash)->geometry(), units.toPixels({175, 114, 133, 23}));
  EXPECT_EQ(window.page().geometry(), units.toPixels({23, 139, 286, 21}));
  // The shift's counters on a line of their own at the foot, under the barcode's row.
  EXPECT_EQ(window.control(control::kShiftCounters)->geometry(), units.toPixels({23, 214, 286, 8}));
  EXPECT_EQ(static_cast<QLabel*>(window.control(control::kShiftCounters))->text(),
            "Shift from 00:00: no units yet");
  // The window is never shown in this test, so isVisible would be false for every control;
  // isHidden tells which ones were hidden on purpose.
  EXPECT_FALSE(window.control(control::kShiftCounters)->isHidden());
  EXPECT_EQ(static_cast<QLabel*>(window.control(control::kFileName))->text(), "FW File Name");
  for (const int hidden : {control::kNext, control::kExit, control::kHint, control::kBarcode,
                           control::kUsbIndicator}) {
    EXPECT_TRUE(window.control(hidden)->isHidden()) << hidden;
  }
  EXPECT_TRUE(window.page().isHidden());
  EXPECT_TRUE(window.debugWindow() != nullptr && window.debugWindow()->isHidden());
  window.close();
  // Closing before any run ends with -1; a close after a passed run gives 0, as the Flash test
  // checks.
  EXPECT_EQ(endedWith_, -1);
}

// Gang mode puts a panel per slot, two to a row, in the banner's place and
// moves what lies below it down; one slot leaves the window as it was.
TEST_F(MainWindow, GangModeLaysOutAPanelPerSlotInTheBannersPlace) {
  const gui::DialogUnits units(gui::dialogFont());
  app::WindowLayout layout;
  gui::CTavrelDlg single(app::desktopStart({"KorvelDIRuriveTool", {1, 0, 0, 2}}), [](int) {});
  single.layOut(layout);
  single.showBanner(app::BannerState::Passed, "PASS");
  // isVisibleTo asks whether the banner would show if the window did, so neither window needs to
  // be shown here.
  EXPECT_TRUE(single.control(control::kResultBanner)->isVisibleTo(&single));
  EXPECT_EQ(single.slotPanel(1), nullptr);
  EXPECT_EQ(single.maximumSize(), units.toPixels(333, 226));
  EXPECT_EQ(single.control(control::kFlash)->geometry(), units.toPixels({175, 114, 133, 23}));

  // With two panels to a row, slots 1 and 2 share the first row and slot 3 starts the second,
  // which is the smallest count that proves both directions.
  layout.slots = 3;
  gui::CTavrelDlg gang(app::desktopStart({"KorvelDIRuriveTool", {1, 0, 0, 2}}), [](int) {});
  gang.layOut(layout);
  gang.showBanner(app::BannerState::Passed, "PASS");
  EXPECT_FALSE(gang.control(control::kResultBanner)->isVisibleTo(&gang));
  ASSERT_NE(gang.slotPanel(3), nullptr);
  // Slots count from 1, and a number past the last panel gives a null pointer instead of a
  // neighbour's panel.
  EXPECT_EQ(gang.slotPanel(4), nullptr);
  const QRect first = gang.slotPanel(1)->geometry();
  const QRect second = gang.slotPanel(2)->geometry();
  const QRect third = gang.slotPanel(3)->geometry();
  EXPECT_TRUE(gang.slotPanel(3)->isVisibleTo(&gang));
  EXPECT_EQ(first.topLeft(), single.control(control::kResultBanner)->geometry().topLeft());
  EXPECT_EQ(second.top(), first.top());
  // QRect's right() and bottom() are the last pixels inside the rectangle, so strictly greater
  // means that the panels do not overlap.
  EXPECT_GT(second.left(), first.right());
  EXPECT_EQ(third.left(), first.left());
  EXPECT_GT(third.top(), first.bottom());
  const QRect flash = gang.control(control::kFlash)->geometry();
  EXPECT_GT(flash.top(), third.bottom());
  EXPECT_EQ(flash.left(), single.control(control::kFlash)->geometry().left());
  // The page has to follow its frame down; if only the frame moved, the progress display would lie
  // over the panels.
  EXPECT_EQ(gang.page().geometry(), gang.control(control::kPageFrame)->geometry());
  EXPECT_EQ(gang.maximumSize().width(), single.maximumSize().width());
  // The maximum height stands for the window's height, as the size is fixed. The barcode field is
  // the reference for the space left at the foot.
  const auto marginBelow = [](const gui::CTavrelDlg& window) {
    return window.maximumSize().height() - window.control(control::kBarcode)->geometry().bottom();
  };
  // One pixel of difference is allowed, which leaves room for rounding when dialog units become
  // pixels.
  EXPECT_NEAR(marginBelow(gang), marginBelow(single), 1) << "the window grows as its controls move";
}

// Each panel shows its slot as the last call gave it; numbers beyond the
// panels are ignored.
TEST_F(MainWindow, ASlotsPanelShowsItsVerdictProgressDetailAndBarcode) {
  gui::CTavrelDlg window(app::desktopStart({"KorvelDIRuriveTool", {1, 0, 0, 2}}), [](int) {});
  app::WindowLayout layout;
  layout.slots = 3;
  window.layOut(layout);
  // The window is really shown here because the checks below use isVisible, which is false for any
  // child of a hidden window.
  window.show();
  const app::SlotDisplay passed{1, "1-1.1", app::SlotState::Passed, 100, "PASS", "Next unit", ""};
  const app::SlotDisplay running{2, "1-1.2", app::SlotState::Running, 45, "45 %", "Writing", "SN2"};
  const app::SlotDisplay failed{
      3, "", app::SlotState::Failed, 0, "FAIL", "The keyboard left before its update ended", ""};
  struct Expected {
    // A reference is enough: the three displays are locals declared before the array and outlive
    // it.
    const app::SlotDisplay& slot;
    QString header;
    app::BannerState banner;  // whose colours the headline has
  };
  const Expected cases[] = {
      {passed, "Slot 1 \u00B7 1-1.1", app::BannerState::Passed},
      {running, "Slot 2 \u00B7 1-1.2", app::BannerState::Running},
      {failed, "Slot 3 \u00B7 no keyboard yet", app::BannerState::Failed},
  };
  // All three panels are filled before any is checked, so a call that wrote into another slot's
  // panel would be caught.
  for (const Expected& each : cases) window.showSlot(each.slot);
  // 4 and 0 are the numbers just outside 1 to 3. Had either been mapped to an existing panel, its
  // FAIL headline or its port would fail the checks below.
  window.showSlot({4, "1-1.4", app::SlotState::Failed, 0, "FAIL", "", ""});
  window.showSlot({0, "1-1.4", app::SlotState::Failed, 0, "FAIL", "", ""});

  for (const Expected& each : cases) {
    const gui::SlotPanel& panel = *window.slotPanel(each.slot.number);
    SCOPED_TRACE(each.slot.number);
    EXPECT_EQ(panel.header().text(), each.header);
    EXPECT_EQ(panel.headline().text().toStdString(), each.slot.headline);
    EXPECT_EQ(panel.headline().backgroundColour(), gui::toQColor(*app::bannerLook(each.banner).background));
    EXPECT_EQ(panel.detail().text().toStdString(), each.slot.detail);
    // The bar belongs to the Running state alone: slot 1 passed with a progress of 100 and still
    // shows none.
    EXPECT_EQ(panel.progressBar().isVisible(), each.slot.state == app::SlotState::Running);
    // An empty barcode hides the field, so of the three only slot 2, with SN2, shows one.
    EXPECT_EQ(panel.barcode().isVisible(), !each.slot.barcode.empty());
    EXPECT_EQ(panel.barcode().text().toStdString(), each.slot.barcode);
  }
  EXPECT_EQ(window.slotPanel(2)->progressBar().value(), 45);

  // The next unit's verdict leaves no progress or barcode of the last one.
  window.showSlot({2, "1-1.2", app::SlotState::Passed, 100, "PASS", "Next unit", ""});
  EXPECT_FALSE(window.slotPanel(2)->progressBar().isVisible());
  EXPECT_FALSE(window.slotPanel(2)->barcode().isVisible());
  EXPECT_EQ(window.slotPanel(2)->headline().text(), "PASS");
}

// With several simulated keyboards the menu pulls or plugs in each one on
// its own, named by the slot it starts in.
TEST_F(MainWindow, TheMenuSimulatesEachKeyboardsCableByItsSlot) {
  std::vector<std::pair<int, bool>> plugs;
  app::DesktopStart start = app::desktopStart({"KorvelDIRuriveTool", {1, 0, 0, 2}});
  // Filling in the simulation part by hand offers the menu its entries with no keyboard behind
  // them; the callback just records what it is asked.
  start.simulation.emplace();
  start.simulation->keyboards = 3;
  start.simulation->setKeyboardPlugged = [&](int keyboard, bool pluggedIn) {
    plugs.emplace_back(keyboard, pluggedIn);
  };
  gui::CTavrelDlg window(start, [](int) {});
  window.initialise();
  window.show();
  QStringList entries;
  // The menu runs its own event loop while it is open, so sendEvent below returns only after it
  // closes. The timer is queued first and fires inside that loop, where it can read the menu,
  // trigger an entry and close it.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction* slot : menu->actions()) {
      // Entries without a submenu are the menu's other commands and stay out of the comparison.
      if (slot->menu() == nullptr) continue;
      for (QAction* entry : slot->menu()->actions()) {
        entries << slot->text() + " > " + entry->text();
        // The ampersand marks the shortcut letter and is part of an action's text, so it has to be
        // matched as well.
        if (entry->text() == "Simulate &Plug-Out: Slot 2") entry->trigger();
      }
    }
    menu->close();
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, {10, 10}, window.mapToGlobal(QPoint(10, 10)));
  QApplication::sendEvent(&window, &event);
  EXPECT_EQ(
      entries,
      QStringList({"Slot 1 > Simulate &Plug-Out: Slot 1", "Slot 1 > Simulate Plug-&In: Slot 1",
                   "Slot 2 > Simulate &Plug-Out: Slot 2", "Slot 2 > Simulate Plug-&In: Slot 2",
                   "Slot 3 > Simulate &Plug-Out: Slot 3", "Slot 3 > Simulate Plug-&In: Slot 3"}));
  // The menu counts slots from 1 and the callback counts keyboards from 0: pulling slot 2 arrives
  // as keyboard 1 with false for unplugged.
  EXPECT_EQ(plugs, (std::vector<std::pair<int, bool>>{{1, false}}));
}

// Clicks Flash, tries to close in the middle of the update, then lets the run finish and closes
// again; the first close must have no effect.
TEST_F(MainWindow, FlashUpdatesTheKeyboardAndTheProcessEndsWithZero) {
  prepareSimulatedStation();
  gui::CTavrelDlg window(app::desktopStart({"KorvelDIRuriveTool", {1, 0, 0, 2}}),
                         [this](int code) { endedWith_ = code; });
  window.initialise();
  window.show();
  static_cast<QPushButton*>(window.control(control::kFlash))->click();
  const auto banner = [&] { return window.statusControl(control::kResultBanner)->text(); };
  // FAIL is a way out of the wait too: processEventsUntil has no time limit, and a run that failed
  // before the page turned busy would otherwise hang the test.
  processEventsUntil(
      [&] { return window.session().mainWindow().page().busy() || banner() == "FAIL"; });
  window.close();  // ignored while the update runs
  EXPECT_FALSE(endedWith_);
  EXPECT_TRUE(window.isVisible());

  processEventsUntil([&] { return !window.session().station().runActive(); });
  EXPECT_EQ(banner(), "PASS");
  EXPECT_EQ(window.page().progressBar().value(), 100);
  EXPECT_EQ(window.page().statusText(), "Download Passed!");
  window.close();
  EXPECT_EQ(endedWith_, 0);
}

// F9 (or the menu) opens the statistics window; a run that ends refreshes it
// and the counters line at the window's foot.
TEST_F(MainWindow, F9OpensTheStatisticsWhichFollowEachRun) {
  prepareSimulatedStation();
  gui::CTavrelDlg window(app::desktopStart({"KorvelDIRuriveTool", {1, 0, 0, 2}}), [](int) {});
  window.initialise();
  window.show();
  const auto counters = [&] {
    return static_cast<QLabel*>(window.control(control::kShiftCounters))->text().toStdString();
  };
  EXPECT_EQ(counters(), "Shift from 00:00: no units yet");
  // The key goes to the Flash button and not to the window, to show that F9 works wherever the
  // focus is.
  QTest::keyClick(window.control(control::kFlash), Qt::Key_F9);
  gui::StatisticsWindow* statistics = window.statisticsWindow();
  ASSERT_NE(statistics, nullptr);
  EXPECT_TRUE(statistics->isVisible());
  EXPECT_EQ(statistics->figureText(0), "0");

  static_cast<QPushButton*>(window.control(control::kFlash))->click();
  // The wait is for the unit count first, since a wait for runActive alone would end at once if
  // the run had not begun yet. The second wait then lets the run finish before the counters are
  // read.
  processEventsUntil([&] { return statistics->figureText(0) == "1"; });
  processEventsUntil([&] { return !window.session().station().runActive(); });
  EXPECT_EQ(counters(), "Shift from 00:00: 1 passed, 0 failed, yield 100.0 %");
  // One unit passed out of one gives a yield of 100.0 %, the same figure as in the counters line.
  EXPECT_EQ(statistics->figureText(3), "100.0 %");

  QStringList entries;
  // Queued ahead of the event that opens the menu, because opening it blocks until this closes it.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction* entry : menu->actions()) entries << entry->text();
    menu->close();
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, {10, 10}, window.mapToGlobal(QPoint(10, 10)));
  QApplication::sendEvent(&window, &event);
  EXPECT_TRUE(entries.contains("&Statistics...\tF9")) << entries.join(", ").toStdString();
}

// A scanner types into the barcode field and ends with Enter; the service
// hears the model query and the station check, and the outbox's sender the
// result row, in that order.
TEST_F(MainWindow, AScannedBarcodeStartsARunThatTheShopFloorServiceRecords) {
  // Started before the settings are written, as ServiceUrl needs its address, and declared before
  // the window so that it is still there when the window goes.
  shopfloortest::LoopbackService service;
  prepareSimulatedStation(
      "[ShopFloorControl]\nEnableSFC=1\nEnableCheckStation=1\nProductName=KB1\n"
      "TableName=T_FW\nStationCode=ST07\nServiceUrl=" +
      service.url() + "\n");
  gui::CTavrelDlg window(app::desktopStart({"KorvelDIRuriveTool", {1, 0, 0, 2}}),
                         [this](int code) { endedWith_ = code; });
  window.initialise();
  window.show();
  EXPECT_TRUE(window.control(control::kBarcode)->isVisible())
      << "the operator sees what was scanned";
  // The keys are sent to the window itself, as a scanner types wherever the focus happens to be,
  // and must still end up as the barcode.
  QTest::keyClicks(&window, "SN0000000001");
  QTest::keyClick(&window, Qt::Key_Return);
  // Three requests make up the whole exchange: model query, station check and result row. The last
  // may arrive separately from the end of the run, so both are waited for.
  processEventsUntil([&] { return service.requests().size() == 3; });
  processEventsUntil([&] { return !window.session().station().runActive(); });

  EXPECT_EQ(window.statusControl(control::kResultBanner)->text(), "PASS");
  const auto requests = service.requests();
  EXPECT_EQ(requests[0].path, "/model-line");
  EXPECT_EQ(requests[0].fields.at("barcode"), "SN0000000001");
  EXPECT_EQ(requests[1].path, "/check-station");
  EXPECT_EQ(requests[1].fields.at("station"), "ST07");
  EXPECT_EQ(requests[2].path, "/insert-row");
  EXPECT_EQ(requests[2].fields.at("table"), "T_FW");
  // Nine values: the station code is third, two empty ones follow, the barcode is sixth and the
  // verdict seventh.
  EXPECT_EQ(requests[2].fields.at("values"), "M100,L7,ST07,,,SN0000000001,PASS,NA,NA");
  EXPECT_EQ(static_cast<QLabel*>(window.control(control::kClearedBarcode))->text(),
            "Cleared: SN0000000001");
}

// The line's service goes down while a unit is flashed and comes back: the
// unit's row is kept, the next unit's scan sends it, and each row reaches the
// service once, in order.
TEST_F(MainWindow, ARowMissedWhileTheServiceIsDownArrivesOnceWhenItIsBack) {
  const std::string csv = folder_.file("rows.csv");
  // Held by pointer so that the test can end the process in the middle of a run and start another
  // one later.
  auto service = std::make_unique<shopfloortest::ExampleServiceProcess>(csv);
  // Kept for the second process, which has to listen on the same port because the settings already
  // hold the first one's address.
  const std::string port = std::to_string(service->port());
  prepareSimulatedStation(
      "[ShopFloorControl]\nEnableSFC=1\nProductName=KB1\nTableName=T_FW\n"
      "StationCode=ST07\nServiceUrl=" +
      service->url() + "\n");
  gui::CTavrelDlg window(app::desktopStart({"KorvelDIRuriveTool", {1, 0, 0, 2}}),
                         [this](int code) { endedWith_ = code; });
  window.initialise();
  window.show();
  // The failed insert's box is read and closed as an operator would.
  std::vector<std::string> boxes;
  QTimer closer;
  // A modal box blocks the test's own wait loop, but timers still fire inside the box's loop, so
  // this one notes the text and accepts the box.
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      boxes.push_back(box->text().toStdString());
      box->accept();
    }
  });
  closer.start(5);
  // Counts the barcode with a comma on each side, so only a whole field matches: SN0000000001
  // would not be found inside a longer number.
  const auto rowsOf = [&](const std::string& barcode) {
    const std::string rows = test_support::readBytes(csv);
    std::size_t count = 0;
    for (std::size_t at = rows.find("," + barcode + ","); at != std::string::npos;
         at = rows.find("," + barcode + ",", at + 1)) {
      ++count;
    }
    return count;
  };

  QTest::keyClicks(&window, "SN0000000001");
  QTest::keyClick(&window, Qt::Key_Return);
  // The service may go only once the run is active; ended earlier, it would be missing at the
  // start of the run, which is another case.
  processEventsUntil([&] { return window.session().station().runActive(); });
  service.reset();  // the cable is pulled while the unit is flashed
  processEventsUntil([&] { return !window.session().station().runActive(); });
  EXPECT_EQ(window.statusControl(control::kResultBanner)->text(), "PASS");
  processEventsUntil([&] { return !boxes.empty(); });
  EXPECT_TRUE(boxes[0].starts_with("SFC : InsertIntoTable Fail:")) << boxes[0];
  // Waits until the station reports the row as kept before the service returns, so that the row is
  // certain to be a delayed one.
  processEventsUntil([&] {
    return window.statusControl(control::kStationStatus)->text().contains("1 result row waits");
  });

  service = std::make_unique<shopfloortest::ExampleServiceProcess>(
      csv, std::vector<std::string>{"--port", port});
  QTest::keyClicks(&window, "SN0000000002");
  QTest::keyClick(&window, Qt::Key_Return);
  // Rows go out in order, so once the second unit's row is in the file the first one's must be
  // there too and needs no wait.
  processEventsUntil([&] { return rowsOf("SN0000000002") == 1; });
  processEventsUntil([&] { return !window.session().station().runActive(); });
  EXPECT_EQ(rowsOf("SN0000000001"), 1u);
  const std::string rows = test_support::readBytes(csv);
  EXPECT_LT(rows.find(",SN0000000001,"), rows.find(",SN0000000002,"))
      << "rows reach the service in order";
  // Still the one box from the failed insert: sending the kept row later raised no other.
  EXPECT_EQ(boxes.size(), 1u);
  // The row can be in the service's file before the station has taken in the answer, so the
  // journal gets time to mark it as sent.
  processEventsUntil([&] { return window.session().station().journal()->pendingCount() == 0; });
  window.close();
  EXPECT_EQ(endedWith_, 0) << "no row waits: Exit asks nothing";
}

// Escape closes a QDialog by default, and a stray press must not end the station. It is sent to
// the window and to a child, as a key the child ignores passes on to its parent.
TEST_F(MainWindow, EscapeNeverClosesItAndF8TogglesTheDebugWindowFromEitherWindow) {
  gui::CTavrelDlg window(app::desktopStart({"KorvelDIRuriveTool", {1, 0, 0, 2}}),
                         [this](int code) { endedWith_ = code; });
  window.initialise();
  window.show();
  QTest::keyClick(&window, Qt::Key_Escape);
  QTest::keyClick(window.control(control::kFlash), Qt::Key_Escape);
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(endedWith_);

  QTest::keyClick(window.control(control::kFlash), Qt::Key_F8);
  // An ASSERT, because the keys that follow are sent to the debug window and mean nothing if it
  // did not open.
  ASSERT_TRUE(window.debugWindow()->isVisible());
  QTest::keyClick(window.debugWindow(), Qt::Key_Escape);
  EXPECT_TRUE(window.debugWindow()->isVisible());
  QTest::keyClick(window.debugWindow(), Qt::Key_F8);
  EXPECT_FALSE(window.debugWindow()->isVisible());
}

}  // namespace

// The main window as a user meets it, offscreen: its template, and a whole
// update of a simulated keyboard from the Flash button to the exit status.
#include "gui/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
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
#include "gui/control_ids.h"
#include "gui/dialog_units.h"
#include "sim/demo_image.h"
#include "temporary_folder.h"
#include "tests/gui/serve_events.h"
#include "tests/shopfloor/example_service_process.h"
#include "tests/shopfloor/loopback_service.h"

namespace {

namespace control = gui::control;

using guitest::processEventsUntil;

class MainWindow : public ::testing::Test {
 protected:
  MainWindow() { app::setProgramFolder(folder_.path()); }
  ~MainWindow() override { app::setProgramFolder(""); }

  // Simulated keyboards on the virtual clock and settings that update them.
  void prepareSimulatedStation(const std::string& moreSettings = "") {
    std::string error;
    simulation_ = app::Simulation::start({true, true, {}}, "SN8F2251", {}, error);
    ASSERT_TRUE(simulation_) << error;
    sim::DemoImageRequest request;
    request.chipName = "SN8F2251";
    const auto image = sim::makeDemoImage(request, error);
    test_support::writeBytes(folder_.file("demo.sn8"),
                             std::string(image->file.begin(), image->file.end()));
    char usb[64];
    std::snprintf(usb, sizeof usb, "VID=0x%04X\nPID=0x%04X\n", simulation_->vendorId(),
                  simulation_->productId());
    test_support::writeBytes(folder_.file("Config.ini"),
                             std::string("[SETTING]\nFileName=demo.sn8\nChipName=SN8F2251\n"
                                         "[TestItem]\nFW_Update=1\n[Equipment]\nbUSB=1\n[USB]\n") +
                                 usb + moreSettings);
  }

  test_support::TemporaryFolder folder_;
  std::unique_ptr<app::Simulation> simulation_;
  std::optional<int> endedWith_;
};

TEST_F(MainWindow, IsBuiltFromItsTemplateAtAFixedSize) {
  gui::CTavrelDlg window(app::desktopStart({"KorvelDIRuriveTool", {1, 0, 0, 2}}),
                         [this](int code) { endedWith_ = code; });
  window.initialise();
  const gui::DialogUnits units(gui::dialogFont());
  EXPECT_EQ(window.minimumSize(), units.toPixels(333, 216));
  EXPECT_EQ(window.maximumSize(), units.toPixels(333, 216));
  EXPECT_FALSE(window.windowFlags() &
               (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(window.windowTitle(),
            "KorvelDIRuriveTool - V 1.0.0.2 - KorvelDIRuriveTool, Build Nov 14 2017");
  EXPECT_EQ(window.control(control::kFlash)->geometry(), units.toPixels({175, 114, 133, 23}));
  EXPECT_EQ(window.page().geometry(), units.toPixels({23, 139, 286, 21}));
  EXPECT_EQ(static_cast<QLabel*>(window.control(control::kFileName))->text(), "FW File Name");
  for (const int hidden : {control::kNext, control::kExit, control::kHint, control::kBarcode,
                           control::kUsbIndicator}) {
    EXPECT_TRUE(window.control(hidden)->isHidden()) << hidden;
  }
  EXPECT_TRUE(window.page().isHidden());
  EXPECT_TRUE(window.debugWindow() != nullptr && window.debugWindow()->isHidden());
  window.close();
  EXPECT_EQ(endedWith_, -1);
}

TEST_F(MainWindow, FlashUpdatesTheKeyboardAndTheProcessEndsWithZero) {
  prepareSimulatedStation();
  gui::CTavrelDlg window(app::desktopStart({"KorvelDIRuriveTool", {1, 0, 0, 2}}),
                         [this](int code) { endedWith_ = code; });
  window.initialise();
  window.show();
  static_cast<QPushButton*>(window.control(control::kFlash))->click();
  const auto banner = [&] { return window.statusControl(control::kResultBanner)->text(); };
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

// A scanner types into the barcode field and ends with Enter; the service
// hears the model query and the station check, and the outbox's sender the
// result row, in that order.
TEST_F(MainWindow, AScannedBarcodeStartsARunThatTheShopFloorServiceRecords) {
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
  QTest::keyClicks(&window, "SN0000000001");
  QTest::keyClick(&window, Qt::Key_Return);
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
  EXPECT_EQ(requests[2].fields.at("values"), "M100,L7,ST07,,,SN0000000001,PASS,NA,NA");
  EXPECT_EQ(static_cast<QLabel*>(window.control(control::kClearedBarcode))->text(),
            "Cleared: SN0000000001");
}

// The line's service goes down while a unit is flashed and comes back: the
// unit's row is kept, the next unit's scan sends it, and each row reaches the
// service once, in order.
TEST_F(MainWindow, ARowMissedWhileTheServiceIsDownArrivesOnceWhenItIsBack) {
  const std::string csv = folder_.file("rows.csv");
  auto service = std::make_unique<shopfloortest::ExampleServiceProcess>(csv);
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
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      boxes.push_back(box->text().toStdString());
      box->accept();
    }
  });
  closer.start(5);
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
  processEventsUntil([&] { return window.session().station().runActive(); });
  service.reset();  // the cable is pulled while the unit is flashed
  processEventsUntil([&] { return !window.session().station().runActive(); });
  EXPECT_EQ(window.statusControl(control::kResultBanner)->text(), "PASS");
  processEventsUntil([&] { return !boxes.empty(); });
  EXPECT_TRUE(boxes[0].starts_with("SFC : InsertIntoTable Fail:")) << boxes[0];
  processEventsUntil([&] {
    return window.statusControl(control::kStationStatus)->text().contains("1 result row waits");
  });

  service = std::make_unique<shopfloortest::ExampleServiceProcess>(
      csv, std::vector<std::string>{"--port", port});
  QTest::keyClicks(&window, "SN0000000002");
  QTest::keyClick(&window, Qt::Key_Return);
  processEventsUntil([&] { return rowsOf("SN0000000002") == 1; });
  processEventsUntil([&] { return !window.session().station().runActive(); });
  EXPECT_EQ(rowsOf("SN0000000001"), 1u);
  const std::string rows = test_support::readBytes(csv);
  EXPECT_LT(rows.find(",SN0000000001,"), rows.find(",SN0000000002,"))
      << "rows reach the service in order";
  EXPECT_EQ(boxes.size(), 1u);
  processEventsUntil([&] { return window.session().station().journal()->pendingCount() == 0; });
  window.close();
  EXPECT_EQ(endedWith_, 0) << "no row waits: Exit asks nothing";
}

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
  ASSERT_TRUE(window.debugWindow()->isVisible());
  QTest::keyClick(window.debugWindow(), Qt::Key_Escape);
  EXPECT_TRUE(window.debugWindow()->isVisible());
  QTest::keyClick(window.debugWindow(), Qt::Key_F8);
  EXPECT_FALSE(window.debugWindow()->isVisible());
}

}  // namespace

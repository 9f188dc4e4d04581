// Hands-free starts ([Station] AutoStart): a keyboard plugged in starts one
// run once it has settled, in shop-floor mode together with its cleared
// barcode in either order; a keyboard left plugged in, or re-connecting as
// its update ends, starts nothing more.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/main_dialog/desktop_simulation.h"
#include "tests/dialogs/desktop_fixture.h"
#include "tests/dialogs/trace_lines.h"
#include "tests/shopfloor/loopback_service.h"

namespace dialogtest {
namespace {

class AutoStart : public DesktopLogic {
 protected:
  ~AutoStart() override {
    if (session_) station().joinRun();
  }

  void startStation(const std::string& sections = "") {
    writeSettings(stationSettings("SN8F2251", "",
                                  "[Station]\nAutoStart=1\nSettleMs=500\n" + sections));
    start();
  }
  void plugIn() { station().UmDeviceManager(station::kDeviceManagerCode, station::kPlugIn); }
  void plugOut() { station().UmDeviceManager(station::kDeviceManagerCode, station::kPlugOut); }
  // The settle time passes and whatever it starts runs to its end.
  void settle() {
    advanceClockUntil([this] { return !station().settling(); });
    runWindowThreadUntilIdle();
  }
  std::vector<std::string> barcodesOnRecord() {
    std::string error;
    std::vector<std::string> barcodes;
    for (const app::JournalRow& row : station().journal()->query({}, error))
      barcodes.insert(barcodes.begin(), row.barcode);
    return barcodes;
  }
};

TEST_F(AutoStart, APlugInStartsOneRunOnceSettledAndAKeyboardLeftInNoMore) {
  startStation();
  plugIn();
  EXPECT_FALSE(station().runActive()) << "not before it settles";
  settle();
  EXPECT_EQ(view_.state().banner, (Banner{app::BannerState::Passed, "PASS"}));
  ASSERT_EQ(barcodesOnRecord().size(), 1u);

  // The keyboard arrives in user mode again as its update ends (its boot
  // loader, which left, is no keyboard of the station's): no new unit.
  plugIn();
  settle();
  EXPECT_EQ(barcodesOnRecord().size(), 1u);

  // The operator takes it away and plugs in the next one at once: however
  // soon after the verdict, a new unit.
  plugOut();
  plugIn();
  settle();
  EXPECT_EQ(barcodesOnRecord().size(), 2u);
}

// A simulated keyboard is announced at start-up as it is in gang mode, so a
// hands-free station of one slot flashes it by itself.
TEST_F(AutoStart, TheSimulatedKeyboardStartsItsOwnRunWithOneSlot) {
  writeSettings(stationSettings("SN8F2251", "", "[Station]\nAutoStart=1\nSlots=1\nSettleMs=500\n"));
  simulation_.reset();  // the desktop program's own simulation instead
  std::string error;
  std::optional<app::DesktopSimulation> desktop =
      app::startDesktopSimulation({true, true, {}}, app::readSettings(settingsFile()), error);
  ASSERT_TRUE(desktop) << error;
  start(desktop->setup);
  while (barcodesOnRecord().empty()) {
    deliver();
    runWindowThreadUntilIdle();
  }
  EXPECT_EQ(view_.state().banner, (Banner{app::BannerState::Passed, "PASS"}));
  session_.reset();  // before the simulation it was started with
}

TEST_F(AutoStart, AKeyboardTakenAwayBeforeItSettlesStartsNothing) {
  startStation();
  plugIn();
  plugOut();
  settle();
  EXPECT_TRUE(barcodesOnRecord().empty());
  EXPECT_FALSE(traced("============ Test Start ============"));
}

class AutoStartWithBarcodes : public AutoStart {
 protected:
  void startShopFloorStation() {
    startStation("[ShopFloorControl]\nEnableSFC=1\nProductName=KB1\nTableName=FW_RESULT\n"
                 "ServiceUrl=" + service_.url() + "\n");
  }
  shopfloortest::LoopbackService service_;
};

TEST_F(AutoStartWithBarcodes, PlugThenScanStartsTheRunWithThatBarcode) {
  startShopFloorStation();
  plugIn();
  settle();
  EXPECT_TRUE(barcodesOnRecord().empty()) << "no run without its barcode";
  scan("SN0000000001\n");
  EXPECT_EQ(barcodesOnRecord(), std::vector<std::string>{"SN0000000001"});
}

TEST_F(AutoStartWithBarcodes, ScanThenPlugStartsTheRunWithThatBarcode) {
  startShopFloorStation();
  scan("SN0000000002\n");
  EXPECT_TRUE(barcodesOnRecord().empty()) << "no run without its keyboard";
  EXPECT_EQ(view_.state().statusLine, "Barcode SN0000000002 cleared: plug in its keyboard.");
  plugIn();
  settle();
  EXPECT_EQ(barcodesOnRecord(), std::vector<std::string>{"SN0000000002"});
}

// The clearance belongs to the keyboard that was scanned: taken out before
// its run, that keyboard's barcode is dropped, and the next keyboard plugged
// in is not flashed under it.
TEST_F(AutoStartWithBarcodes, ANewKeyboardDropsAClearanceNotYetUsed) {
  startShopFloorStation();
  station().OnBarcodeTyped("SN0000000001");
  // The check's answer waits on the window thread; then the keyboard comes.
  while (view_.posted().waiting() == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
  plugIn();
  view_.posted().deliver(1);  // cleared: held until its keyboard has settled
  plugOut();
  EXPECT_EQ(view_.state().statusLine,
            "Barcode SN0000000001 dropped: its keyboard was taken out before its run. Scan it again.");
  plugIn();
  settle();
  EXPECT_TRUE(barcodesOnRecord().empty());

  scan("SN0000000002\n");
  EXPECT_EQ(barcodesOnRecord(), std::vector<std::string>{"SN0000000002"});
}

}  // namespace
}  // namespace dialogtest

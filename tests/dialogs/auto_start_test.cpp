// Hands-free starts ([Station] AutoStart): a keyboard plugged in starts one
// run once it has settled, in shop-floor mode together with its cleared
// barcode in either order; a keyboard left plugged in, or re-connecting as
// its update ends, starts nothing more.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock/clock.h"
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
  deliver();
  EXPECT_FALSE(station().runActive()) << "not before it settles";
  settle();
  EXPECT_EQ(view_.state().banner, (Banner{app::BannerState::Passed, "PASS"}));
  ASSERT_EQ(barcodesOnRecord().size(), 1u);

  // The keyboard re-connects as its update ends: no new unit.
  plugOut();
  plugIn();
  settle();
  EXPECT_EQ(barcodesOnRecord().size(), 1u);

  // The operator takes it away and plugs in the next one.
  dynamic_cast<platform::VirtualClock&>(platform::clock()).advance(platform::milliseconds(3000));
  plugOut();
  plugIn();
  settle();
  EXPECT_EQ(barcodesOnRecord().size(), 2u);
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

}  // namespace
}  // namespace dialogtest

// Shop-floor mode: a scanned barcode, the service's two checks off the window
// thread on the loopback interface, and the one run a cleared barcode allows.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "station/key_filter.h"
#include "tests/dialogs/desktop_fixture.h"
#include "tests/dialogs/trace_lines.h"
#include "tests/shopfloor/loopback_service.h"

namespace dialogtest {
namespace {

// Each test writes settings that point at service_, starts the session, and then compares the
// requests the service received with the journal and the view.
class BarcodeStart : public DesktopLogic {
 protected:
  // The address of service_ goes into the settings, so they are written before start() builds the
  // session from them. With a length of 12, the twelfth character completes a barcode without
  // Enter.
  void startUp(bool checkStation = true) {
    const std::string sections =
        "[ShopFloorControl]\nEnableSFC=1\nEnableCheckStation=" +
        std::string(checkStation ? "1" : "0") +
        "\nProductName=KB1\nTableName=FW_RESULT\nStationCode=ST07\nServiceUrl=" + service_.url() +
        "\n";
    writeSettings(stationSettings("SN8F2251", "BardcodeLength=12\n", sections));
    start();
  }
  // Leaves out /insert-row, so a request stored for a run does not disturb the comparison of the
  // checks and their order.
  std::vector<std::string> paths() const {
    std::vector<std::string> paths;
    for (const auto& request : service_.requests()) {
      if (request.path != "/insert-row") paths.push_back(request.path);
    }
    return paths;
  }
  std::vector<app::JournalRow> journalRows() {
    std::string error;
    return station().journal()->query({}, error);
  }
  std::string statusLine() const { return view_.state().statusLine; }

  shopfloortest::LoopbackService service_;
};

TEST_F(BarcodeStart, ACheckedBarcodeStartsOneRunAndIsOnRecord) {
  startUp();
  EXPECT_EQ(view_.state().shopFloorMode, true) << "the operator sees what was scanned";
  station().OnBarcodeTyped("SN000000000");
  EXPECT_TRUE(service_.requests().empty()) << "one character short: nothing yet";
  EXPECT_EQ(view_.state().scan, "SN000000000");

  // The "1" is the twelfth character and completes the barcode; the Enter behind it must not count
  // as another scan, so exactly one pair of checks is expected.
  scan("1\n");
  EXPECT_EQ(paths(), (std::vector<std::string>{"/model-line", "/check-station"}));
  // Index 1 is the station check, since a barcode has to pass both checks before its run can add a
  // request.
  EXPECT_EQ(service_.requests()[1].fields.at("barcode"), "SN0000000001");
  EXPECT_EQ(service_.requests()[1].fields.at("line"), "L7");
  EXPECT_EQ(view_.state().banner, (Banner{app::BannerState::Passed, "PASS"}));
  EXPECT_EQ(view_.state().clearedBarcode, "Cleared: SN0000000001");
  const std::vector<app::JournalRow> rows = journalRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].barcode, "SN0000000001");
  EXPECT_EQ(rows[0].stationCode, "ST07");

  // The same scan allows no second run: Flash and Space start nothing.
  session().flash();
  runWindowThreadUntilIdle();
  press(station::key::VK_SPACE);
  runWindowThreadUntilIdle();
  EXPECT_EQ(journalRows().size(), 1u);
  EXPECT_NE(statusLine().find("Scan the unit's barcode"), std::string::npos);
}

TEST_F(BarcodeStart, WithoutTheStationCheckOnlyTheModelIsAsked) {
  startUp(false);
  // No Enter is typed: the twelfth character alone sends the barcode off, and the model's answer
  // is enough to start the run.
  scan("SN0000000001");
  EXPECT_EQ(paths(), std::vector<std::string>{"/model-line"});
  EXPECT_EQ(journalRows().size(), 1u);
}

TEST_F(BarcodeStart, TheCheckRunsOffTheWindowThreadAndSaysSo) {
  // The test then calls OnBarcodeTyped() rather than scan(), which loops while checkingBarcode()
  // holds and so could not return before the hanging check ended.
  service_.hang();
  startUp();
  station().OnBarcodeTyped("SN0000000001");  // returns although the service does not answer
  EXPECT_TRUE(station().checkingBarcode());
  EXPECT_EQ(statusLine(), "Checking SN0000000001 with the shop-floor service...");
  EXPECT_EQ(view_.state().banner,
            (Banner{app::BannerState::Ready, "Waiting for the shop-floor service"}));
  session().flash();  // the window still takes commands; Flash alone starts nothing
  deliver();
  EXPECT_FALSE(station().runActive());
}

TEST_F(BarcodeStart, ARefusedBarcodeIsSaidInTheStatusLineAndFlashCannotFlashIt) {
  // The refusal comes with status 200, so the text of the answer decides; its line end does not
  // reach the status line.
  service_.answer("/check-station", {200, "NG: not tested at ST06\n", ""});
  startUp();
  scan("BAD000000001\n");
  EXPECT_EQ(statusLine(), "Barcode BAD000000001 refused: NG: not tested at ST06");
  EXPECT_EQ(view_.state().statusTone, app::StatusTone::Problem);
  EXPECT_EQ(view_.state().banner, (Banner{app::BannerState::Ready, "Refused: scan again"}));
  EXPECT_TRUE(view_.messages().empty()) << "a box would take the next scan";
  EXPECT_EQ(view_.state().scan, "") << "the next scan goes into an empty field";

  session().flash();
  runWindowThreadUntilIdle();
  EXPECT_FALSE(traced("============ Test Start ============"));
  EXPECT_TRUE(journalRows().empty());
}

struct RefusedScan {
  // Becomes the test's name suffix through the lambda below, so it must be unique and made of
  // letters and digits.
  const char* name;
  const char* keys;
  const char* notice;  // part of the status line
  // Whether a request went out before the scan was refused; in both cases no run may follow.
  bool serviceAsked;
};

class RefusedScans : public BarcodeStart, public ::testing::WithParamInterface<RefusedScan> {};

TEST_P(RefusedScans, StartNoRun) {
  const RefusedScan& refused = GetParam();
  startUp();
  scan(refused.keys);
  EXPECT_NE(statusLine().find(refused.notice), std::string::npos) << statusLine();
  EXPECT_EQ(!service_.requests().empty(), refused.serviceAsked);
  EXPECT_TRUE(journalRows().empty());
  EXPECT_EQ(view_.state().scan, "");
  // The next scan is whole, not glued to what was refused.
  scan("SN0000000002\n");
  ASSERT_EQ(journalRows().size(), 1u);
  EXPECT_EQ(journalRows()[0].barcode, "SN0000000002");
}

// The long scan has 16 characters: its first twelve, SN0000000001, already start the check, and
// scan() types the other four before it delivers the answer, so the service was asked but no run
// may follow. The comma and semicolon scans also have twelve characters, yet are refused before a
// request goes out.
INSTANTIATE_TEST_SUITE_P(
    Scans, RefusedScans,
    ::testing::Values(RefusedScan{"ShortWithEnter", "SN123\n", "it has 5 characters", false},
                      RefusedScan{"LongerThanTheLength", "SN00000000012345\n",
                                  "longer than 12 characters", true},
                      RefusedScan{"Comma", "SN00,0000001", "\",\"", false},
                      RefusedScan{"Semicolon", "SN00;0000001", "\";\"", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dialogtest

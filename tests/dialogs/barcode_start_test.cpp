// Starting a run by barcode in shop-floor mode: the field's changes, the
// service's two checks on the loopback interface, and refused barcodes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/dialog/dialog_ids.h"
#include "tests/dialogs/desktop_fixture.h"
#include "tests/dialogs/trace_lines.h"
#include "tests/shopfloor/loopback_service.h"

namespace dialogtest {
namespace {

namespace control = app::control;

class BarcodeStart : public DesktopLogic {
 protected:
  void startUp(bool checkStation = true) {
    writeSettings("[SETTING]\nBardcodeLength=12\n[ShopFloorControl]\nEnableSFC=1\nEnableCheckStation=" +
                  std::string(checkStation ? "1" : "0") + "\nProductName=KB1\nStationCode=ST07\n" +
                  "ServiceUrl=" + service_.url() + "\n");
    dialog_.OnInitDialog();
  }
  std::vector<std::string> paths() const {
    std::vector<std::string> paths;
    for (const auto& request : service_.requests()) paths.push_back(request.path);
    return paths;
  }

  shopfloortest::LoopbackService service_;
};

TEST_F(BarcodeStart, AWholeBarcodeChecksTheUnitAndStartsARun) {
  startUp();
  station_.OnBarcodeChanged("SN000000000");  // one short: nothing yet
  EXPECT_TRUE(service_.requests().empty());
  EXPECT_NE(view_.enabled(control::kBarcode), false);

  station_.OnBarcodeChanged("SN0000000001");
  EXPECT_EQ(view_.enabled(control::kBarcode), false);
  EXPECT_EQ(paths(), (std::vector<std::string>{"/model-line", "/check-station"}));
  EXPECT_EQ(service_.requests()[1].fields.at("barcode"), "SN0000000001");
  EXPECT_EQ(service_.requests()[1].fields.at("line"), "L7");
  EXPECT_EQ(view_.postedMessages(), std::vector<uint32_t>{app::message::UM_CALL_THREAD_TEST});
}

TEST_F(BarcodeStart, WithoutTheStationCheckOnlyTheModelIsAsked) {
  startUp(false);
  station_.OnBarcodeChanged("SN0000000001");
  EXPECT_EQ(paths(), std::vector<std::string>{"/model-line"});
  EXPECT_EQ(view_.postedMessages(), std::vector<uint32_t>{app::message::UM_CALL_THREAD_TEST});
}

TEST_F(BarcodeStart, ABarcodeTheServiceRejectsLeavesTheFieldDisabledAndStartsNothing) {
  service_.answer("/check-station", {200, "NG: not tested at ST06\n", ""});
  startUp();
  station_.OnBarcodeChanged("SN0000000001");
  EXPECT_EQ(view_.enabled(control::kBarcode), false);
  EXPECT_TRUE(view_.postedMessages().empty());
  ASSERT_EQ(view_.messages().size(), 1u);
  EXPECT_EQ(view_.messages()[0].text, "NG: not tested at ST06");
}

// A "," or ";" in a barcode would shift the columns the service stores.
TEST_F(BarcodeStart, ABarcodeWithSeparatorsOrControlsIsRefusedBeforeAnyCall) {
  startUp();
  const std::vector<std::string> barcodes = {"SN00,0000001", "SN00;0000001", "SN00\"0000001", "SN00\\0000001",
                                             "SN00\t0000001"};
  for (const std::string& barcode : barcodes) {
    SCOPED_TRACE(barcode);
    const std::size_t shownBefore = view_.messages().size();
    station_.OnBarcodeChanged(barcode);
    EXPECT_EQ(view_.text(control::kBarcode), "");
    EXPECT_EQ(view_.enabled(control::kBarcode), true);
    ASSERT_EQ(view_.messages().size(), shownBefore + 1);
    EXPECT_EQ(view_.messages().back().icon, app::MessageIcon::Warning);
  }
  EXPECT_TRUE(traced("qib++: CTavrelDlg::OnChangeBarcode(): [ barcode refused ]"));
  EXPECT_TRUE(service_.requests().empty());
  EXPECT_TRUE(view_.postedMessages().empty());
}

}  // namespace
}  // namespace dialogtest

// Barcodes that would shift the service's columns are refused before any call.
#include "station/sfcs/barcode_check.h"

#include <gtest/gtest.h>

#include "tests/shopfloor/client_fixture.h"

namespace shopfloortest {
namespace {

// Each accepted or refused example is also a rule of the check. An empty barcode passes, and so
// does text beyond ASCII: the UTF-8 form of 條 holds the byte 0x9D, so judging single bytes as
// control characters would refuse it.
TEST(BarcodeCheck, RefusesSeparatorsQuotesBackslashesAndControls) {
  for (const char* good : {"SN0000000001", "ab-12_X.9/Z", "條碼0001", ""}) {
    EXPECT_TRUE(station::barcodeAcceptable(good)) << good;
  }
  // Positions count from 1: four characters precede the comma in SN00,000001, hence byte 5. The
  // NUL case passes its length, 5, because a plain C string would end after SN. U+0085 arrives as
  // two bytes, C2 85.
  const std::pair<std::string, std::string> refused[] = {
      {"SN00,000001", "\",\" (a comma) at byte 5"},
      {";M100;L7", "\";\" (a semicolon) at byte 1"},
      {"SN\"0001", "a double quote"},
      {"SN'0001", "a single quote"},
      {"SN\\0001", "a backslash"},
      {"SN0001\r", "a control character (U+000D)"},
      {std::string("SN\0"
                   "01",
                   5),
       "a control character (U+0000)"},
      {"SN\x7f", "a control character (U+007F)"},
      {"SN\xC2\x85", "a control character (U+0085)"},
  };
  for (const auto& [barcode, reason] : refused) {
    const auto refusal = station::barcodeRefusal(barcode);
    ASSERT_TRUE(refusal.has_value()) << barcode;
    EXPECT_TRUE(refusal->starts_with("it holds ")) << *refusal;
    EXPECT_NE(refusal->find(reason), std::string::npos) << *refusal;
    EXPECT_FALSE(station::barcodeAcceptable(barcode));
  }
}

TEST_F(ClientTest, ARefusedBarcodeMakesNoRequest) {
  auto client = makeClient(service.url());
  // Holds both a semicolon and a comma; the refusal has to begin with the semicolon, which comes
  // first in the text.
  client->setBarcode("M100;L7,X");

  EXPECT_FALSE(client->Get_ModelNo_LineCode());
  EXPECT_TRUE(client->refusal().starts_with("it holds \";\"")) << client->refusal();
  EXPECT_FALSE(client->CheckStationPass());
  EXPECT_TRUE(client->refusal().starts_with("it holds")) << client->refusal();
  EXPECT_TRUE(service.requests().empty());
}

}  // namespace
}  // namespace shopfloortest

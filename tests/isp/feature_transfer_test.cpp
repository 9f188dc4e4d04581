// Moving one feature report to or from the selected interface.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "isp/device_table.h"
#include "isp/isp_context.h"
#include "tests/isp/engine_fixture.h"

namespace {

using fakehid::EngineTest;
using fakehid::ScriptedDevice;

// Neighbouring bytes differ, so a comparison also catches data shifted by one position. The values
// would wrap past 0xFF, but the calls here stay below it: 100 bytes from 0x11 end at 0x74.
std::vector<uint8_t> counting(std::size_t size, uint8_t first) {
  std::vector<uint8_t> bytes(size);
  std::iota(bytes.begin(), bytes.end(), first);
  return bytes;
}

// The fixture starts with a reset context and nothing is attached, so there is no entry to send to
// or fetch from.
TEST_F(EngineTest, EveryTransferFailsWithAnEmptyTable) {
  uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_FALSE(isp::SNX_SetFeature(bytes, 8));
  EXPECT_FALSE(isp::SNX_GetFeature(bytes, 8));
  EXPECT_EQ(bytes[0], 1) << "a failed fetch copies nothing";
}

// ---- The min(length, L - 1) rule ---------------------------------------------

struct LengthCase {
  uint16_t reportLength;  // L
  int32_t length;         // what the caller passes
  std::size_t copied;     // min(length, L - 1), never below 0
};

// Shows both numbers of a failing case in place of the raw bytes of the struct.
void PrintTo(const LengthCase& c, std::ostream* os) {
  *os << "L " << c.reportLength << ", length " << c.length;
}

class LengthRuleTest : public EngineTest, public ::testing::WithParamInterface<LengthCase> {};

// Two sends are needed: the first fills the whole payload with 0xEE, the second writes over its
// start. With L 9 and length 3 the device must see 00 11 12 13 EE EE EE EE EE, so a short send
// keeps the bytes of the one before it.
TEST_P(LengthRuleTest, SendCopiesAtMostLMinusOneBytesAndKeepsTheRest) {
  const LengthCase& c = GetParam();
  ScriptedDevice& device = attachDevice(c.reportLength);
  const std::vector<uint8_t> filler(c.reportLength - 1, 0xEE);
  ASSERT_TRUE(isp::SNX_SetFeature(filler.data(), static_cast<int32_t>(filler.size())));

  // Holds 100 bytes, as many as the largest length passed, so the source covers every case.
  const std::vector<uint8_t> data = counting(100, 0x11);
  ASSERT_TRUE(isp::SNX_SetFeature(data.data(), c.length));

  std::vector<uint8_t> expected(c.reportLength, 0xEE);
  expected[0] = 0;  // the report ID
  std::copy_n(data.begin(), c.copied, expected.begin() + 1);
  EXPECT_EQ(device.log().back().report, expected);
}

// The 0xCC background shows just how far the copy went. With L 9 and length 64 only 8 bytes may
// change and the other 92 stay as they were, so a caller that asks for too much gets no error and
// no extra data.
TEST_P(LengthRuleTest, FetchCopiesAtMostLMinusOneBytes) {
  const LengthCase& c = GetParam();
  ScriptedDevice& device = attachDevice(c.reportLength);
  const std::vector<uint8_t> answer = counting(c.reportLength - 1, 0x20);
  device.queueAnswer(answer);

  std::vector<uint8_t> buffer(100, 0xCC);
  ASSERT_TRUE(isp::SNX_GetFeature(buffer.data(), c.length));

  std::vector<uint8_t> expected(100, 0xCC);
  std::copy_n(answer.begin(), c.copied, expected.begin());
  EXPECT_EQ(buffer, expected);
  // The request to the device has the full report length even if the caller wants 3 bytes or none.
  EXPECT_EQ(device.log().back().report.size(), c.reportLength) << "the whole report is asked for";
}

// For both report lengths the cases take the exact payload, a shorter length and a longer one.
// Zero and -4 must copy nothing and still succeed, so a negative length must not be turned into a
// large unsigned size.
INSTANTIATE_TEST_SUITE_P(Lengths, LengthRuleTest,
                         ::testing::Values(LengthCase{9, 8, 8}, LengthCase{9, 3, 3},
                                           LengthCase{9, 64, 8}, LengthCase{9, 0, 0},
                                           LengthCase{9, -4, 0}, LengthCase{65, 64, 64},
                                           LengthCase{65, 8, 8}, LengthCase{65, 100, 64}));

// The fetched report comes with ID 0x03, and the fetched bytes are then sent back. Byte 0 must be
// 0 again, which would fail if the send reused the ID left by the fetch.
TEST_F(EngineTest, SendCarriesReportIdZeroWhateverTheLastFetchLeft) {
  ScriptedDevice& device = attachDevice(9);
  uint8_t bytes[8] = {};
  device.queueAnswer({1, 2, 3, 4, 5, 6, 7, 8}, 0x03);
  ASSERT_TRUE(isp::SNX_GetFeature(bytes, 8));
  ASSERT_TRUE(isp::SNX_SetFeature(bytes, 8));
  EXPECT_EQ(device.log().back().report, (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

// ---- Failures and handles ----------------------------------------------------

TEST_F(EngineTest, TransfersReportThePlatformsRefusal) {
  ScriptedDevice& device = attachDevice(9);
  const uint8_t data[8] = {};
  device.rejectSend();
  EXPECT_FALSE(isp::SNX_SetFeature(data, 8));
  // The refusal applies to one send only, and the engine must not remember the failure: the same
  // call now succeeds.
  EXPECT_TRUE(isp::SNX_SetFeature(data, 8));

  // Nonzero contents make an unwanted clearing of the buffer visible as well as a copy.
  uint8_t buffer[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  device.queueNoAnswer();
  EXPECT_FALSE(isp::SNX_GetFeature(buffer, 8));
  EXPECT_EQ(buffer[0], 9) << "a failed fetch copies nothing";
}

TEST_F(EngineTest, EachTransferOpensReadWriteAndClosesAgain) {
  ScriptedDevice& device = attachDevice(9);
  // Discovery has already opened the interface, so the transfers are measured from this count on.
  const std::size_t opensAfterDiscovery = backend.opens().size();
  uint8_t bytes[8] = {};
  device.queueAnswer({});
  ASSERT_TRUE(isp::SNX_SetFeature(bytes, 8));
  ASSERT_TRUE(isp::SNX_GetFeature(bytes, 8));

  const auto opens = backend.opens();
  // One open for each transfer and no fallback open without access.
  ASSERT_EQ(opens.size(), opensAfterDiscovery + 2);
  for (std::size_t i = opensAfterDiscovery; i < opens.size(); ++i) {
    EXPECT_EQ(opens[i].path, "isp-0");
    EXPECT_EQ(opens[i].access, platform::HidAccess::ReadWrite);
  }
  EXPECT_EQ(backend.openHandles(), 0);
}

TEST_F(EngineTest, InterfaceThatOpensOnlyWithoutAccessCannotExchange) {
  fakehid::FakeInterface& fake = attachInterface(9);
  // Changed after discovery, so the table still holds the entry and it is the transfer's own open
  // that meets the refusal.
  fake.opensReadWrite = false;

  const uint8_t data[8] = {};
  EXPECT_FALSE(isp::SNX_SetFeature(data, 8));
  EXPECT_TRUE(fake.device->log().empty());
  EXPECT_EQ(backend.openHandles(), 0);
}

TEST_F(EngineTest, UnpluggedDeviceFailsWithoutAFeatureRequest) {
  fakehid::FakeInterface& fake = attachInterface(9);
  fake.opensReadWrite = false;
  fake.opensWithoutAccess = false;
  uint8_t bytes[8] = {};
  // An answer lies ready, so a fetch that reached the device would succeed and turn byte 0 into 1.
  // The zero checked at the end is therefore real evidence that nothing was fetched.
  fake.device->queueAnswer({1, 2, 3});
  EXPECT_FALSE(isp::SNX_SetFeature(bytes, 8));
  EXPECT_FALSE(isp::SNX_GetFeature(bytes, 8));
  EXPECT_TRUE(fake.device->log().empty());
  EXPECT_EQ(bytes[0], 0);
}

// ---- Device selection --------------------------------------------------------

TEST_F(EngineTest, TransfersGoToTheSelectedEntry) {
  // The second attach searches again and finds both interfaces, so isp-a is entry 0 and isp-b is
  // entry 1.
  ScriptedDevice& first = attachDevice(9, "isp-a");
  ScriptedDevice& second = attachDevice(9, "isp-b");
  ASSERT_EQ(isp::ispContext().devices.count, 2);
  const uint8_t data[8] = {0x42};

  const std::pair<int32_t, ScriptedDevice*> cases[] = {
      {1, &second}, {0, &first}, {2, &first}, {-1, &first}, {INT32_MIN, &first}};
  for (const auto& [index, expected] : cases) {
    // Both logs are emptied in each round so that the single record expected below comes from this
    // round's send.
    first.clear();
    second.clear();
    isp::SNX_SelectDevice(index);
    ASSERT_TRUE(isp::SNX_SetFeature(data, 8)) << "index " << index;
    EXPECT_EQ(expected->log().size(), 1u) << "index " << index;
  }
}

}  // namespace

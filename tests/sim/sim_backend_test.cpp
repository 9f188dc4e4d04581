// The simulated keyboards as a HID backend: enumeration, what each interface
// declares, and transfers that cannot reach the boot loader.
#include <gtest/gtest.h>

#include "sim_host.h"

namespace sim_test {
namespace {

using platform::HidAccess;
using platform::HidInterfaceClass;

// Adds nothing to SimFixture and only gives these tests a suite name of their own. Keyboards are
// put in through backend_ and looked at through platform::hidBackend(), so the tests see them as
// the host code does.
class SimBackend : public SimFixture {};

TEST_F(SimBackend, ListsExtraInterfacesThenTheIspInterfaceOfEveryKeyboard) {
  sim::KeyboardConfig first = sim::KeyboardConfig::forSeries(0);
  // Each pair is a feature report length and a report ID. The extras take the first interface
  // numbers, so two of them push the ISP interface to interface2; a keyboard without extras has it
  // at interface0.
  first.extraInterfaces = {{0, 0}, {9, 3}};
  backend_.addKeyboard(first);
  backend_.addKeyboard(sim::KeyboardConfig::forSeries(9));
  const std::vector<std::string> paths = {
      "simulated/keyboard0/interface0", "simulated/keyboard0/interface1",
      "simulated/keyboard0/interface2", "simulated/keyboard1/interface0"};
  EXPECT_EQ(platform::hidBackend().interfacePaths(HidInterfaceClass::Hid), paths);
  EXPECT_EQ(backend_.ispPath(0), paths[2]);
  EXPECT_EQ(backend_.ispPath(1), paths[3]);
  // The simulated keyboards appear under the general HID class only. Asking for mice or keyboards
  // gives an empty list, not an error.
  EXPECT_TRUE(platform::hidBackend().interfacePaths(HidInterfaceClass::Mouse).empty());
  EXPECT_TRUE(platform::hidBackend().interfacePaths(HidInterfaceClass::Keyboard).empty());
}

TEST_F(SimBackend, InterfacesDeclareWhatDecidesWhetherTheyQualify) {
  sim::KeyboardConfig config = sim::KeyboardConfig::forSeries(12);
  config.vendorId = 0x1234;
  config.productId = 0x5678;
  config.extraInterfaces = {{0, 0}, {9, 0}, {65, 2}};
  backend_.addKeyboard(config);
  struct Expected {
    uint16_t featureLength;
    std::vector<uint8_t> reportIds;
  };
  // The first three entries follow the extras in order. An interface with feature length 0
  // declares no feature values and so no report ID, even though its pair names ID 0. The fourth is
  // the ISP interface of series 12: 65 bytes under report ID 0.
  const Expected expected[] = {{0, {}}, {9, {0}}, {65, {2}}, {65, {0}}};
  const auto paths = platform::hidBackend().interfacePaths(HidInterfaceClass::Hid);
  // Guards the loop, which uses the path's index to read the four expected entries.
  ASSERT_EQ(paths.size(), 4u);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(paths[i]);
    // Opened without read or write access: attributes and report description must be available
    // even so, because they are what an interface is chosen by before any transfer.
    auto device = platform::hidBackend().open(paths[i], HidAccess::None).device;
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->attributes()->vendorId, 0x1234);
    EXPECT_EQ(device->attributes()->productId, 0x5678);
    const auto description = device->reportDescription();
    ASSERT_TRUE(description);
    EXPECT_EQ(description->capabilities.featureReportByteLength, expected[i].featureLength);
    EXPECT_EQ(description->capabilities.numberFeatureValueCaps, expected[i].reportIds.size());
    EXPECT_EQ(description->featureValueReportIds, expected[i].reportIds);
  }
}

TEST_F(SimBackend, DefaultIdsAreTheSeriesBootLoaderIds) {
  // No IDs are set here, so the ones read back are the defaults forChip chose. It returns an
  // optional, dereferenced because this chip is known.
  backend_.addKeyboard(*sim::KeyboardConfig::forChip("SN8F2267D"));
  auto device = platform::hidBackend().open(backend_.ispPath(0), HidAccess::ReadWrite).device;
  EXPECT_EQ(device->attributes()->vendorId, 0x0C45);
  EXPECT_EQ(device->attributes()->productId, 0x7800);
  EXPECT_EQ(device->productString(), u"Simulated SN8F2267D keyboard");
}

TEST_F(SimBackend, TransfersThatCannotReachTheBootLoaderFailWithAReason) {
  sim::KeyboardConfig config = sim::KeyboardConfig::forSeries(0);
  config.extraInterfaces = {{9, 3}};
  backend_.addKeyboard(config);
  const std::string isp = backend_.ispPath(0);
  struct Case {
    std::string path;
    HidAccess access;
    Bytes report;
    std::string reason;
  };
  // Each case breaks one condition and keeps the others sound, so the reason is unambiguous. The
  // ISP interface of series 0 takes 9 bytes, the report ID first and 8 of data. In the last case
  // the length fits but the extra interface declares ID 3, not 0.
  const Case cases[] = {
      {isp, HidAccess::None, Bytes(9, 0), "without read/write access"},
      {isp, HidAccess::ReadWrite, Bytes(65, 0), "9 bytes long, not 65"},
      {isp, HidAccess::ReadWrite, Bytes{5, 0, 0, 0, 0, 0, 0, 0, 0}, "report ID 5"},
      {"simulated/keyboard0/interface0", HidAccess::ReadWrite, Bytes(9, 0), "report ID 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    auto device = platform::hidBackend().open(c.path, c.access).device;
    // Opening succeeds in each case, even without access rights. The refusal comes with the
    // transfer, and its message names both the reason and the path.
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(device->setFeature(c.report));
    EXPECT_NE(device->lastError().find(c.reason), std::string::npos) << device->lastError();
    EXPECT_NE(device->lastError().find(c.path), std::string::npos);
    // The buffer's size and first byte choose the report to fetch, so a copy of the rejected
    // report makes the read fail on the same condition.
    Bytes fetched = c.report;
    EXPECT_FALSE(device->getFeature(fetched));
  }
  EXPECT_FALSE(backend_.keyboard(0).inIspMode());
}

TEST_F(SimBackend, UnknownPathsAreNotFound) {
  backend_.addKeyboard(sim::KeyboardConfig::forSeries(0));
  // One keyboard without extras has only keyboard0/interface0. The first two paths are one past
  // the end in either number, and the last adds a character after a valid path, so a parser that
  // stops at the digits would wrongly accept it.
  for (const std::string path : {"simulated/keyboard1/interface0", "simulated/keyboard0/interface1",
                                 "/dev/hidraw0", "simulated/keyboard0/interface0x"}) {
    const platform::HidOpenResult opened = platform::hidBackend().open(path, HidAccess::ReadWrite);
    EXPECT_EQ(opened.device, nullptr) << path;
    EXPECT_EQ(opened.failure, platform::HidOpenFailure::NotFound);
  }
}

TEST_F(SimBackend, KeyboardsKeepTheirOwnState) {
  Host first = attach(sim::KeyboardConfig::forSeries(0));
  Host second = attach(sim::KeyboardConfig::forSeries(3));
  first.send(entryRequest());
  EXPECT_TRUE(backend_.keyboard(0).inIspMode());
  EXPECT_FALSE(backend_.keyboard(1).inIspMode());
  second.send(entryRequest());
  // The second keyboard is asked first and the first one afterwards, so a shared mode or answer
  // buffer would show. Byte 5 tells them apart: 0x04 for series 3, 0x01 for series 0.
  EXPECT_EQ(second.exchange(request(0x01), 10)->at(5), 0x04);
  EXPECT_EQ(first.exchange(request(0x01), 10)->at(5), 0x01);
}

TEST(SimKeyboardConfig, ImpossibleConfigurationsAreRefusedWithTheReason) {
  struct Case {
    sim::KeyboardConfig config;
    std::string reason;
  };
  // The bad values are written into the fields directly. Nothing checks them there; the
  // SimulatedKeyboard constructor does, by throwing.
  sim::KeyboardConfig badSeries;
  badSeries.series = 13;
  sim::KeyboardConfig badPassword = sim::KeyboardConfig::forSeries(0);
  badPassword.password = "4071925";
  sim::KeyboardConfig tooManyOptions = sim::KeyboardConfig::forSeries(9);
  tooManyOptions.codeOptions = {1, 2};
  sim::KeyboardConfig tooMuchFlash = sim::KeyboardConfig::forSeries(11);
  // 0x4001 is 16385, one byte more than the 0x4000 this flash may hold, so the limit itself is
  // what is tested.
  tooMuchFlash.flash.assign(0x4001, 0);
  for (const Case& c : {Case{badSeries, "series 13"}, Case{badPassword, "eight digits"},
                        Case{tooManyOptions, "reads out 1"}, Case{tooMuchFlash, "16385 bytes"}}) {
    // Only std::invalid_argument is caught. An exception of another type ends the test as a
    // failure, and a constructor that returns is recorded without stopping the remaining cases.
    try {
      sim::SimulatedKeyboard keyboard(c.config);
      ADD_FAILURE() << "accepted: " << c.reason;
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
    }
  }
  // An unknown chip name gives an empty optional instead of an exception, while a trailing blank
  // after a known name is ignored.
  EXPECT_FALSE(sim::KeyboardConfig::forChip("SN8F9999"));
  EXPECT_EQ(sim::KeyboardConfig::forChip("SN8F22E87B ")->series, 12);
}

}  // namespace
}  // namespace sim_test

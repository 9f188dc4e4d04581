// The engine's discovery and commands through the hidraw backend, against
// keyboards served through the kernel by FUSE.
#include <gtest/gtest.h>

#include "isp/isp_context.h"
#include "isp/snxisp.h"
#include "platform/clock/clock.h"
#include "tests/platform/fake_hidraw/sample_descriptors.h"
#include "tests/platform/hidraw_fuse_fixture.h"
#include "tests/platform/scripted_devices.h"

namespace {

using fake_hidraw::FakeHidInterface;

// Fields not set here keep the defaults of FakeHidInterface, so a test that needs a second
// keyboard changes productId or usbPort on the returned value before plugging it. The device may
// stay null where a test only discovers; tests that send commands pass a scripted one.
FakeHidInterface interfaceOn(unsigned node, uint8_t interfaceNumber,
                             std::vector<uint8_t> descriptor,
                             std::shared_ptr<fake_hidraw::FakeHidrawDevice> device = nullptr) {
  FakeHidInterface interface;
  interface.node = node;
  interface.interfaceNumber = interfaceNumber;
  interface.reportDescriptor = std::move(descriptor);
  interface.device = std::move(device);
  return interface;
}

class IspDiscoveryFuse : public HidrawFuseTest {
 protected:
  // The ISP context is shared by the whole process, so it is reset first; otherwise the chip, the
  // identifiers and the device table of an earlier test would carry over.
  void SetUp() override {
    isp::resetIspContext();
    platform::installClock(&clock_);
  }
  // The clock is a member of this fixture, so it is withdrawn before the fixture is destroyed and
  // the platform layer is left with a dangling pointer. The base TearDown has to be called by hand
  // because this one overrides it; without it the nodes would stay plugged into the shared system
  // and be found by the next test.
  void TearDown() override {
    platform::installClock(nullptr);
    HidrawFuseTest::TearDown();
  }

  // Chip name (hence report length), vendor and product ID, then the count.
  static int32_t discover(const char* chipName, uint16_t productId = 0x7300) {
    EXPECT_TRUE(SnxISP_SetChipName(chipName));
    EXPECT_TRUE(SnxISP_SetVendorID(0x0C45));
    EXPECT_TRUE(SnxISP_SetProductID(productId));
    return SnxISP_GetDevNum(0, 0);
  }

  // The index is not checked here, so callers first assert the count that discover returned.
  static std::string tablePath(int index) {
    return isp::ispContext().devices.entries[static_cast<std::size_t>(index)].path.data();
  }

 private:
  platform::VirtualClock clock_;
};

TEST_F(IspDiscoveryFuse, TakesOnlyTheInterfaceWithFeatureReportsOfTheRequestedLength) {
  plug(interfaceOn(0, 0, fake_hidraw::bootKeyboardDescriptor()));
  plug(interfaceOn(1, 1, fake_hidraw::vendorFeatureDescriptor(8)));
  // Its payload is also 8 bytes long, but it is sent under report ID 5, so length alone would not
  // keep it out of the result.
  plug(interfaceOn(2, 2, fake_hidraw::vendorFeatureWithReportIdDescriptor(5, 8)));
  plug(interfaceOn(3, 3, fake_hidraw::vendorFeatureDescriptor(64)));
  plug(interfaceOn(5, 4, {0x06, 0x00, 0xFF, 0xA1, 0x01, 0xFE}));  // malformed
  FakeHidInterface otherProduct = interfaceOn(4, 0, fake_hidraw::vendorFeatureDescriptor(8));
  otherProduct.productId = 0x7301;
  otherProduct.usbPort = "1-2";
  plug(otherProduct);

  ASSERT_EQ(discover("SN8F2251"), 1);
  EXPECT_EQ(tablePath(0), pathOf(1));
  // 8 payload bytes plus the report ID byte, which counts even when the descriptor declares no
  // IDs.
  EXPECT_EQ(isp::ispContext().devices.entries[0].capabilities.featureReportByteLength, 9);

  ASSERT_EQ(discover("SN32F24x"), 1);  // 64-byte reports
  EXPECT_EQ(tablePath(0), pathOf(3));

  ASSERT_EQ(discover("SN8F2251", 0x7301), 1);
  EXPECT_EQ(tablePath(0), pathOf(4));
}

TEST_F(IspDiscoveryFuse, TwoMatchingInterfacesAreTakenInNodeOrder) {
  // Node 10 is plugged before node 9, and "hidraw10" also sorts before "hidraw9" as text. Only
  // ordering by number gives 9 and then 10.
  plug(interfaceOn(10, 1, fake_hidraw::vendorFeatureDescriptor(8)));
  FakeHidInterface second = interfaceOn(9, 1, fake_hidraw::vendorFeatureDescriptor(8));
  second.usbPort = "1-2";
  plug(second);
  ASSERT_EQ(discover("SN8F2251"), 2);
  EXPECT_EQ(tablePath(0), pathOf(9));
  EXPECT_EQ(tablePath(1), pathOf(10));
}

TEST_F(IspDiscoveryFuse, RunsCommandsOfBothReportLengthsThroughTheKernel) {
  auto bootLoader8 = std::make_shared<ScriptedBootLoader>();
  bootLoader8->answers[isp::kGetFirmwareVersion] = {0x00, 0x01, 0x00, 0x00};
  bootLoader8->answers[isp::kComparePassword] = {0xFA, 0xFA, 0xFA, 0xFA};
  plug(interfaceOn(0, 1, fake_hidraw::vendorFeatureDescriptor(8), bootLoader8));
  ASSERT_EQ(discover("SN8F2251"), 1);

  isp::CommandChannel& channel = isp::ispContext().channel;
  std::array<uint8_t, 4> version{};
  EXPECT_EQ(channel.GetFirmwareVersion(version), isp::kSuccess);
  EXPECT_EQ(version, (std::array<uint8_t, 4>{0x00, 0x01, 0x00, 0x00}));
  EXPECT_EQ(channel.ComparePassword({0x12, 0x34, 0x56, 0x78}), isp::kSuccess);
  ASSERT_EQ(bootLoader8->requests.size(), 2u);
  // Byte 0 is the report ID, byte 1 the command code, and the command's own data starts at byte 5,
  // as the password in the next request shows. The scripted device echoes bytes 1 to 4 in its
  // answer and puts the scripted bytes from byte 5 on.
  EXPECT_EQ(bootLoader8->requests[0],
            (std::vector<uint8_t>{0x00, 0x01, 0xAA, 0x55, 0x00, 0x00, 0x00, 0x00, 0x00}));
  EXPECT_EQ(bootLoader8->requests[1],
            (std::vector<uint8_t>{0x00, 0x02, 0xAA, 0x55, 0x00, 0x12, 0x34, 0x56, 0x78}));

  // The scripted bytes start at payload offset 4, after the echo. The four leading zeros therefore
  // fill offsets 4 to 7, which puts 0x20 at offset 8 and 0x11 at offset 12.
  auto bootLoader64 = std::make_shared<ScriptedBootLoader>();
  // Answer bytes 8..15 of the payload hold the two version words.
  bootLoader64->answers[isp::kGetFirmwareVersion] = {0,    0,    0,    0,    0x20, 0x01,
                                                     0x00, 0x03, 0x11, 0x22, 0x33, 0x44};
  plug(interfaceOn(1, 1, fake_hidraw::vendorFeatureDescriptor(64), bootLoader64));
  // The 8-byte node is still plugged in; the count stays 1 because its report length does not suit
  // this chip. The channel reference taken earlier is used again after this second discovery.
  ASSERT_EQ(discover("SN32F24x"), 1);
  std::array<uint8_t, 4> first{};
  std::array<uint8_t, 4> second{};
  EXPECT_EQ(channel.GetFirmwareVersion64(first, second), isp::kSuccess);
  EXPECT_EQ(first, (std::array<uint8_t, 4>{0x20, 0x01, 0x00, 0x03}));
  EXPECT_EQ(second, (std::array<uint8_t, 4>{0x11, 0x22, 0x33, 0x44}));
  ASSERT_EQ(bootLoader64->requests.size(), 1u);
  EXPECT_EQ(bootLoader64->requests[0].size(), 65u);
}

TEST_F(IspDiscoveryFuse, AnInterfaceTheUserMayNotOpenIsFoundButCannotBeTalkedTo) {
  FakeHidInterface locked = interfaceOn(0, 1, fake_hidraw::vendorFeatureDescriptor(8),
                                        std::make_shared<ScriptedBootLoader>());
  // Discovery still counts the node although opening it is refused, so the refusal first shows
  // when a command is sent, as kNotSent.
  locked.refuseOpen = true;
  plug(locked);
  ASSERT_EQ(discover("SN8F2251"), 1);
  std::array<uint8_t, 4> version{};
  EXPECT_EQ(isp::ispContext().channel.GetFirmwareVersion(version), isp::kNotSent);
}

}  // namespace

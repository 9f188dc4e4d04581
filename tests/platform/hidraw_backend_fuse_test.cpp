// The hidraw backend against nodes served through the kernel by FUSE.
#include <gtest/gtest.h>

#include <regex>

#include "platform/hid/system_hid_backend.h"
#include "tests/platform/fake_hidraw/sample_descriptors.h"
#include "tests/platform/hidraw_fuse_fixture.h"
#include "tests/platform/scripted_devices.h"

namespace {

using fake_hidraw::FakeHidInterface;
using platform::HidAccess;
using platform::HidInterfaceClass;
using platform::HidOpenFailure;

// Vendor ID, product ID, version and USB port keep the defaults of FakeHidInterface. With a null
// device the node is still listed and can be opened, but report requests on it fail.
FakeHidInterface ispInterface(unsigned node,
                              std::shared_ptr<fake_hidraw::FakeHidrawDevice> device) {
  FakeHidInterface interface;
  interface.node = node;
  interface.interfaceNumber = 1;
  interface.productName = "ISP Keyboard";
  interface.reportDescriptor = fake_hidraw::vendorFeatureDescriptor(8);
  interface.device = std::move(device);
  return interface;
}

platform::HidBackend& backend() {
  return platform::systemHidBackend();
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class HidrawBackendFuse : public HidrawFuseTest {};

TEST_F(HidrawBackendFuse, ListsNodesInNodeOrderWithWindowsStylePaths) {
  // Node 10 is plugged in first, and "hidraw10" also sorts before "hidraw9" as text, so only a
  // numeric sort by node gives the expected order.
  plug(ispInterface(10, nullptr));
  plug(ispInterface(9, nullptr));
  const auto paths = backend().interfacePaths(HidInterfaceClass::Hid);
  ASSERT_EQ(paths.size(), 2u);
  // The IDs appear as four lower-case hex digits, and mi_01 comes from interface number 1. The
  // four hex digits after the node name are checked for their form only.
  const std::regex form(R"(\\\\\?\\hid#vid_0c45&pid_7300&mi_01#hidraw(9|10)&[0-9a-f]{4}#)"
                        R"(\{4d1e55b2-f16f-11cf-88cb-001111000030\})");
  for (const std::string& path : paths) {
    EXPECT_TRUE(std::regex_match(path, form)) << path;
    EXPECT_LE(path.size(), 255u);
  }
  EXPECT_TRUE(contains(paths[0], "#hidraw9&"));
  EXPECT_TRUE(contains(paths[1], "#hidraw10&"));
  // Linux has no separate mouse and keyboard interface classes.
  EXPECT_TRUE(backend().interfacePaths(HidInterfaceClass::Mouse).empty());
  EXPECT_TRUE(backend().interfacePaths(HidInterfaceClass::Keyboard).empty());
}

// A gang slot finds its keyboard's interfaces by the USB port they sit on.
TEST_F(HidrawBackendFuse, EachInterfaceNamesTheUsbPortOfItsKeyboard) {
  // Both interfaces have the same IDs and interface number, so these do not tell the two keyboards
  // apart; the port does.
  FakeHidInterface first = ispInterface(3, nullptr);
  first.usbPort = "1-1.2";
  FakeHidInterface second = ispInterface(4, nullptr);
  second.usbPort = "3-2.4.1";
  plug(first);
  plug(second);
  const auto paths = backend().interfacePaths(HidInterfaceClass::Hid);
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(backend().usbPort(paths[0]), "1-1.2");
  EXPECT_EQ(backend().usbPort(paths[1]), "3-2.4.1");
  // Text that is not an interface path gives an empty port instead of a failure.
  EXPECT_EQ(backend().usbPort("not a path"), "");
}

TEST_F(HidrawBackendFuse, ExchangesFeatureReportsThroughTheNode) {
  auto bootLoader = std::make_shared<ScriptedBootLoader>();
  // The device's reply to command 0x01, which the test expects at the end of the answer.
  bootLoader->answers[0x01] = {0x00, 0x01, 0x02, 0x03};
  plug(ispInterface(0, bootLoader));

  const auto opened = backend().open(pathOf(0), HidAccess::ReadWrite);
  ASSERT_TRUE(opened.device) << opened.message;
  const auto attributes = opened.device->attributes();
  ASSERT_TRUE(attributes);
  EXPECT_EQ(attributes->vendorId, 0x0C45);
  EXPECT_EQ(attributes->productId, 0x7300);
  EXPECT_EQ(attributes->versionNumber, 0x0100);
  const auto description = opened.device->reportDescription();
  ASSERT_TRUE(description);
  // 8 payload bytes plus the report ID byte in front make 9, although the descriptor declares no
  // report IDs.
  EXPECT_EQ(description->capabilities.featureReportByteLength, 9);
  EXPECT_EQ(opened.device->productString(), u"ISP Keyboard");

  const std::vector<uint8_t> request = {0x00, 0x01, 0xAA, 0x55, 0x00, 0, 0, 0, 0};
  ASSERT_TRUE(opened.device->setFeature(request)) << opened.device->lastError();
  // The 0xEE filling makes bytes that were never written stand out. Byte 0 is set to 0 first
  // because it names the report to fetch.
  std::vector<uint8_t> answer(9, 0xEE);
  answer[0] = 0;
  ASSERT_TRUE(opened.device->getFeature(answer)) << opened.device->lastError();
  // The device saw exactly one request, with its leading ID byte. In the answer, bytes 0 to 4
  // repeat the request and bytes 5 to 8 are the scripted 00 01 02 03.
  EXPECT_EQ(bootLoader->requests, std::vector<std::vector<uint8_t>>{request});
  EXPECT_EQ(answer, (std::vector<uint8_t>{0x00, 0x01, 0xAA, 0x55, 0x00, 0x00, 0x01, 0x02, 0x03}));
}

TEST_F(HidrawBackendFuse, ExchangesSixtyFiveByteReportsWithATimeLimit) {
  FakeHidInterface firmware;
  firmware.node = 1;
  firmware.reportDescriptor = fake_hidraw::vendorInputOutputDescriptor();
  firmware.device = std::make_shared<EchoingFirmware>();
  plug(firmware);
  const auto opened = backend().open(pathOf(1), HidAccess::ReadWrite);
  ASSERT_TRUE(opened.device) << opened.message;

  // 65 bytes are the report ID byte 0 followed by the 64-byte report of the descriptor.
  std::vector<uint8_t> query(65, 0);
  query[1] = 0x80;
  query[2] = 0x01;
  query[3] = 0x0D;
  EXPECT_EQ(opened.device->writeReport(query, 2000), 65u) << opened.device->lastError();
  // The device declares no report IDs: the report ID byte 0 is put in front.
  std::vector<uint8_t> reply(65, 0xEE);
  EXPECT_EQ(opened.device->readReport(reply, 2000), 65u) << opened.device->lastError();
  EXPECT_EQ(reply, query);

  // The single reply has been read, so this read finds nothing queued and has to end by its own
  // time limit of 20 ms.
  EXPECT_FALSE(opened.device->readReport(reply, 20));
  EXPECT_TRUE(contains(opened.device->lastError(), "no answer within 20 ms"))
      << opened.device->lastError();
}

TEST_F(HidrawBackendFuse, ANodeTheUserMayNotOpenIsPresentButNotAccessible) {
  // The device itself would work, so a failure can only come from the refused access.
  FakeHidInterface locked = ispInterface(2, std::make_shared<ScriptedBootLoader>());
  locked.refuseOpen = true;
  plug(locked);

  // This open reaches openNode, whose EACCES must come back as PermissionDenied and not as a
  // missing interface.
  const auto refused = backend().open(pathOf(2), HidAccess::ReadWrite);
  EXPECT_FALSE(refused.device);
  EXPECT_EQ(refused.failure, HidOpenFailure::PermissionDenied);
  // The message has to name the node's path under the fake root and point to the udev rule that
  // would grant access.
  EXPECT_TRUE(contains(refused.message, (fakeSystem().roots().dev / "hidraw2").string()))
      << refused.message;
  EXPECT_TRUE(contains(refused.message, "udev rule")) << refused.message;

  // Without access, attributes and report description come from sysfs.
  const auto listed = backend().open(pathOf(2), HidAccess::None);
  ASSERT_TRUE(listed.device) << listed.message;
  EXPECT_EQ(listed.device->attributes()->productId, 0x7300);
  EXPECT_EQ(listed.device->reportDescription()->capabilities.featureReportByteLength, 9);
  std::vector<uint8_t> report(9, 0);
  // A device opened without access must turn down reports with its own message; the interface is
  // only good for queries.
  EXPECT_FALSE(listed.device->setFeature(report));
  EXPECT_TRUE(contains(listed.device->lastError(), "without access"));
}

TEST_F(HidrawBackendFuse, AnUnpluggedOrReplacedInterfaceNoLongerOpens) {
  plug(ispInterface(3, std::make_shared<ScriptedBootLoader>()));
  const std::string first = pathOf(3);
  const auto opened = backend().open(first, HidAccess::ReadWrite);
  ASSERT_TRUE(opened.device) << opened.message;

  unplug(3);
  std::vector<uint8_t> report(9, 0);
  // The handle is still open, but its node is gone, so the server answers the ioctl with ENODEV.
  EXPECT_FALSE(opened.device->setFeature(report));
  EXPECT_TRUE(contains(opened.device->lastError(), "ioctl (HIDIOCSFEATURE) on "))
      << opened.device->lastError();
  // Even an open that asks for no access must fail, because the sysfs entries went away together
  // with the node.
  EXPECT_EQ(backend().open(first, HidAccess::None).failure, HidOpenFailure::NotFound);

  // Another keyboard on the same node number gets another path; the old one stays dead.
  plug(ispInterface(3, std::make_shared<ScriptedBootLoader>()));
  // Node number, IDs and interface number are the same as before, so the hex digits after the node
  // name are what sets the two paths apart.
  EXPECT_NE(pathOf(3), first);
  // The stale path must not reach the new keyboard, although hidraw3 exists again and can be
  // opened.
  const auto stale = backend().open(first, HidAccess::ReadWrite);
  EXPECT_EQ(stale.failure, HidOpenFailure::NotFound);
  EXPECT_TRUE(contains(stale.message, "no longer present")) << stale.message;
}

TEST_F(HidrawBackendFuse, ReportsFailuresOfTheDeviceAndOfItsDescriptor) {
  FakeHidInterface broken = ispInterface(4, nullptr);  // refuses every report
  // The item prefix 0x27 announces four data bytes, but only one follows, so the descriptor ends
  // in the middle of an item.
  broken.reportDescriptor = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x27, 0xFF};
  plug(broken);
  const auto opened = backend().open(pathOf(4), HidAccess::ReadWrite);
  // Opening succeeds despite the malformed descriptor; the error shows up only when the report
  // description is asked for.
  ASSERT_TRUE(opened.device) << opened.message;
  EXPECT_FALSE(opened.device->reportDescription());
  EXPECT_TRUE(contains(opened.device->lastError(), "malformed")) << opened.device->lastError();
  std::vector<uint8_t> report(9, 0);
  // The node has no device, so featureRequest answers EPIPE and the backend must name the failed
  // ioctl.
  EXPECT_FALSE(opened.device->getFeature(report));
  EXPECT_TRUE(contains(opened.device->lastError(), "ioctl (HIDIOCGFEATURE)"))
      << opened.device->lastError();
  // The prefix and the closing GUID look right, but the middle part holds a relative folder path
  // instead of a node name. Such a path must yield no device.
  EXPECT_FALSE(backend()
                   .open("\\\\?\\hid#vid_0c45&pid_7300#../../etc#"
                         "{4d1e55b2-f16f-11cf-88cb-001111000030}",
                         HidAccess::ReadWrite)
                   .device);
}

}  // namespace

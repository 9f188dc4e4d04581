/*
 * Checks both directions of the mapping between a hidraw node and the Windows-style path that
 * names it. A sample node is formatted and compared letter by letter, the result is parsed back to
 * the node name, and a list of near misses must give no name. Formatting writes lower case, while
 * parsing accepts upper case too and still returns the name in lower case.
 */
#include "platform/hidraw/hidraw_interface_path.h"

#include <gtest/gtest.h>

namespace {

using platform::hidrawInterfacePath;
using platform::hidrawNodeNameFromPath;

// Built afresh on each call, so a test can change one field, as the missing interface number
// below, without affecting the others.
platform::HidrawNode node() {
  platform::HidrawNode n;
  n.name = "hidraw3";
  n.vendorId = 0x0C45;
  n.productId = 0x7300;
  n.interfaceNumber = 1;
  n.instance = "000a";
  return n;
}

TEST(HidrawInterfacePath, HasTheWindowsFormWithLowerCaseIdentifiers) {
  EXPECT_EQ(hidrawInterfacePath(node()),
            "\\\\?\\hid#vid_0c45&pid_7300&mi_01#hidraw3&000a#"
            "{4d1e55b2-f16f-11cf-88cb-001111000030}");
  platform::HidrawNode withoutInterface = node();
  withoutInterface.interfaceNumber.reset();
  EXPECT_EQ(hidrawInterfacePath(withoutInterface).find("mi_"), std::string::npos);
}

TEST(HidrawInterfacePath, LeadsBackToItsNode) {
  EXPECT_EQ(hidrawNodeNameFromPath(hidrawInterfacePath(node())), "hidraw3");
  // Windows paths are not case-sensitive.
  EXPECT_EQ(hidrawNodeNameFromPath("\\\\?\\HID#VID_0C45&PID_7300#hidraw7#"
                                   "{4D1E55B2-F16F-11CF-88CB-001111000030}"),
            "hidraw7");
  // The node's own path in upper case is its path too (isPathOf), so it names the node.
  EXPECT_EQ(hidrawNodeNameFromPath("\\\\?\\HID#VID_0C45&PID_7300&MI_01#HIDRAW3&000A#"
                                   "{4D1E55B2-F16F-11CF-88CB-001111000030}"),
            "hidraw3");
}

TEST(HidrawInterfacePath, OtherTextsNameNoNode) {
  // Most rows differ from a good path in one part: usb in place of hid, another class GUID, an
  // empty node segment, no product ID, no digits after hidraw, or a letter after them.
  for (const char* path : {
           "",
           "/dev/hidraw3",
           "\\\\?\\usb#vid_0c45&pid_7300#hidraw3#{4d1e55b2-f16f-11cf-88cb-001111000030}",
           "\\\\?\\hid#vid_0c45&pid_7300#hidraw3#{a5dcbf10-6530-11d2-901f-00c04fb951ed}",
           "\\\\?\\hid#vid_0c45&pid_7300##{4d1e55b2-f16f-11cf-88cb-001111000030}",
           "\\\\?\\hid#vid_0c45#x#hidraw3#{4d1e55b2-f16f-11cf-88cb-001111000030}",
           // Only a node's name: never a path of the system's own, nor anything else.
           "\\\\?\\hid#vid_0c45&pid_7300#../../etc/shadow#{4d1e55b2-f16f-11cf-88cb-001111000030}",
           "\\\\?\\hid#vid_0c45&pid_7300#/etc/shadow#{4d1e55b2-f16f-11cf-88cb-001111000030}",
           "\\\\?\\hid#vid_0c45&pid_7300#hidraw#{4d1e55b2-f16f-11cf-88cb-001111000030}",
           "\\\\?\\hid#vid_0c45&pid_7300#hidraw3x&000a#{4d1e55b2-f16f-11cf-88cb-001111000030}",
       }) {
    EXPECT_FALSE(hidrawNodeNameFromPath(path)) << path;
  }
}

}  // namespace

// A whole stand-in for the kernel's view of HID keyboards: a temporary root
// with a sysfs-like tree in sys/ and hidraw nodes served by FUSE in dev/.
// Point TAVREL_SYSTEM_ROOT at root() (or hand roots() to a backend) and the
// hidraw backend finds the interfaces plugged in here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/system_roots/system_roots.h"
#include "tests/platform/fake_hidraw/fuse_hidraw_server.h"
#include "tests/platform/fake_hidraw/sysfs_files.h"
#include "temporary_folder.h"

namespace fake_hidraw {

struct FakeHidInterface {
  unsigned node = 0;  // hidraw<node>
  uint16_t vendorId = 0x0C45;
  uint16_t productId = 0x7300;
  uint16_t version = 0x0100;    // bcdDevice of the USB device
  uint8_t interfaceNumber = 0;  // USB interface the HID device sits on
  std::string usbPort = "1-1";  // kernel name of the USB device
  std::string productName = "USB Keyboard";
  std::vector<uint8_t> reportDescriptor;
  std::shared_ptr<FakeHidrawDevice> device;  // null: report requests fail
  bool refuseOpen = false;                   // the user may not open the node
};

class FakeHidrawSystem {
 public:
  // Creates the root and mounts dev/; throws std::runtime_error when FUSE is
  // not available.
  FakeHidrawSystem();

  std::filesystem::path root() const { return directory_.fsPath(); }
  platform::SystemRoots roots() const { return platform::systemRootsUnder(root().string()); }
  FuseHidrawServer& server() { return *server_; }

  // Plugs in one HID interface: its sysfs entries and its node. Every plug
  // gives a new HID device sequence number, as the kernel does.
  void plug(const FakeHidInterface& interface);
  // Removes the node and its sysfs entries.
  void unplug(unsigned node);

 private:
  test_support::TemporaryFolder directory_;
  std::unique_ptr<FuseHidrawServer> server_;
  uint32_t nextSequence_ = 1;
};

std::string nodeName(unsigned node);

}  // namespace fake_hidraw

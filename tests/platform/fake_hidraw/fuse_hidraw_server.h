// A FUSE file system that serves hidraw nodes as regular files: opening,
// read, write and poll, and the hidraw ioctls HIDIOCGRDESCSIZE, HIDIOCGRDESC,
// HIDIOCGRAWINFO, HIDIOCSFEATURE and HIDIOCGFEATURE. Requests go through the
// kernel exactly as for real nodes. It runs on a thread of its own; the
// process must be allowed to mount FUSE file systems (root, /dev/fuse).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/platform/fake_hidraw/fake_hidraw_device.h"

namespace fake_hidraw {

struct FakeHidrawNode {
  std::string name;      // "hidraw0"
  uint32_t busType = 3;  // USB
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  std::vector<uint8_t> reportDescriptor;
  bool refuseOpen = false;  // open answers EACCES, as for a node the user may not open
  std::shared_ptr<FakeHidrawDevice> device;  // null: every report request fails
};

class FuseHidrawServer {
 public:
  // Mounts at `mountPoint` (an existing empty folder); throws std::runtime_error
  // when the file system cannot be mounted.
  explicit FuseHidrawServer(const std::filesystem::path& mountPoint);
  ~FuseHidrawServer();  // stops serving and unmounts
  FuseHidrawServer(const FuseHidrawServer&) = delete;
  FuseHidrawServer& operator=(const FuseHidrawServer&) = delete;

  // Adds or replaces a node. Handles open on a replaced node fail with ENODEV.
  void addNode(FakeHidrawNode node);
  // Handles still open on it then fail with ENODEV, like an unplugged device.
  void removeNode(const std::string& name);
  // Wakes readers that wait in poll() after the device queued an input report
  // outside a write.
  void notifyInputReady(const std::string& name);

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace fake_hidraw

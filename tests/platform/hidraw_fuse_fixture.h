// The FUSE-served system every test of this program shares (mounted by its
// main before any test runs, TAVREL_SYSTEM_ROOT pointing at it), and a fixture
// that unplugs what a test plugged in.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/hid/system_hid_backend.h"
#include "tests/platform/fake_hidraw/fake_hidraw_system.h"

fake_hidraw::FakeHidrawSystem& fakeSystem();

class HidrawFuseTest : public testing::Test {
 protected:
  void plug(const fake_hidraw::FakeHidInterface& interface) {
    fakeSystem().plug(interface);
    plugged_.push_back(interface.node);
  }
  void unplug(unsigned node) {
    fakeSystem().unplug(node);
    std::erase(plugged_, node);
  }
  void TearDown() override {
    for (const unsigned node : plugged_) fakeSystem().unplug(node);
  }

  // The listed path of hidraw<node>; fails the test when it is not listed.
  static std::string pathOf(unsigned node) {
    const std::string marker = "#" + fake_hidraw::nodeName(node) + "&";
    for (const std::string& path :
         platform::systemHidBackend().interfacePaths(platform::HidInterfaceClass::Hid)) {
      if (path.find(marker) != std::string::npos) return path;
    }
    ADD_FAILURE() << fake_hidraw::nodeName(node) << " is not listed";
    return "";
  }

 private:
  std::vector<unsigned> plugged_;
};

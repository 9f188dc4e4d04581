// The widget tests run offscreen in one QApplication, with a system root of
// their own so the presence query never reads this machine's devices.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "gui/tavrel_application.h"

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  char pattern[] = "/tmp/tavrel-gui-XXXXXX";
  const std::string root = ::mkdtemp(pattern);
  std::filesystem::create_directories(root + "/sys/bus/usb/devices");
  ::setenv("TAVREL_SYSTEM_ROOT", root.c_str(), 1);
  gui::TavrelApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  std::filesystem::remove_all(root);
  return status;
}

// Serves the tests a system root of their own before anything reads it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/dialogs/desktop_fixture.h"

namespace dialogtest {

const std::string& systemRoot() {
  static const std::string root = [] {
    char pattern[] = "/tmp/tavrel-dialogs-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    return std::string(made != nullptr ? made : "/tmp");
  }();
  return root;
}

}  // namespace dialogtest

int main(int argc, char** argv) {
  const std::string& root = dialogtest::systemRoot();
  std::filesystem::create_directories(root + "/sys/bus/usb/devices");
  ::setenv("TAVREL_SYSTEM_ROOT", root.c_str(), 1);
  ::testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  std::filesystem::remove_all(root);
  return status;
}

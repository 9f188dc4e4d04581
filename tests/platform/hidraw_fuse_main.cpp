// Mounts the FUSE-served hidraw nodes and points the platform layer at them
// before any test runs, since the system root is read once per process.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "tests/platform/hidraw_fuse_fixture.h"

namespace {
std::unique_ptr<fake_hidraw::FakeHidrawSystem> servedSystem;
}  // namespace

fake_hidraw::FakeHidrawSystem& fakeSystem() {
  return *servedSystem;
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  try {
    servedSystem = std::make_unique<fake_hidraw::FakeHidrawSystem>();
  } catch (const std::exception& error) {
    // These tests must run wherever the suite runs: a missing FUSE is a failure.
    std::fprintf(stderr, "Cannot serve hidraw nodes through FUSE: %s\n", error.what());
    return 1;
  }
  ::setenv(platform::kSystemRootVariable, servedSystem->root().c_str(), 1);
  const int result = RUN_ALL_TESTS();
  servedSystem.reset();
  return result;
}

// tavrel-isp flashing a keyboard through /dev/hidraw: the nodes are served by
// FUSE in this process and answered by a simulated boot loader; the flasher
// runs as its own process on the real clock, as on a station.
#include <gtest/gtest.h>

#include "sim/demo_image.h"
#include "sim/simulated_keyboard.h"
#include "temporary_folder.h"
#include "tests/cli/cli_process.h"
#include "tests/platform/fake_hidraw/boot_loader_node.h"

namespace clitest {
namespace {

// Plugs a simulated boot loader into a fake hidraw system and points the flasher's process at that
// system's root. The flasher goes through device nodes as usual, while the keyboard behind them
// stays an object in the test, which can read its memory and mode afterwards. A test calls plugIn
// before flash, so the node exists when the flasher looks for it.
class CliHidraw : public ::testing::Test {
 protected:
  // With refuseOpen the node is still plugged in but cannot be opened, so the flasher has to
  // report a permission problem and not just a missing keyboard.
  void plugIn(bool refuseOpen) {
    fake_hidraw::FakeHidInterface isp = fake_hidraw::bootLoaderInterface(keyboard_);
    isp.refuseOpen = refuseOpen;
    system_.plug(isp);
  }

  ProcessResult flash() {
    std::string error;
    const auto image = sim::makeDemoImage({"SN32F22x", 3, 0, std::nullopt, std::nullopt}, error);
    // Kept for comparison with the keyboard's program memory after the run.
    image_ = image->memory;
    const std::string path = folder_.file(image->suggestedFileName);
    test_support::writeBytes(path, std::string(image->file.begin(), image->file.end()));
    test_support::writeBytes(folder_.file("Config.ini"), "");
    char pid[8];
    std::snprintf(pid, sizeof pid, "0x%04X", keyboard_.config().productId);
    return runTavrelIsp({"flash", "--config", folder_.file("Config.ini"), "--chip", "SN32F22x", "--vid",
                         "0x0C45", "--pid", pid, "--quiet", path},
                        {"TAVREL_SYSTEM_ROOT=" + system_.root().string()});
  }

  fake_hidraw::FakeHidrawSystem system_;
  sim::SimulatedKeyboard keyboard_{*sim::KeyboardConfig::forChip("SN32F22x")};
  test_support::TemporaryFolder folder_;
  std::vector<uint8_t> image_;
};

TEST_F(CliHidraw, FlashesAKeyboardThroughItsHidrawNode) {
  plugIn(false);
  const ProcessResult result = flash();
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardOutput, "PASS\n");
  EXPECT_EQ(keyboard_.programMemory(), image_);
  EXPECT_FALSE(keyboard_.inIspMode());
}

TEST_F(CliHidraw, AKeyboardTheUserMayNotOpenIsReportedAsSuch) {
  plugIn(true);
  const ProcessResult result = flash();
  EXPECT_EQ(result.exitStatus, 7);
  EXPECT_NE(result.standardError.find("udev-rule --install"), std::string::npos) << result.standardError;
  // A refused open must leave the keyboard in its normal mode, not waiting in the boot loader.
  EXPECT_FALSE(keyboard_.inIspMode());
}

}  // namespace
}  // namespace clitest

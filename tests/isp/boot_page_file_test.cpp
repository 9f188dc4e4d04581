// SnxISP_LoadBootPage with files that are no page: it answers 0 at once, reads
// no more than a page, and never throws.
#include <gtest/gtest.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>

#include "isp/isp_context.h"
#include "isp/snxisp.h"
#include "sim/demo_image.h"

namespace {

class BootPageFile : public ::testing::Test {
 protected:
  void SetUp() override {
    isp::resetIspContext();
    folder_ = std::filesystem::temp_directory_path() / ("boot-page-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string path(const char* name) const { return (folder_ / name).string(); }

  std::filesystem::path folder_;
};

#ifndef _WIN32  // Windows files have no FIFOs
TEST_F(BootPageFile, AFifoIsRefusedWithoutWaitingForAWriter) {
  ASSERT_EQ(::mkfifo(path("page.fifo").c_str(), 0600), 0);
  EXPECT_EQ(SnxISP_LoadBootPage(path("page.fifo").c_str()), 0);  // before, the open waited for ever
}
#endif

TEST_F(BootPageFile, AHugeFileIsRefusedWithoutBeingReadWhole) {
  // Sparse: it costs no disk, but reading it whole would need 64 GiB of memory.
  std::ofstream(path("huge.bin")).close();
  std::error_code resized;
  std::filesystem::resize_file(path("huge.bin"), 64ull << 30, resized);
  // Wine extends a file only as far as the disk's free space would allow.
  if (resized) GTEST_SKIP() << "no sparse file of 64 GiB here: " << resized.message();
  EXPECT_EQ(SnxISP_LoadBootPage(path("huge.bin").c_str()), 0);
  EXPECT_FALSE(isp::ispContext().worker.bootPageLoaded);
}

TEST_F(BootPageFile, APageStillLoadsAndAFolderOrALongNameDoesNot) {
  const std::vector<uint8_t> page = sim::makeDemoBootPage(3);
  std::ofstream(path("page.bin"), std::ios::binary)
      .write(reinterpret_cast<const char*>(page.data()), static_cast<std::streamsize>(page.size()));
  EXPECT_EQ(SnxISP_LoadBootPage(path("page.bin").c_str()), 1);
  EXPECT_EQ(SnxISP_LoadBootPage(folder_.string().c_str()), 0);
  EXPECT_EQ(SnxISP_LoadBootPage(path(std::string(300, 'p').c_str()).c_str()), 0);
}

}  // namespace

// A settings file in a folder whose name is not ASCII, named by its UTF-8
// text: written, found and read back, on Linux and on Windows (where a
// narrow file call reads the name in the ANSI code page and misses the
// file, so the station would skip its settings writes).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/profile/profile.h"
#include "platform/profile/utf8_path.h"
#include "temporary_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::pathFromUtf8;

TEST(ProfileFileName, ASettingsFileInAFolderNamedInUtf8IsWrittenFoundAndReadBack) {
  test_support::TemporaryFolder folder;
  const std::string inner = folder.path() + "/Prüfung Ω";
  ASSERT_TRUE(fs::create_directory(pathFromUtf8(inner)));
  const std::string config = inner + "/Config.ini";
  EXPECT_TRUE(platform::PathFileExistsW(inner));
  EXPECT_FALSE(platform::PathFileExistsW(config));

  // The first write makes the file, the second changes the file it finds.
  ASSERT_TRUE(platform::WritePrivateProfileStringW("SETTING", "FileName", "fw.sn8", config));
  EXPECT_TRUE(platform::PathFileExistsW(config));
  ASSERT_TRUE(platform::WritePrivateProfileStringW("SETTING", "Slots", "2", config));

  EXPECT_EQ(platform::GetPrivateProfileStringW("SETTING", "FileName", "?", config), "fw.sn8");
  EXPECT_EQ(platform::GetPrivateProfileIntW("SETTING", "Slots", 0, config), 2);
  // The file is the one in the folder of that name, as any other program finds it.
  std::ifstream file(pathFromUtf8(config), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}),
            "[SETTING]\nFileName=fw.sn8\nSlots=2\n");
}

}  // namespace

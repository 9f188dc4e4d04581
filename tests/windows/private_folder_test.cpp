// The simulation's private folder on Windows: a new folder under the user's
// temporary folder for every launch, never one that existed, removed with
// its content when it ends.
#include "platform/files/private_folder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/windows/windows_text.h"

namespace {

namespace fs = std::filesystem;

fs::path widePath(const std::string& path) {
  return fs::path(platform::utf8ToWide(path));
}

TEST(PrivateFolder, EachIsNewUnderTheTemporaryFolderAndGoesWithItsContent) {
  std::string error;
  std::optional<platform::PrivateFolder> first =
      platform::PrivateFolder::create("tavrel-test", error);
  std::optional<platform::PrivateFolder> second =
      platform::PrivateFolder::create("tavrel-test", error);
  ASSERT_TRUE(first && second) << error;
  EXPECT_NE(first->path(), second->path());
  const fs::path folder = widePath(first->path());
  EXPECT_TRUE(fs::is_directory(folder));
  // The user's temporary folder as Windows gives it, always with a separator at its end.
  wchar_t temporary[MAX_PATH + 1];
  ASSERT_NE(::GetTempPathW(MAX_PATH + 1, temporary), 0u);
  EXPECT_EQ(folder.parent_path().wstring() + L"\\", std::wstring(temporary)) << folder;
  EXPECT_TRUE(folder.filename().string().starts_with("tavrel-test-"));
  std::ofstream(folder / "image.sn8") << "image";

  first.reset();
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_TRUE(fs::is_directory(widePath(second->path())));
}

}  // namespace

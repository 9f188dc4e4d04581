// Writes of single keys: the one line that changes, where new keys and
// sections go, the encodings, and that a write never loses the file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/profile/profile.h"
#include "temporary_folder.h"

namespace {

using platform::GetPrivateProfileStringW;
using platform::WritePrivateProfileStringW;
using test_support::readBytes;
using test_support::TemporaryFolder;
using test_support::writeBytes;

const std::string kConfig =
    "; station settings\r\n"
    "[SETTING]\r\n"
    "FileName = old.hex   \r\n"
    "ChipName=SN8F2267 ; keep\r\n"
    "\r\n"
    "[USB]\r\n"
    "VID=0x0C45\r\n";

struct WriteCase {
  const char* name;
  std::string before;
  const char* section;
  const char* key;
  const char* value;
  std::string after;
};

void PrintTo(const WriteCase& writeCase, std::ostream* out) {
  *out << writeCase.name;
}

class ProfileWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(ProfileWrite, ChangesOnlyWhatTheKeyNeeds) {
  TemporaryFolder folder;
  const std::string path = folder.file("Config.ini");
  if (!GetParam().before.empty()) writeBytes(path, GetParam().before);
  ASSERT_TRUE(
      WritePrivateProfileStringW(GetParam().section, GetParam().key, GetParam().value, path));
  EXPECT_EQ(readBytes(path), GetParam().after);
  EXPECT_EQ(GetPrivateProfileStringW(GetParam().section, GetParam().key, "?", path),
            GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ProfileWrite,
    testing::Values(
        WriteCase{"replace_in_place", kConfig, "setting", "filename", "new.hex",
                  "; station settings\r\n[SETTING]\r\nFileName = new.hex\r\n"
                  "ChipName=SN8F2267 ; keep\r\n\r\n[USB]\r\nVID=0x0C45\r\n"},
        WriteCase{"key_after_last_key_of_section", kConfig, "SETTING", "ProjectName", "P",
                  "; station settings\r\n[SETTING]\r\nFileName = old.hex   \r\n"
                  "ChipName=SN8F2267 ; keep\r\nProjectName=P\r\n\r\n[USB]\r\nVID=0x0C45\r\n"},
        WriteCase{"section_at_end", kConfig, "ShopFloorControl", "EnableSFC", "1",
                  kConfig + "\r\n[ShopFloorControl]\r\nEnableSFC=1\r\n"},
        WriteCase{"key_into_empty_section", "[A]\n[B]\nx=1\n", "A", "k", "v",
                  "[A]\nk=v\n[B]\nx=1\n"},
        WriteCase{"last_line_without_line_end", "[A]\nx=1", "A", "k", "v", "[A]\nx=1\nk=v"},
        WriteCase{"section_after_last_line_without_end", "[A]\nx=1", "B", "k", "v",
                  "[A]\nx=1\n\n[B]\nk=v\n"},
        WriteCase{"new_file", "", "ShopFloorControl", "EnableSFC", "0",
                  "[ShopFloorControl]\nEnableSFC=0\n"}),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

std::string utf16Le(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  for (const char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

TEST(ProfileWriteEncoding, Utf16FileStaysUtf16) {
  TemporaryFolder folder;
  const std::string path = folder.file("Config.ini");
  // A lone surrogate in an untouched line must come back unchanged as well.
  writeBytes(path, utf16Le(u"[SETTING]\r\nFileName=a.hex\r\nChipName=\xD800x\r\n"));
  ASSERT_TRUE(WritePrivateProfileStringW("SETTING", "FileName", "\xC3\xBC.hex", path));
  EXPECT_EQ(readBytes(path), utf16Le(u"[SETTING]\r\nFileName=\u00FC.hex\r\nChipName=\xD800x\r\n"));
}

TEST(ProfileWriteEncoding, Utf8MarkIsKept) {
  TemporaryFolder folder;
  const std::string path = folder.file("Config.ini");
  writeBytes(path, "\xEF\xBB\xBF[SETTING]\nFileName=a\n");
  ASSERT_TRUE(WritePrivateProfileStringW("SETTING", "FileName", "b", path));
  EXPECT_EQ(readBytes(path), "\xEF\xBB\xBF[SETTING]\nFileName=b\n");
}

TEST(ProfileWriteSafety, RefusesTextsThatWouldBreakTheLines) {
  TemporaryFolder folder;
  const std::string path = folder.file("Config.ini");
  writeBytes(path, kConfig);
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } refused[] = {{"SETTING", "FileName", "a.hex\n[SETTING]\nISPPassword=1"},
                 {"SETTING", "File=Name", "x"},
                 {"SET]TING", "FileName", "x"},
                 {"SETTING", "", "x"}};
  for (const auto& write : refused) {
    const platform::ProfileWriteResult result =
        WritePrivateProfileStringW(write.section, write.key, write.value, path);
    EXPECT_FALSE(result);
    EXPECT_NE(result.message.find(path), std::string::npos) << result.message;
  }
  EXPECT_EQ(readBytes(path), kConfig);
}

TEST(ProfileWriteSafety, KeepsPermissionsLinksAndLeavesNoTemporaryFile) {
  TemporaryFolder folder;
  const std::string target = folder.file("real.ini");
  const std::string link = folder.file("Config.ini");
  writeBytes(target, kConfig);
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  std::filesystem::create_symlink(target, link);

  ASSERT_TRUE(WritePrivateProfileStringW("USB", "PID", "0x7300", link));

  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(readBytes(target), kConfig + "PID=0x7300\r\n");
  struct stat status {};
  ASSERT_EQ(::stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            2);
}

TEST(ProfileWriteSafety, FailureNamesTheFileAndChangesNothing) {
  TemporaryFolder folder;
  const std::string path = folder.file("missing-folder/Config.ini");
  const platform::ProfileWriteResult result = WritePrivateProfileStringW("A", "k", "v", path);
  EXPECT_FALSE(result);
  EXPECT_NE(result.message.find(folder.file("missing-folder")), std::string::npos)
      << result.message;
  EXPECT_FALSE(platform::PathFileExistsW(path));
}

TEST(ProfileWriteSafety, UnreadableFileIsNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads every file";
  TemporaryFolder folder;
  const std::string path = folder.file("Config.ini");
  writeBytes(path, kConfig);
  ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
  const platform::ProfileWriteResult result = WritePrivateProfileStringW("A", "k", "v", path);
  ::chmod(path.c_str(), 0600);
  EXPECT_FALSE(result);
  EXPECT_EQ(readBytes(path), kConfig);
}

// A settings file the user may write, in a folder that takes no new file (a
// shared installation): written in place, keeping owner, group and mode.
TEST(ProfileWriteSafety, AWritableFileInALockedFolderIsWrittenInPlace) {
  TemporaryFolder folder;
  const std::string locked = folder.file("locked");
  const std::string path = locked + "/Config.ini";
  ASSERT_EQ(::mkdir(locked.c_str(), 0755), 0);
  writeBytes(path, kConfig);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  // The superuser writes in any folder: the write runs as another user then.
  const bool superuser = ::geteuid() == 0;
  const uid_t user = superuser ? 65534 : ::geteuid();
  const gid_t group = superuser ? 65534 : ::getegid();
  if (superuser) {
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    ASSERT_EQ(::chown(path.c_str(), user, group), 0);
  }
  ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);

  const pid_t child = ::fork();
  if (child == 0) {
    if (superuser && (::setgid(group) != 0 || ::setuid(user) != 0)) ::_exit(2);
    ::_exit(WritePrivateProfileStringW("SETTING", "ChipName", "SN8F2251", path) ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ::chmod(locked.c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(GetPrivateProfileStringW("SETTING", "ChipName", "", path), "SN8F2251");
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 0777, 0640u);
  EXPECT_EQ(after.st_uid, user);
  EXPECT_EQ(after.st_gid, group);
}

}  // namespace

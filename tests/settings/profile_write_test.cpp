// Writes of single keys: the one line that changes, where new keys and
// sections go, the encodings, and that a write never loses the file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <optional>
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

// What a write answered in a child process that ran as another user or under
// a file size limit (a full disk without root or a small file system: writes
// beyond the limit fail with EFBIG, posix_fallocate too).
struct ChildWrite {
  bool exited = false;
  bool ok = false;
  std::string message;
};

struct ChildLimits {
  std::optional<uid_t> user;            // runs as this user (and group) when set
  std::optional<rlim_t> fileSizeLimit;  // RLIMIT_FSIZE when set
};

ChildWrite writeInChild(const ChildLimits& limits, const std::string& value,
                        const std::string& path) {
  int channel[2];
  if (::pipe(channel) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    if (limits.user && (::setgid(*limits.user) != 0 || ::setuid(*limits.user) != 0)) ::_exit(2);
    if (limits.fileSizeLimit) {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{*limits.fileSizeLimit, *limits.fileSizeLimit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
    }
    const platform::ProfileWriteResult result =
        WritePrivateProfileStringW("SETTING", "ChipName", value, path);
    const std::string message = (result ? "1" : "0") + result.message;
    const bool sent =
        ::write(channel[1], message.data(), message.size()) == static_cast<ssize_t>(message.size());
    ::_exit(sent ? 0 : 3);
  }
  ::close(channel[1]);
  std::string answer;
  char chunk[512];
  for (ssize_t got; (got = ::read(channel[0], chunk, sizeof chunk)) > 0;) answer.append(chunk, got);
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || answer.empty()) return {};
  return {true, answer[0] == '1', answer.substr(1)};
}

constexpr uid_t kOtherUser = 65534;

// A file nobody may write is an engineer's lock, kept against everyone, the
// superuser too; one that another user owns is kept against this one.
TEST(ProfileWriteSafety, AReadOnlyFileIsNotWritten) {
  const bool superuser = ::geteuid() == 0;
  struct Case {
    const char* name;
    mode_t mode;
    bool otherUser;  // written by a user who does not own it (needs the superuser)
    bool throughLink;
    const char* says;
  };
  const Case cases[] = {{"locked", 0444, false, false, "read-only (mode 0444)"},
                        {"locked_behind_a_link", 0440, false, true, "read-only (mode 0440)"},
                        {"another_users", 0644, true, false, "read-only for this user"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.otherUser && !superuser) continue;  // no other user to write as
    TemporaryFolder folder;
    const std::string file = folder.file("Config.ini");
    const std::string path = c.throughLink ? folder.file("link.ini") : file;
    writeBytes(file, kConfig);
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
    if (c.throughLink) std::filesystem::create_symlink(file, path);
    // The folder takes new files from anyone: only the file's own mode stands in the way.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);

    const ChildWrite written = writeInChild(
        {c.otherUser ? std::optional(kOtherUser) : std::nullopt, {}}, "SN8F2251", path);
    ASSERT_TRUE(written.exited);
    EXPECT_FALSE(written.ok);
    EXPECT_NE(written.message.find(file), std::string::npos) << written.message;
    EXPECT_NE(written.message.find(c.says), std::string::npos) << written.message;
    EXPECT_EQ(readBytes(file), kConfig);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, c.mode);
    EXPECT_EQ(after.st_uid, ::geteuid());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              c.throughLink ? 2 : 1)
        << "no temporary file is left";
  }
}

// A value that makes the file outgrow what the disk takes (here: a file size
// limit of 4 KiB) is refused with the cause, and the file keeps every old
// byte, by either way of writing: a temporary file renamed over it, or (in a
// folder that takes no new file) the file rewritten in place, whose new size
// is reserved before its first byte changes.
TEST(ProfileWriteSafety, AFullDiskLeavesTheOldFile) {
  const bool superuser = ::geteuid() == 0;
  const std::string tooLong(6000, 'x');
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "in place" : "temporary file");
    TemporaryFolder folder;
    const std::string locked = folder.file("locked");
    ASSERT_EQ(::mkdir(locked.c_str(), 0755), 0);
    const std::string path = locked + "/Config.ini";
    writeBytes(path, kConfig);
    ChildLimits limits{std::nullopt, 4096};
    if (inPlace) {
      // The superuser writes in any folder: the write runs as another user then.
      if (superuser) {
        ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
        ASSERT_EQ(::chown(path.c_str(), kOtherUser, kOtherUser), 0);
        limits.user = kOtherUser;
      }
      ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    }

    const ChildWrite refused = writeInChild(limits, tooLong, path);
    ASSERT_TRUE(refused.exited);
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.message.find("cannot write " + path + ": File too large"), std::string::npos)
        << refused.message;
    EXPECT_NE(refused.message.find("left as it was"), std::string::npos) << refused.message;
    EXPECT_EQ(readBytes(path), kConfig);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(locked),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file is left";

    // Within the limit the same way writes; in place, a shorter file is cut to its new length.
    const ChildWrite fits = writeInChild(limits, "S", path);
    ::chmod(locked.c_str(), 0755);
    ASSERT_TRUE(fits.exited);
    EXPECT_TRUE(fits.ok) << fits.message;
    EXPECT_EQ(readBytes(path),
              "; station settings\r\n[SETTING]\r\nFileName = old.hex   \r\n"
              "ChipName=S\r\n\r\n[USB]\r\nVID=0x0C45\r\n");
  }
}

}  // namespace

// File names given as UTF-8 text reach the file system as the same
// characters and come back as the same text, on Linux and on Windows (where
// a path built from a std::string would read it in the ANSI code page).
#include "platform/profile/utf8_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "temporary_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(Utf8Path, TextBecomesThePathOfTheSameCharactersAndComesBack) {
  const struct {
    std::string text;
    std::u16string characters;
  } names[] = {
      {"Prüfung Ω", u"Prüfung Ω"},
      {"Prüfung Ω/fw.sn8", u"Prüfung Ω/fw.sn8"},
      {"../Ünterordner/日本語.hex", u"../Ünterordner/日本語.hex"},
      {"plain.sn8", u"plain.sn8"},
      {"", u""},
  };
  for (const auto& [text, characters] : names) {
    const fs::path path = platform::pathFromUtf8(text);
    EXPECT_EQ(path.u16string(), characters) << text;
    EXPECT_EQ(platform::utf8FromPath(path), text);
  }
}

TEST(Utf8Path, AFolderNamedInUtf8HoldsTheFileWrittenThroughIt) {
  test_support::TemporaryFolder folder;
  const std::string inner = folder.path() + "/Prüfung Ω";
  ASSERT_TRUE(fs::create_directory(platform::pathFromUtf8(inner)));
  std::ofstream(platform::pathFromUtf8(inner + "/fw.sn8"), std::ios::binary) << "image";

  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder.fsPath()))
    names.push_back(platform::utf8FromPath(entry.path().filename()));
  EXPECT_EQ(names, std::vector<std::string>{"Prüfung Ω"});
  std::ifstream file(platform::pathFromUtf8(inner + "/fw.sn8"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "image");
}

}  // namespace

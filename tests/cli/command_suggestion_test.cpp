// The nearest command to a mistyped one: slips of the keyboard are named,
// other words are not guessed at.
#include "cli/command_suggestion.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> kCommands = {"flash",      "list",      "checksum", "settings",
                                            "fw-version", "udev-rule", "chips",    "results"};

TEST(CommandSuggestion, NamesSlipsAndNothingElse) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"flsh", "flash"},       // a letter dropped
      {"falsh", "flash"},      // two neighbours swapped
      {"flassh", "flash"},     // a letter added
      {"FLASH", "flash"},      // shouted
      {"resluts", "results"},  //
      {"lsit", "list"},        //
      {"udev", "udev-rule"},   // the start of one command alone
      {"chip", "chips"},       //
      {"f", std::nullopt},     // the start of two
      {"cat", std::nullopt},   // a short word two edits from "list" is another word
      {"erase", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& [typed, nearest] : cases) {
    EXPECT_EQ(cli::nearestCommand(typed, kCommands), nearest) << typed;
  }
}

TEST(CommandSuggestion, AWordWithoutANeighbourGetsTheList) {
  EXPECT_EQ(cli::unknownCommandMessage("erase", {"flash", "list"}),
            "unknown command 'erase'; the commands are flash, list");
  EXPECT_EQ(cli::unknownCommandMessage("flsh", {"flash", "list"}),
            "unknown command 'flsh'; did you mean 'flash'?");
}

}  // namespace

// Every fuzz target over its seed corpus and over the inputs of past
// findings, in the normal test run: a parser change that breaks one of the
// targets' properties fails here without a fuzzing build.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_checks.h"

namespace fuzz {

// Names the target in the test names.
void PrintTo(const FuzzTarget& target, std::ostream* out) {
  *out << target.name;
}

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> readFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> filesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  if (!fs::is_directory(folder)) return files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  return files;
}

class CorpusReplay : public ::testing::TestWithParam<FuzzTarget> {};

TEST_P(CorpusReplay, EverySeedAndRegressionInputKeepsTheProperties) {
  const FuzzTarget& target = GetParam();
  const fs::path root(SNX_FUZZ_SOURCE_DIR);
  const std::vector<fs::path> seeds = filesIn(root / "corpus" / target.name);
  ASSERT_FALSE(seeds.empty()) << "no seed corpus in " << (root / "corpus" / target.name);
  std::vector<fs::path> inputs = seeds;
  const std::vector<fs::path> regressions = filesIn(root / "regressions" / target.name);
  inputs.insert(inputs.end(), regressions.begin(), regressions.end());
  for (const fs::path& path : inputs) {
    const std::vector<uint8_t> bytes = readFile(path);
    EXPECT_EQ(runCheck(target, bytes), "") << path;
  }
}

std::set<std::string> folderNames(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.is_directory()) names.insert(entry.path().filename().string());
  }
  return names;
}

// The corpus folders are the list of targets that CMake builds and the smoke
// script runs: each needs its check, and each check its folder.
TEST(FuzzTargetList, TheCorpusFoldersAreTheTargetsOfTheChecks) {
  const fs::path root(SNX_FUZZ_SOURCE_DIR);
  std::set<std::string> checks;
  for (const FuzzTarget& target : kFuzzTargets) checks.insert(std::string(target.name));
  EXPECT_EQ(checks.size(), kFuzzTargets.size()) << "a target name is given twice";
  EXPECT_EQ(folderNames(root / "corpus"), checks);
  const std::set<std::string> regressions = folderNames(root / "regressions");
  for (const std::string& name : regressions) {
    EXPECT_TRUE(checks.contains(name)) << "regressions/" << name << " belongs to no target";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryTarget, CorpusReplay, ::testing::ValuesIn(kFuzzTargets),
                         [](const ::testing::TestParamInfo<FuzzTarget>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace fuzz

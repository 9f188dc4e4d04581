#include "temporary_folder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace test_support {

TemporaryFolder::TemporaryFolder() {
  // A new folder of a random name, as mkdtemp makes one (which Windows lacks):
  // creating it fails when the name is taken, and then another name is tried.
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, "snx-test-%08x", static_cast<unsigned>(random()));
    const std::filesystem::path candidate = base / name;
    std::error_code error;
    if (std::filesystem::create_directory(candidate, error)) {
      std::filesystem::permissions(candidate, std::filesystem::perms::owner_all, error);
      path_ = candidate.string();
      return;
    }
    if (error)
      throw std::runtime_error("cannot create the temporary folder " + candidate.string() + ": " +
                               error.message());
  }
  throw std::runtime_error("cannot create a temporary folder in " + base.string() +
                           ": every name tried was taken");
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace test_support

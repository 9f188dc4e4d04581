// A folder under the system's temporary folder that is removed with its
// contents when the object goes, and small helpers to fill it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace fake_hidraw {

class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Writes the file, creating its folders.
void writeTextFile(const std::filesystem::path& file, std::string_view text);
void writeBinaryFile(const std::filesystem::path& file, std::span<const uint8_t> bytes);

// A relative symbolic link at `link` to `target`, as sysfs makes them.
void makeRelativeLink(const std::filesystem::path& target, const std::filesystem::path& link);

}  // namespace fake_hidraw

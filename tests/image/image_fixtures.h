// Builders of SN8 and Intel HEX image files for the image tests and benchmarks.
#pragma once

#ifdef _WIN32
#include <io.h>
#endif
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace image_test {

// A folder of its own below the system's temporary folder, removed with the object.
class TempFolder {
 public:
  TempFolder() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("image-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  std::string write(const std::string& name, std::string_view bytes) const {
    const std::filesystem::path file = path_ / name;
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file.string();
  }

  std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    return write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }

 private:
  std::filesystem::path path_;
};

// An SN8 file of `size` bytes: `header` from byte 0 (zero bytes after it, never past byte 255),
// program memory all 0xFF.
inline std::vector<uint8_t> sn8File(std::string_view header, std::size_t size) {
  std::vector<uint8_t> file(size, 0xFF);
  for (std::size_t i = 0; i < 256 && i < size; ++i) {
    file[i] = i < header.size() ? static_cast<uint8_t>(header[i]) : 0;
  }
  return file;
}

// One record line, upper-case digits, correct checksum, no line end.
inline std::string hexRecord(uint8_t type, uint16_t address, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> bytes = {static_cast<uint8_t>(data.size()),
                                static_cast<uint8_t>(address >> 8),
                                static_cast<uint8_t>(address & 0xFF), type};
  bytes.insert(bytes.end(), data.begin(), data.end());
  unsigned sum = 0;
  for (const uint8_t byte : bytes) sum += byte;
  bytes.push_back(static_cast<uint8_t>(0x100 - (sum & 0xFF)));
  std::string line = ":";
  char digits[3];
  for (const uint8_t byte : bytes) {
    std::snprintf(digits, sizeof digits, "%02X", byte);
    line += digits;
  }
  return line;
}

// A whole image of `bytes` bytes from address 0 in records of 16, with the end-of-file record.
inline std::string hexImageText(std::size_t bytes) {
  std::string text;
  std::vector<uint8_t> data(16);
  for (std::size_t address = 0; address < bytes; address += data.size()) {
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(address + i * 3);
    text += hexRecord(0x00, static_cast<uint16_t>(address), data) + "\n";
  }
  return text + ":00000001FF\n";
}

// Open file descriptors of this process: a loader must leave the count as it found it.
// On Windows the C runtime's, which the loaders' streams use: under Wine
// /proc/self/fd lists Wine's own descriptors, which come and go as it works.
inline std::size_t openDescriptorCount() {
  std::size_t count = 0;
#ifdef _WIN32
  constexpr int kRuntimeDescriptors = 2048;  // the most the C runtime keeps
  for (int fd = 0; fd < kRuntimeDescriptors; ++fd) count += ::_get_osfhandle(fd) != -1 ? 1 : 0;
#else
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
#endif
  return count;
}

}  // namespace image_test

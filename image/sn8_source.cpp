#include "image/sn8_source.h"

#include <algorithm>
#include <filesystem>

namespace image {

Sn8FileSource::Sn8FileSource(const char* path) {
  if (path == nullptr) return;
  // Only a regular file has a size to check; a directory or a device is no SN8 file.
  std::error_code error;
  regular_ = std::filesystem::is_regular_file(path, error);
  if (regular_) file_.open(path, std::ios::in | std::ios::binary);
}

std::optional<uint64_t> Sn8FileSource::size() {
  if (!regular_ || !file_.is_open()) return std::nullopt;
  file_.seekg(0, std::ios::end);
  const std::streamoff end = file_.tellg();
  if (!file_ || end < 0) return std::nullopt;
  return static_cast<uint64_t>(end);
}

bool Sn8FileSource::read(uint64_t offset, std::span<uint8_t> out) {
  file_.clear();
  file_.seekg(static_cast<std::streamoff>(offset));
  file_.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return file_.good() && file_.gcount() == static_cast<std::streamsize>(out.size());
}

std::optional<uint64_t> Sn8MemorySource::size() {
  if (data_ == nullptr && length_ > 0) return std::nullopt;
  return length_;
}

bool Sn8MemorySource::read(uint64_t offset, std::span<uint8_t> out) {
  if (offset > length_ || out.size() > length_ - offset) return false;
  std::copy_n(data_ + offset, out.size(), out.begin());
  return true;
}

}  // namespace image

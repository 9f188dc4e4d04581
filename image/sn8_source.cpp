/*
 * Supplies an SN8 file's bytes from disk or from memory behind one interface. The file form checks
 * and opens its path in the constructor and keeps a failure as text rather than throwing; size()
 * then yields nothing and the text says why. Reads take absolute offsets, so callers need not
 * track a position.
 */
#include "image/sn8_source.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace image {

Sn8FileSource::Sn8FileSource(const std::filesystem::path& file) {
  if (file.empty()) {
    problem_ = "no file name was given";
    return;
  }
  // Only a regular file has a size to check; a folder or a device is no SN8 file, and a FIFO
  // would hold the open until a writer came.
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  if (error) {
    problem_ = error.message();
    return;
  }
  if (!std::filesystem::is_regular_file(status)) {
    problem_ = std::filesystem::is_directory(status) ? "it is a folder, not a file"
                                                     : "it is not a regular file";
    return;
  }
  file_.open(file, std::ios::in | std::ios::binary);
  if (!file_.is_open())
    problem_ = "it cannot be opened for reading: " + std::generic_category().message(errno);
}

std::optional<uint64_t> Sn8FileSource::size() {
  if (!file_.is_open()) return std::nullopt;
  file_.seekg(0, std::ios::end);
  const std::streamoff end = file_.tellg();
  if (!file_ || end < 0) {
    problem_ = "its size cannot be read";
    return std::nullopt;
  }
  return static_cast<uint64_t>(end);
}

bool Sn8FileSource::read(uint64_t offset, std::span<uint8_t> out) {
  // A short read leaves the fail bit set, and every later seek would then fail too.
  file_.clear();
  file_.seekg(static_cast<std::streamoff>(offset));
  file_.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return file_.good() && file_.gcount() == static_cast<std::streamsize>(out.size());
}

std::optional<uint64_t> Sn8MemorySource::size() {
  // Null with length 0 counts as an empty file of size 0, not as unreadable.
  if (data_ == nullptr && length_ > 0) return std::nullopt;
  return length_;
}

bool Sn8MemorySource::read(uint64_t offset, std::span<uint8_t> out) {
  // Testing the offset first keeps the subtraction from wrapping: with length 300 and offset 256,
  // 44 bytes can be read and 45 are refused.
  if (offset > length_ || out.size() > length_ - offset) return false;
  std::copy_n(data_ + offset, out.size(), out.begin());
  return true;
}

}  // namespace image

// Where the SN8 loader takes a file's bytes from: a file on disk or the file already in memory.
// Both loaders run one core over this interface, so they check the same things in the same order.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>

namespace image {

class Sn8Source {
 public:
  virtual ~Sn8Source() = default;
  // The whole size in bytes; nothing when the source cannot be opened.
  virtual std::optional<uint64_t> size() = 0;
  // Fills `out` with the bytes from `offset`; false when they cannot all be read.
  virtual bool read(uint64_t offset, std::span<uint8_t> out) = 0;
  // Why size() has nothing, in words.
  virtual std::string unreadableReason() const = 0;
};

// An SN8 file read in place; opened read-only and closed when the source ends. The caller builds
// the path (from UTF-8 text: platform::pathFromUtf8), since image/ sits below the platform layer.
class Sn8FileSource final : public Sn8Source {
 public:
  explicit Sn8FileSource(const std::filesystem::path& file);
  std::optional<uint64_t> size() override;
  bool read(uint64_t offset, std::span<uint8_t> out) override;
  std::string unreadableReason() const override { return problem_; }

 private:
  std::ifstream file_;
  std::string problem_;
};

// The bytes of a whole SN8 file handed over by the caller.
class Sn8MemorySource final : public Sn8Source {
 public:
  Sn8MemorySource(const uint8_t* data, uint32_t length) : data_(data), length_(length) {}
  std::optional<uint64_t> size() override;
  bool read(uint64_t offset, std::span<uint8_t> out) override;
  std::string unreadableReason() const override { return "no bytes were given"; }

 private:
  const uint8_t* data_;
  uint32_t length_;
};

}  // namespace image

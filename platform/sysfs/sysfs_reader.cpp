/*
 * Reads whole attribute files into memory up to a limit, and splits the text of uevent files into
 * a map. Both readers share readUpTo and differ in what they do with a file over the limit:
 * readAttribute cuts the text, readBinaryAttribute refuses it.
 */
#include "platform/sysfs/sysfs_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/unique_fd.h"

namespace platform {
namespace {

constexpr std::size_t kAttributeLimit = 4096;  // a sysfs text attribute is one page at most

// Reads up to maxBytes + 1 bytes, so that the caller can tell an oversized file.
std::optional<std::vector<uint8_t>> readUpTo(const std::filesystem::path& file,
                                             std::size_t maxBytes) {
  const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return std::nullopt;
  // The whole buffer is allocated before the first read, so `maxBytes` sets the memory a call
  // takes, however small the file is.
  std::vector<uint8_t> bytes(maxBytes + 1);
  std::size_t filled = 0;
  // One read may return fewer bytes than asked for, so reading goes on until the file ends or the
  // buffer is full.
  while (filled < bytes.size()) {
    const ssize_t got = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
    // A signal that interrupts the read is no failure; the same read is tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return bytes;
}

bool isTrailingSpace(char c) {
  return c == '\n' || c == ' ' || c == '\t' || c == '\r';
}

}  // namespace

std::optional<std::string> readAttribute(const std::filesystem::path& file) {
  const auto bytes = readUpTo(file, kAttributeLimit);
  if (!bytes) return std::nullopt;
  std::string text(bytes->begin(), bytes->end());
  // readUpTo may return 4097 bytes, one more than the limit; the extra byte is dropped before the
  // white space is trimmed.
  if (text.size() > kAttributeLimit) text.resize(kAttributeLimit);
  while (!text.empty() && isTrailingSpace(text.back())) text.pop_back();
  return text;
}

std::optional<std::vector<uint8_t>> readBinaryAttribute(const std::filesystem::path& file,
                                                        std::size_t maxBytes) {
  auto bytes = readUpTo(file, maxBytes);
  // With a limit of 256, a file of 256 bytes is returned whole, while a longer one fills the
  // 257-byte buffer and is refused.
  if (!bytes || bytes->size() > maxBytes) return std::nullopt;
  return bytes;
}

std::map<std::string, std::string> parseKeyValueLines(std::string_view text) {
  std::map<std::string, std::string> values;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // Without a line feed `end` is npos, and substr then takes all the rest as the last line.
    const std::string_view line = text.substr(0, end);
    const std::size_t equals = line.find('=');
    if (equals != std::string_view::npos && equals > 0) {
      // The value starts after the first "=", so it may contain more of them. emplace does not
      // overwrite: of two lines with the same key, the first counts.
      values.emplace(std::string(line.substr(0, equals)), std::string(line.substr(equals + 1)));
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return values;
}

}  // namespace platform

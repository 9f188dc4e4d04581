/*
 * Fills a folder tree with files and links, creating missing parent folders first; text goes
 * through the binary writer unchanged.
 */
#include "tests/platform/fake_hidraw/sysfs_files.h"

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fake_hidraw {

void writeTextFile(const std::filesystem::path& file, std::string_view text) {
  writeBinaryFile(
      file, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void writeBinaryFile(const std::filesystem::path& file, std::span<const uint8_t> bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // This also catches a failed open, since the stream then stays in its failed state.
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

void makeRelativeLink(const std::filesystem::path& target, const std::filesystem::path& link) {
  std::filesystem::create_directories(link.parent_path());
  // The link text is relative to the link's own folder: root/a/x pointing to root/b stores ../b.
  std::filesystem::create_directory_symlink(std::filesystem::relative(target, link.parent_path()),
                                            link);
}

}  // namespace fake_hidraw

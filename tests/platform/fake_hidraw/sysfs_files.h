// Small helpers that fill a sysfs-like tree.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace fake_hidraw {

// Writes the file, creating its folders.
void writeTextFile(const std::filesystem::path& file, std::string_view text);
void writeBinaryFile(const std::filesystem::path& file, std::span<const uint8_t> bytes);

// A relative symbolic link at `link` to `target`, as sysfs makes them.
void makeRelativeLink(const std::filesystem::path& target, const std::filesystem::path& link);

}  // namespace fake_hidraw

// Reading sysfs attributes: small text files, binary blobs and the KEY=VALUE
// lines of uevent files. Every read is bounded, so a strange file cannot make
// us read without end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The file's text without trailing white space; nullopt when it cannot be read.
std::optional<std::string> readAttribute(const std::filesystem::path& file);

// The file's bytes; nullopt when it cannot be read or holds more than maxBytes.
std::optional<std::vector<uint8_t>> readBinaryAttribute(const std::filesystem::path& file,
                                                        std::size_t maxBytes);

// KEY=VALUE lines (a uevent file); lines without "=" are skipped.
std::map<std::string, std::string> parseKeyValueLines(std::string_view text);

}  // namespace platform

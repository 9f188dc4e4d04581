// File names as the program keeps them, UTF-8 text, and as the file system
// takes them. A std::filesystem::path built straight from a std::string reads
// it in the ANSI code page on Windows, so a folder named "Prüfung Ω" would
// not be found: every path built from text goes through pathFromUtf8, and
// every path shown or stored as text through utf8FromPath.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The path a UTF-8 file name names. On Windows a byte that starts no valid
// UTF-8 sequence becomes U+FFFD; on Linux the bytes are the name.
std::filesystem::path pathFromUtf8(std::string_view text);

// The path as UTF-8 text; pathFromUtf8 of it gives the same path back.
std::string utf8FromPath(const std::filesystem::path& path);

}  // namespace platform

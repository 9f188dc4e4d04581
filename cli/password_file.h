// --password-file: the ISP password from the first line of a file.
#pragma once

#include <optional>
#include <string>

namespace cli {

// The first line without its line end and trailing blanks; nullopt with
// `error` set (never holding the file's text) when it cannot be read or is
// longer than the engine takes.
std::optional<std::string> readPasswordFile(const std::string& path, std::string& error);

}  // namespace cli

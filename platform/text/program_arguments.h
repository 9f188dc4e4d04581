// The program's command-line arguments as UTF-8 text, the program's own.
#pragma once

#include <string>
#include <vector>

namespace platform {

// On Windows they are read from the wide command line, whatever the ANSI code
// page (a manifest's UTF-8 code page needs Windows 10 1903 or later); `argv`
// is the fallback should that fail. Elsewhere they are `argv` as given.
std::vector<std::string> programArguments(int argc, char** argv);

}  // namespace platform

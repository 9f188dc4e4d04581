// Text at the Windows API: the rest of the program speaks UTF-8, the wide
// ("W") functions UTF-16.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace platform {

std::wstring utf8ToWide(std::string_view text);
std::string wideToUtf8(std::wstring_view text);

// The system's text for an error code of GetLastError, without the line end,
// followed by the code itself ("Access is denied. (error 5)").
std::string systemErrorText(DWORD error);

}  // namespace platform

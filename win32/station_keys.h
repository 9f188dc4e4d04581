// A key-down as the station's session takes it: the virtual key when it is
// one the station has a use for (0 otherwise), and the text it types.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace winui {

uint32_t stationKey(WPARAM virtualKey);
// What the key types with the keyboard's state now (empty for none).
std::string typedText(const MSG& keyDown);

}  // namespace winui

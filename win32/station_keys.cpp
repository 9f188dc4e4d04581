/*
 * Splits a key-down into a station key and typed text, so letters and digits, which give key 0,
 * still arrive as text.
 */
#include "win32/station_keys.h"

#include "platform/windows/windows_text.h"

namespace winui {

uint32_t stationKey(WPARAM virtualKey) {
  const bool functionKey = virtualKey >= VK_F1 && virtualKey <= VK_F12;
  if (functionKey || virtualKey == VK_RETURN || virtualKey == VK_ESCAPE || virtualKey == VK_SPACE)
    return static_cast<uint32_t>(virtualKey);
  return 0;
}

std::string typedText(const MSG& keyDown) {
  BYTE state[256] = {};
  if (!GetKeyboardState(state)) return {};
  wchar_t typed[8] = {};
  // Bits 16 to 23 of lParam hold the scan code.
  const UINT scanCode = (static_cast<UINT>(keyDown.lParam) >> 16) & 0xFF;
  // Flag 4: the keyboard's dead-key state is left as it is.
  const int count = ToUnicode(static_cast<UINT>(keyDown.wParam), scanCode, state, typed,
                              static_cast<int>(std::size(typed)), 4);
  // Negative means a dead key, zero no character; neither types anything yet.
  if (count <= 0) return {};
  return platform::wideToUtf8(std::wstring_view(typed, static_cast<std::size_t>(count)));
}

}  // namespace winui

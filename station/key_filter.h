// The station's key filter as a table: for each key-down, the trace line, what
// it asks for and whether the window's own handling is skipped. The conditions
// of each action are the station's (see Station::xPreTranslateMessage).
#pragma once

#include <cstdint>

namespace station {

// The platform's virtual key codes the station looks at.
namespace key {
inline constexpr uint32_t VK_RETURN = 0x0D;
inline constexpr uint32_t VK_ESCAPE = 0x1B;
inline constexpr uint32_t VK_SPACE = 0x20;
inline constexpr uint32_t VK_F1 = 0x70;
inline constexpr uint32_t VK_F2 = 0x71;
inline constexpr uint32_t VK_F8 = 0x77;
}  // namespace key

enum class KeyAction { None, StartRun, StartUsbTest, ToggleDebugWindow };

struct KeyDecision {
  const char* traceLine = nullptr;  // nullptr: the key writes no trace line
  KeyAction action = KeyAction::None;
  bool swallowed = false;
};

KeyDecision decideKey(uint32_t virtualKey);

}  // namespace station

// The station's key filter as a table: for each key-down, the trace line, what
// it asks for and whether the window's own handling is skipped. The conditions
// of each action are the station's (see Station::xPreTranslateMessage).
#pragma once

#include <cstdint>

namespace station {

enum class KeyAction { None, StartRun, StartUsbTest, ToggleDebugWindow };

struct KeyDecision {
  const char* traceLine = nullptr;  // nullptr: the key writes no trace line
  KeyAction action = KeyAction::None;
  bool swallowed = false;
};

KeyDecision decideKey(uint32_t virtualKey);

}  // namespace station

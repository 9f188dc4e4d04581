/*
 * Maps a virtual key code to a fixed decision and keeps no state; carrying out the action is left
 * to the caller. A key without a case gets no trace line, no action and is not swallowed.
 */
#include "station/key_filter.h"

namespace station {

KeyDecision decideKey(uint32_t virtualKey) {
  switch (virtualKey) {
    case key::VK_ESCAPE:  // the station's window never closes on Escape
      return {"qib++: CTavrelDlg::xPreTranslateMessage(): [VK_ESCAPE]", KeyAction::None, true};
    case key::VK_SPACE:
      return {"qib++: CTavrelDlg::xPreTranslateMessage(): [VK_SPACE]", KeyAction::StartRun, true};
    case key::VK_F2:
      // Unlike the other cases, F2 is not swallowed, so the window's own handling still follows.
      return {"qib++: CTavrelDlg::xPreTranslateMessage(): [VK_F2]", KeyAction::StartUsbTest, false};
    case key::VK_F8:
      return {"qib++: CTavrelDlg::xPreTranslateMessage(): [VK_F8]", KeyAction::ToggleDebugWindow, true};
    default:
      return {};
  }
}

}  // namespace station

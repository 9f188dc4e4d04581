// The station's key filter and its buttons.
#include "app/dialog/dialog_ids.h"
#include "diag/trace.h"
#include "station/key_filter.h"
#include "station/station.h"

namespace station {

bool Station::xPreTranslateMessage(uint32_t virtualKey) {
  const KeyDecision decision = decideKey(virtualKey);
  if (decision.traceLine != nullptr) diag::PrintDebugMessage(0, "%s", decision.traceLine);
  switch (decision.action) {
    case KeyAction::StartRun: {
      // In the end user's wizard only "Yes" starts the update, after the power check.
      const bool wizard = dialog_.settings().setting.wizard != 0;
      if (!runActive_ && !flags_.bTestUSBDone && !dialog_.shopFloorControl() && !wizard) {
        view_.postMessage(app::message::UM_CALL_THREAD_TEST);
      }
      break;
    }
    case KeyAction::StartUsbTest:
      if (!flags_.bTestUSBBusy && !flags_.bTestUSBDone) {
        diag::PrintDebugMessage(0, "qib++: CTavrelDlg::xPreTranslateMessage(): [VK_F2 : call Test_USB()]");
        flags_.itemIndex = 1;
        Test_USB();
      }
      break;
    case KeyAction::ToggleDebugWindow:
      view_.showDebugWindow(!view_.debugWindowShown());
      break;
    case KeyAction::None:
      break;
  }
  return decision.swallowed;
}

void Station::OnSpaceButton() {
  view_.postKeyPress(app::key::VK_SPACE);
  view_.enableControl(app::control::kSpace, false);
  view_.enableControl(app::control::kCheck, false);
}

// "Check" starts the USB item as F2 does, in the item box it is at.
void Station::OnCheckButton() {
  if (flags_.bTestUSBBusy || flags_.bTestUSBDone) return;
  Test_USB();
}

void Station::OnCheckFw() {
  const devio::UsbSection& usb = dialog_.settings().usb;
  if (!firmwareVersion_.run(usb.pid, usb.vid, usb.mi)) {
    diag::PrintDebugMessage(0, "Check FW: %s", firmwareVersion_.lastError().c_str());
  }
  view_.setStatusText(app::control::kHint, "FW Version:" + firmwareVersion_.versionText());
}

}  // namespace station

// The station's key filter and its buttons.
#include "diag/trace.h"
#include "station/key_filter.h"
#include "station/station.h"

namespace station {

bool Station::mayStartByKey() const {
  const bool wizard = dialog_.settings().setting.wizard != 0;
  return !everySlotRunning() && !flags_.bTestUSBDone && !dialog_.shopFloorControl() && !wizard;
}

bool Station::xPreTranslateMessage(uint32_t virtualKey) {
  const KeyDecision decision = decideKey(virtualKey);
  if (decision.traceLine != nullptr) diag::PrintDebugMessage(0, "%s", decision.traceLine);
  switch (decision.action) {
    case KeyAction::StartRun:
      // In the end user's wizard only "Yes" starts the update, after the power check.
      if (mayStartByKey()) post([this] { UmCall_Thread_Test(); });
      break;
    case KeyAction::StartUsbTest:
      if (!flags_.bTestUSBBusy && !flags_.bTestUSBDone) {
        diag::PrintDebugMessage(0, "qib++: CTavrelDlg::xPreTranslateMessage(): [VK_F2 : call Test_USB()]");
        flags_.itemIndex = 1;
        Test_USB();
      }
      break;
    case KeyAction::ToggleDebugWindow:
      traceWindow_.toggleShown();
      break;
    case KeyAction::None:
      break;
  }
  return decision.swallowed;
}

// The button acts as the key would, through the key filter and its trace line.
void Station::OnSpaceButton() {
  post([this] { xPreTranslateMessage(key::VK_SPACE); });
  view_.enableStartButtons(false);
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
  view_.showPrompt("FW Version:" + firmwareVersion_.versionText());
}

}  // namespace station

// The USB watch parameters (gParam): the keyboard's identifiers and flags from
// the settings section [USB], loaded once at start-up when the USB equipment
// is in use, and left zero otherwise. The desktop session holds the one set.
#pragma once

#include <string>

#include "devio/cwdm.h"
#include "devio/usb_section.h"
#include "devio/xhid.h"
#include "diag/trace_ring.h"

namespace devio {

// The watcher's record of the attached keyboard; no watcher fills it in.
struct UsbDeviceInfo;
struct UsbDeviceRecord {
  const UsbDeviceInfo* m_lpDeviceInfo = nullptr;
};

class UsbWatchParameters : public cWDM {
 public:
  // Where the watch would report arrivals and removals.
  static constexpr uint32_t kDeviceManagerMessage = 0x046D;
  static constexpr uint32_t kDeviceManagerCode = 2;

  UsbWatchParameters() { hid.traceFlag = true; }

  // Takes [USB] as read from the settings file and sets the notification
  // target and the trace list.
  void configure(diag::TraceRing* traceList, const UsbSection& usb);

  uint16_t PID = 0;
  uint16_t VID = 0;
  int32_t bPlugInThenResetUI = 0;
  UsbDeviceRecord xUSB;
  xHID hid;
  uint16_t VER = 0;
  std::string verText;
  UsbReportMasks masks{};
};

}  // namespace devio

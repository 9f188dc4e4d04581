/*
 * Copies the [USB] values into the set; `trace` is not owned, and hid.traceList is a separate
 * pointer left untouched.
 */
#include "devio/usb_watch_parameters.h"

namespace devio {

void UsbWatchParameters::configure(diag::TraceRing* trace, const UsbSection& usb) {
  PID = usb.pid;
  VID = usb.vid;
  VER = usb.ver;
  verText = usb.verText;
  bPlugInThenResetUI = usb.plugInThenResetUI;
  masks = usb.masks;
  notificationMessage = kDeviceManagerMessage;
  notificationCode = kDeviceManagerCode;
  traceList = trace;
}

}  // namespace devio

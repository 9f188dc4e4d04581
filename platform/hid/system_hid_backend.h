#pragma once

#include "platform/hid/hid_backend.h"

namespace platform {

// The machine's own HID backend (hidraw on Linux), created on first use.
HidBackend& systemHidBackend();

}  // namespace platform

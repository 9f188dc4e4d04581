// The USB identifiers the chips' boot loaders answer to, which a keyboard
// takes on while it is being programmed.
#pragma once

#include <cstdint>
#include <vector>

namespace app {

struct UsbIdentifiers {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
};

// The boot loader of the chips of `series` (0 to 12).
UsbIdentifiers bootLoaderIdentifiers(int32_t series);

// Every series' boot loader, in series order (series may share one).
std::vector<UsbIdentifiers> everyBootLoaderIdentifiers();

}  // namespace app

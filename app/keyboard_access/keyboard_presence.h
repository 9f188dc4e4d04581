// Finding the keyboard before a run: its qualifying ISP interfaces, waiting
// for it to be plugged in, and telling a missing keyboard from one the user
// may not open.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace app {

// The qualifying ISP interfaces now present.
std::vector<std::string> qualifyingInterfaces(uint16_t vendorId, uint16_t productId,
                                              int32_t reportLength);

// Waits up to `seconds` on the process clock for a qualifying interface;
// true when one is there.
bool waitForKeyboard(uint16_t vendorId, uint16_t productId, int32_t reportLength, double seconds);

// The system's message for each qualifying interface this user may not open
// for reading and writing.
std::vector<std::string> interfacesDeniedToUser(uint16_t vendorId, uint16_t productId,
                                                int32_t reportLength);

}  // namespace app

// Finding the keyboard before a run: waiting for it to be plugged in, and
// telling a missing keyboard from one the user may not open.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// The series of a chip name (with or without its trailing blank).
std::optional<int32_t> seriesOfChip(const std::string& chipName);

// The feature report length (report ID byte included) a series' boot loader uses.
int32_t reportLengthForSeries(int32_t series);

// The qualifying ISP interfaces now present.
std::vector<std::string> qualifyingInterfaces(uint16_t vendorId, uint16_t productId,
                                              int32_t reportLength);

// Waits up to `seconds` for a qualifying interface; true when one is there.
bool waitForKeyboard(uint16_t vendorId, uint16_t productId, int32_t reportLength, double seconds);

// For each qualifying interface the user may not open for reading and
// writing, a message naming it and what to do.
std::vector<std::string> permissionProblems(uint16_t vendorId, uint16_t productId,
                                            int32_t reportLength);

}  // namespace cli

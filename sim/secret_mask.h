// The ISP password never reaches a session record: the password request's
// digits are zeroed when a session is written, and the transfer is marked.
#pragma once

#include <cstdint>
#include <span>

#include "sim/transcript.h"

namespace sim {

// Zeroes the password bytes of a password request and sets `masked`.
void maskSecrets(TransferRecord& record);

// True when `sent` matches the recorded request, leaving out masked bytes.
bool matchesRecorded(const TransferRecord& recorded, std::span<const uint8_t> sent);

}  // namespace sim

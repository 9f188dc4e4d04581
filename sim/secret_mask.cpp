/*
 * Zeroes the four password digits in a Set request before it is stored, and compares later
 * requests against such a record. Both functions work from the same two constants, so masking and
 * comparison agree that bytes 5 to 8 are the secret ones.
 */
#include "sim/secret_mask.h"

#include <algorithm>

namespace sim {
namespace {

// The password request: report ID, command 0x02 with its AA 55 header and sub-index, then the four
// password bytes.
constexpr std::size_t kPasswordOffset = 5;
constexpr std::size_t kPasswordLength = 4;

// The size test comes before the index reads, so report[1] to report[3] are touched only when at
// least 9 bytes are there.
bool isPasswordRequest(TransferDirection direction, std::span<const uint8_t> report) {
  return direction == TransferDirection::Set &&
         report.size() >= kPasswordOffset + kPasswordLength && report[1] == 0x02 &&
         report[2] == 0xAA && report[3] == 0x55;
}

}  // namespace

void maskSecrets(TransferRecord& record) {
  if (!isPasswordRequest(record.direction, record.bytes)) return;
  std::fill_n(record.bytes.begin() + kPasswordOffset, kPasswordLength, uint8_t{0});
  record.masked = true;
}

bool matchesRecorded(const TransferRecord& recorded, std::span<const uint8_t> sent) {
  // The loop indexes both sides with the same i, so the lengths must agree first.
  if (recorded.bytes.size() != sent.size()) return false;
  for (std::size_t i = 0; i < sent.size(); ++i) {
    const bool secret =
        recorded.masked && i >= kPasswordOffset && i < kPasswordOffset + kPasswordLength;
    if (!secret && recorded.bytes[i] != sent[i]) return false;
  }
  return true;
}

}  // namespace sim

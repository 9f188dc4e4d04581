// The 8-byte command set: 8-bit chips, in 8-byte reports and (SN8F22E88B)
// in the first 8 bytes of 64-byte reports.
#include <algorithm>

#include "sim/boot_loader.h"
#include "sim/byte_order.h"

namespace sim {

// Dispatches on the first byte. Byte 3 selects a mode or an index for some commands, and arguments
// start at byte 4, so the request must hold at least eight bytes.
BootLoader::Reply BootLoader::narrowCommand(std::span<const uint8_t> request) {
  const uint8_t code = request[0];
  // Changing the chip needs the password first.
  const bool changesChip = code == 0x04 || code == 0x05 || code == 0x08;
  if (changesChip && !loggedIn_) return refused(request);
  switch (code) {
    case 0x01: {
      Reply reply = answered(request, 0);
      std::copy(version_.begin(), version_.end(), reply.bytes.begin() + 4);
      return reply;
    }
    case 0x02:
      // The result replaces the earlier state, so a wrong password also ends an existing login.
      loggedIn_ = std::equal(password_.begin(), password_.end(), request.begin() + 4);
      return loggedIn_ ? answered(request, kStatusOk) : refused(request);
    case 0x03: {
      // Only algorithm 0, no enciphering, is offered.
      const bool plain = std::all_of(request.begin() + 4, request.begin() + 8,
                                     [](uint8_t byte) { return byte == 0; });
      return plain ? answered(request, kStatusOk) : refused(request);
    }
    case 0x04:
      // The address is a 16-bit word number, and doubling it gives the byte offset the memory
      // uses: word 0x0F00 is byte 0x1E00.
      return eraseBlocks(request, le16(request, 4) * 2u, request[6]);
    case 0x05:
      return startRun(request, le16(request, 4) * 2u, le16(request, 6));
    case 0x06:
      return narrowChecksum(request);
    case 0x07:
      return returnToUserMode(request);
    case 0x08:
      return setCodeOption(request);
    case 0x09:
      return getCodeOption(request);
    default:
      return refused(request);
  }
}

BootLoader::Reply BootLoader::narrowChecksum(std::span<const uint8_t> request) {
  const uint32_t begin = le16(request, 4) * 2u;
  uint16_t sum = 0;
  // Byte 3 chooses where the sum ends. A start at or past that end gives 0.
  if (request[3] == 0) {
    sum = memory_.byteSum(begin, layout_.checksumBytes);  // to the end of the user code
  } else if (request[3] == 1) {
    sum = memory_.byteSum(begin, begin + kOptionPageBytes);  // one page
  } else {
    return refused(request);
  }
  Reply reply = answered(request, kStatusOk, kChecksumBusy);
  putLe16(reply.bytes, 6, sum);
  return reply;
}

// Writes the two option values in two requests, since one request has room for only four bytes of
// data: mode 0 stages the first value, and mode 1 brings the second and writes both. Mode 1 with
// nothing staged is refused.
BootLoader::Reply BootLoader::setCodeOption(std::span<const uint8_t> request) {
  // Code security makes the option words read-only.
  if (securityOn() || request[3] > 1) return refused(request);
  if (request[3] == 0) {
    stagedOption_ = le32(request, 4);
    return answered(request, kStatusOk);
  }
  if (!stagedOption_) return refused(request);
  const uint32_t at = layout_.optionWord * 2u;
  const std::array<uint32_t, 2> values = {*stagedOption_, le32(request, 4)};
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto offset = static_cast<uint32_t>(at + 4 * i);
    // Locked bits keep what memory holds and the rest come from the request. With a lock of
    // 0x0000FF00, memory 0x11223344 and a new value 0xAABBCCDD, the result is 0xAABB33DD. write32
    // stores outright, so bits can go from 0 to 1 without an erase.
    const uint32_t kept = memory_.read32(offset) & lockedOptionBits_;
    memory_.write32(offset, (values[i] & ~lockedOptionBits_) | kept);
  }
  // The next write has to stage its first value again.
  stagedOption_.reset();
  return answered(request, kStatusOk, kOptionWriteBusy);
}

BootLoader::Reply BootLoader::getCodeOption(std::span<const uint8_t> request) {
  // Byte 3 is the index of a four-byte value and must be below the number the series has.
  if (request[3] >= series_.optionValues) return refused(request);
  Reply reply = answered(request, 0);
  putLe32(reply.bytes, 4, memory_.read32(optionReadOffset(series_, layout_) + request[3] * 4u));
  return reply;
}

}  // namespace sim

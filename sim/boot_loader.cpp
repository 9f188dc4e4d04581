/*
 * Runs the boot loader as a state machine on the caller's clock. A report is classified by the
 * current mode, given its planned fault and performed at once; only the reply waits, queued with
 * the time it becomes ready. Fetching an answer first moves the replies that are due into the
 * single visible register, then copies that register. The mode flag and the count of packets still
 * expected decide what the next report means, so any change to a programming run also changes how
 * later reports are read.
 */
#include "sim/boot_loader.h"

#include <algorithm>

#include "sim/byte_order.h"

namespace sim {
namespace {

// Packs two decimal digits into each byte, the first in the high half: "12345678" becomes 12 34 56
// 78 in hex. At least eight digits must be present, as the string's length is not checked here.
std::array<uint8_t, 4> packedPassword(const std::string& digits) {
  std::array<uint8_t, 4> bytes{};
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    bytes[k] = static_cast<uint8_t>((digits[2 * k] - '0') << 4 | (digits[2 * k + 1] - '0'));
  }
  return bytes;
}

}  // namespace

BootLoader::BootLoader(const KeyboardConfig& config)
    : series_(seriesModel(config.series)),
      layout_(chipLayout(config.series, config.variant)),
      version_(config.versionStamp.value_or(defaultVersionStamp(config.series, config.variant))),
      password_(packedPassword(config.password)),
      lockedOptionBits_(config.lockedOptionBits),
      memory_(layout_) {
  // The flash goes in first, so that configured option values override whatever it holds at their
  // offsets.
  memory_.store(0, config.flash);
  applyConfiguredOptions(config);
}

void BootLoader::applyConfiguredOptions(const KeyboardConfig& config) {
  if (series_.wideCommands) {
    // Wide chips keep one option word outside program memory, so only the first configured value
    // counts. Security then replaces its upper half: 0xFFFFFFFF becomes 0x55AAFFFF.
    if (!config.codeOptions.empty()) wideOption_ = config.codeOptions.front();
    if (config.codeSecurity) wideOption_ = (wideOption_ & 0xFFFFu) | 0x55AA0000u;
    return;
  }
  // A preloaded chip keeps the option words of its flash unless told otherwise.
  const uint32_t first = optionReadOffset(series_, layout_);
  for (std::size_t i = 0; i < config.codeOptions.size(); ++i) {
    memory_.write32(first + static_cast<uint32_t>(4 * i), config.codeOptions[i]);
  }
  if (config.codeSecurity) {
    // Low byte of the fourth option word: word 0x27FC gives byte 0x4FF8 + 6 = 0x4FFE. Security is
    // on when mask bits are cleared, so mask 0x42 turns 0xFF into 0xBD while the other bits stay.
    const uint32_t securityByte = layout_.optionWord * 2u + 6u;
    const uint8_t value =
        memory_.bytes()[securityByte] & static_cast<uint8_t>(~layout_.securityMask);
    memory_.store(securityByte, std::span<const uint8_t>(&value, 1));
  }
}

std::vector<uint32_t> BootLoader::codeOptions() const {
  if (series_.wideCommands) return {wideOption_};
  std::vector<uint32_t> values;
  const uint32_t first = optionReadOffset(series_, layout_);
  for (int i = 0; i < series_.optionValues; ++i) {
    values.push_back(memory_.read32(first + static_cast<uint32_t>(4 * i)));
  }
  return values;
}

// Also the first step of every entry request, so entering again logs out, ends a run and drops
// unfinished answers. Flash, faults and the early-fetch log survive; the run offset may stay stale
// because a new run sets it.
void BootLoader::resetToUserMode() {
  ispMode_ = false;
  loggedIn_ = false;
  packetsLeft_ = 0;
  stagedOption_.reset();
  pending_.clear();
  visible_ = Answer{};
}

// Compares eight bytes without checking the size, so the payload must hold at least that many.
// Only the last one differs between series.
bool BootLoader::isEntryRequest(std::span<const uint8_t> payload) const {
  const std::array<uint8_t, 8> entry = {0xAA, 0x55, 0xA5, 0x5A, 0xFF, 0x00, 0x33, series_.entryKey};
  return std::equal(entry.begin(), entry.end(), payload.begin());
}

BootLoader::ReportKind BootLoader::kindOf(std::span<const uint8_t> payload) const {
  // Tested before the content: inside a run, even bytes that equal the entry request are flash
  // data.
  if (ispMode_ && packetsLeft_ > 0) return ReportKind::DataPacket;
  return isEntryRequest(payload) ? ReportKind::Entry : ReportKind::Command;
}

std::optional<FaultKind> BootLoader::faultFor(ReportKind kind, std::span<const uint8_t> payload) {
  if (kind == ReportKind::DataPacket) return faults_.next(kDataPacket);
  if (kind == ReportKind::Entry) return faults_.next(kEntryRequest);
  // Stray reports that start like the two selectors are neither.
  if (payload[0] == kDataPacket || payload[0] == kEntryRequest) return std::nullopt;
  return faults_.next(payload[0]);
}

bool BootLoader::receive(std::span<const uint8_t> payload, Nanoseconds now) {
  settle(now);
  const ReportKind kind = kindOf(payload);
  const std::optional<FaultKind> fault = faultFor(kind, payload);
  // Names the request in the early-fetch log. A data packet's first byte is program content, so
  // its selector is used instead.
  const uint8_t request = kind == ReportKind::DataPacket ? kDataPacket : payload[0];
  if (fault == FaultKind::RefusedSend) return false;
  // The host sees success but the packet count does not go down. After a run of four with one
  // lost, one packet is still expected, and the next command is taken as data.
  if (fault == FaultKind::DroppedPacket) return true;
  // Data packets get no status of their own, so this fault leaves them to be handled normally
  // below.
  if (fault == FaultKind::BadStatus && kind != ReportKind::DataPacket) {
    // The boot loader refuses the request before doing anything; an entry
    // request is then simply ignored.
    if (ispMode_ && kind == ReportKind::Command) post(refused(payload), request, fault, now);
    return true;
  }
  if (fault == FaultKind::CorruptedPacket && kind == ReportKind::DataPacket) {
    // One bit lost on the way (or one flash bit that would not program).
    std::vector<uint8_t> damaged(payload.begin(), payload.end());
    damaged.back() ^= 0x01;
    post(perform(kind, damaged), request, fault, now);
    return true;
  }
  post(perform(kind, payload), request, fault, now);
  return true;
}

BootLoader::Reply BootLoader::perform(ReportKind kind, std::span<const uint8_t> payload) {
  if (kind == ReportKind::DataPacket) return takePacket(payload);
  if (kind == ReportKind::Entry) {
    // The reset clears the ISP flag too, so it must come before the flag is set. The empty reply
    // means that entry itself posts no answer.
    resetToUserMode();
    ispMode_ = true;
    return {};
  }
  // Nothing but the entry request is understood in user mode; in ISP mode a
  // report without the request header is ignored.
  if (!ispMode_ || payload[1] != 0xAA || payload[2] != 0x55) return {};
  return series_.wideCommands ? wideCommand(payload) : narrowCommand(payload);
}

void BootLoader::post(const Reply& reply, uint8_t request, std::optional<FaultKind> fault,
                      Nanoseconds now) {
  if (!reply.posted) return;
  Answer answer;
  answer.bytes = reply.bytes;
  // The request has already taken effect by now; this fault only makes fetching its answer fail.
  answer.stalled = fault == FaultKind::NoAnswer;
  if (fault == FaultKind::WrongEcho) answer.bytes[0] ^= 0xFF;
  // One request at a time: a request that arrives while another is being
  // worked on waits for it.
  const Nanoseconds start = pending_.empty() ? now : std::max(now, pending_.back().readyAt);
  // Example: eight erase blocks sent at 0 ms are ready at 64 ms; a 4 ms request sent at 10 ms
  // starts at 64 and is ready at 68 ms.
  answer.readyAt = start + reply.busy;
  answer.request = request;
  pending_.push_back(answer);
  settle(now);
}

// Ready times never decrease along the queue, so checking the front is enough. When several
// answers are due, each overwrites the one before and only the newest stays visible.
void BootLoader::settle(Nanoseconds now) {
  while (!pending_.empty() && pending_.front().readyAt <= now) {
    visible_ = pending_.front();
    pending_.pop_front();
  }
}

bool BootLoader::answer(std::span<uint8_t> payload, Nanoseconds now) {
  settle(now);
  if (!ispMode_) return false;
  // Fetching too early is recorded, not refused: the host gets the previous register content. The
  // entry holds the fetch time, and the ready time and selector of the newest unfinished request.
  if (!pending_.empty()) {
    earlyFetches_.push_back(
        {now.count(), pending_.back().readyAt.count(), pending_.back().request});
  }
  if (visible_.stalled) return false;
  // A short buffer gets the leading bytes, a longer one is filled up with zeros. The register is
  // not emptied, so the same answer can be fetched again.
  const std::size_t count = std::min(payload.size(), visible_.bytes.size());
  std::copy_n(visible_.bytes.begin(), count, payload.begin());
  std::fill(payload.begin() + static_cast<std::ptrdiff_t>(count), payload.end(), uint8_t{0});
  return true;
}

// Echoes the request's first four bytes and repeats the status in bytes 4 to 7; the rest stays
// zero for callers to fill in. The request needs at least four bytes.
BootLoader::Reply BootLoader::answered(std::span<const uint8_t> request, uint8_t status,
                                       Nanoseconds busy) {
  Reply reply;
  reply.posted = true;
  std::copy_n(request.begin(), 4, reply.bytes.begin());
  std::fill_n(reply.bytes.begin() + 4, 4, status);
  reply.busy = busy;
  return reply;
}

BootLoader::Reply BootLoader::refused(std::span<const uint8_t> request) {
  return answered(request, kStatusRefused);
}

bool BootLoader::securityOn() const {
  if (series_.wideCommands) return false;
  const uint8_t low = memory_.bytes()[layout_.optionWord * 2u + 6u];
  // One cleared mask bit is enough: with mask 0x42, both 0xBD and 0xFD mean on, 0xFF means off.
  return (low & layout_.securityMask) != layout_.securityMask;
}

bool BootLoader::touchesOptionWords(uint32_t begin, uint32_t end) const {
  const uint32_t options = layout_.optionWord * 2u;
  // Overlap of two half-open ranges, the second being the eight option bytes. With options at
  // 0x4FF8, an erase ending at 0x4F00 misses them and one ending at 0x5000 touches them.
  return !series_.wideCommands && begin < options + 8 && options < end;
}

BootLoader::Reply BootLoader::eraseBlocks(std::span<const uint8_t> request, uint32_t begin,
                                          uint8_t count) {
  const uint32_t end = begin + count * layout_.eraseUnitBytes;
  if (count == 0 || begin >= memory_.size()) return refused(request);
  // Code security keeps the option words from being erased.
  if (securityOn() && touchesOptionWords(begin, end)) return refused(request);
  memory_.erase(begin, end);
  return answered(request, kStatusOk, kEraseBusyPerBlock * count);
}

BootLoader::Reply BootLoader::startRun(std::span<const uint8_t> request, uint32_t begin,
                                       uint32_t packets) {
  const auto packetBytes = static_cast<uint32_t>(series_.payloadBytes);
  // The 64-bit product keeps a huge packet count from wrapping round to a small end. A run may end
  // exactly at the end of memory.
  if (begin + uint64_t{packets} * packetBytes > memory_.size()) return refused(request);
  runOffset_ = begin;
  packetsLeft_ = packets;
  return answered(request, kStatusOk, kEnableProgramBusy);
}

BootLoader::Reply BootLoader::takePacket(std::span<const uint8_t> packet) {
  const auto packetBytes = static_cast<std::size_t>(series_.payloadBytes);
  memory_.program(runOffset_, packet.first(packetBytes));
  runOffset_ += static_cast<uint32_t>(packetBytes);
  // Reports arrive here only while packets are expected, so the count cannot go below zero. Narrow
  // chips end a run silently.
  if (--packetsLeft_ > 0 || !series_.wideCommands) return {};
  // The SN32 boot loader ends a run with the checksum of its flash.
  const std::array<uint8_t, 4> header = {0x05, 0xAA, 0x55, 0x00};
  // A data packet has no request bytes to echo, so a fixed header takes their place. The checksum
  // follows the status at bytes 8 and 9.
  Reply reply = answered(header, kStatusOk, kRunChecksumBusy);
  putLe16(reply.bytes, 8, memory_.wordSum(0, memory_.size()));
  return reply;
}

BootLoader::Reply BootLoader::returnToUserMode(std::span<const uint8_t> request) {
  resetToUserMode();
  return answered(request, kStatusOk);
}

}  // namespace sim

/*
 * Speaks the boot loader's protocol over feature reports of 8 or 64 bytes. A command opens with
 * its code, AA 55 and a sub-index; a checked answer must repeat these four bytes, and a status
 * after them must be FA throughout. The 8-byte commands build a fresh request each time, while the
 * 64-byte ones share the channel's buffers. Failures are mostly nonzero as well, so int results
 * have to be compared with kSuccess, not tested for truth.
 */
#include "isp/command_channel.h"

#include <cstring>

#include "isp/device_table.h"
#include "isp/isp_context.h"
#include "isp/isp_wait.h"

namespace isp {
namespace {

constexpr uint8_t kStatusOk = 0xFA;

Payload8 request8(uint8_t code, uint8_t subIndex = 0) {
  Payload8 request{};  // fresh and zero-filled for every exchange
  request[0] = code;
  request[1] = 0xAA;
  request[2] = 0x55;
  request[3] = subIndex;
  return request;
}

void putLittleEndian16(uint8_t* bytes, uint16_t value) {
  bytes[0] = static_cast<uint8_t>(value);
  bytes[1] = static_cast<uint8_t>(value >> 8);
}

void putLittleEndian32(uint8_t* bytes, uint32_t value) {
  putLittleEndian16(bytes, static_cast<uint16_t>(value));
  putLittleEndian16(bytes + 2, static_cast<uint16_t>(value >> 16));
}

uint32_t littleEndian32(const uint8_t* bytes) {
  // Each byte is widened before its shift, since a plain int would run into the sign bit for a top
  // byte of 80h or more. 78 56 34 12 gives 12345678h.
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}

bool echoMatches(const uint8_t* answer, const uint8_t* request) {
  return std::memcmp(answer, request, 4) == 0;
}

bool statusOk(const uint8_t* answer, int statusBytes) {
  for (int i = 0; i < statusBytes; ++i) {
    if (answer[4 + i] != kStatusOk) return false;
  }
  return true;
}

// Fetches the answer to `request` and checks its echo.
int fetchAnswer8(const Payload8& request, Payload8& answer) {
  // Clearing rules out leftover bytes passing as an answer: an all-zero buffer fails the echo
  // check, because byte 1 must be AA.
  answer.fill(0);
  if (!SNX_GetFeature(answer.data(), 8)) return kNoAnswer;
  return echoMatches(answer.data(), request.data()) ? kSuccess : kEchoMismatch;
}

// Send, wait (none when 0), fetch and check the echo.
int exchange8(const Payload8& request, int waitMs, Payload8& answer) {
  if (!SNX_SetFeature(request.data(), 8)) return kNotSent;
  if (waitMs > 0) IspWait(waitMs);
  return fetchAnswer8(request, answer);
}

int withStatus(int result, const Payload8& answer, int statusBytes = 4) {
  if (result != kSuccess) return result;
  return statusOk(answer.data(), statusBytes) ? kSuccess : kBadStatus;
}

int sendOnly8(const Payload8& request) {
  return SNX_SetFeature(request.data(), 8) ? kSuccess : kNotSent;
}

// Only bytes 4 and 5 are status here, as 6 and 7 carry the sum, low byte first: 34 12 gives 1234h.
// `sum` is left untouched on failure.
int checkSum(uint8_t subIndex, uint16_t start, uint16_t& sum) {
  Payload8 request = request8(kGetCheckSum, subIndex);
  putLittleEndian16(&request[4], start);
  Payload8 answer;
  const int result = withStatus(exchange8(request, 150, answer), answer, 2);
  if (result == kSuccess) sum = static_cast<uint16_t>(answer[6] | answer[7] << 8);
  return result;
}

}  // namespace

// This request has its own layout without command code or sub-index, and no answer is fetched.
// True therefore means only that the report was sent, not that the device changed mode.
bool EnterIspMode(uint16_t, uint16_t, int32_t series) {
  const Payload8 entry = {0xAA, 0x55, 0xA5, 0x5A, 0xFF, 0x00, 0x33,
                          static_cast<uint8_t>(series == 6 ? 0x81 : 0xCC)};
  if (!SNX_SetFeature(entry.data(), 8)) {
    SNX_SetError(IspError::EnterIspFailed);
    return false;
  }
  SleepMs(10);
  return true;
}

int CommandChannel::GetFirmwareVersion(std::array<uint8_t, 4>& version) {
  Payload8 answer;
  const int result = exchange8(request8(kGetFirmwareVersion), 5, answer);
  if (result == kSuccess) std::memcpy(version.data(), &answer[4], 4);
  return result;
}

int CommandChannel::ComparePassword(const std::array<uint8_t, 4>& password) {
  Payload8 request = request8(kComparePassword);
  std::memcpy(&request[4], password.data(), 4);
  Payload8 answer;
  return withStatus(exchange8(request, 5, answer), answer);
}

int CommandChannel::SetEncryptionAlgorithm(uint8_t algorithm) {
  Payload8 request = request8(kSetEncryptionAlgorithm);
  request[7] = algorithm;
  Payload8 answer;
  return withStatus(exchange8(request, 5, answer), answer);
}

// Only starts the erase. The caller does the waiting and then asks for the outcome with
// GetEraseResult().
int CommandChannel::EnableErase(uint16_t start, uint8_t count) {
  Payload8 request = request8(kEnableErase);
  putLittleEndian16(&request[4], start);
  request[6] = count;
  return sendOnly8(request);
}

// Sends nothing: the request is built just to have the four echo bytes to compare with. Start and
// count lie outside them and need not be repeated. The answer to any other command would give
// kEchoMismatch.
int CommandChannel::GetEraseResult() {
  Payload8 answer;
  return withStatus(fetchAnswer8(request8(kEnableErase), answer), answer);
}

int CommandChannel::EnableProgram(uint16_t start, uint16_t count) {
  Payload8 request = request8(kEnableProgram);
  putLittleEndian16(&request[4], start);
  putLittleEndian16(&request[6], count);
  Payload8 answer;
  return withStatus(exchange8(request, 5, answer), answer);
}

int CommandChannel::GetCheckSum(uint16_t start, uint16_t& sum) { return checkSum(0, start, sum); }

int CommandChannel::GetCheckSumPage(uint16_t start, uint16_t& sum) {
  return checkSum(1, start, sum);
}

int CommandChannel::ReturnUserMode() { return sendOnly8(request8(kReturnUserMode)); }

// Four bytes are free after the header, so the two words travel as sub-index 0 and 1. If the first
// is refused the second is not sent; if the second fails, the first has already gone out.
int CommandChannel::SetCodeOption(const std::array<uint32_t, 2>& option) {
  Payload8 answer;
  Payload8 first = request8(kSetCodeOption, 0);
  putLittleEndian32(&first[4], option[0]);
  const int firstResult = withStatus(exchange8(first, 0, answer), answer);
  if (firstResult != kSuccess) return firstResult;
  Payload8 second = request8(kSetCodeOption, 1);
  putLittleEndian32(&second[4], option[1]);
  return withStatus(exchange8(second, 50, answer), answer);
}

// On failure the words read so far stay in `option`. An empty span succeeds without any exchange.
int CommandChannel::GetCodeOption(std::span<uint32_t> option) {
  for (std::size_t i = 0; i < option.size(); ++i) {
    Payload8 answer;
    const int result = exchange8(request8(kGetCodeOption, static_cast<uint8_t>(i)), 0, answer);
    if (result != kSuccess) return result;
    option[i] = littleEndian32(&answer[4]);
  }
  return kSuccess;
}

// All eight bytes are data, with no header and no answer, so a refusal by the device does not show
// here. The result is a bool: true converts to 1, which equals kNoAnswer, not a command result.
bool CommandChannel::SendPacket8(std::span<const uint8_t, 8> data) {
  return SNX_SetFeature(data.data(), 8);
}

int CommandChannel::exchange64(int waitAfterSendMs) {
  if (!SNX_SetFeature(request64.data(), 64)) return kNotSent;
  IspWait(waitAfterSendMs);
  if (!SNX_GetFeature(answer64.data(), 64)) return kNoAnswer;
  return echoMatches(answer64.data(), request64.data()) ? kSuccess : kEchoMismatch;
}

// The waits come before the report, not after it: 10 and 2 mean two waits of 10 ms, then the send.
// kSuccess says only that the report went out; the answer is left for FetchAnswer64().
int CommandChannel::sendOnly64(int waitBeforeSendMs, int waitsBeforeSend) {
  for (int i = 0; i < waitsBeforeSend; ++i) IspWait(waitBeforeSendMs);
  return SNX_SetFeature(request64.data(), 64) ? kSuccess : kNotSent;
}

namespace {
void header64(Payload64& request, uint8_t code) {
  request[0] = code;
  request[1] = 0xAA;
  request[2] = 0x55;
  request[3] = 0;
}
}  // namespace

int CommandChannel::GetFirmwareVersion64(std::array<uint8_t, 4>& first,
                                         std::array<uint8_t, 4>& second) {
  header64(request64, kGetFirmwareVersion);
  const int result = exchange64(10);
  if (result == kSuccess) {
    std::memcpy(first.data(), &answer64[8], 4);
    std::memcpy(second.data(), &answer64[12], 4);
  }
  return result;
}

int CommandChannel::EraseCodeOption64() {
  header64(request64, kComparePassword);
  // Bytes 4 and 5 are not written, so they still hold what the previous 64-byte command put there.
  std::memset(&request64[6], 0, 4);
  return sendOnly64(10, 2);
}

int CommandChannel::ProgramCodeOption64(const std::array<uint8_t, 4>& value) {
  header64(request64, kSetEncryptionAlgorithm);
  std::memcpy(&request64[4], value.data(), 4);
  std::memset(&request64[8], 0, 5);
  return sendOnly64(10, 2);
}

int CommandChannel::EraseChip64(uint16_t start, uint8_t count) {
  header64(request64, kEnableErase);
  putLittleEndian16(&request64[4], start);
  // EnableProgram64() keeps the upper half of its 32-bit start in bytes 6 and 7, so they must be
  // zeroed for this 16-bit start. The count therefore sits at byte 8, not 6 as in EnableErase().
  request64[6] = 0;
  request64[7] = 0;
  request64[8] = count;
  request64[9] = 0;
  return sendOnly64(10, 1);
}

int CommandChannel::EnableProgram64(uint32_t start, uint16_t count) {
  header64(request64, kEnableProgram);
  putLittleEndian32(&request64[4], start);
  putLittleEndian16(&request64[8], count);
  const int result = exchange64(10);
  if (result != kSuccess) return result;
  return statusOk(answer64.data(), 4) ? kSuccess : kBadStatus;
}

bool CommandChannel::SendPacket64(std::span<const uint8_t, 64> data) {
  return SNX_SetFeature(data.data(), 64);
}

// Hands over the answer unchecked; comparing echo and status is up to the caller.
bool CommandChannel::FetchAnswer64(Payload64& answer) {
  if (!SNX_GetFeature(answer64.data(), 64)) return false;
  answer = answer64;
  return true;
}

}  // namespace isp

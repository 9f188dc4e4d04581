// The boot loader's command set, one operation per command. Each builds its
// request, sends it as one feature report, waits, fetches and checks the
// answer and returns a command result.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace isp {

enum CommandResult : int {
  kNotSent = 0,       // the request could not be sent
  kNoAnswer = 1,      // no answer could be fetched
  kEchoMismatch = 2,  // answer bytes 0..3 differ from the request's
  kBadStatus = 4,     // the answer's status is not FA FA FA FA
  kSuccess = 5,
};

enum CommandCode : uint8_t {
  kGetFirmwareVersion = 0x01,
  kComparePassword = 0x02,  // 64-byte protocol: code option erase
  kSetEncryptionAlgorithm = 0x03,  // 64-byte protocol: code option program
  kEnableErase = 0x04,  // 64-byte protocol: chip erase
  kEnableProgram = 0x05,
  kGetCheckSum = 0x06,
  kReturnUserMode = 0x07,
  kSetCodeOption = 0x08,
  kGetCodeOption = 0x09,
};

using Payload8 = std::array<uint8_t, 8>;
using Payload64 = std::array<uint8_t, 64>;

// Sends the ISP entry request; on failure records EnterIspFailed.
bool EnterIspMode(uint16_t vendorId, uint16_t productId, int32_t series);

class CommandChannel {
 public:
  // 8-byte protocol (also used by series 12, whose reports are 64 bytes).
  int GetFirmwareVersion(std::array<uint8_t, 4>& version);
  int ComparePassword(const std::array<uint8_t, 4>& password);
  int SetEncryptionAlgorithm(uint8_t algorithm);
  int EnableErase(uint16_t start, uint8_t count);
  int GetEraseResult();
  int EnableProgram(uint16_t start, uint16_t count);
  int GetCheckSum(uint16_t start, uint16_t& sum);
  int GetCheckSumPage(uint16_t start, uint16_t& sum);
  int ReturnUserMode();
  int SetCodeOption(const std::array<uint32_t, 2>& option);
  int GetCodeOption(std::span<uint32_t> option);  // k = option.size(), 2 or 4
  bool SendPacket8(std::span<const uint8_t, 8> data);

  // 64-byte protocol.
  int GetFirmwareVersion64(std::array<uint8_t, 4>& first, std::array<uint8_t, 4>& second);
  int EraseCodeOption64();
  int ProgramCodeOption64(const std::array<uint8_t, 4>& value);
  int EraseChip64(uint16_t start, uint8_t count);
  int EnableProgram64(uint32_t start, uint16_t count);
  bool SendPacket64(std::span<const uint8_t, 64> data);
  bool FetchAnswer64(Payload64& answer);

  uint16_t vendorId = 0;
  uint16_t productId = 0;

  // The 64-byte commands write only the bytes they define; the rest keep what
  // the previous 64-byte command left.
  Payload64 request64{};
  Payload64 answer64{};

 private:
  int exchange64(int waitAfterSendMs);
  int sendOnly64(int waitBeforeSendMs, int waitsBeforeSend);
};

}  // namespace isp

// The 8-byte commands of the boot loader protocol, against a scripted device
// behind 9-byte and 65-byte feature reports.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "isp/command_channel.h"
#include "isp/isp_context.h"
#include "isp/snxisp.h"
#include "tests/isp/command_scenarios.h"
#include "tests/isp/engine_fixture.h"

namespace {

using fakehid::Answer;
using fakehid::EngineTest;
using fakehid::ScriptedDevice;
using isp::CommandChannel;
using isp::Payload8;
using Event = ScriptedDevice::Event;

// Runs the 8-byte commands and the ISP entry request against a scripted device and checks their
// bytes, waits and results. One table covers the commands with a single request, over reports of 9
// and 65 bytes; separate tests cover the code options, which take several exchanges, and the erase
// result, which sends nothing. A command answers 5 on success, 2 when the echo is wrong and 4 when
// the status is wrong. Answers are queued before the call that fetches them. In long reports the
// bytes after the request are leftovers, so the table test compares only the first eight.
std::vector<uint8_t> firstBytes(const std::vector<uint8_t>& bytes, std::size_t count) {
  return {bytes.begin(),
          bytes.begin() + static_cast<std::ptrdiff_t>(std::min(count, bytes.size()))};
}

// Turns the fixed array into the vector type that the device log uses, so that the two can be
// compared.
std::vector<uint8_t> bytesOf(const Payload8& payload) {
  return {payload.begin(), payload.end()};
}

// These four bytes are what the device has to echo at the start of its answer.
std::array<uint8_t, 4> headerOf(const Payload8& request) {
  return {request[0], request[1], request[2], request[3]};
}

// One command with one request and at most one answer.
struct Command8 {
  const char* name;
  std::function<int(CommandChannel&)> run;
  Payload8 request;
  int waitMs;  // IspWait between send and fetch; -1 when no answer is fetched
  // True when the answer must carry FA status bytes. It is false for the version, whose answer
  // bytes are a value, and for the commands that fetch nothing.
  bool checksStatus;
};

// Requests are written out in full, so unused bytes are checked to be zero as well. Numbers go low
// byte first: EnableErase(0x1234, 0x56) sends 34 12 56 from byte 4 on. The encryption algorithm is
// the exception in position, as it goes into the last byte.
const Command8 kCommands[] = {
    {"GetFirmwareVersion",
     [](CommandChannel& c) {
       std::array<uint8_t, 4> version{};
       return c.GetFirmwareVersion(version);
     },
     {0x01, 0xAA, 0x55, 0x00, 0x00, 0x00, 0x00, 0x00},
     5,
     false},
    {"ComparePassword",
     [](CommandChannel& c) {
       return c.ComparePassword({0x12, 0x34, 0x56, 0x78});
     },
     {0x02, 0xAA, 0x55, 0x00, 0x12, 0x34, 0x56, 0x78},
     5,
     true},
    {"SetEncryptionAlgorithm",
     [](CommandChannel& c) { return c.SetEncryptionAlgorithm(0x07); },
     {0x03, 0xAA, 0x55, 0x00, 0x00, 0x00, 0x00, 0x07},
     5,
     true},
    {"EnableErase",
     [](CommandChannel& c) { return c.EnableErase(0x1234, 0x56); },
     {0x04, 0xAA, 0x55, 0x00, 0x34, 0x12, 0x56, 0x00},
     -1,
     false},
    {"EnableProgram",
     [](CommandChannel& c) { return c.EnableProgram(0xA1B2, 0x0C0D); },
     {0x05, 0xAA, 0x55, 0x00, 0xB2, 0xA1, 0x0D, 0x0C},
     5,
     true},
    {"GetCheckSum",
     [](CommandChannel& c) {
       uint16_t sum = 0;
       return c.GetCheckSum(0x2001, sum);
     },
     {0x06, 0xAA, 0x55, 0x00, 0x01, 0x20, 0x00, 0x00},
     150,
     true},
    {"GetCheckSumPage",
     [](CommandChannel& c) {
       uint16_t sum = 0;
       // Has the same command number as GetCheckSum; only byte 3 tells them apart, and it is part
       // of the echo too.
       return c.GetCheckSumPage(0x0100, sum);
     },
     {0x06, 0xAA, 0x55, 0x01, 0x00, 0x01, 0x00, 0x00},
     150,
     true},
    {"ReturnUserMode",
     [](CommandChannel& c) { return c.ReturnUserMode(); },
     {0x07, 0xAA, 0x55, 0x00, 0x00, 0x00, 0x00, 0x00},
     -1,
     false},
    {"SendPacket8",
     [](CommandChannel& c) {
       const Payload8 data = {0xAA, 0x55, 0x01, 0x00, 0xFF, 0xFE, 0x80, 0x7F};
       // SendPacket8 only says whether the send worked, so its answer is mapped to the 5 and 0
       // that fit the table's results.
       return c.SendPacket8(data) ? 5 : 0;
     },
     {0xAA, 0x55, 0x01, 0x00, 0xFF, 0xFE, 0x80, 0x7F},
     -1,
     false},
};

// Shows the command's name in failure messages instead of the struct's raw bytes.
void PrintTo(const Command8& command, std::ostream* os) {
  *os << command.name;
}

class Command8Test
    : public EngineTest,
      public ::testing::WithParamInterface<std::tuple<Command8, uint16_t /*report length*/>> {};

TEST_P(Command8Test, SendsItsRequestAndGivesEveryResult) {
  const auto& [command, reportLength] = GetParam();
  // The report length includes the ID byte, hence the payload of reportLength - 1 in the scripted
  // answers.
  ScriptedDevice& device = attachDevice(reportLength);
  CommandChannel& channel = isp::ispContext().channel;
  const bool fetches = command.waitMs >= 0;

  // A command that fetches nothing gets a shorter list of answers, since only its send can go
  // wrong.
  for (const Answer answer : fakehid::answersFor(fetches)) {
    SCOPED_TRACE(fakehid::answerName(answer));
    // Empties the log, so that index 0 below is the send of this round.
    device.clear();
    fakehid::scriptAnswer(device, answer, headerOf(command.request), reportLength - 1);

    EXPECT_EQ(command.run(channel), fakehid::expectedResult(answer, command.checksStatus));

    const std::vector<Event> log = device.log();
    ASSERT_FALSE(log.empty());
    ASSERT_EQ(log[0].kind, ScriptedDevice::Kind::Set);
    EXPECT_EQ(log[0].report.size(), reportLength);
    EXPECT_EQ(log[0].report[0], 0) << "report ID";
    // With a 65-byte report the payload is longer than the request, and what follows byte 7 is
    // whatever the report buffer held.
    EXPECT_EQ(firstBytes(device.sentPayloads()[0], 8), bytesOf(command.request));
    const std::size_t expectedEvents = answer == Answer::SendRefused || !fetches ? 1 : 2;
    // Has to stop the test here, because log[1] is read next.
    ASSERT_EQ(log.size(), expectedEvents) << "one send and at most one fetch";
    if (expectedEvents == 2) {
      EXPECT_EQ(log[1].kind, ScriptedDevice::Kind::Get);
      fakehid::expectIspWait(log[0].at, log[1].at, command.waitMs);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllCommands, Command8Test,
                         ::testing::Combine(::testing::ValuesIn(kCommands),
                                            ::testing::Values(9, 65)),
                         [](const auto& info) {
                           // The report length is part of the name because each command runs with
                           // both lengths and test names must be unique.
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });

class Channel8Test : public EngineTest {
 protected:
  CommandChannel& channel = isp::ispContext().channel;
};

TEST_F(Channel8Test, GetEraseResultSendsNothingAndChecksTheEraseEcho) {
  ScriptedDevice& device = attachDevice(9);
  for (const Answer answer : fakehid::answersFor(true)) {
    // There is no send that could be refused.
    if (answer == Answer::SendRefused) continue;
    SCOPED_TRACE(fakehid::answerName(answer));
    device.clear();
    // The echo is that of EnableErase, which sends its request without fetching an answer; this
    // call picks that answer up later.
    fakehid::scriptAnswer(device, answer, {0x04, 0xAA, 0x55, 0x00}, 8);
    EXPECT_EQ(channel.GetEraseResult(), fakehid::expectedResult(answer, true));
    EXPECT_TRUE(device.sentPayloads().empty());
    EXPECT_EQ(device.fetchCount(), 1);
  }
}

TEST_F(Channel8Test, FirmwareVersionIsAnswerBytes4To7WhateverTheyAre) {
  ScriptedDevice& device = attachDevice(9);
  // None of the version bytes is FA, so the result 5 shows that they are not taken for a status.
  device.queueAnswer({0x01, 0xAA, 0x55, 0x00, 0x12, 0x34, 0x56, 0x78});
  std::array<uint8_t, 4> version{};
  EXPECT_EQ(channel.GetFirmwareVersion(version), 5);
  EXPECT_EQ(version, (std::array<uint8_t, 4>{0x12, 0x34, 0x56, 0x78}));
}

TEST_F(Channel8Test, ComparePasswordRefusesAStatusOneBitOff) {
  ScriptedDevice& device = attachDevice(9);
  // The last byte is FB instead of FA. The echo is right, so the result is 4 and not 2.
  device.queueAnswer({0x02, 0xAA, 0x55, 0x00, 0xFA, 0xFA, 0xFA, 0xFB});
  EXPECT_EQ(channel.ComparePassword({0x11, 0x22, 0x33, 0x44}), 4);
}

TEST_F(Channel8Test, CheckSumLooksOnlyAtBytes4And5AndReturnsBytes6And7) {
  ScriptedDevice& device = attachDevice(9);
  uint16_t sum = 0;
  // Only bytes 4 and 5 are the status here; 34 12 is the sum with its low byte first, giving
  // 0x1234.
  device.queueAnswer({0x06, 0xAA, 0x55, 0x00, 0xFA, 0xFA, 0x34, 0x12});
  EXPECT_EQ(channel.GetCheckSum(0, sum), 5);
  EXPECT_EQ(sum, 0x1234);

  // A sum may itself look like a status: FA FA in bytes 6 and 7 is returned as 0xFAFA.
  device.queueAnswer({0x06, 0xAA, 0x55, 0x01, 0xFA, 0xFA, 0xFA, 0xFA});
  EXPECT_EQ(channel.GetCheckSumPage(0, sum), 5);
  EXPECT_EQ(sum, 0xFAFA);

  // Byte 5 is F0, so the answer is refused even though it carries a sum.
  device.queueAnswer({0x06, 0xAA, 0x55, 0x00, 0xFA, 0xF0, 0x34, 0x12});
  EXPECT_EQ(channel.GetCheckSum(0, sum), 4);
}

// ---- Code options --------------------------------------------------------------

TEST_F(Channel8Test, SetCodeOptionSendsBothWordsLittleEndian) {
  ScriptedDevice& device = attachDevice(9);
  // Both answers are queued in advance because one call makes both exchanges. They differ in byte
  // 3, which is 0 for the first word and 1 for the second.
  device.queueAnswer({0x08, 0xAA, 0x55, 0x00, 0xFA, 0xFA, 0xFA, 0xFA});
  device.queueAnswer({0x08, 0xAA, 0x55, 0x01, 0xFA, 0xFA, 0xFA, 0xFA});

  EXPECT_EQ(channel.SetCodeOption({0x44332211, 0x88776655}), 5);

  const auto sent = device.sentPayloads();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], (std::vector<uint8_t>{0x08, 0xAA, 0x55, 0x00, 0x11, 0x22, 0x33, 0x44}));
  EXPECT_EQ(sent[1], (std::vector<uint8_t>{0x08, 0xAA, 0x55, 0x01, 0x55, 0x66, 0x77, 0x88}));
  const std::vector<Event> log = device.log();
  ASSERT_EQ(log.size(), 4u);
  // The log holds send, fetch, send, fetch. The first pair has no wait between its halves and the
  // second has 50 ms.
  fakehid::expectIspWait(log[0].at, log[1].at, 0);
  fakehid::expectIspWait(log[2].at, log[3].at, 50);
}

TEST_F(Channel8Test, SetCodeOptionStopsAfterAFailedFirstExchange) {
  ScriptedDevice& device = attachDevice(9);
  for (const Answer answer : fakehid::answersFor(true)) {
    if (answer == Answer::Good) continue;
    SCOPED_TRACE(fakehid::answerName(answer));
    device.clear();
    fakehid::scriptAnswer(device, answer, {0x08, 0xAA, 0x55, 0x00}, 8);
    // A good second answer is waiting on purpose: if the command went on after the failure, the
    // second exchange would succeed, and the result and the count of sends would give it away.
    device.queueAnswer({0x08, 0xAA, 0x55, 0x01, 0xFA, 0xFA, 0xFA, 0xFA});

    EXPECT_EQ(channel.SetCodeOption({1, 2}), fakehid::expectedResult(answer, true));
    EXPECT_EQ(device.sentPayloads().size(), 1u) << "the second word must not be sent";
  }
}

TEST_F(Channel8Test, SetCodeOptionReportsTheSecondExchange) {
  ScriptedDevice& device = attachDevice(9);
  for (const Answer answer : fakehid::answersFor(true)) {
    SCOPED_TRACE(fakehid::answerName(answer));
    device.clear();
    device.queueAnswer({0x08, 0xAA, 0x55, 0x00, 0xFA, 0xFA, 0xFA, 0xFA});
    // The first exchange has its good answer already, so the scripted outcome applies to the
    // second one.
    fakehid::scriptAnswer(device, answer, {0x08, 0xAA, 0x55, 0x01}, 8, 1);
    EXPECT_EQ(channel.SetCodeOption({1, 2}), fakehid::expectedResult(answer, true));
    // Also holds when the second send is refused, because the device logs refused sends too.
    EXPECT_EQ(device.sentPayloads().size(), 2u);
  }
}

TEST_F(Channel8Test, GetCodeOptionAsksEachSubIndexInTurnWithoutStatus) {
  ScriptedDevice& device = attachDevice(9);
  // The length of the array passed in decides how many words are asked for, so both sizes go
  // through the same call.
  for (const std::size_t k : {2u, 4u}) {
    SCOPED_TRACE("k = " + std::to_string(k));
    device.clear();
    for (uint8_t i = 0; i < k; ++i) {
      // Bytes 4..7 are a value, not a status: no FA needed.
      device.queueAnswer({0x09, 0xAA, 0x55, i, uint8_t(0x10 + i), 0x20, 0x30, uint8_t(0x40 + i)});
    }
    std::vector<uint32_t> option(k, 0);
    EXPECT_EQ(channel.GetCodeOption(option), 5);

    const auto sent = device.sentPayloads();
    ASSERT_EQ(sent.size(), k);
    for (uint8_t i = 0; i < k; ++i) {
      EXPECT_EQ(sent[i], (std::vector<uint8_t>{0x09, 0xAA, 0x55, i, 0, 0, 0, 0}));
      // The low byte comes first: for i = 1 the bytes 11 20 30 41 give 0x41302011.
      EXPECT_EQ(option[i], 0x40302010u + i * 0x01000001u);
    }
    for (const Event& event : device.log()) {
      EXPECT_EQ(event.at, device.log().front().at) << "no waits between the exchanges";
    }
  }
}

TEST_F(Channel8Test, GetCodeOptionStopsAtTheFirstWrongEcho) {
  ScriptedDevice& device = attachDevice(9);
  device.queueAnswer({0x09, 0xAA, 0x55, 0x00, 1, 0, 0, 0});
  device.queueAnswer({0x09, 0xAA, 0x55, 0x01, 2, 0, 0, 0});
  device.queueAnswer({0x09, 0xAA, 0x55, 0x01, 3, 0, 0, 0});  // echoes the wrong sub-index
  device.queueAnswer({0x09, 0xAA, 0x55, 0x03, 4, 0, 0, 0});
  std::array<uint32_t, 4> option{};

  // The third answer repeats sub-index 1 where 2 was asked for. That is a wrong echo, hence 2, and
  // the fourth request is not sent.
  EXPECT_EQ(channel.GetCodeOption(option), 2);
  EXPECT_EQ(device.sentPayloads().size(), 3u);
  // Words read before the failure are already in the caller's array, so after a result other than
  // 5 its contents are only partly new.
  EXPECT_EQ(option[0], 1u);
  EXPECT_EQ(option[1], 2u);
}

// ---- ISP entry -----------------------------------------------------------------

class EnterIspModeTest : public EngineTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(EnterIspModeTest, SendsTheEntryRequestThenSleeps) {
  const int32_t series = GetParam();
  // Series above 8 are run with the long report, the others with the short one.
  ScriptedDevice& device = attachDevice(series > 8 ? 65 : 9);
  // A code set beforehand shows at the end that a successful entry leaves the recorded error
  // alone.
  isp::SNX_SetError(33);

  EXPECT_TRUE(isp::EnterIspMode(0x1234, 0x5678, series));

  // Series 6 is the only one in the range whose request ends in 0x81.
  const uint8_t last = series == 6 ? 0x81 : 0xCC;
  ASSERT_EQ(device.sentPayloads().size(), 1u);
  // Neither 0x1234 nor 0x5678 appears in the request, which is the same for any IDs.
  EXPECT_EQ(firstBytes(device.sentPayloads()[0], 8),
            (std::vector<uint8_t>{0xAA, 0x55, 0xA5, 0x5A, 0xFF, 0x00, 0x33, last}));
  EXPECT_EQ(device.fetchCount(), 0);
  // The wait comes after the send, and no answer is fetched to confirm the entry.
  EXPECT_GE(elapsed() - device.log()[0].at, platform::milliseconds(10));
  EXPECT_EQ(SnxISP_GetErrorCode(), 33);
}

// The end of Range is excluded, so this runs series 0 to 12.
INSTANTIATE_TEST_SUITE_P(AllSeries, EnterIspModeTest, ::testing::Range(0, 13));

TEST_F(EngineTest, EnterIspModeRecordsError8WhenNotSent) {
  EXPECT_FALSE(isp::EnterIspMode(0, 0, 0)) << "no device at all";
  EXPECT_EQ(SnxISP_GetErrorCode(), 8);

  ScriptedDevice& device = attachDevice(9);
  // Clears the 8 recorded by the call without a device, so the refused send has to record it
  // again.
  isp::SNX_SetError(0);
  device.rejectSend();
  EXPECT_FALSE(isp::EnterIspMode(0, 0, 3));
  EXPECT_EQ(SnxISP_GetErrorCode(), 8);
}

// ---- What an 8-byte request leaves in a 65-byte report ---------------------------

TEST_F(Channel8Test, LongReportsCarryWhatTheReportBufferHeldAfterTheRequest) {
  ScriptedDevice& device = attachDevice(65);
  isp::Payload64 packet;
  packet.fill(0xEE);
  // Fills the report buffer with 0xEE, so that leftovers can be recognised in the next report.
  ASSERT_TRUE(channel.SendPacket64(packet));
  // Overwrites only the first eight payload bytes; the other 56 go out unchanged.
  ASSERT_EQ(channel.ReturnUserMode(), 5);
  std::vector<uint8_t> expected = {0x07, 0xAA, 0x55, 0x00, 0, 0, 0, 0};
  expected.resize(64, 0xEE);
  EXPECT_EQ(device.sentPayloads().back(), expected);

  // A fetched answer overwrites the buffer, and its tail goes out next.
  device.queueAnswer(
      fakehid::answerPayload({0x01, 0xAA, 0x55, 0x00}, std::vector<uint8_t>(60, 0x5A), 64));
  std::array<uint8_t, 4> version{};
  ASSERT_EQ(channel.GetFirmwareVersion(version), 5);
  ASSERT_EQ(channel.ReturnUserMode(), 5);
  // Cuts the expected payload back to the eight request bytes, so that resize fills the rest with
  // 0x5A instead of keeping the 0xEE.
  expected.assign({0x07, 0xAA, 0x55, 0x00, 0, 0, 0, 0});
  expected.resize(64, 0x5A);
  EXPECT_EQ(device.sentPayloads().back(), expected);
}

}  // namespace

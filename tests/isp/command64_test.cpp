// The 64-byte commands: the bytes each one sets in the persistent request
// buffer, its waits and its results, and what the buffer carries over.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "isp/command_channel.h"
#include "isp/isp_context.h"
#include "tests/isp/command_scenarios.h"
#include "tests/isp/engine_fixture.h"

namespace {

using fakehid::Answer;
using fakehid::EngineTest;
using fakehid::ScriptedDevice;
using isp::CommandChannel;
using isp::Payload64;
using Event = ScriptedDevice::Event;

// Runs the 64-byte commands against a scripted device and checks the bytes sent, the waits and the
// results. The request buffer lives in the command channel and outlasts a command: a command
// writes some of its bytes, and the others go out as they were left. The table test fills the
// buffer with a marker to see which bytes a command writes, while Channel64Test starts from zeros
// and follows leftovers through a sequence. Sending and fetching happen inside one call, so the
// device must be attached and its answer scripted beforehand.
constexpr uint8_t kOldByte = 0x77;  // what the request buffer held before

struct Command64 {
  const char* name;
  std::function<int(CommandChannel&)> run;
  std::map<int, uint8_t> setBytes;  // every byte the command writes; the rest stay kOldByte
  // Kept as a list because totalWait converts each wait to its duration separately before adding
  // them up.
  std::vector<int> waitsBeforeSendMs;
  int waitAfterSendMs;  // -1 when no answer is fetched
  bool checksStatus;
};

// Bytes 0 to 3 are the command number, AA, 55 and 00, and numbers follow with their low byte
// first: 0xB00A becomes 0A, B0. The zeros listed are really written and differ from bytes left
// alone. EraseCodeOption64, for example, clears bytes 6 to 9 but does not touch 4 and 5.
const Command64 kCommands[] = {
    {"GetFirmwareVersion64",
     [](CommandChannel& c) {
       std::array<uint8_t, 4> first{}, second{};
       return c.GetFirmwareVersion64(first, second);
     },
     {{0, 0x01}, {1, 0xAA}, {2, 0x55}, {3, 0x00}},
     {},
     10,
     false},
    {"EraseCodeOption64",
     [](CommandChannel& c) { return c.EraseCodeOption64(); },
     {{0, 0x02}, {1, 0xAA}, {2, 0x55}, {3, 0x00}, {6, 0}, {7, 0}, {8, 0}, {9, 0}},
     {10, 10},
     -1,
     false},
    {"ProgramCodeOption64",
     [](CommandChannel& c) {
       return c.ProgramCodeOption64({1, 2, 3, 4});
     },
     {{0, 0x03},
      {1, 0xAA},
      {2, 0x55},
      {3, 0x00},
      {4, 1},
      {5, 2},
      {6, 3},
      {7, 4},
      {8, 0},
      {9, 0},
      {10, 0},
      {11, 0},
      {12, 0}},
     {10, 10},
     -1,
     false},
    {"EraseChip64",
     [](CommandChannel& c) { return c.EraseChip64(0xB00A, 0x21); },
     {{0, 0x04},
      {1, 0xAA},
      {2, 0x55},
      {3, 0x00},
      {4, 0x0A},
      {5, 0xB0},
      {6, 0},
      {7, 0},
      {8, 0x21},
      {9, 0}},
     {10},
     -1,
     false},
    {"EnableProgram64",
     [](CommandChannel& c) { return c.EnableProgram64(0x04030201, 0x0605); },
     {{0, 0x05}, {1, 0xAA}, {2, 0x55}, {3, 0x00}, {4, 1}, {5, 2}, {6, 3}, {7, 4}, {8, 5}, {9, 6}},
     {},
     10,
     true},
};

// Begins with 64 marker bytes and overlays the command's own, so a byte that is written by mistake
// shows up just like one that is missing.
std::vector<uint8_t> expectedRequest(const Command64& command) {
  std::vector<uint8_t> request(64, kOldByte);
  for (const auto& [index, value] : command.setBytes) request[index] = value;
  return request;
}

platform::Nanoseconds totalWait(const std::vector<int>& waits) {
  platform::Nanoseconds total{0};
  for (const int ms : waits) total += fakehid::ispWaitDuration(ms);
  return total;
}

// GoogleTest finds this by argument-dependent lookup and prints the name; otherwise it would dump
// the raw bytes of the struct.
void PrintTo(const Command64& command, std::ostream* os) {
  *os << command.name;
}

// EngineTest already brings the GoogleTest base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class Command64Test : public EngineTest, public ::testing::WithParamInterface<Command64> {};

TEST_P(Command64Test, WritesOnlyItsBytesWaitsAndGivesEveryResult) {
  const Command64& command = GetParam();
  // One byte for the report ID and 64 for the payload.
  ScriptedDevice& device = attachDevice(65);
  CommandChannel& channel = isp::ispContext().channel;
  const bool fetches = command.waitAfterSendMs >= 0;
  const std::vector<uint8_t> request = expectedRequest(command);

  for (const Answer answer : fakehid::answersFor(fetches)) {
    SCOPED_TRACE(fakehid::answerName(answer));
    device.clear();
    // Refilled for each answer, because the previous run has already left the right values in the
    // buffer and would hide a byte that is no longer written.
    channel.request64.fill(kOldByte);
    // The scripted answer starts with the first four bytes of the request, the echo by which the
    // command recognises its answer.
    fakehid::scriptAnswer(device, answer, {request[0], request[1], request[2], request[3]}, 64);
    // Taken right before the command runs, so the time up to the send event consists of the
    // command's own waits.
    const platform::Nanoseconds start = elapsed();

    EXPECT_EQ(command.run(channel), fakehid::expectedResult(answer, command.checksStatus));

    const std::vector<Event> log = device.log();
    ASSERT_FALSE(log.empty());
    ASSERT_EQ(log[0].kind, ScriptedDevice::Kind::Set);
    EXPECT_EQ(log[0].report.size(), 65u);
    // The logged report is 65 bytes long with its ID, while sentPayloads gives the 64 bytes after
    // it.
    EXPECT_EQ(device.sentPayloads()[0], request);
    fakehid::expectWaited(start, log[0].at, totalWait(command.waitsBeforeSendMs));
    // A refused send is still logged, so it counts as one event; the second event is the fetch.
    const std::size_t expectedEvents = answer == Answer::SendRefused || !fetches ? 1 : 2;
    ASSERT_EQ(log.size(), expectedEvents);
    if (expectedEvents == 2) fakehid::expectIspWait(log[0].at, log[1].at, command.waitAfterSendMs);
  }
}

// GoogleTest puts this name into the test name, so it has to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(AllCommands, Command64Test, ::testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.name); });

class Channel64Test : public EngineTest {
 protected:
  void SetUp() override {
    // The base class prepares the engine first; the device is attached to that prepared state.
    EngineTest::SetUp();
    device = &attachDevice(65);
  }

  std::vector<uint8_t> lastSent() const {
    const auto sent = device->sentPayloads();
    // Without a send this gives an empty vector, so a comparison fails cleanly instead of calling
    // back() on an empty container.
    return sent.empty() ? std::vector<uint8_t>{} : sent.back();
  }

  // Bound when the fixture is constructed, before SetUp runs, so the context must keep the same
  // channel object throughout the test.
  CommandChannel& channel = isp::ispContext().channel;
  ScriptedDevice* device = nullptr;
};

TEST_F(Channel64Test, FirmwareVersion64IsBytes8To15WithoutStatus) {
  // Bytes 4 to 7 are zero and the command still succeeds, which shows that it asks for no status.
  // Bytes 8 to 11 go to the first array and 12 to 15 to the second.
  std::vector<uint8_t> answer = {0x01, 0xAA, 0x55, 0x00, 0x00, 0x00, 0x00, 0x00,
                                 0x20, 0x01, 0x00, 0x03, 0xA0, 0xB1, 0xC2, 0xD3};
  answer.resize(64, 0);
  device->queueAnswer(answer);
  std::array<uint8_t, 4> first{}, second{};
  EXPECT_EQ(channel.GetFirmwareVersion64(first, second), 5);
  EXPECT_EQ(first, (std::array<uint8_t, 4>{0x20, 0x01, 0x00, 0x03}));
  EXPECT_EQ(second, (std::array<uint8_t, 4>{0xA0, 0xB1, 0xC2, 0xD3}));
}

TEST_F(Channel64Test, PacketsGoOutAsTheyAreAndLeaveTheRequestBufferAlone) {
  Payload64 packet;
  // Gives 64 different values from C0 to FF, so a shifted or swapped byte is noticed, and the
  // packet does not begin like a command.
  for (std::size_t i = 0; i < packet.size(); ++i) packet[i] = static_cast<uint8_t>(0xC0 ^ i);
  // A copy, to be compared with the buffer after the send.
  const Payload64 requestBefore = channel.request64;
  EXPECT_TRUE(channel.SendPacket64(packet));
  EXPECT_EQ(lastSent(), std::vector<uint8_t>(packet.begin(), packet.end()));
  EXPECT_EQ(channel.request64, requestBefore);

  device->rejectSend();
  EXPECT_FALSE(channel.SendPacket64(packet));
}

TEST_F(Channel64Test, FetchAnswer64TakesAnyAnswerWhole) {
  std::vector<uint8_t> bytes(64);
  // The values run from 0 to 189 without wrapping and do not start with a command echo, so the
  // fetch cannot be checking for one.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 3);
  device->queueAnswer(bytes);
  Payload64 answer{};
  EXPECT_TRUE(channel.FetchAnswer64(answer));
  EXPECT_EQ(std::vector<uint8_t>(answer.begin(), answer.end()), bytes);
  EXPECT_TRUE(device->sentPayloads().empty());

  device->queueNoAnswer();
  EXPECT_FALSE(channel.FetchAnswer64(answer));
}

// The request buffer starts zeroed and keeps what earlier commands wrote in
// the bytes a later command does not set; packets and 8-byte commands do not
// touch it.
TEST_F(Channel64Test, RequestBufferCarriesLeftOverBytesBetweenCommands) {
  auto request = [](std::initializer_list<uint8_t> head) {
    std::vector<uint8_t> bytes(head);
    bytes.resize(64, 0);
    return bytes;
  };
  std::array<uint8_t, 4> first{}, second{};
  device->queueAnswer(request({0x01, 0xAA, 0x55, 0x00}));
  channel.GetFirmwareVersion64(first, second);
  EXPECT_EQ(lastSent(), request({0x01, 0xAA, 0x55, 0x00}));

  channel.ProgramCodeOption64({0x11, 0x22, 0x33, 0x44});
  EXPECT_EQ(lastSent(), request({0x03, 0xAA, 0x55, 0x00, 0x11, 0x22, 0x33, 0x44}));

  channel.EraseCodeOption64();
  // 0x11 and 0x22 are left from the code option in bytes 4 and 5; 0x33 and 0x44 are gone because
  // this command clears bytes 6 to 9.
  EXPECT_EQ(lastSent(), request({0x02, 0xAA, 0x55, 0x00, 0x11, 0x22}));

  device->queueAnswer(request({0x05, 0xAA, 0x55, 0x00, 0xFA, 0xFA, 0xFA, 0xFA}));
  channel.EnableProgram64(0x0A0B0C0D, 0x0E0F);
  Payload64 packet;
  packet.fill(0xEE);
  channel.SendPacket64(packet);
  channel.ReturnUserMode();

  device->queueAnswer(request({0x01, 0xAA, 0x55, 0x00}));
  channel.GetFirmwareVersion64(first, second);
  // Bytes 4 to 9 are the two numbers given to EnableProgram64, low byte first. Neither the 0xEE of
  // the packet nor the request of ReturnUserMode appears, so both bypass this buffer.
  EXPECT_EQ(lastSent(), request({0x01, 0xAA, 0x55, 0x00, 0x0D, 0x0C, 0x0B, 0x0A, 0x0F, 0x0E}));

  // Writes all of bytes 4 to 9, so nothing of the earlier numbers remains.
  channel.EraseChip64(0x0102, 3);
  EXPECT_EQ(lastSent(), request({0x04, 0xAA, 0x55, 0x00, 0x02, 0x01, 0, 0, 3, 0}));
}

TEST_F(EngineTest, SixtyFourByteRequestIsCutToA9ByteReport) {
  // The report has room for its ID and eight payload bytes. The 3, which belongs in byte 8 of the
  // request, is cut off, and the command still answers 5.
  ScriptedDevice& device = attachDevice(9);
  CommandChannel& channel = isp::ispContext().channel;
  EXPECT_EQ(channel.EraseChip64(0x0102, 3), 5);
  EXPECT_EQ(device.log().back().report,
            (std::vector<uint8_t>{0x00, 0x04, 0xAA, 0x55, 0x00, 0x02, 0x01, 0x00, 0x00}));
}

}  // namespace

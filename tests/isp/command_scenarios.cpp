/*
 * Turns one Answer value into both sides of a command test: what the scripted device does and what
 * the command must return. A test takes the answers that apply from answersFor, scripts each with
 * scriptAnswer before it runs the command, and compares the outcome with expectedResult. The
 * mapping rests on the enumerator order, so the enum and these switches must change together. The
 * wait helpers compare two clock readings with the expected span.
 */
#include "tests/isp/command_scenarios.h"

namespace fakehid {

std::string answerName(Answer answer) {
  switch (answer) {
    case Answer::SendRefused:
      return "send refused";
    case Answer::None:
      return "no answer";
    case Answer::WrongEcho0:
      return "echo byte 0 wrong";
    case Answer::WrongEcho1:
      return "echo byte 1 wrong";
    case Answer::WrongEcho2:
      return "echo byte 2 wrong";
    case Answer::WrongEcho3:
      return "echo byte 3 wrong";
    case Answer::BadStatus:
      return "bad status";
    case Answer::Good:
      return "good";
  }
  return "?";
}

std::vector<Answer> answersFor(bool fetches) {
  if (!fetches) return {Answer::SendRefused, Answer::Good};
  return {Answer::SendRefused, Answer::None,       Answer::WrongEcho0, Answer::WrongEcho1,
          Answer::WrongEcho2,  Answer::WrongEcho3, Answer::BadStatus,  Answer::Good};
}

std::vector<uint8_t> answerPayload(const std::array<uint8_t, 4>& header,
                                   const std::vector<uint8_t>& tail, std::size_t size) {
  std::vector<uint8_t> payload(header.begin(), header.end());
  payload.insert(payload.end(), tail.begin(), tail.end());
  // The resize sets the final length either way: a header and a 4-byte status fill 8 bytes
  // exactly, 64 bytes get 56 zeros, and a longer tail would be cut.
  payload.resize(size, 0);
  return payload;
}

void scriptAnswer(ScriptedDevice& device, Answer answer, const std::array<uint8_t, 4>& header,
                  std::size_t payloadSize, int sendsBefore) {
  std::array<uint8_t, 4> echo = header;
  std::vector<uint8_t> status = {0xFA, 0xFA, 0xFA, 0xFA};
  switch (answer) {
    case Answer::SendRefused:
      device.rejectSend(sendsBefore);
      // A refused send leaves through here without queueing an answer, so nothing stays in the
      // queue for a later exchange.
      return;
    case Answer::None:
      device.queueNoAnswer();
      return;
    case Answer::WrongEcho0:
    case Answer::WrongEcho1:
    case Answer::WrongEcho2:
    case Answer::WrongEcho3:
      // The distance from WrongEcho0 is the byte index, so the four enumerators must stay adjacent
      // and in order: WrongEcho2 gives 2. Flipping one bit makes the byte differ whatever the
      // header holds.
      echo[static_cast<int>(answer) - static_cast<int>(Answer::WrongEcho0)] ^= 0x01;
      break;
    case Answer::BadStatus:
      status[1] = 0xFB;
      break;
    case Answer::Good:
      break;
  }
  device.queueAnswer(answerPayload(echo, status, payloadSize));
}

int expectedResult(Answer answer, bool checksStatus) {
  switch (answer) {
    case Answer::SendRefused:
      return 0;
    case Answer::None:
      return 1;
    case Answer::BadStatus:
      // A command that does not check the status accepts FA FB FA FA like a good answer, hence 5.
      return checksStatus ? 4 : 5;
    case Answer::Good:
      return 5;
    default:
      return 2;
  }
}

platform::Nanoseconds ispWaitDuration(int ms) {
  // The doubling starts at 5 itself: 4 gives 4 ms, 5 gives 10 ms.
  return platform::milliseconds(ms >= 5 ? 2 * ms : ms);
}

void expectWaited(platform::Nanoseconds from, platform::Nanoseconds to,
                  platform::Nanoseconds expected) {
  const platform::Nanoseconds waited = to - from;
  EXPECT_GE(waited, expected) << "the wait ended early";
  EXPECT_LT(waited, expected + platform::milliseconds(1))
      << "waited " << waited.count() << " ns instead of " << expected.count() << " ns";
}

}  // namespace fakehid

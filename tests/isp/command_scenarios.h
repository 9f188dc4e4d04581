// What a device can do to one command exchange, and the command result each
// of those answers must give. Shared by the 8-byte and 64-byte command tests.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock/clock.h"
#include "tests/isp/scripted_device.h"

namespace fakehid {

enum class Answer {
  SendRefused,  // the request cannot be sent
  None,         // nothing can be fetched
  WrongEcho0,   // the echo differs in byte 0 (likewise 1 to 3)
  WrongEcho1,
  WrongEcho2,
  WrongEcho3,
  BadStatus,  // right echo, status FA FB FA FA
  Good,       // right echo, status FA FA FA FA
};

std::string answerName(Answer answer);

// Every answer for a command that fetches one; only the first and last for a
// command that sends without fetching.
std::vector<Answer> answersFor(bool fetches);

// Scripts `device` so that the exchange of a request beginning with `header`
// meets `answer`; the answer is `payloadSize` bytes long. The exchange is the
// one after `sendsBefore` more sends, each of them answered from the queue.
void scriptAnswer(ScriptedDevice& device, Answer answer, const std::array<uint8_t, 4>& header,
                  std::size_t payloadSize, int sendsBefore = 0);

// The command result `answer` gives.
int expectedResult(Answer answer, bool checksStatus);

// An answer payload: `header`, then `tail` from byte 4, zero-padded to `size`.
std::vector<uint8_t> answerPayload(const std::array<uint8_t, 4>& header,
                                   const std::vector<uint8_t>& tail, std::size_t size);

// How much virtual time IspWait(`ms`) takes: about twice `ms` from 5 ms on.
platform::Nanoseconds ispWaitDuration(int ms);

// Checks that `to - from` is `expected`, or at most a millisecond more.
void expectWaited(platform::Nanoseconds from, platform::Nanoseconds to,
                  platform::Nanoseconds expected);

// Checks that between `from` and `to` lies one IspWait(`ms`).
inline void expectIspWait(platform::Nanoseconds from, platform::Nanoseconds to, int ms) {
  expectWaited(from, to, ispWaitDuration(ms));
}

}  // namespace fakehid

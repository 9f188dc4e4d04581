// A device for tests that speaks feature reports only: it records every report
// it is sent and answers each fetch with the next scripted answer. Thread-safe,
// so a test may script it while an engine worker talks to it.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "platform/clock/clock.h"

namespace fakehid {

class ScriptedDevice {
 public:
  enum class Kind { Set, Get };

  // One feature request as the device saw it: the whole report (byte 0 is the
  // report ID) and the process clock's time at the request.
  struct Event {
    Kind kind;
    std::vector<uint8_t> report;
    platform::Nanoseconds at;
  };

  // The next fetch returns `reportId` followed by `payload`, zero-padded or
  // cut to the report length the engine asks for.
  void queueAnswer(std::vector<uint8_t> payload, uint8_t reportId = 0);
  // The next fetch fails, as a device that has nothing to say.
  void queueNoAnswer();
  // The send after `sendsBefore` more accepted or refused ones is refused;
  // 0 is the next send.
  void rejectSend(int sendsBefore = 0);

  // Forgets the log and everything scripted.
  void clear();

  std::vector<Event> log() const;
  // Payloads (report ID byte dropped) of the accepted and refused sends, in order.
  std::vector<std::vector<uint8_t>> sentPayloads() const;
  int fetchCount() const;
  std::size_t pendingAnswers() const;

  // Called by the backend's handles.
  bool onSetFeature(std::span<const uint8_t> report);
  bool onGetFeature(std::span<uint8_t> report);

 private:
  mutable std::mutex mutex_;
  std::deque<std::optional<std::vector<uint8_t>>> answers_;  // whole reports; nullopt: fails
  int sendsSeen_ = 0;
  std::set<int> sendsToReject_;  // numbers of the sends to refuse, counted from 0
  std::vector<Event> log_;
};

}  // namespace fakehid

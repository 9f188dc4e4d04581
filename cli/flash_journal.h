// flash's rows in the results journal: one per keyboard the run reached,
// passed or failed; none for a run that stopped before any keyboard.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "app/journal/journal.h"
#include "platform/clock/clock.h"

namespace cli {

// When each keyboard of a run started and ended, as the polls saw it. The
// engine's count of ended keyboards grows as each one ends, and the next
// starts then: a keyboard's start is the previous one's end.
class KeyboardTimes {
 public:
  void start();
  // On each poll and at the end, with the engine's count of ended keyboards.
  void notice(int32_t endedKeyboards);

  struct Span {
    std::string startedAt;  // UTC text
    std::string endedAt;
    int64_t durationMs = 0;  // on the run's clock (the virtual one in a simulation)
  };
  // Keyboard `index`'s span; one that has not ended yet runs until now.
  Span span(std::size_t index) const;

 private:
  struct Stamp {
    std::string utc;
    platform::Nanoseconds clock{};
  };
  static Stamp now();

  mutable std::mutex lock_;  // a second Ctrl-C reads them on another thread
  Stamp start_;
  std::vector<Stamp> ends_;
};

// How one keyboard's update ended.
struct KeyboardVerdict {
  std::string devicePath;
  bool passed = false;
  uint16_t errorCode = 0;  // the engine's; 0 for one stopped by Ctrl-C
  std::string errorText;
};

// What the rows of one flash share.
struct FlashFacts {
  std::string chip;
  std::string imagePath;
  std::string checksumText;
};

// A row for each keyboard, in order, each with a run id of its own.
std::vector<app::JournalRow> journalRows(const FlashFacts& facts,
                                         const std::vector<KeyboardVerdict>& keyboards,
                                         const KeyboardTimes& times);

}  // namespace cli

// flash's rows in the results journal: one per keyboard the run reached,
// passed or failed; none for a run that stopped before any keyboard.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/journal/journal.h"
#include "cli/flash_report.h"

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
    std::chrono::nanoseconds clock{};
  };
  static Stamp now();

  mutable std::mutex lock_;  // a second stopping signal reads them on another thread
  Stamp start_;
  std::vector<Stamp> ends_;
};

// How one keyboard's update ended.
struct KeyboardVerdict {
  std::string devicePath;
  bool passed = false;
  uint16_t errorCode = 0;  // the engine's; 0 for one stopped by a signal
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

// The journal of one flash: opened before any keyboard is touched, then the
// run's rows, written once, by the end of the run or by a second stopping
// signal, whichever comes first.
class FlashJournal {
 public:
  // nullptr and `error` when the journal at `path` cannot be opened. The
  // image is kept by its whole path: the journal outlives the current folder.
  static std::unique_ptr<FlashJournal> open(const std::string& path, const std::string& chip,
                                            const std::string& image, std::string& error);

  const std::string& path() const { return journal_->path(); }

  // The engine is asked to start; the first keyboard's time begins.
  void runStarts() { times_.start(); }
  // The engine runs: from now on the run reaches keyboards.
  void runStarted(const std::string& checksumText);
  // On each poll: the engine's count of keyboards that ended.
  void notice(int32_t endedKeyboards) { times_.notice(endedKeyboards); }

  // A row for each device of a run that started (one a second signal
  // stopped is marked interrupted). "" or why a row could not be written
  // (said on standard error too); `rows` counts those written.
  std::string recordRun(const std::vector<DeviceOutcome>& devices, int& rows);

 private:
  FlashJournal(std::unique_ptr<app::Journal> journal, FlashFacts facts)
      : journal_(std::move(journal)), facts_(std::move(facts)) {}
  std::string record(const std::vector<KeyboardVerdict>& keyboards, int& rows);

  std::unique_ptr<app::Journal> journal_;
  FlashFacts facts_;
  KeyboardTimes times_;
  std::atomic<bool> started_{false};
  std::atomic<bool> recorded_{false};
};

}  // namespace cli

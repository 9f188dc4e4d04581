#include "cli/flash_journal.h"

#include <chrono>

namespace cli {

KeyboardTimes::Stamp KeyboardTimes::now() {
  return {app::utcNowText(), platform::clock().now()};
}

void KeyboardTimes::start() {
  std::lock_guard lock(lock_);
  start_ = now();
  ends_.clear();
}

void KeyboardTimes::notice(int32_t endedKeyboards) {
  std::lock_guard lock(lock_);
  while (static_cast<int32_t>(ends_.size()) < endedKeyboards) ends_.push_back(now());
}

KeyboardTimes::Span KeyboardTimes::span(std::size_t index) const {
  std::lock_guard lock(lock_);
  const Stamp& begin = index > 0 && index <= ends_.size() ? ends_[index - 1] : start_;
  const Stamp end = index < ends_.size() ? ends_[index] : now();
  const auto duration =
      std::chrono::duration_cast<std::chrono::milliseconds>(end.clock - begin.clock).count();
  return {begin.utc, end.utc, duration};
}

std::vector<app::JournalRow> journalRows(const FlashFacts& facts,
                                         const std::vector<KeyboardVerdict>& keyboards,
                                         const KeyboardTimes& times) {
  std::vector<app::JournalRow> rows;
  for (std::size_t i = 0; i < keyboards.size(); ++i) {
    const KeyboardVerdict& keyboard = keyboards[i];
    const KeyboardTimes::Span span = times.span(i);
    app::JournalRow row;
    row.runId = app::newRunId();
    row.startedAt = span.startedAt;
    row.endedAt = span.endedAt;
    row.program = "tavrel-isp";
    row.chip = facts.chip;
    row.imagePath = facts.imagePath;
    row.checksumText = facts.checksumText;
    row.devicePath = keyboard.devicePath;
    row.verdict = keyboard.passed ? "PASS" : "FAIL";
    row.errorCode = keyboard.errorCode;
    row.errorText = keyboard.errorText;
    row.durationMs = span.durationMs;
    row.toolVersion = TAVREL_ISP_VERSION;
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace cli

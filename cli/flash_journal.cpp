/*
 * Turns the outcome of a flash into journal rows. While the run polls, KeyboardTimes collects a
 * stamp for each ended keyboard; at the end recordRun reduces the devices to verdicts, journalRows
 * joins these by index with their time spans and the shared facts, and record writes the rows. The
 * calls must come in the order open, runStarts, runStarted, notice, recordRun: until runStarted
 * has been called, nothing is written.
 */
#include "cli/flash_journal.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/run_clock/run_clock.h"
#include "app/system_io/system_io.h"

namespace cli {
namespace {

std::vector<KeyboardVerdict> verdictsOf(const std::vector<DeviceOutcome>& devices) {
  std::vector<KeyboardVerdict> verdicts;
  for (const DeviceOutcome& device : devices)
    verdicts.push_back({device.path, device.passed(), device.errorCode, device.message});
  return verdicts;
}

// The error_code overload keeps a path that cannot be made absolute from throwing; such a path is
// kept as it was given.
std::string wholePath(const std::string& path) {
  std::error_code noPath;
  const std::filesystem::path whole = std::filesystem::absolute(app::pathFromUtf8(path), noPath);
  return noPath ? path : app::utf8FromPath(whole.lexically_normal());
}

}  // namespace

KeyboardTimes::Stamp KeyboardTimes::now() {
  return {app::utcNowText(), app::runClockNow()};
}

void KeyboardTimes::start() {
  std::lock_guard lock(lock_);
  start_ = now();
  ends_.clear();
}

// Adds one stamp for each keyboard not yet stamped, so a repeated count adds nothing. When the
// count jumps from 1 to 3 between two polls, the second and third get nearly the same end, and the
// third a duration near 0.
void KeyboardTimes::notice(int32_t endedKeyboards) {
  std::lock_guard lock(lock_);
  while (static_cast<int32_t>(ends_.size()) < endedKeyboards) ends_.push_back(now());
}

KeyboardTimes::Span KeyboardTimes::span(std::size_t index) const {
  std::lock_guard lock(lock_);
  // With two ends, index 0 begins at start_, index 1 at ends_[0] and index 2 at ends_[1]; an index
  // past that falls back to start_. The reference points into ends_, so it holds only under the
  // lock.
  const Stamp& begin = index > 0 && index <= ends_.size() ? ends_[index - 1] : start_;
  const Stamp end = index < ends_.size() ? ends_[index] : now();
  // The duration comes from the run's clock, not from the two UTC texts, and is cut down to whole
  // milliseconds.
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

std::unique_ptr<FlashJournal> FlashJournal::open(const std::string& path, const std::string& chip,
                                                 const std::string& image, std::string& error) {
  auto journal = app::Journal::open(path, error);
  if (!journal) return nullptr;
  return std::unique_ptr<FlashJournal>(
      new FlashJournal(std::move(journal), {chip, wholePath(image), ""}));
}

void FlashJournal::runStarted(const std::string& checksumText) {
  facts_.checksumText = checksumText;
  started_ = true;  // after the facts: the signals' thread reads them once it sees this
}

std::string FlashJournal::record(const std::vector<KeyboardVerdict>& keyboards, int& rows) {
  // started_ is tested first, so a call before the run started does not use up the one write. The
  // exchange then lets a single thread through; the other gets "" and its `rows` unchanged.
  if (!started_ || recorded_.exchange(true)) return "";
  std::string error;
  for (const app::JournalRow& row : journalRows(facts_, keyboards, times_)) {
    // The first row that fails ends the writing: if the second of three fails, `rows` has grown by
    // 1 and the third is not tried. recorded_ stays set, so a later call does not try again.
    if (!journal_->record(row, std::nullopt, error)) {
      error += "; the keyboard's result is not journalled";
      std::fprintf(stderr, "tavrel-isp flash: %s\n", error.c_str());
      return error;
    }
    ++rows;
  }
  return "";
}

std::string FlashJournal::recordRun(const std::vector<DeviceOutcome>& devices, int& rows) {
  return record(verdictsOf(devices), rows);
}

}  // namespace cli

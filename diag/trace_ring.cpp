/*
 * Keeps trace lines in a vector sized once and reused as a ring. Appending and clearing change the
 * positions and counters under lock_, copy out the refresh callback and call it after unlocking.
 * Readers take the same lock, map a row to a slot and build the cell texts from it. Between two
 * reads writers may shift the rows.
 */
#include "diag/trace_ring.h"

#include <chrono>

#include "diag/text_format.h"
#include "diag/trace_texts.h"
#include "platform/clock/clock.h"
#include "platform/profile/unicode_text.h"

namespace diag {

uint32_t traceTickCount() {
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(platform::clock().now());
  return static_cast<uint32_t>(now.count());
}

TraceRing::TraceRing() : entries_(kCapacity), startTime_(traceTickCount()) {}

void TraceRing::appendMessage(uint8_t kind, std::string text) {
  LineTexts line{std::move(text), {}};
  appendLines(kind, {&line, 1});
}

void TraceRing::appendDump(uint8_t kind, const uint8_t* bytes, uint8_t length) {
  if (length == 0) return;
  std::vector<LineTexts> lines = dumpLines(kind, {bytes, length});
  appendLines(kind, lines);
}

void TraceRing::appendLines(uint8_t kind, std::span<LineTexts> lines) {
  // The callback runs after the lock is released, so it may read the ring without deadlock; the
  // shared pointer keeps it alive if another thread replaces it meanwhile.
  std::shared_ptr<const std::function<void()>> refresh;
  {
    std::lock_guard guard(lock_);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      TraceEntry& entry = entries_[static_cast<std::size_t>(writePosition_)];
      entry.firstLine = i == 0 ? 1 : 0;
      // Continuation lines use up numbers too: a dump of three lines starting at 7 takes 7 to 9,
      // shows only 7, and the next message shows 10.
      entry.sequence = static_cast<int32_t>(nextSequence_++);
      entry.kind = kind;
      entry.timeStamp = traceTickCount();
      // Swapped, so that the replaced texts are freed after the lock is released.
      entry.data.swap(lines[i].data);
      entry.description.swap(lines[i].description);
      if (shownCount_ < kCapacity) ++shownCount_;
      // After slot 9999 comes slot 0; in a full ring this is the oldest line, which the next
      // append overwrites.
      writePosition_ = (writePosition_ + 1) % kCapacity;
    }
    refresh = refreshRequest_;
  }
  if (refresh) (*refresh)();
}

void TraceRing::clear() {
  std::shared_ptr<const std::function<void()>> refresh;
  {
    std::lock_guard guard(lock_);
    writePosition_ = 0;
    // The old entries keep their texts, but no row reaches them until they are overwritten.
    shownCount_ = 0;
    nextSequence_ = 0;
    startTime_ = traceTickCount();
    refresh = refreshRequest_;
  }
  if (refresh) (*refresh)();
}

void TraceRing::setRefreshRequest(std::function<void()> request) {
  // An empty function becomes a null pointer, so writers need only test the pointer before
  // calling.
  auto shared =
      request ? std::make_shared<const std::function<void()>>(std::move(request)) : nullptr;
  std::lock_guard guard(lock_);
  refreshRequest_ = std::move(shared);
}

int32_t TraceRing::rowCount() const {
  std::lock_guard guard(lock_);
  return shownCount_;
}

// The caller holds lock_. Until the ring is full, rows and slots agree; after that the oldest line
// sits at writePosition_: with 3 there, row 0 is slot 3 and row 9999 is slot 2.
int32_t TraceRing::slotOfRow(int32_t row) const {
  return shownCount_ < kCapacity ? row : (row + writePosition_) % kCapacity;
}

TraceRowTexts TraceRing::rowTexts(int32_t row) const {
  TraceRowTexts texts;
  std::lock_guard guard(lock_);
  if (row < 0 || row >= shownCount_) return texts;
  for (std::size_t column = 0; column < kTraceColumnCount; ++column) {
    texts[column] = cellTextLocked(slotOfRow(row), static_cast<TraceColumn>(column));
  }
  return texts;
}

std::string TraceRing::cellText(int32_t row, TraceColumn column) const {
  std::lock_guard guard(lock_);
  if (row < 0 || row >= shownCount_) return {};
  return cellTextLocked(slotOfRow(row), column);
}

std::string TraceRing::cellTextLocked(int32_t slot, TraceColumn column) const {
  const TraceEntry& entry = entries_[static_cast<std::size_t>(slot)];
  // Before the ring fills, slot 0 holds the first line, which has none before it.
  const bool hasPrevious = slot > 0 || shownCount_ == kCapacity;
  switch (column) {
    case TraceColumn::Data:
      return std::string(platform::firstCharacters(entry.data, kTraceCellLimit));
    case TraceColumn::Description:
      return std::string(platform::firstCharacters(entry.description, kTraceCellLimit));
    case TraceColumn::Number:
      return entry.firstLine ? formatText("%d", entry.sequence) : std::string();
    case TraceColumn::Delta: {
      if (!entry.firstLine || !hasPrevious) return {};
      const TraceEntry& previous =
          entries_[static_cast<std::size_t>((slot + kCapacity - 1) % kCapacity)];
      // Unsigned subtraction stays right when the tick counter wraps: 5 after 4294967290 gives 11
      // ms.
      return deltaText(static_cast<int32_t>(entry.timeStamp - previous.timeStamp));
    }
    case TraceColumn::Timer:
      if (!entry.firstLine) return {};
      return timerText(static_cast<int32_t>(entry.timeStamp - startTime_));
  }
  return {};
}

}  // namespace diag

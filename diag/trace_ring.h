// The trace: a ring of the last 10000 lines, written from any thread under
// one lock and read by a viewer row by row. Writers only append and ask for a
// refresh through the callback a window layer installs.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "diag/trace_entry.h"
#include "diag/trace_texts.h"

namespace diag {

enum class TraceColumn { Number, Data, Description, Delta, Timer };
inline constexpr std::size_t kTraceColumnCount = 5;
inline constexpr std::array<std::string_view, kTraceColumnCount> kTraceColumnTitles = {
    "No.", "Data", "Description", "Delta", "Timer"};

// A viewer offers 260 characters for a cell: 259 and the end.
inline constexpr std::size_t kTraceCellLimit = 259;

using TraceRowTexts = std::array<std::string, kTraceColumnCount>;

class TraceRing {
 public:
  static constexpr int32_t kCapacity = 10000;

  TraceRing();
  TraceRing(const TraceRing&) = delete;
  TraceRing& operator=(const TraceRing&) = delete;

  // Appends one line; the text is stored as given and never formatted again.
  void appendMessage(uint8_t kind, std::string text);
  // Appends `length` bytes as one line per 16 bytes; 0 bytes write nothing.
  void appendDump(uint8_t kind, const uint8_t* bytes, uint8_t length);
  // Empties the trace; numbering and "Timer" start again from here.
  void clear();

  // Rows run from the oldest line (row 0) to the newest.
  int32_t rowCount() const;
  // The texts of one row as a viewer shows them, each cut to 259 characters;
  // empty texts for a row that does not exist.
  TraceRowTexts rowTexts(int32_t row) const;
  std::string cellText(int32_t row, TraceColumn column) const;

  // Called after every change, outside the lock; may be called on any thread.
  void setRefreshRequest(std::function<void()> request);

 private:
  // The first of `lines` starts a message, the others continue it.
  void appendLines(uint8_t kind, std::span<LineTexts> lines);
  int32_t slotOfRow(int32_t row) const;
  std::string cellTextLocked(int32_t slot, TraceColumn column) const;

  mutable std::mutex lock_;
  std::vector<TraceEntry> entries_;
  int32_t writePosition_ = 0;
  int32_t shownCount_ = 0;
  uint32_t nextSequence_ = 0;  // unsigned, so that it wraps without undefined behaviour
  uint32_t startTime_ = 0;
  std::shared_ptr<const std::function<void()>> refreshRequest_;
};

// The tick counter of the trace: milliseconds of the process clock, wrapping
// at 32 bits.
uint32_t traceTickCount();

}  // namespace diag

// The ring: numbering, wrapping, the cells of dumps, "Delta" and "Timer" on a
// virtual clock, clearing, refresh requests and writers on two threads.
#include "diag/trace_ring.h"

#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <thread>
#include <vector>

#include "diag/trace.h"
#include "platform/clock/clock.h"

namespace {

using diag::TraceColumn;
using diag::TraceRing;

// Puts a virtual clock under every ring made in a test, so time moves only through advanceMs() and
// the duration texts are exact. The clock is uninstalled in the destructor body, before the member
// itself is destroyed.
class TraceRingTest : public testing::Test {
 protected:
  TraceRingTest() { platform::installClock(&clock); }
  ~TraceRingTest() override { platform::installClock(nullptr); }

  void advanceMs(int64_t ms) { clock.advance(platform::milliseconds(ms)); }

  platform::VirtualClock clock;
};

// One line more than the capacity is appended. The oldest, number 0, drops out, and numbers go on
// counting instead of following the row: row 0 shows 1 and row 9999 shows 10000.
TEST_F(TraceRingTest, WrapsAfter10000LinesKeepingTheNewest) {
  TraceRing ring;
  for (int i = 0; i < TraceRing::kCapacity; ++i) ring.appendMessage(0, "line " + std::to_string(i));
  advanceMs(7);
  ring.appendMessage(0, "line 10000");

  ASSERT_EQ(ring.rowCount(), 10000);
  EXPECT_EQ(ring.cellText(0, TraceColumn::Number), "1");
  EXPECT_EQ(ring.cellText(0, TraceColumn::Data), "line 1");
  EXPECT_EQ(ring.cellText(9999, TraceColumn::Number), "10000");
  EXPECT_EQ(ring.cellText(9999, TraceColumn::Delta), "  7ms") << "measured from the line before";
  EXPECT_EQ(ring.cellText(0, TraceColumn::Delta), "") << "the newest line is later, not earlier";
  // A row past the end gives an empty text.
  EXPECT_EQ(ring.cellText(10000, TraceColumn::Data), "");
}

TEST_F(TraceRingTest, DumpContinuationLinesShowNoNumberDeltaOrTimer) {
  TraceRing ring;
  ring.appendMessage(0, "before");
  advanceMs(5);
  std::vector<uint8_t> bytes(40);
  std::iota(bytes.begin(), bytes.end(), uint8_t{0});
  // The length travels as a uint8_t, so the cast keeps the value up to 255 bytes; 40 fits.
  ring.appendDump(0, bytes.data(), static_cast<uint8_t>(bytes.size()));
  ring.appendDump(0, bytes.data(), 0);

  // The message takes one row and the 40 bytes take three, of 16, 16 and 8 bytes. The dump of
  // length 0 adds none.
  ASSERT_EQ(ring.rowCount(), 4);
  // The texts come in column order: 0 is the number, 1 the data, 3 the delta and 4 the timer.
  const diag::TraceRowTexts first = ring.rowTexts(1);
  EXPECT_EQ(first[0], "1");
  EXPECT_EQ(first[1], "00 01 02 03  04 05 06 07  08 09 0A 0B  0C 0D 0E 0F");
  EXPECT_EQ(first[3], "  5ms");
  EXPECT_EQ(first[4], "  5ms");
  for (const int row : {2, 3}) {
    const diag::TraceRowTexts next = ring.rowTexts(row);
    EXPECT_EQ(next[0], "");
    EXPECT_EQ(next[3], "");
    EXPECT_EQ(next[4], "");
  }
  EXPECT_EQ(ring.cellText(3, TraceColumn::Number), "");
  // The last row holds bytes 32 to 39, the characters from the space to the apostrophe.
  EXPECT_EQ(ring.cellText(3, TraceColumn::Description), " !\"#$%&'");
}

// Delta counts from the line before, Timer from the first line here: 1500 and 15000 ms add up to
// 16.5 seconds. A Delta of zero is left blank, while a Timer of zero is shown.
TEST_F(TraceRingTest, DeltaAndTimerFollowTheClock) {
  TraceRing ring;
  ring.appendMessage(0, "first");
  ring.appendMessage(0, "same tick");
  advanceMs(1500);
  ring.appendMessage(0, "later");
  advanceMs(15000);
  ring.appendMessage(0, "much later");

  EXPECT_EQ(ring.cellText(0, TraceColumn::Delta), "") << "the first row has no previous line";
  EXPECT_EQ(ring.cellText(0, TraceColumn::Timer), "  0ms");
  EXPECT_EQ(ring.cellText(1, TraceColumn::Delta), "");
  EXPECT_EQ(ring.cellText(2, TraceColumn::Delta), "1.5sc");
  EXPECT_EQ(ring.cellText(3, TraceColumn::Delta), " 15sc");
  EXPECT_EQ(ring.cellText(3, TraceColumn::Timer), "16.5sc");
}

// Clearing sets a new starting point for the timer. The new line comes 15 seconds after clear(),
// so it shows 15.0sc and not the 35 seconds since the first line.
TEST_F(TraceRingTest, ClearRestartsNumberingAndTimer) {
  TraceRing ring;
  ring.appendMessage(0, "old");
  advanceMs(20000);
  ring.clear();
  EXPECT_EQ(ring.rowCount(), 0);
  advanceMs(15000);
  ring.appendMessage(0, "new");
  EXPECT_EQ(ring.cellText(0, TraceColumn::Number), "0");
  EXPECT_EQ(ring.cellText(0, TraceColumn::Timer), "15.0sc");
}

TEST_F(TraceRingTest, CellsAreCutTo259Characters) {
  TraceRing ring;
  ring.appendMessage(0, std::string(300, 'x'));
  EXPECT_EQ(ring.cellText(0, TraceColumn::Data), std::string(259, 'x'));
}

TEST_F(TraceRingTest, RefreshIsRequestedOutsideTheLock) {
  TraceRing ring;
  std::vector<int32_t> rowsSeen;
  // Reading the ring from the request would dead-lock if it came under the lock.
  ring.setRefreshRequest([&] { rowsSeen.push_back(ring.rowCount()); });
  ring.appendMessage(0, "a");
  const uint8_t bytes[20] = {};
  ring.appendDump(1, bytes, sizeof bytes);
  ring.clear();
  ring.setRefreshRequest(nullptr);
  ring.appendMessage(0, "b");
  // The message gives one row, the 20-byte dump adds two with a single request, and clear() leaves
  // none. The last message comes after the callback was removed and adds no entry.
  EXPECT_EQ(rowsSeen, (std::vector<int32_t>{1, 3, 0}));
}

// The 6000 lines stay below the capacity of 10000, so nothing drops out. The set merges
// duplicates, so 6000 different texts mean no number was given twice.
TEST_F(TraceRingTest, TwoWritersEachGetTheirOwnNumbers) {
  TraceRing ring;
  const auto write = [&ring] {
    for (int i = 0; i < 3000; ++i) ring.appendMessage(0, "line");
  };
  std::thread other(write);
  write();
  other.join();
  ASSERT_EQ(ring.rowCount(), 6000);
  std::set<std::string> numbers;
  for (int32_t row = 0; row < ring.rowCount(); ++row) {
    numbers.insert(ring.cellText(row, TraceColumn::Number));
  }
  EXPECT_EQ(numbers.size(), 6000u);
}

TEST_F(TraceRingTest, ProcessTraceStoresFormattedTextAsIs) {
  // This ring belongs to the whole process, so it is emptied here and again at the end to keep the
  // lines of one test out of another.
  diag::ClearTrace();
  // The argument itself contains "%s". It must come through unchanged, which shows that the
  // finished text is not run through formatting a second time.
  diag::PrintDebugMessage(0, "path %s, %d%%", "C:\\fw\\100%s.hex", 7);
  const uint8_t report[3] = {0x05, 0x01, 0x02};
  diag::PrintDebugDump(3, report, sizeof report);
  TraceRing& trace = diag::processTrace();
  ASSERT_EQ(trace.rowCount(), 2);
  EXPECT_EQ(trace.cellText(0, TraceColumn::Data), "path C:\\fw\\100%s.hex, 7%");
  EXPECT_EQ(trace.cellText(1, TraceColumn::Description), "SET FEATURE");
  diag::ClearTrace();
}

}  // namespace

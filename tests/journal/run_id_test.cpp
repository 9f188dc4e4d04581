// Run ids and the journal's time stamps.
#include <gtest/gtest.h>

#include <set>

#include "app/journal/journal.h"
#include "journal_rows.h"

namespace journal_test {
namespace {

// The set drops duplicates, so 1000 entries after 1000 rounds mean that no id came twice.
TEST(RunId, Is32LowerCaseHexDigitsAndNeverRepeats) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    const std::string id = app::newRunId();
    ASSERT_TRUE(hasShape(id, kRunIdShape)) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 1000u);
}

TEST(UtcText, IsIso8601WithMilliseconds) {
  using std::chrono::milliseconds;
  using std::chrono::system_clock;
  // Each case checks the date and the milliseconds together: 951782400999 is 951782400 whole
  // seconds, midnight of a leap day, and 999 ms.
  const struct {
    int64_t sinceEpochMs;
    const char* text;
  } cases[] = {
      {0, "1970-01-01T00:00:00.000Z"},
      {1797379323456, "2026-12-16T00:02:03.456Z"},
      {951782400999, "2000-02-29T00:00:00.999Z"},
      {-1, "1969-12-31T23:59:59.999Z"},  // before the epoch: milliseconds still count up
  };
  for (const auto& c : cases) {
    EXPECT_EQ(app::utcText(system_clock::time_point(milliseconds(c.sinceEpochMs))), c.text);
  }
  // The current time has no fixed text to compare with, so only its shape is checked.
  EXPECT_TRUE(hasShape(app::utcNowText(), kTimeStampShape)) << app::utcNowText();
}

}  // namespace
}  // namespace journal_test

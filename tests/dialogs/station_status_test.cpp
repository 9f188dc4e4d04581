// The station's status line is drawn from two threads: the run's notices and
// the shop-floor outbox's count, which the window thread takes.
#include "station/station_status.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/dialogs/recording_view.h"

namespace dialogtest {
namespace {

const char* const kNotice = "Scan the next unit's barcode.";

// A count that arrives while a notice is being drawn: the draw composed
// before it must not land last and hide the rows that wait.
TEST(StationStatus, ACountThatChangesDuringADrawIsShownAfterIt) {
  RecordingView view;
  station::StationStatus status(view);
  bool countArrived = false;
  std::vector<std::string> drawn;
  view.watchStatusLine([&](const std::string& text) {
    drawn.push_back(text);
    if (!std::exchange(countArrived, true)) status.setPending(1);
  });
  status.show(kNotice, app::StatusTone::Plain);
  const std::string withCount =
      std::string(kNotice) + "  |  1 result row waits for the shop-floor service";
  EXPECT_EQ(view.state().statusLine, withCount);
  EXPECT_EQ(drawn, (std::vector<std::string>{kNotice, withCount}))
      << "the count is drawn once the draw under way has landed, not inside it";

  status.setPending(0);
  status.clear();
  EXPECT_EQ(view.state().statusLine, "");
}

}  // namespace
}  // namespace dialogtest

// The debug window's logic over a recording view on the virtual clock: the
// refresh batching, where the window opens and what it stores, and the save
// and clear commands.
#include "app/debug_window/debug_window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <thread>

#include "app/debug_window/window_placement.h"
#include "platform/clock/clock.h"
#include "temporary_folder.h"
#include "tests/dialogs/recording_debug_view.h"

namespace dialogtest {
namespace {

using app::WindowRect;

// Installed before the ring is built, so that its start time is virtual too.
struct VirtualClockScope {
  VirtualClockScope() { platform::installClock(&clock); }
  ~VirtualClockScope() { platform::installClock(nullptr); }
  platform::VirtualClock clock;
};

class DebugWindowLogic : public ::testing::Test {
 protected:
  // The window thread's turn: posted work, then the timers that are due.
  void serve() {
    // Posted work comes first because a delivered request may arm the timer, or stop one that is
    // already due.
    view_.posted().deliver();
    view_.fireDueTimers([this](int id) { window_.OnTimer(id); });
  }
  // The window thread now and over the next `ms` milliseconds of the virtual clock.
  void runFor(int ms) {
    // Serving before the first step lets a request posted earlier arm its timer at the present
    // time; a 20 ms timer is then due within runFor(20), not one step later.
    serve();
    for (int i = 0; i < ms; ++i) {
      time_.clock.advance(platform::milliseconds(1));
      serve();
    }
  }
  void writeLines(int count) {
    for (int i = 0; i < count; ++i) ring_.appendMessage(0, "qib++: line");
  }
  std::string settingsFile() const { return folder_.file("Config.ini"); }

  // Declared first, so the virtual clock is in place before the ring is built and is removed only
  // after the other members are gone.
  VirtualClockScope time_;
  test_support::TemporaryFolder folder_;
  diag::TraceRing ring_;
  RecordingDebugView view_;
  // Declared last because it is built on the ring, the view and the view's poster; it is also
  // destroyed before them.
  app::DebugWindow window_{ring_, view_, settingsFile(), view_.posted().poster()};
};

// The window is never shown here and the handler is called directly, so the request counter
// advances only by the calls in this test.
TEST_F(DebugWindowLogic, EveryTwentiethRequestRefreshesAtOnceTheOthers20MsAfterTheLast) {
  writeLines(1);
  window_.refresh().UmTraceRefresh();  // the counter reads 0: at once
  EXPECT_EQ(view_.refreshes(), 1);
  EXPECT_EQ(view_.rows(), 1);

  // Requests 1 to 19 come 5 ms apart, so the 20 ms timer is set again each time before it can
  // fire, and the list keeps its single row.
  for (int request = 1; request < 20; ++request) {  // each one pushes timer 1 back
    writeLines(1);
    window_.refresh().UmTraceRefresh();
    runFor(5);
    EXPECT_EQ(view_.refreshes(), 1) << "request " << request;
  }
  writeLines(1);
  window_.refresh().UmTraceRefresh();  // the counter reads 20: at once, and the timer stops
  // The list now holds 1 + 19 + 1 = 21 lines, and the last of them, row 20, is scrolled into view.
  // The 60 ms that follow would expose a timer left running from request 19.
  EXPECT_EQ(view_.refreshes(), 2);
  EXPECT_EQ(view_.rows(), 21);
  EXPECT_EQ(view_.visibleRow(), 20);
  runFor(60);
  EXPECT_EQ(view_.refreshes(), 2);

  writeLines(1);
  window_.refresh().UmTraceRefresh();
  runFor(19);
  EXPECT_EQ(view_.refreshes(), 2);
  runFor(1);
  EXPECT_EQ(view_.refreshes(), 3);
  EXPECT_EQ(view_.rows(), 22);
  EXPECT_EQ(view_.visibleRow(), 21);
  runFor(60);  // the timer fired once and was stopped
  EXPECT_EQ(view_.refreshes(), 3);
}

TEST_F(DebugWindowLogic, NothingIsPostedWhileHiddenAndShowingBringsTheLinesIn) {
  writeLines(3);
  window_.OnMove();
  window_.OnSize();
  EXPECT_EQ(view_.posted().postedCount(), 0u);

  // Showing the window posts one request for the three lines written while it was hidden; as the
  // first request, it refreshes without waiting for the timer.
  window_.OnShowWindow(true);
  EXPECT_EQ(view_.posted().postedCount(), 1u);
  serve();
  EXPECT_EQ(view_.rows(), 3);
  EXPECT_EQ(view_.visibleRow(), 2);

  // A burst posts one request; the next one only after the refresh showed it.
  writeLines(100);
  // Delivering the second request only arms the timer, so the lines are not shown yet and the next
  // 100 must not post again. The refresh 20 ms later brings in both bursts: 3 + 100 + 100 = 203
  // rows.
  serve();
  writeLines(100);
  EXPECT_EQ(view_.posted().postedCount(), 2u);
  runFor(20);
  EXPECT_EQ(view_.rows(), 203);
  writeLines(1);
  EXPECT_EQ(view_.posted().postedCount(), 3u);
  serve();

  // The timer armed by the third request still fires after hiding, which gives row 204; the five
  // lines written afterwards neither post nor appear until the window is shown again.
  window_.OnShowWindow(false);
  runFor(20);
  writeLines(5);
  EXPECT_EQ(view_.posted().postedCount(), 3u);
  EXPECT_EQ(view_.rows(), 204);

  window_.OnShowWindow(true);
  runFor(20);
  EXPECT_EQ(view_.rows(), 209);
  window_.OnDestroy();  // writers stop asking even though it is shown
  writeLines(5);
  EXPECT_EQ(view_.posted().postedCount(), 4u);
}

TEST_F(DebugWindowLogic, TwoWritersAtOnceNeverQueueMoreThanOneRequest) {
  window_.OnShowWindow(true);
  // Counts the writers still at work, so that this thread keeps playing the window thread while
  // they append, instead of blocking in join().
  std::atomic<int> writing{2};
  const auto writer = [&] {
    writeLines(6000);
    --writing;
  };
  std::thread first(writer);
  std::thread second(writer);
  while (writing > 0) runFor(1);
  first.join();
  second.join();
  // The last lines may have only armed the timer, so another 20 ms is needed before the list is
  // complete. The 12000 lines written overfill the ring, and the list ends at its capacity.
  runFor(20);
  EXPECT_EQ(view_.posted().mostWaiting(), 1u);
  EXPECT_EQ(view_.rows(), diag::TraceRing::kCapacity);
  EXPECT_EQ(view_.visibleRow(), diag::TraceRing::kCapacity - 1);
}

TEST_F(DebugWindowLogic, OpensAtTheStoredRectangleOrTheDefaults) {
  // There is no settings file yet, so the default rectangle of 740 x 315 is used.
  window_.OnInitDialog(app::readDebugWindowRect(settingsFile()));
  EXPECT_EQ(view_.moves().back(), (WindowRect{542, 449, 1282, 764}));
  view_.moveWindow({10, 20, 410, 220});
  EXPECT_TRUE(window_.OnDestroy());
  EXPECT_FALSE(std::filesystem::exists(settingsFile())) << "no settings file just for a position";

  test_support::writeBytes(settingsFile(),
                           "[SETTING]\nChipName=SN8F2251\n[Window-Rect]\nDebug.left=10\n"
                           "Debug.top=20\nDebug.right=610\nDebug.bottom=420\n");
  app::DebugWindow unmoved(ring_, view_, settingsFile(), view_.posted().poster());
  unmoved.OnInitDialog(app::readDebugWindowRect(settingsFile()));
  EXPECT_EQ(view_.moves().back(), (WindowRect{10, 20, 610, 420}));
  // Compared byte by byte: closing a window that was not moved must leave the settings file as it
  // was.
  const std::string before = test_support::readBytes(settingsFile());
  EXPECT_TRUE(unmoved.OnDestroy());
  EXPECT_EQ(test_support::readBytes(settingsFile()), before);

  app::DebugWindow moved(ring_, view_, settingsFile(), view_.posted().poster());
  moved.OnInitDialog(app::readDebugWindowRect(settingsFile()));
  view_.moveWindow({-300, 5, 500, 505});
  EXPECT_TRUE(moved.OnDestroy());
  // The negative left edge is stored and read back as it is; fitting to a screen happens on
  // opening, not in the file. The lines of the other section must survive the write.
  EXPECT_EQ(app::readDebugWindowRect(settingsFile()), (WindowRect{-300, 5, 500, 505}));
  EXPECT_NE(test_support::readBytes(settingsFile()).find("[SETTING]\nChipName=SN8F2251\n"),
            std::string::npos);

  // Stored on a screen that is gone: back onto the primary one, same size.
  app::writeDebugWindowRect({5000, 5000, 5740, 5315}, settingsFile());
  app::DebugWindow lost(ring_, view_, settingsFile(), view_.posted().poster());
  lost.OnInitDialog(app::readDebugWindowRect(settingsFile()));
  // The 740 x 315 window is pushed against the lower right corner: 1920 - 740 = 1180 and 1040 -
  // 315 = 725.
  EXPECT_EQ(view_.moves().back(), (WindowRect{1180, 725, 1920, 1040}));
}

TEST(DebugWindowPlacement, TheWholeWindowOpensOnTheScreenThatShowsMostOfIt) {
  const std::vector<WindowRect> screens = {{0, 0, 1920, 1040}, {1920, -200, 3200, 824}};
  struct Case {
    const char* what;
    WindowRect stored;
    WindowRect placed;
  };
  // The window goes to the screen with the largest overlap and is then shifted inside it. Stored
  // at 1500 to 2240, it has 420 columns on the first screen and 320 on the second, so it moves
  // left to 1180. At 1800 to 2540 it has only 120 on the first, so it moves right to 1920. Without
  // overlap the first screen is used, a size beyond the screen is cut to it, and inverted edges
  // give the default 740 x 315 at the stored corner. The 32-bit case has a width that does not fit
  // in an int.
  const Case cases[] = {
      {"on the primary screen", {542, 449, 1282, 764}, {542, 449, 1282, 764}},
      {"on the second screen", {2000, -150, 2600, 200}, {2000, -150, 2600, 200}},
      {"past the right edge", {1500, 100, 2240, 415}, {1180, 100, 1920, 415}},
      {"mostly on the second screen", {1800, 100, 2540, 415}, {1920, 100, 2660, 415}},
      {"left of every screen", {-701, 100, 39, 400}, {0, 100, 740, 400}},
      {"title bar above the screen", {100, -30, 500, 300}, {100, 0, 500, 330}},
      {"below every screen", {100, 1030, 500, 1300}, {100, 770, 500, 1040}},
      {"on a screen that is gone", {5000, 5000, 5740, 5315}, {1180, 725, 1920, 1040}},
      {"larger than the screen", {4000, 0, 8000, 3000}, {0, 0, 1920, 1040}},
      {"inverted edges", {100, 100, 50, 50}, {100, 100, 840, 415}},
      {"edges at the ends of 32 bits", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, 1920, 1040}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::placeOnScreen(c.stored, screens), c.placed) << c.what;
  }
  EXPECT_EQ(app::placeOnScreen({5000, 5000, 5100, 5100}, {}), (WindowRect{5000, 5000, 5100, 5100}))
      << "no screen known: left as stored";
}

TEST(DebugWindowPlacement, BesideTheMainWindowWhereTheScreenHasRoom) {
  const std::vector<WindowRect> screens = {{0, 0, 1920, 1040}, {1920, 0, 3200, 1024}};
  const WindowRect window{542, 449, 1282, 764};  // 740 x 315
  struct Case {
    const char* what;
    WindowRect owner;
    std::optional<WindowRect> placed;
  };
  // The window keeps its size and stands 8 pixels from its owner, tops level: 600 + 8 = 608 on the
  // right, or 1000 - 8 - 740 = 252 on the left. An owner at 900 would put the bottom at 1215, so
  // the top rises to 725. With the owner at 600 to 1300, the right side would end at 2048 and the
  // left side begin at -148, so there is no place, even though a second screen adjoins.
  const Case cases[] = {
      {"room on the right", {100, 100, 600, 430}, WindowRect{608, 100, 1348, 415}},
      {"room only on the left", {1000, 200, 1500, 530}, WindowRect{252, 200, 992, 515}},
      {"low on the screen", {100, 900, 600, 1230}, WindowRect{608, 725, 1348, 1040}},
      {"on the second screen", {1950, 100, 2400, 430}, WindowRect{2408, 100, 3148, 415}},
      {"no room on either side", {600, 100, 1300, 430}, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<WindowRect> placed = app::besideOwner(window, c.owner, screens);
    EXPECT_EQ(placed, c.placed) << c.what;
  }
}

TEST_F(DebugWindowLogic, WithoutAStoredPlaceTheFirstShowingPutsItBesideTheMainWindow) {
  // The file exists but has no [Window-Rect] section, which is what lets the first showing choose
  // a place; because it exists, the final position is stored in it.
  test_support::writeBytes(settingsFile(), "[SETTING]\nChipName=SN8F2251\n");
  view_.setOwner(WindowRect{100, 100, 600, 430});
  app::DebugWindow window(ring_, view_, settingsFile(), view_.posted().poster());
  window.OnInitDialog(app::readDebugWindowRect(settingsFile()));
  window.OnShowWindow(true);
  EXPECT_EQ(view_.windowRect(), (WindowRect{608, 100, 1348, 415}));
  window.OnShowWindow(false);
  view_.moveWindow({10, 10, 750, 325});  // the operator's own place
  window.OnShowWindow(true);
  EXPECT_EQ(view_.windowRect(), (WindowRect{10, 10, 750, 325})) << "only the first showing";
  EXPECT_TRUE(window.OnDestroy());
  EXPECT_EQ(app::readDebugWindowRect(settingsFile()), (WindowRect{10, 10, 750, 325}));
}

TEST_F(DebugWindowLogic, SavingAsksForTheFileAndNamesAFileItCannotCreate) {
  writeLines(2);
  // An empty answer stands for a cancelled file dialog: the request is recorded, but no message
  // may appear.
  view_.answerFileChooser(std::nullopt);
  window_.OnLButtonDblClk();
  ASSERT_TRUE(view_.lastSaveRequest());
  EXPECT_EQ(view_.lastSaveRequest()->proposedName, "Debug Message.xls");
  EXPECT_EQ(view_.lastSaveRequest()->defaultSuffix, "txt");
  EXPECT_EQ(view_.lastSaveRequest()->filter, "Excel Files (*.xls)|*.txt|All Files (*.*)|*.*||");
  EXPECT_TRUE(view_.messages().empty());

  // The folder "gone" is never created, so opening the file fails and the message must carry both
  // the path and the system's reason.
  const std::string path = folder_.file("gone/Debug Message.xls");
  view_.answerFileChooser(path);
  window_.OnLButtonDblClk();
  ASSERT_EQ(view_.messages().size(), 1u);
  EXPECT_NE(view_.messages()[0].text.find(path), std::string::npos) << view_.messages()[0].text;
  EXPECT_NE(view_.messages()[0].text.find("No such file or directory"), std::string::npos);
  EXPECT_EQ(view_.messages()[0].icon, app::MessageIcon::Error);

  const std::string saved = folder_.file("trace.xls");
  view_.answerFileChooser(saved);
  window_.OnLButtonDblClk();
  EXPECT_EQ(view_.messages().size(), 1u);
  // rfind() with position 0 matches only at the start, so this checks how the saved file begins.
  EXPECT_EQ(test_support::readBytes(saved).rfind("Station 7 v", 0), 0u);
}

TEST_F(DebugWindowLogic, ClearingEmptiesTheListAtOnceAndNumbersStartAgain) {
  writeLines(30);
  window_.OnShowWindow(true);
  serve();
  EXPECT_EQ(view_.rows(), 30);
  window_.OnRButtonDblClk();
  // Checked without serve(): clearing updates the list directly and does not wait for a posted
  // request or the timer.
  EXPECT_EQ(view_.rows(), 0);
  EXPECT_EQ(view_.visibleRow(), 0);
  writeLines(1);
  runFor(20);
  EXPECT_EQ(view_.rows(), 1);
  EXPECT_EQ(ring_.cellText(0, diag::TraceColumn::Number), "0");
}

}  // namespace
}  // namespace dialogtest

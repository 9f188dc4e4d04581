// The update page's logic against a simulated keyboard on the virtual clock:
// its trace lines, its outcomes and its poll timer.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <utility>

#include "app/update/ansi_text.h"
#include "app/update/update_controller.h"
#include "diag/trace.h"
#include "isp/isp_context.h"
#include "isp/snxisp.h"
#include "isp/worker_thread.h"
#include "platform/clock/clock.h"
#include "sim/demo_image.h"
#include "sim/simulated_hid_backend.h"
#include "temporary_folder.h"

namespace {

// Stands in for the page's timer and lets no time pass: it only notes that it was set, how often
// and for what period. The fixture's poll loop reads `armed` and plays the part of the window
// thread.
class RecordingTimer final : public app::PollTimer {
 public:
  void arm(int periodMs) override {
    armed = true;
    ++arms;
    period = periodMs;
    if (!onArm) return;
    armed = false;  // it fired: the poll arms it again while the run goes on
    // `onArm` is emptied before it is called. The poll it runs may arm the timer again from inside
    // this call, and that nested call must return at the check above instead of polling once more.
    std::exchange(onArm, nullptr)();
  }
  void kill() override { armed = false; }
  bool armed = false;
  int arms = 0;
  int period = 0;
  std::function<void()> onArm;  // a window thread that polls the moment the timer is first set
};

class UpdateControllerTest : public ::testing::Test {
 protected:
  // The engine context, the trace, the clock and the HID backend are process-wide, so each test
  // starts by resetting the first two and installing its own simulated pair.
  void SetUp() override {
    isp::resetIspContext();
    diag::ClearTrace();
    platform::installClock(&clock_);
    platform::installHidBackend(&backend_);
    keyboard_ = &backend_.addKeyboard(*sim::KeyboardConfig::forChip("SN8F2251"));
    events_.finished = [this] { ++finished_; };
    events_.failed = [this] { ++failed_; };
    events_.progress = [this](int32_t percent) { progress_.push_back(percent); };
    events_.warning = [this](const std::string& text) { warnings_.push_back(text); };
  }
  // Runs before the fixture's members are destroyed, so the process never keeps a pointer to a
  // clock or backend that is gone.
  void TearDown() override {
    platform::installHidBackend(nullptr);
    platform::installClock(nullptr);
  }

  // Writes a demo image for the chip into the test's folder and describes a run that flashes it.
  // The product ID is read from `keyboard_`, so a test that wants another keyboard must repoint
  // `keyboard_` before calling this.
  app::UpdateTarget target(const std::string& chip = "SN8F2251") {
    std::string error;
    const auto image = sim::makeDemoImage({chip, 2, 0, std::nullopt, std::nullopt}, error);
    const std::string path = folder_.file(image->suggestedFileName);
    test_support::writeBytes(path, std::string(image->file.begin(), image->file.end()));
    return {path, chip, 0x0C45, keyboard_->config().productId, "40719253", 100};
  }

  // Runs the poll as the page's timer would until it is no longer armed.
  void pollToTheEnd(app::UpdateController& controller) {
    // The verdict comes out of the polling itself: a poll that finds the run still going arms the
    // timer again, and one that leaves it unarmed ends the loop.
    while (timer_.armed) {
      // Cleared before the poll, as a timer that fires once would be; cleared afterwards, it would
      // wipe out the poll's own re-arming and end the loop too early.
      timer_.armed = false;
      // A real pause, not one on the virtual clock: the engine works on a thread of its own and
      // needs actual time to get on between polls.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      controller.CheckISPProcessStatus();
    }
  }

  // Rows come oldest first, so a run's first step is at the front and its verdict at the back.
  std::vector<std::string> traceLines() const {
    std::vector<std::string> lines;
    const diag::TraceRing& trace = diag::processTrace();
    for (int32_t row = 0; row < trace.rowCount(); ++row) {
      lines.push_back(trace.cellText(row, diag::TraceColumn::Data));
    }
    return lines;
  }

  // Compares whole lines; a line that merely contains the text does not count.
  bool traced(const std::string& line) const {
    const std::vector<std::string> lines = traceLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  platform::VirtualClock clock_;
  sim::SimulatedHidBackend backend_;
  // Points into `backend_` and is not owned here. A test may move it to a second keyboard; the
  // first stays in the backend.
  sim::SimulatedKeyboard* keyboard_ = nullptr;
  test_support::TemporaryFolder folder_;
  RecordingTimer timer_;
  app::UpdateEvents events_;
  int finished_ = 0;
  int failed_ = 0;
  std::vector<int32_t> progress_;
  std::vector<std::string> warnings_;
};

TEST_F(UpdateControllerTest, APassingRunTracesItsStepsAndFinishesOnce) {
  app::UpdateController controller(events_, timer_);
  controller.setTarget(target());
  controller.OnUpdateFW();
  // Starting does not wait for the run. The controller stays busy until a poll has taken the
  // verdict, even if the engine's thread is already done.
  EXPECT_TRUE(controller.busy());
  EXPECT_EQ(timer_.period, 100);
  pollToTheEnd(controller);

  EXPECT_EQ(finished_, 1);
  EXPECT_EQ(failed_, 0);
  EXPECT_EQ(controller.resultCode(), 0);
  EXPECT_FALSE(controller.busy());
  // Only the two ends are fixed. Which percentages are seen between them depends on when the polls
  // happen to fall.
  EXPECT_EQ(progress_.front(), 0);
  EXPECT_EQ(progress_.back(), 100);
  const std::vector<std::string> expected = {
      "qib++: CDIRuriveDlg::StartIsp(): [ Start ]",
      "qib++: CDIRuriveDlg::StartIsp(): [ wPid=7300, wVid=c45 ]",
      "qib++: CDIRuriveDlg::StartIsp(): [ call SnxISP_SetPassword() ]",
      "qib++: CDIRuriveDlg::StartIsp(): [ call SnxISP_SetChipName() ]",
      "qib++: CDIRuriveDlg::StartIsp(): [ call SnxISP_GetChipSeries() ]",
      "qib++: CDIRuriveDlg::StartIsp(): [ call SnxISP_SetVendorID() ]",
      "qib++: CDIRuriveDlg::StartIsp(): [ call SnxISP_SetProductID() ]",
      "qib++: CDIRuriveDlg::StartIsp(): [ call SnxISP_SetCodeSecurity() ]",
      "qib++: CDIRuriveDlg::StartIsp(): [ call SnxISP_LoadSN8FileData() ]",
      "qib++: CDIRuriveDlg::StartIsp(): [ call CreateFile() ]",
      "qib++: CDIRuriveDlg::StartIsp(): [ call SnxISP_LoadBuffer() ]",
      "qib++: CDIRuriveDlg::StartIsp(): [ call SnxISP_GetSN8CheckSum() ]",
      "qib++: CDIRuriveDlg::StartIsp(): [ " + controller.checksumText() + " ]",
      "qib++: CDIRuriveDlg::StartIsp(): [ call SnxISP_GetDevNum() ]",
      "qib++: CDIRuriveDlg::StartIsp(): [ call SnxISP_SetXtalEnable() ]",
      "qib++: CDIRuriveDlg::StartIsp(): [ call SnxISP_StartISP() ]",
      "qib++: CDIRuriveDlg::StartIsp(): [ End ]",
      "qib++: CDIRuriveDlg::OnUpdateFW(): [ StartIsp() return TRUE ! ]",
  };
  const std::vector<std::string> lines = traceLines();
  // Has to stop the test when it fails: the range taken below would otherwise reach past the end
  // of `lines`.
  ASSERT_GE(lines.size(), expected.size());
  // Only the 18 lines of the start are compared in order. The poll's lines follow them, and their
  // number varies with timing.
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expected.size()), expected);
  // `rfind` with position 0 can match only at the very start, so this asks whether the text begins
  // with the prefix.
  EXPECT_EQ(controller.checksumText().rfind("SN8 Check Sum : ", 0), 0u);
  EXPECT_EQ(lines[lines.size() - 2], "qib++: CDIRuriveDlg::CheckISPProcessStatus(): [ Download Passed ! ]");
  EXPECT_EQ(lines.back(), "qib++: CDIRuriveDlg::CheckISPProcessStatus(): [ call UM_FW_UPDATE_FINISHED ]");
  EXPECT_TRUE(traced("qib++: CDIRuriveDlg::CheckISPProcessStatus(): [ 100 ] %"));
}

TEST_F(UpdateControllerTest, AnSn32ChipTakesTheHexPath) {
  keyboard_ = &backend_.addKeyboard(*sim::KeyboardConfig::forChip("SN32F22x"));
  app::UpdateController controller(events_, timer_);
  app::UpdateTarget hex = target("SN32F22x");
  controller.setTarget(hex);
  EXPECT_TRUE(controller.StartIsp());
  // The expected length is 260 whatever the path's own length is.
  EXPECT_TRUE(traced("qib++: CDIRuriveDlg::StartIsp(): [ strFileName=" + hex.imagePath + ", length=260 ]"));
  EXPECT_TRUE(traced("qib++: CDIRuriveDlg::StartIsp(): [ call SnxISP_LoadHexFileData() ]"));
  EXPECT_EQ(controller.checksumText().rfind("Hex Check Sum : ", 0), 0u);
  // Nothing is checked after this. It brings the started run to its end before the controller, the
  // timer and the simulated keyboard go away.
  pollToTheEnd(controller);
}

TEST_F(UpdateControllerTest, WithoutAChipNameTheEngineIsNotTouched) {
  app::UpdateController controller(events_, timer_);
  app::UpdateTarget noChip = target();
  noChip.chipName.clear();
  controller.setTarget(noChip);
  controller.OnUpdateFW();
  EXPECT_EQ(failed_, 1);
  EXPECT_FALSE(controller.busy());
  EXPECT_TRUE(traced("qib++: CDIRuriveDlg::StartIsp(): [ m_strChipName.IsEmpty() || m_strFWFileName.IsEmpty() ]"));
  EXPECT_TRUE(traced("qib++: CDIRuriveDlg::OnUpdateFW(): [ call UM_FW_UPDATE_FAILED ]"));
  // `SetUp` reset the context, so a valid chip name here would mean that the start had reached the
  // engine.
  EXPECT_FALSE(isp::ispContext().chipNameValid);
}

TEST_F(UpdateControllerTest, WithoutUsbIdentifiersTheStartStopsAtTheVendorId) {
  app::UpdateController controller(events_, timer_);
  app::UpdateTarget noIds = target();
  // Both identifiers are zero, but the vendor ID is handed to the engine first, so its error, code
  // 2, is the one reported.
  noIds.vendorId = 0;
  noIds.productId = 0;
  controller.setTarget(noIds);
  EXPECT_FALSE(controller.StartIsp());
  EXPECT_TRUE(traced("qib++: CDIRuriveDlg::StartIsp(): [ wPid=0, wVid=0 ]"));
  EXPECT_TRUE(traced("qib++: CDIRuriveDlg::StartIsp(): [ ErrorMsg: Wrong Vendor ID!! ]"));
  EXPECT_TRUE(traced("qib++: CDIRuriveDlg::StartIsp(): [ SnxISP_SetVendorID() Failed ]"));
  EXPECT_EQ(controller.startFailureCode(), 2);
}

TEST_F(UpdateControllerTest, NoDeviceLeavesResultMinusOneAndNoTimer) {
  keyboard_->unplug();
  app::UpdateController controller(events_, timer_);
  controller.setTarget(target());
  EXPECT_FALSE(controller.StartIsp());
  EXPECT_EQ(controller.resultCode(), -1);
  EXPECT_EQ(controller.startFailureCode(), 7);
  // Counts armings instead of reading `armed`, so a timer that was set and then killed would be
  // noticed too.
  EXPECT_EQ(timer_.arms, 0);
  EXPECT_TRUE(traced("qib++: CDIRuriveDlg::StartIsp(): [loop==0][ No device detected ! ]"));
}

TEST_F(UpdateControllerTest, AFailedEngineStartStopsThePoll) {
  app::UpdateController controller(events_, timer_);
  controller.setTarget(target());
  // Makes the launch of the engine's thread fail after all the earlier steps, device search
  // included, have succeeded.
  isp::installThreadLauncher([](std::thread&, std::function<void()>) { return false; });
  controller.OnUpdateFW();
  // The launcher is process-wide too, and `TearDown` does not restore it; left in place, it would
  // fail the runs of later tests.
  isp::installThreadLauncher(nullptr);
  EXPECT_EQ(failed_, 1);
  EXPECT_EQ(timer_.arms, 0) << "nothing runs, so nothing is polled";
  EXPECT_FALSE(controller.busy());
  EXPECT_TRUE(traced("qib++: CDIRuriveDlg::StartIsp(): [ SnxISP_StartISP() Failed ]"));
}

// The run is started off the window thread, whose timer may fire at once: a
// poll then must not take the previous run's verdict, PASS, for this unit's.
TEST_F(UpdateControllerTest, ASecondRunIsJudgedByItsOwnEndNotByTheFirstRuns) {
  app::UpdateController controller(events_, timer_);
  controller.setTarget(target());
  controller.OnUpdateFW();
  pollToTheEnd(controller);
  ASSERT_EQ(finished_, 1);

  // Added only after the first run has passed, so the second must fail while the first one's PASS
  // could still be lying around.
  keyboard_->addFault({sim::FaultKind::BadStatus, 0x02, 0});
  // Polls from inside the timer's first arming, while `OnUpdateFW` has not yet returned: the
  // earliest moment a window thread could.
  timer_.onArm = [&controller] { controller.CheckISPProcessStatus(); };
  controller.OnUpdateFW();
  pollToTheEnd(controller);
  // The counters run on across both runs. Taking the old verdict would make this 2 and leave
  // `failed_` at 0.
  EXPECT_EQ(finished_, 1) << "the second run passed on the first one's done flag";
  EXPECT_EQ(failed_, 1);
  EXPECT_EQ(controller.resultCode(), -1);
}

TEST_F(UpdateControllerTest, AFailedRunReportsItsErrorText) {
  keyboard_->addFault({sim::FaultKind::BadStatus, 0x02, 1});
  app::UpdateController controller(events_, timer_);
  controller.setTarget(target());
  controller.OnUpdateFW();
  pollToTheEnd(controller);
  EXPECT_EQ(failed_, 1);
  // The same -1 as when no device is found; the trace line checked below is what tells the causes
  // apart.
  EXPECT_EQ(controller.resultCode(), -1);
  EXPECT_TRUE(traced("qib++: CDIRuriveDlg::CheckISPProcessStatus(): [ ErrorMsg: Write down the password and "
                     "verify if it is valid : Protocol Handshake Error!! ]"));
  EXPECT_TRUE(traced("qib++: CDIRuriveDlg::CheckISPProcessStatus(): [ Download Failed ! ]"));
}

TEST(ConvertUnicodeToAnsi, CutsALongTextAfterTheWarning) {
  std::vector<std::string> warnings;
  const std::string path(300, 'a');
  const std::string converted =
      app::ConvertUnicodeToAnsi(path, [&](const std::string& text) { warnings.push_back(text); });
  // The limit is 260 with the terminator: 300 characters are cut to 259. The warning counts the
  // terminator as well, hence 301, and quotes the text uncut.
  EXPECT_EQ(converted, std::string(259, 'a'));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "ConvertUnicodeToAnsi buffer length is not big enough\n\nUnicode string(301) : " + path);
  // 259 characters are the longest text that still fits, so it comes back whole, and a warning
  // would fail the test.
  EXPECT_EQ(app::ConvertUnicodeToAnsi(std::string(259, 'b'), [&](const std::string&) { FAIL(); }),
            std::string(259, 'b'));
}

TEST(ConvertUnicodeToAnsi, NeverQuotesASecretInTheWarning) {
  const std::string password(300, '7');
  std::vector<std::string> warnings;
  const std::string converted = app::ConvertUnicodeToAnsi(
      password, [&](const std::string& text) { warnings.push_back(text); }, app::TextKind::Secret);
  EXPECT_EQ(converted, std::string(259, '7'));
  ASSERT_EQ(warnings.size(), 1u);
  // A secret is cut just like other text, and its length is still given, but asterisks take the
  // place of the text.
  EXPECT_EQ(warnings[0], "ConvertUnicodeToAnsi buffer length is not big enough\n\nUnicode string(301) : ***");
}

}  // namespace

// The desktop program's logic without a screen: the station's session over
// recording views, a program folder of its own, a system root where keyboards
// can be plugged in, and simulated keyboards on the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/main_dialog/main_dialog.h"
#include "app/simulation/simulation.h"
#include "station/session.h"
#include "temporary_folder.h"
#include "tests/dialogs/recording_debug_view.h"
#include "tests/dialogs/recording_view.h"

namespace dialogtest {

// Real time passes only while another thread gets somewhere; nothing is timed.
void waitFor(const std::function<bool()>& condition);
// Moves the virtual clock on, a second at a time, until a waiting thread has
// seen its time-out.
void advanceClockUntil(const std::function<bool()>& condition);

// The system root the process reads (set before the first use, in main).
const std::string& systemRoot();

// A USB device under the system root, as the presence query finds it.
void plugUsbDevice(const std::string& name, uint16_t vendorId, uint16_t productId);
void unplugUsbDevice(const std::string& name);

class ProgramFolderScope {
 public:
  explicit ProgramFolderScope(const std::string& folder);
  ~ProgramFolderScope();
};

// The views a session shows itself on, recording.
struct DesktopViews {
  RecordingView view;
  RecordingPageView pageView;
  RecordingDebugView traceView;
};

inline const app::ProgramIdentity kProgram{"KorvelDIRuriveTool", {1, 0, 0, 2}};

// Gang slots' worker: the worker program of the build.
station::WorkerCommand testSlotWorker();

// A session over `views`, built from the settings as they are now and
// started, as the desktop program builds its own.
std::unique_ptr<station::Session> startSession(
    DesktopViews& views, std::optional<app::SimulationSetup> simulation = std::nullopt,
    station::WorkerCommand slotWorker = testSlotWorker());

// The desktop program started again over the same program folder.
struct RestartedDesktop {
  DesktopViews views;
  std::unique_ptr<station::Session> session = startSession(views);
};

class DesktopLogic : public ::testing::Test {
 protected:
  DesktopLogic() = default;
  ~DesktopLogic() override;

  // Builds the session from the settings written so far and starts it.
  void start(std::optional<app::SimulationSetup> simulation = std::nullopt);
  station::Session& session() { return *session_; }
  app::MainDialog& dialog() { return session_->mainWindow(); }
  station::Station& station() { return session_->station(); }
  // A key-down in the main window; true when the session used it up.
  bool press(uint32_t virtualKey);

  std::string settingsFile() const { return folder_.file("Config.ini"); }
  void writeSettings(const std::string& text) const;
  // Simulated keyboards of the chip on the virtual clock, and a demo image
  // for it in the program folder; answers the image's file name.
  std::string simulate(const std::string& chipName, std::vector<std::string> simSettings = {});
  // Settings that run an update of the simulated keyboard as the station does;
  // `settingLines` go into [SETTING], `sections` after the rest.
  std::string stationSettings(const std::string& chipName, const std::string& settingLines = "",
                              const std::string& sections = "");

  // Plays the window thread: runs posted work.
  void deliver() { view_.posted().deliver(); }
  // Plays the window thread: runs posted work and fires the page's poll
  // timer until the station's run has ended.
  void runWindowThreadUntilIdle();
  // Types `keys` as a scanner does ("\n" is Enter) and plays the window
  // thread until the service has answered the checks and a run it started
  // has ended.
  void scan(const std::string& keys);

  test_support::TemporaryFolder folder_;
  ProgramFolderScope programFolder_{folder_.path()};
  DesktopViews views_;
  RecordingView& view_ = views_.view;
  RecordingPageView& pageView_ = views_.pageView;
  std::unique_ptr<app::Simulation> simulation_;
  station::WorkerCommand slotWorker_ = testSlotWorker();
  std::unique_ptr<station::Session> session_;
};

}  // namespace dialogtest

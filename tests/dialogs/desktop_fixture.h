// The desktop program's logic without a screen: the main window's logic and
// the station over recording views, a program folder of their own, a system
// root where keyboards can be plugged in, and simulated keyboards on the
// virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/main_dialog/main_dialog.h"
#include "app/simulation/simulation.h"
#include "station/station.h"
#include "temporary_folder.h"
#include "tests/dialogs/recording_view.h"

namespace dialogtest {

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

// The desktop program started again over the same program folder.
struct RestartedDesktop {
  RestartedDesktop() {
    dialog.setStation(&station);
    dialog.OnInitDialog();
  }
  RecordingView view;
  RecordingPageView pageView;
  app::MainDialog dialog{view, pageView, {"KorvelDIRuriveTool", {1, 0, 0, 2}}};
  station::Station station{dialog, view};
};

class DesktopLogic : public ::testing::Test {
 protected:
  DesktopLogic();
  ~DesktopLogic() override;

  std::string settingsFile() const { return folder_.file("Config.ini"); }
  void writeSettings(const std::string& text) const;
  // Simulated keyboards of the chip on the virtual clock, and a demo image
  // for it in the program folder; answers the image's file name.
  std::string simulate(const std::string& chipName, std::vector<std::string> simSettings = {});
  // Settings that run an update of the simulated keyboard as the station does;
  // `settingLines` go into [SETTING], `sections` after the rest.
  std::string stationSettings(const std::string& chipName, const std::string& settingLines = "",
                              const std::string& sections = "");

  // Plays the window thread: delivers posted messages and fires the page's
  // poll timer until the station's run has ended.
  void runWindowThreadUntilIdle();
  // Types `keys` as a scanner does ("\n" is Enter) and plays the window
  // thread until the service has answered the checks and a run it started
  // has ended.
  void scan(const std::string& keys);

  test_support::TemporaryFolder folder_;
  ProgramFolderScope programFolder_{folder_.path()};
  RecordingView view_;
  RecordingPageView pageView_;
  app::MainDialog dialog_{view_, pageView_, {"KorvelDIRuriveTool", {1, 0, 0, 2}}};
  station::Station station_{dialog_, view_};
  std::unique_ptr<app::Simulation> simulation_;
};

}  // namespace dialogtest

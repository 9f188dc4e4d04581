// The main window's logic (dialog 102): start-up, title, Select, the
// shop-floor check box, Exit and the update page's completion messages. The
// window shows what this class decides; tests drive it with a recording view.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/main_dialog/main_window_view.h"
#include "app/main_dialog/station_hooks.h"
#include "app/settings.h"
#include "app/update_page/update_page.h"
#include "devio/usb_watch_parameters.h"
#include "diag/product_version.h"
#include "platform/events/auto_reset_event.h"

namespace app {

struct ProgramIdentity {
  std::string applicationName;  // the executable's file name without extension
  diag::ProductVersion version;
};

// What --simulate changes on the window: the keyboard it talks to, and the
// image and chip when the settings give none.
struct SimulationSetup {
  std::string chipName;
  std::string imagePath;
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  std::string notice;                              // shown in the update page's status field
  std::function<void(bool pluggedIn)> setPlugged;  // pulls or plugs in the simulated keyboards
  int keyboards = 1;
  std::function<void(int keyboard, bool pluggedIn)> setKeyboardPlugged;  // one of them (from 0)
  std::vector<std::string> workerArguments;  // the same simulation for a gang slot's worker
};

// What a desktop session starts from: the program, its settings read once,
// and --simulate.
struct DesktopStart {
  ProgramIdentity identity;
  SettingsSnapshot settings;
  std::optional<SimulationSetup> simulation;
};

// A desktop session's start from the settings file as it is now.
DesktopStart desktopStart(ProgramIdentity identity,
                          std::optional<SimulationSetup> simulation = std::nullopt);

// How the window's logic reaches the window thread, and ends the process
// (at once, with the code; nothing else runs).
struct WindowThread {
  PostToWindowThread post;
  std::function<void(int)> endProcess;
};

class MainDialog {
 public:
  // `station` is only stored here; it is first called by OnInitDialog.
  MainDialog(MainWindowView& view, UpdatePageView& pageView, StationHooks& station,
             const DesktopStart& start, WindowThread windowThread);

  bool OnInitDialog();

  // Commands.
  void OnSelect();
  void OnEnableSfc(bool checked);
  void OnFlash();
  // Exit and closing the window: ignored while the update page is busy.
  void OnExit();

  // The update page's completion, on the window thread.
  int UmFwUpdateFinished();
  int UmFwUpdateFailed();

  // Buttons 1 and 2 ("Next" and "Exit" and their other labels).
  void enableWizardButtons(bool enabled);
  bool wizardButtonsEnabled() const { return wizardButtonsEnabled_.load(); }

  UpdatePage& page() { return page_; }
  const Settings& settings() const { return settings_; }
  const std::string& settingsPath() const { return settingsPath_; }
  const std::optional<SimulationSetup>& simulation() const { return simulation_; }
  bool settingsFileExists() const { return settingsFileExists_; }
  bool shopFloorControl() const { return enableSfc_.load(); }
  int32_t barcodeLength() const { return barcodeLength_; }
  uint8_t updateVerdict() const { return updateVerdict_.load(); }
  void clearUpdateVerdict() { updateVerdict_ = 0; }
  int32_t exitCode() const { return exitCode_; }
  MainWindowView& view() { return view_; }
  const WindowThread& windowThread() const { return windowThread_; }

  platform::AutoResetEvent m_hEventTestCompleteDIRurive{"m_hEventTestCompleteDIRurive"};
  platform::AutoResetEvent m_hEventTestCompleteUSB{"m_hEventTestCompleteUSB"};
  // The keyboard's identifiers and flags, loaded at start-up with the USB equipment.
  devio::UsbWatchParameters gParam;

 private:
  UpdatePageEvents pageEvents();
  void loadFromSettingsFile();
  int pollPeriod() const;
  void applySimulation();
  int completeUpdate(uint8_t verdict);
  void warnNotSaved(const std::string& caption, const std::string& choice,
                    const platform::ProfileWriteResult& written);

  MainWindowView& view_;
  UpdatePage page_;
  StationHooks& station_;
  WindowThread windowThread_;
  ProgramIdentity identity_;
  std::optional<SimulationSetup> simulation_;

  Settings settings_;
  std::string settingsPath_;
  bool settingsFileExists_ = false;
  std::atomic<bool> enableSfc_{false};  // the check box, read by runs and checks
  int32_t barcodeLength_ = 12;
  int32_t exitCode_ = -1;
  std::atomic<uint8_t> updateVerdict_{0};
  std::atomic<bool> wizardButtonsEnabled_{true};
};

}  // namespace app

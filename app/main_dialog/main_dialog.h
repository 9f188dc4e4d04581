// The main window's logic (dialog 102): start-up, title, Select, the
// shop-floor check box, Exit and the update page's completion messages. The
// Qt window shows what this class decides; tests drive it with a fake view.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "app/dialog/dialog_view.h"
#include "app/main_dialog/station_hooks.h"
#include "app/settings.h"
#include "app/update_page/update_page.h"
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
  std::string notice;  // shown in the update page's status field
};

class MainDialog {
 public:
  MainDialog(DialogView& view, UpdatePageView& pageView, ProgramIdentity identity);

  void setStation(StationHooks* station) { station_ = station; }
  void useSimulation(SimulationSetup setup) { simulation_ = std::move(setup); }

  bool OnInitDialog();

  // Commands.
  void OnSelect();
  void OnEnableSfc(bool checked);
  void OnFlash();
  // Exit and closing the window: ignored while the update page is busy.
  void OnExit();

  // Private messages, on the window thread.
  void dispatch(uint32_t message);
  int UmFwUpdateFinished();
  int UmFwUpdateFailed();

  UpdatePage& page() { return page_; }
  const Settings& settings() const { return settings_; }
  bool settingsFileExists() const { return settingsFileExists_; }
  bool shopFloorControl() const { return enableSfc_; }
  int32_t barcodeLength() const { return barcodeLength_; }
  uint8_t updateVerdict() const { return updateVerdict_.load(); }
  void clearUpdateVerdict() { updateVerdict_ = 0; }
  int32_t exitCode() const { return exitCode_; }

  platform::AutoResetEvent m_hEventTestCompleteDIRurive{"m_hEventTestCompleteDIRurive"};
  platform::AutoResetEvent m_hEventTestCompleteUSB{"m_hEventTestCompleteUSB"};

 private:
  void readSettingsAndTitle();
  void loadFromSettingsFile();
  void showHint(const std::string& text);
  void applySimulation();
  int completeUpdate(uint8_t verdict);

  DialogView& view_;
  UpdatePage page_;
  ProgramIdentity identity_;
  StationHooks* station_ = nullptr;
  std::optional<SimulationSetup> simulation_;

  Settings settings_;
  std::string settingsPath_;
  bool settingsFileExists_ = false;
  bool enableSfc_ = false;
  int32_t barcodeLength_ = 12;
  int32_t exitCode_ = -1;
  std::atomic<uint8_t> updateVerdict_{0};
};

}  // namespace app

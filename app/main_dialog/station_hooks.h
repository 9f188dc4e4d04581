// The station's part of the main window (layout, display reset, device
// notices, presence, test runs). It lives in the layer above; the main
// window's start-up calls it in its place in the sequence.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct Settings;

class StationHooks {
 public:
  virtual ~StationHooks() = default;
  // The window's layout and the station controls as the start-up leaves them.
  virtual void layoutAtStartup(const Settings& settings) = 0;
  // Item boxes empty, item index 0, completion events not signalled.
  virtual void resetDisplay() = 0;
  virtual void OnRegisterDeviceNotification() = 0;
  virtual bool IsDevicePresent(uint16_t vendorId, uint16_t productId) = 0;
  // The shop-floor client's settings, taken when the settings file exists.
  virtual void loadShopFloorSettings(const Settings& settings, const std::string& settingsPath) = 0;
  // The "Enable" check box switched shop-floor-control mode.
  virtual void setShopFloorControl(bool enabled) = 0;
  // UM_CALL_THREAD_TEST reached the window thread.
  virtual void UmCall_Thread_Test() = 0;

  // The end of the main window's start-up: the results journal, the outbox,
  // and what the status line says before the first unit.
  struct StartUp {
    std::string settingsPath;
    bool settingsFileExists = false;
    bool simulated = false;
    bool testItemEnabled = false;
    std::string programName;
    std::string toolVersion;
  };
  virtual void startUp(const StartUp& startUp) = 0;
  // Exit or the close box: false keeps the program running (the operator
  // chose to stay while result rows wait for the service).
  virtual bool confirmExit() = 0;
  // The verdict the banner shows, or nullopt before the first run.
  virtual std::optional<bool> lastVerdict() const = 0;
};

}  // namespace app

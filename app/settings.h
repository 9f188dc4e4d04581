// The settings of Config.ini as one typed record. Fields stand in the order
// of the settings table, which is also the order listSettings shows them in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/program_folder.h"
#include "devio/usb_section.h"
#include "platform/profile/profile.h"

namespace app {

struct SettingSection {
  std::string fileName;  // image file, relative to the program folder
  std::string chipName;
  std::string projectName = "KorvelDIRuriveTool";
  int32_t barcodeLength = 12;
  int32_t checkIspProcessStatusDelayMs = 100;
  std::string ispPassword = "40719253";                 // never traced, printed or shown
  std::string bootPageFile = "SN8F2267D_BootPage.bin";  // relative to the program folder
  int32_t wizard = 0;  // non-zero: the desktop window is the end user's wizard
};

struct TestItemSection {
  int32_t fwUpdate = 0;
  int32_t fwVersion = 0;
};

struct EquipmentSection {
  int32_t usb = 0;  // non-zero: the USB equipment is in use
};

struct ShopFloorControlSection {
  bool enableSfc = false;
  bool enableCheckStation = false;
  std::string productName;
  std::string tableName;
  std::string modelNo;
  std::string lineCode;
  std::string stationCode;
  std::string processNo;
  std::string machineNo;
  std::string testVersion;
  std::string serviceUrl;  // the shop-floor service, e.g. http://sfc.example:8080/sfc; no default
};

// Hands-free starts: a run begins by itself when the configured keyboard is
// plugged in and has had `settleMs` to settle.
// Gang mode: `slots` keyboards at once (1 to 8; 1 is the single station),
// each slot's run stopped after `slotTimeLimitMs`.
// Shift counters: from the latest of `shiftStarts`.
inline constexpr int32_t kMostSlots = 8;
struct StationSection {
  int32_t autoStart = 0;
  int32_t settleMs = 1000;
  int32_t slots = 1;
  int32_t slotTimeLimitMs = 120000;
  // The times of day the line's shifts begin ("06:00,14:00,22:00"): the
  // station's counters count from the latest one.
  std::string shiftStarts = "00:00";
};

// [Slots]: the USB port each slot is bound to ("Slot1=1-1.3"); index 0 is
// slot 1, empty for a slot no port is bound to yet.
using SlotPorts = std::vector<std::string>;

struct WindowRect {
  int32_t left = 542;
  int32_t top = 449;
  int32_t right = 1282;
  int32_t bottom = 764;
  bool operator==(const WindowRect&) const = default;
};

struct Settings {
  SettingSection setting;
  TestItemSection testItem;
  EquipmentSection equipment;
  devio::UsbSection usb;
  ShopFloorControlSection shopFloorControl;
  StationSection station;
  SlotPorts slotPorts = SlotPorts(kMostSlots);
  WindowRect debugWindow;
};

// Reads every setting in the order of the program's start-up; missing keys,
// sections or file give the defaults above.
Settings readSettings(const std::string& path = settingsPath());
// The settings a desktop session is built from, read once as it starts.
struct SettingsSnapshot {
  std::string path;
  bool fileExists = false;
  Settings settings;
};
SettingsSnapshot readSettingsSnapshot(const std::string& path = settingsPath());

// Only the debug window's rectangle, read when that window is built.
WindowRect readDebugWindowRect(const std::string& path = settingsPath());

// Section [ShopFloorControl] alone, for the shop-floor client's own load;
// read only from an existing file, as the whole record above.
ShopFloorControlSection readShopFloorControl(const std::string& path = settingsPath());

// One line per setting as "Section.Key" and its value as text, in the order
// of the fields; the ISP password shows as "***".
struct SettingLine {
  std::string name;
  std::string value;
};
std::vector<SettingLine> listSettings(const Settings& settings);

// The update page's poll period is 1 to 60000 ms: outside it a value typed wrong (or one past
// the integer range, which the settings' integer reading wraps) would poll without pause or
// leave the run at 0 % for days. A message naming the key and the file when it is outside.
inline constexpr int32_t kShortestPollPeriodMs = 1;
inline constexpr int32_t kLongestPollPeriodMs = 60000;
std::optional<std::string> pollPeriodOutOfRange(const Settings& settings, const std::string& path);

// The image file and the boot page file as full paths (empty when no image
// file is set); names are taken relative to the program folder.
std::string imagePath(const Settings& settings);
std::string bootPagePath(const Settings& settings);

// The writes of the user interface. The image file is stored relative to the
// program folder when it lies inside it, else with its full path, and only
// into an existing settings file (nullopt: no file, so nothing written); the
// shop-floor-control flag creates the file if needed.
std::optional<platform::ProfileWriteResult> writeFileName(const std::string& chosenPath,
                                                          const std::string& path = settingsPath());
// How `chosenPath` is stored as FileName: relative to `programFolder` (given
// with its trailing separator) when inside it, else absolute.
std::string storedImageName(const std::string& chosenPath, const std::string& programFolder);
platform::ProfileWriteResult writeEnableSfc(bool enabled, const std::string& path = settingsPath());
// One slot's port in [Slots] (`slot` from 1), only into an existing file
// (nullopt: no file, nothing written).
std::optional<platform::ProfileWriteResult> writeSlotPort(int slot, const std::string& port,
                                                          const std::string& path = settingsPath());
platform::ProfileWriteResult writeDebugWindowRect(const WindowRect& rect,
                                                  const std::string& path = settingsPath());

}  // namespace app

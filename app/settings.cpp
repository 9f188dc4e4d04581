/*
 * Moves settings between the ini file and the Settings structure, and turns image names into paths
 * and back. readSettings starts from a structure holding its defaults and overwrites each field
 * with what the file gives, so the defaults live in the structure's declaration. The write
 * functions change single keys in the file and leave a Settings already in memory as it was. Names
 * are stored relative to the program folder where possible, and imagePath resolves them again with
 * the same folder.
 */
#include "app/settings.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/profile/profile.h"
#include "platform/profile/utf8_path.h"

namespace app {
namespace {

constexpr const char* kSettingSection = "SETTING";
constexpr const char* kTestItemSection = "TestItem";
constexpr const char* kEquipmentSection = "Equipment";
constexpr const char* kShopFloorControlSection = "ShopFloorControl";
constexpr const char* kStationSection = "Station";
constexpr const char* kSlotsSection = "Slots";
constexpr const char* kWindowRectSection = "Window-Rect";

// Slots count from 1, so slot 3 is "Slot3". Reading, listing and writing share this one spelling;
// a change here would orphan the bindings in existing files.
std::string slotKey(int slot) {
  return "Slot" + std::to_string(slot);
}

// Hands each field's present value to the profile call as the default, so a missing key leaves the
// field as it was. Fields must therefore hold their defaults before they are read.
class Reader {
 public:
  explicit Reader(const std::string& path) : path_(path) {}
  void text(const char* section, const char* key, std::string& field) const {
    field = platform::GetPrivateProfileStringW(section, key, field, path_);
  }
  void number(const char* section, const char* key, int32_t& field) const {
    field = platform::GetPrivateProfileIntW(section, key, field, path_);
  }
  void flag(const char* section, const char* key, bool& field) const {
    // A number other than 0 counts as true, so "2" switches a flag on just as "1" does.
    field = platform::GetPrivateProfileIntW(section, key, field ? 1 : 0, path_) != 0;
  }

 private:
  // A reference, not a copy: the path must outlive the Reader. Each Reader here is a local of the
  // function that was given the path.
  const std::string& path_;
};

// Writes the form Reader::flag reads back: "1" for true, "0" for false.
std::string flagText(bool flag) {
  return flag ? "1" : "0";
}

}  // namespace

Settings readSettings(const std::string& path) {
  Settings settings;
  const Reader read(path);
  SettingSection& setting = settings.setting;

  // What the main window reads first, the device parameters among it.
  read.text(kSettingSection, "ProjectName", setting.projectName);
  read.number(kSettingSection, "Delay_CheckISPProcessStatus", setting.checkIspProcessStatusDelayMs);
  read.number(kTestItemSection, "FW_Version", settings.testItem.fwVersion);
  read.number(kTestItemSection, "FW_Update", settings.testItem.fwUpdate);
  read.number(kEquipmentSection, "bUSB", settings.equipment.usb);
  read.number(kSettingSection, "Wizard", setting.wizard);
  settings.usb = devio::readUsbSection(path);

  // What the update page reads when it is created.
  read.text(kSettingSection, "FileName", setting.fileName);
  read.text(kSettingSection, "ChipName", setting.chipName);
  read.text(kSettingSection, "ISPPassword", setting.ispPassword);
  read.text(kSettingSection, "BootPageFile", setting.bootPageFile);

  // What depends on an existing file: without one, every value is its default anyway.
  if (platform::PathFileExistsW(path)) {
    read.number(kSettingSection, "BardcodeLength", setting.barcodeLength);
    settings.shopFloorControl = readShopFloorControl(path);
    read.number(kStationSection, "AutoStart", settings.station.autoStart);
    read.number(kStationSection, "SettleMs", settings.station.settleMs);
    read.number(kStationSection, "Slots", settings.station.slots);
    read.number(kStationSection, "SlotTimeLimitMs", settings.station.slotTimeLimitMs);
    read.text(kStationSection, "ShiftStarts", settings.station.shiftStarts);
    // More slots than panels, or none, would leave keyboards nowhere to go.
    settings.station.slots = std::clamp(settings.station.slots, 1, kMostSlots);
    // Zero or a negative limit falls back to the default, taken from a fresh StationSection so
    // that the number is kept in one place.
    if (settings.station.slotTimeLimitMs <= 0)
      settings.station.slotTimeLimitMs = StationSection{}.slotTimeLimitMs;
    // Bindings are read for every possible slot, even beyond the configured count, so lowering
    // Slots does not drop them from the listing. Slot 1 lands in slotPorts[0].
    for (int slot = 1; slot <= kMostSlots; ++slot)
      read.text(kSlotsSection, slotKey(slot).c_str(),
                settings.slotPorts[static_cast<std::size_t>(slot - 1)]);
  }

  settings.debugWindow = readDebugWindowRect(path);
  return settings;
}

// Checks for the file itself, so it can also be called apart from readSettings; without a file the
// result is the section's defaults.
ShopFloorControlSection readShopFloorControl(const std::string& path) {
  ShopFloorControlSection sfc;
  if (!platform::PathFileExistsW(path)) return sfc;
  const Reader read(path);
  read.flag(kShopFloorControlSection, "EnableSFC", sfc.enableSfc);
  read.flag(kShopFloorControlSection, "EnableCheckStation", sfc.enableCheckStation);
  read.text(kShopFloorControlSection, "ProductName", sfc.productName);
  read.text(kShopFloorControlSection, "TableName", sfc.tableName);
  read.text(kShopFloorControlSection, "ModelNO", sfc.modelNo);
  read.text(kShopFloorControlSection, "LineCode", sfc.lineCode);
  read.text(kShopFloorControlSection, "StationCode", sfc.stationCode);
  read.text(kShopFloorControlSection, "ProcessNO", sfc.processNo);
  read.text(kShopFloorControlSection, "MachineNO", sfc.machineNo);
  read.text(kShopFloorControlSection, "TestVersion", sfc.testVersion);
  read.text(kShopFloorControlSection, "ServiceUrl", sfc.serviceUrl);
  return sfc;
}

// The four edges are read independently: a file with Debug.left alone changes the left edge and
// keeps the defaults for the rest. Nothing here checks that right lies beyond left.
WindowRect readDebugWindowRect(const std::string& path) {
  WindowRect rect;
  const Reader read(path);
  read.number(kWindowRectSection, "Debug.left", rect.left);
  read.number(kWindowRectSection, "Debug.top", rect.top);
  read.number(kWindowRectSection, "Debug.right", rect.right);
  read.number(kWindowRectSection, "Debug.bottom", rect.bottom);
  return rect;
}

// Gives the values as they stand in `settings`, after defaults and corrections, not the file's raw
// text: Slots=0 in the file is listed as "Station.Slots" with the value 1. A setting added to
// readSettings must be added here too, or it will not be listed.
std::vector<SettingLine> listSettings(const Settings& settings) {
  std::vector<SettingLine> lines;
  const auto add = [&lines](const char* section, std::string_view key, std::string value) {
    lines.push_back({std::string(section) + "." + std::string(key), std::move(value)});
  };
  const auto number = [](auto value) { return std::to_string(value); };
  const SettingSection& setting = settings.setting;
  const devio::UsbSection& usb = settings.usb;
  const ShopFloorControlSection& sfc = settings.shopFloorControl;

  add(kSettingSection, "FileName", setting.fileName);
  add(kSettingSection, "ChipName", setting.chipName);
  add(kSettingSection, "ProjectName", setting.projectName);
  add(kSettingSection, "BardcodeLength", number(setting.barcodeLength));
  add(kSettingSection, "Delay_CheckISPProcessStatus", number(setting.checkIspProcessStatusDelayMs));
  // The same three asterisks appear whatever the password is, so the list shows neither its text
  // nor its length.
  add(kSettingSection, "ISPPassword", "***");
  add(kSettingSection, "BootPageFile", setting.bootPageFile);
  add(kSettingSection, "Wizard", number(setting.wizard));
  add(kTestItemSection, "FW_Update", number(settings.testItem.fwUpdate));
  add(kTestItemSection, "FW_Version", number(settings.testItem.fwVersion));
  add(kEquipmentSection, "bUSB", number(settings.equipment.usb));
  // The lambda takes a C string, so this name has to end in a zero byte.
  const char* usbSection = devio::kUsbSectionName.data();
  add(usbSection, "VID", number(usb.vid));
  add(usbSection, "PID", number(usb.pid));
  add(usbSection, "MI", usb.mi);
  add(usbSection, "VER", number(usb.ver));
  add(usbSection, "VER(text)", usb.verText);
  add(usbSection, "bPlugInThenResetUI", number(usb.plugInThenResetUI));
  // Keys and masks are parallel arrays: masks[i] belongs to kUsbMaskKeys[i], and both must keep
  // the same order and length.
  for (std::size_t i = 0; i < devio::kUsbMaskKeys.size(); ++i) {
    add(usbSection, devio::kUsbMaskKeys[i], number(usb.masks[i]));
  }
  add(kShopFloorControlSection, "EnableSFC", flagText(sfc.enableSfc));
  add(kShopFloorControlSection, "EnableCheckStation", flagText(sfc.enableCheckStation));
  add(kShopFloorControlSection, "ProductName", sfc.productName);
  add(kShopFloorControlSection, "TableName", sfc.tableName);
  add(kShopFloorControlSection, "ModelNO", sfc.modelNo);
  add(kShopFloorControlSection, "LineCode", sfc.lineCode);
  add(kShopFloorControlSection, "StationCode", sfc.stationCode);
  add(kShopFloorControlSection, "ProcessNO", sfc.processNo);
  add(kShopFloorControlSection, "MachineNO", sfc.machineNo);
  add(kShopFloorControlSection, "TestVersion", sfc.testVersion);
  add(kShopFloorControlSection, "ServiceUrl", sfc.serviceUrl);
  add(kStationSection, "AutoStart", number(settings.station.autoStart));
  add(kStationSection, "SettleMs", number(settings.station.settleMs));
  add(kStationSection, "Slots", number(settings.station.slots));
  add(kStationSection, "SlotTimeLimitMs", number(settings.station.slotTimeLimitMs));
  add(kStationSection, "ShiftStarts", settings.station.shiftStarts);
  for (int slot = 1; slot <= kMostSlots; ++slot) {
    const std::string& port = settings.slotPorts[static_cast<std::size_t>(slot - 1)];
    // Unbound slots are left out; other settings are listed even when empty.
    if (!port.empty()) add(kSlotsSection, slotKey(slot).c_str(), port);
  }
  add(kWindowRectSection, "Debug.left", number(settings.debugWindow.left));
  add(kWindowRectSection, "Debug.top", number(settings.debugWindow.top));
  add(kWindowRectSection, "Debug.right", number(settings.debugWindow.right));
  add(kWindowRectSection, "Debug.bottom", number(settings.debugWindow.bottom));
  return lines;
}

// Keeps the path, whether the file existed and the values together, because the values alone
// cannot tell a missing file from one that holds the defaults.
SettingsSnapshot readSettingsSnapshot(const std::string& path) {
  return {path, platform::PathFileExistsW(path), readSettings(path)};
}

std::string imagePath(const Settings& settings) {
  // An empty name has to stay empty: joined to the program folder it would become the folder
  // itself and look like a chosen image.
  if (settings.setting.fileName.empty()) return {};
  return pathInProgramFolder(settings.setting.fileName);
}

std::string bootPagePath(const Settings& settings) {
  return pathInProgramFolder(settings.setting.bootPageFile);
}

// nullopt means there was no settings file and nothing was tried; a write that was tried and
// failed comes back as a result instead. Callers need to tell the two apart.
std::optional<platform::ProfileWriteResult> writeFileName(const std::string& chosenPath,
                                                          const std::string& path) {
  if (!platform::PathFileExistsW(path)) return std::nullopt;
  return platform::WritePrivateProfileStringW(kSettingSection, "FileName",
                                              storedImageName(chosenPath, programFolder()), path);
}

std::string storedImageName(const std::string& chosenPath, const std::string& programFolder) {
  // A name alone would make a restart flash whatever file of that name lies
  // in the program folder; only a file inside the folder keeps a short name.
  const std::string full = platform::utf8FromPath(
      std::filesystem::absolute(platform::pathFromUtf8(chosenPath)).lexically_normal());
  // The prefix test relies on both sides. The folder ends in its separator, so "/opt/tool/" does
  // not match "/opt/tool2/a.bin"; the path is normalised, so "/opt/tool/../a.bin" has become
  // "/opt/a.bin" and stays whole. "/opt/tool/img/a.bin" is stored as "img/a.bin".
  if (!programFolder.empty() && full.starts_with(programFolder))
    return full.substr(programFolder.size());
  return full;
}

// Unlike writeFileName and writeSlotPort, this does not ask first whether the file exists; the
// write is attempted either way.
platform::ProfileWriteResult writeEnableSfc(bool enabled, const std::string& path) {
  return platform::WritePrivateProfileStringW(kShopFloorControlSection, "EnableSFC",
                                              flagText(enabled), path);
}

std::optional<platform::ProfileWriteResult> writeSlotPort(int slot, const std::string& port,
                                                          const std::string& path) {
  // A map written into a new file would make it a settings file of its own.
  if (!platform::PathFileExistsW(path)) return std::nullopt;
  // The slot number is not checked here; readSettings looks only at 1 to kMostSlots, so a key
  // outside that range would not be read back.
  return platform::WritePrivateProfileStringW(kSlotsSection, slotKey(slot), port, path);
}

platform::ProfileWriteResult writeDebugWindowRect(const WindowRect& rect, const std::string& path) {
  const std::pair<const char*, int32_t> keys[] = {{"Debug.left", rect.left},
                                                  {"Debug.top", rect.top},
                                                  {"Debug.right", rect.right},
                                                  {"Debug.bottom", rect.bottom}};
  for (const auto& [key, value] : keys) {
    platform::ProfileWriteResult result =
        platform::WritePrivateProfileStringW(kWindowRectSection, key, std::to_string(value), path);
    // Stops at the first failure and reports it. Keys already written stay: if Debug.right fails,
    // the file holds the new left and top beside the old right and bottom.
    if (!result) return result;
  }
  return {};
}

// Only reports; the period in `settings` is left unchanged. Both limits count as in range, and
// nullopt means there is nothing to say.
std::optional<std::string> pollPeriodOutOfRange(const Settings& settings, const std::string& path) {
  const int32_t period = settings.setting.checkIspProcessStatusDelayMs;
  if (period >= kShortestPollPeriodMs && period <= kLongestPollPeriodMs) return std::nullopt;
  return "[SETTING] Delay_CheckISPProcessStatus in " + path + " reads as " +
         std::to_string(period) + " ms, outside " + std::to_string(kShortestPollPeriodMs) + " to " +
         std::to_string(kLongestPollPeriodMs) + "; give the poll period in milliseconds (" +
         std::to_string(SettingSection{}.checkIspProcessStatusDelayMs) + " by default)";
}

}  // namespace app

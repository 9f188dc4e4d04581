#include "app/main_dialog/main_dialog.h"

#include <filesystem>

#include "app/dialog/dialog_ids.h"
#include "app/main_dialog/window_title.h"
#include "app/program_folder.h"
#include "app/wizard/button_labels.h"
#include "devio/usb_watch_parameters.h"
#include "diag/text_format.h"
#include "diag/trace.h"
#include "platform/profile/profile.h"

namespace app {
namespace {

constexpr const char* kPressSpace = "Press \"Space\" to Start";
constexpr const char* kInputBarcode = "Input Barcode to Start";
constexpr const char* kPlugInDevice = "to Plug in Device...";

std::string fileNameOf(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// The open-file dialog's filter for one extension, or all files without one.
std::string openFileFilter(const std::string& extension) {
  if (extension.empty()) return "All (*.*)|*.*||";
  const char* ext = extension.c_str();
  return diag::formatText("%s file (*.%s)|*.%s|All (*.*)|*.*||", ext, ext, ext);
}

}  // namespace

MainDialog::MainDialog(DialogView& view, UpdatePageView& pageView, ProgramIdentity identity)
    : view_(view), page_(pageView, view), identity_(std::move(identity)) {}

bool MainDialog::OnInitDialog() {
  exitCode_ = -1;
  settingsPath_ = settingsPath();
  view_.createDebugWindow();
  readSettingsAndTitle();

  station_->layoutAtStartup(settings_);
  station_->resetDisplay();

  diag::PrintDebugMessage(0, "OnInitDialog() : call Equipment_Open(TRUE)");
  diag::PrintDebugMessage(0, "Equipment_Open() : start");
  diag::PrintDebugMessage(0, "Equipment_Open() bAppStartup=%d", 1);
  station_->OnRegisterDeviceNotification();
  diag::PrintDebugMessage(0, "Equipment_Open() : end");

  page_.OnInitDialog(settingsPath_, programFolder());
  page_.setDevice(devio::gParam.VID, devio::gParam.PID);
  page_.setPassword(settings_.setting.ispPassword);
  page_.setPollPeriod(settings_.setting.checkIspProcessStatusDelayMs);

  if (settingsFileExists_) loadFromSettingsFile();

  view_.setStatusBackground(control::kHint, colour::kYellow);
  view_.setStatusFontHeight(control::kHint, 20);
  view_.setStatusText(control::kHint, enableSfc_ ? kInputBarcode : kPressSpace);
  const bool usbEquipment = settings_.equipment.usb != 0;
  if (usbEquipment) view_.setStatusBackground(control::kUsbIndicator, colour::kYellow);
  if (station_->IsDevicePresent(settings_.usb.vid, settings_.usb.pid)) {
    if (usbEquipment) view_.setStatusBackground(control::kUsbIndicator, colour::kGreen);
  } else {
    view_.setStatusText(control::kHint, kPlugInDevice);
  }
  if (simulation_) applySimulation();
  StationHooks::StartUp startUp;
  startUp.settingsPath = settingsPath_;
  startUp.settingsFileExists = settingsFileExists_;
  startUp.simulated = simulation_.has_value();
  startUp.testItemEnabled = settings_.testItem.fwUpdate != 0;
  startUp.programName = identity_.applicationName;
  const diag::ProductVersion& version = identity_.version;
  startUp.toolVersion =
      diag::formatText("%d.%d.%d.%d", version.major, version.minor, version.build, version.revision);
  station_->startUp(startUp);
  return true;
}

void MainDialog::readSettingsAndTitle() {
  settingsFileExists_ = platform::PathFileExistsW(settingsPath_);
  settings_ = readSettings(settingsPath_);
  // The end user's wizard has one item: the update its "Yes" starts.
  if (settings_.setting.wizard != 0) settings_.testItem.fwUpdate = 1;
  view_.setWindowTitle(formatWindowTitle(identity_.applicationName, identity_.version,
                                         settings_.setting.projectName));
  if (settings_.equipment.usb != 0) devio::gParam.configure(&diag::processTrace(), settingsPath_);
}

void MainDialog::loadFromSettingsFile() {
  // The name as stored: relative inside the program folder, else the full path.
  const std::string& fileName = settings_.setting.fileName;
  view_.setControlText(control::kFileName, fileName);
  page_.setImagePath(pathInProgramFolder(fileName));
  station_->loadShopFloorSettings(settingsPath_);
  barcodeLength_ = settings_.setting.barcodeLength;
  enableSfc_ = settings_.shopFloorControl.enableSfc;
  view_.setChecked(control::kEnableSfc, enableSfc_);
  view_.enableControl(control::kBarcode, enableSfc_);
}

void MainDialog::applySimulation() {
  // A first trial without any settings should flash when Flash is pressed.
  if (!settingsFileExists_) settings_.testItem.fwUpdate = 1;
  if (page_.chipName().empty()) page_.setChipName(simulation_->chipName);
  if (page_.imagePath().empty() || !std::filesystem::is_regular_file(page_.imagePath())) {
    page_.setImagePath(simulation_->imagePath);
    view_.setControlText(control::kFileName, fileNameOf(simulation_->imagePath));
  }
  if (page_.vendorId() == 0 || page_.productId() == 0) {
    page_.setDevice(simulation_->vendorId, simulation_->productId);
  }
  page_.setStatusText(simulation_->notice);
  page_.show(true);
}

void MainDialog::showHint(const std::string& text) {
  view_.setStatusBackground(control::kHint, colour::kYellow);
  view_.setStatusFontHeight(control::kHint, 20);
  view_.setStatusText(control::kHint, text);
}

void MainDialog::OnSelect() {
  const std::string extension = "hex";
  const auto chosen =
      view_.chooseFileToOpen({"Select File Dialog", programFolder(), extension, openFileFilter(extension)});
  if (!chosen || chosen->empty()) return;
  view_.setControlText(control::kFileName, storedImageName(*chosen, programFolder()));
  page_.setImagePath(*chosen);
  view_.setStatusText(control::kHint, kPressSpace);
  if (const auto written = writeFileName(*chosen, settingsPath_); written && !written->ok) {
    view_.showMessage({"Select File Dialog", "Cannot store the image name in " + settingsPath_ + ": " +
                                                 written->message,
                       MessageIcon::Warning, MessageButtons::Ok});
  }
}

void MainDialog::OnEnableSfc(bool checked) {
  enableSfc_ = checked;
  station_->setShopFloorControl(checked);
  if (const auto written = writeEnableSfc(checked, settingsPath_); !written.ok) {
    view_.showMessage({"SFC", "Cannot store EnableSFC in " + settingsPath_ + ": " + written.message,
                       MessageIcon::Warning, MessageButtons::Ok});
  }
  view_.enableControl(control::kBarcode, checked);
  if (checked) {
    view_.focusControl(control::kBarcode);
    showHint(kInputBarcode);
  } else {
    showHint(kPressSpace);
  }
}

void MainDialog::OnFlash() { view_.postMessage(message::UM_CALL_THREAD_TEST); }

void MainDialog::OnExit() {
  if (page_.busy()) return;
  if (!station_->confirmExit()) return;
  // The exit status says what the banner says: 0 only under PASS.
  const std::optional<bool> verdict = station_->lastVerdict();
  exitCode_ = verdict.value_or(false) ? 0 : -1;
  view_.endProcess(exitCode_);
}

void MainDialog::dispatch(uint32_t message) {
  switch (message) {
    case message::UM_CALL_THREAD_TEST: station_->UmCall_Thread_Test(); break;
    case message::UM_FW_UPDATE_FINISHED: UmFwUpdateFinished(); break;
    case message::UM_FW_UPDATE_FAILED: UmFwUpdateFailed(); break;
    default: break;
  }
}

int MainDialog::UmFwUpdateFinished() { return completeUpdate(1); }

int MainDialog::UmFwUpdateFailed() { return completeUpdate(0); }

// The verdict is written before the event wakes the waiting run.
int MainDialog::completeUpdate(uint8_t verdict) {
  updateVerdict_ = verdict;
  m_hEventTestCompleteDIRurive.set();
  SetButtonLabels(view_, ButtonLabels::FinishExit);
  view_.enableControl(control::kNext, true);
  view_.enableControl(control::kExit, true);
  return 1;
}

}  // namespace app

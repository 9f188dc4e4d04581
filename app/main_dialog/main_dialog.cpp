#include "app/main_dialog/main_dialog.h"

#include "app/main_dialog/window_title.h"
#include "app/program_folder.h"
#include "app/wizard/button_labels.h"
#include "diag/text_format.h"
#include "diag/trace.h"
#include "platform/profile/utf8_path.h"

namespace app {
namespace {

using prompt::kInputBarcode;
using prompt::kPlugInDevice;
using prompt::kPressSpace;

std::string fileNameOf(const std::string& path) {
  return platform::utf8FromPath(platform::pathFromUtf8(path).filename());
}

// The open-file dialog's filter: the extension asked for first, then the
// other image kind the tool reads, then all files.
std::string openFileFilter(const std::string& extension) {
  if (extension.empty()) return "All (*.*)|*.*||";
  const char* ext = extension.c_str();
  return diag::formatText("%s file (*.%s)|*.%s|sn8 file (*.sn8)|*.sn8|All (*.*)|*.*||", ext, ext,
                          ext);
}

}  // namespace

DesktopStart desktopStart(ProgramIdentity identity, std::optional<SimulationSetup> simulation) {
  return {std::move(identity), readSettingsSnapshot(), std::move(simulation)};
}

MainDialog::MainDialog(MainWindowView& view, UpdatePageView& pageView, StationHooks& station,
                       const DesktopStart& start, WindowThread windowThread)
    : view_(view),
      page_(pageView, pageEvents()),
      station_(station),
      windowThread_(std::move(windowThread)),
      identity_(start.identity),
      simulation_(start.simulation),
      settings_(start.settings.settings),
      settingsPath_(start.settings.path),
      settingsFileExists_(start.settings.fileExists) {}

UpdatePageEvents MainDialog::pageEvents() {
  UpdatePageEvents events;
  events.completed = [this](bool passed) {
    windowThread_.post([this, passed] { passed ? UmFwUpdateFinished() : UmFwUpdateFailed(); });
  };
  events.warning = [this](const MessageBoxRequest& request) { view_.showMessage(request); };
  return events;
}

bool MainDialog::OnInitDialog() {
  exitCode_ = -1;
  // The end user's wizard has one item: the update its "Yes" starts.
  if (settings_.setting.wizard != 0) settings_.testItem.fwUpdate = 1;
  view_.showTitle(formatWindowTitle(identity_.applicationName, identity_.version,
                                    settings_.setting.projectName));
  if (settings_.equipment.usb != 0) gParam.configure(&diag::processTrace(), settings_.usb);

  station_.layoutAtStartup(settings_);
  station_.resetDisplay();

  diag::PrintDebugMessage(0, "OnInitDialog() : call Equipment_Open(TRUE)");
  diag::PrintDebugMessage(0, "Equipment_Open() : start");
  diag::PrintDebugMessage(0, "Equipment_Open() bAppStartup=%d", 1);
  station_.OnRegisterDeviceNotification();
  diag::PrintDebugMessage(0, "Equipment_Open() : end");

  page_.OnInitDialog(settings_);
  page_.setDevice(gParam.VID, gParam.PID);
  page_.setPassword(settings_.setting.ispPassword);
  page_.setPollPeriod(pollPeriod());

  if (settingsFileExists_) loadFromSettingsFile();
  view_.showShopFloorMode(enableSfc_);

  view_.showPrompt(enableSfc_ ? kInputBarcode : kPressSpace);
  const bool usbEquipment = settings_.equipment.usb != 0;
  if (usbEquipment) view_.showUsbIndicator(UsbIndicator::Waiting);
  if (station_.IsDevicePresent(settings_.usb.vid, settings_.usb.pid)) {
    if (usbEquipment) view_.showUsbIndicator(UsbIndicator::Present);
  } else {
    view_.showPrompt(kPlugInDevice);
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
  station_.startUp(startUp);
  return true;
}

void MainDialog::loadFromSettingsFile() {
  // The name as stored: relative inside the program folder, else the full path.
  const std::string& fileName = settings_.setting.fileName;
  view_.showImageName(fileName);
  page_.setImagePath(pathInProgramFolder(fileName));
  station_.loadShopFloorSettings(settings_, settingsPath_);
  barcodeLength_ = settings_.setting.barcodeLength;
  enableSfc_ = settings_.shopFloorControl.enableSfc;
}

// A period outside its range is traced and the default taken: the station still runs.
int MainDialog::pollPeriod() const {
  const auto outOfRange = pollPeriodOutOfRange(settings_, settingsPath_);
  if (!outOfRange) return settings_.setting.checkIspProcessStatusDelayMs;
  diag::PrintDebugMessage(0, "%s; %d ms is used", outOfRange->c_str(),
                          SettingSection{}.checkIspProcessStatusDelayMs);
  return SettingSection{}.checkIspProcessStatusDelayMs;
}

void MainDialog::applySimulation() {
  // A first trial without any settings should flash when Flash is pressed.
  if (!settingsFileExists_) settings_.testItem.fwUpdate = 1;
  if (page_.chipName().empty()) page_.setChipName(simulation_->chipName);
  // Only where the settings name no image: a named one that is missing fails
  // the run as it would without --simulate.
  if (settings_.setting.fileName.empty()) {
    page_.setImagePath(simulation_->imagePath);
    view_.showImageName(fileNameOf(simulation_->imagePath));
  }
  if (page_.vendorId() == 0 || page_.productId() == 0) {
    page_.setDevice(simulation_->vendorId, simulation_->productId);
  }
  page_.setStatusText(simulation_->notice);
  page_.show(true);
}

void MainDialog::OnSelect() {
  const std::string extension = "hex";
  const auto chosen =
      view_.chooseFileToOpen({"Select File Dialog", programFolder(), extension, openFileFilter(extension)});
  if (!chosen || chosen->empty()) return;
  view_.showImageName(storedImageName(*chosen, programFolder()));
  page_.setImagePath(*chosen);
  view_.showPrompt(kPressSpace);
  if (const auto written = writeFileName(*chosen, settingsPath_); written && !written->ok) {
    warnNotSaved("Select File Dialog", "the image " + *chosen + " is used", *written);
  }
}

void MainDialog::OnEnableSfc(bool checked) {
  enableSfc_ = checked;
  station_.setShopFloorControl(checked);
  if (const auto written = writeEnableSfc(checked, settingsPath_); !written.ok) {
    warnNotSaved("SFC", std::string("EnableSFC is ") + (checked ? "on" : "off"), written);
  }
  view_.showShopFloorMode(checked);
  view_.showPrompt(checked ? kInputBarcode : kPressSpace);
}

// The choice holds for this run; the file keeps what it had (a file locked
// read-only, a full disk), and the next start reads that again.
void MainDialog::warnNotSaved(const std::string& caption, const std::string& choice,
                              const platform::ProfileWriteResult& written) {
  view_.showMessage({caption,
                     "The setting was not saved in " + settingsPath_ + ": " + choice +
                         " for this run only.\n" + written.message,
                     MessageIcon::Warning, MessageButtons::Ok});
}

void MainDialog::OnFlash() {
  windowThread_.post([this] { station_.UmCall_Thread_Test(); });
}

void MainDialog::OnExit() {
  if (page_.busy()) return;
  if (!station_.confirmExit()) return;
  // The exit status says what the banner says: 0 only under PASS.
  const std::optional<bool> verdict = station_.lastVerdict();
  exitCode_ = verdict.value_or(false) ? 0 : -1;
  windowThread_.endProcess(exitCode_);
}

int MainDialog::UmFwUpdateFinished() { return completeUpdate(1); }

int MainDialog::UmFwUpdateFailed() { return completeUpdate(0); }

// The verdict is written before the event wakes the waiting run.
int MainDialog::completeUpdate(uint8_t verdict) {
  updateVerdict_ = verdict;
  m_hEventTestCompleteDIRurive.set();
  SetButtonLabels(view_, ButtonLabels::FinishExit);
  enableWizardButtons(true);
  return 1;
}

void MainDialog::enableWizardButtons(bool enabled) {
  wizardButtonsEnabled_ = enabled;
  view_.enableWizardButtons(enabled);
}

}  // namespace app

#include "station/station.h"

#include <algorithm>

#include "app/program_folder.h"
#include "diag/trace.h"
#include "platform/clock/clock.h"
#include "platform/clock/local_time.h"

namespace station {

Station::Station(app::MainDialog& dialog, app::DebugWindow& traceWindow)
    : dialog_(dialog),
      view_(dialog.view()),
      traceWindow_(traceWindow),
      deviceWatch_(dialog.view(), dialog.settingsPath(), dialog.windowThread().post),
      settle_(dialog.windowThread().post),
      status_(dialog.view()) {}

void Station::post(std::function<void()> task) {
  dialog_.windowThread().post(std::move(task));
}

Station::~Station() {
  closing_ = true;
  gang_.reset();
  dialog_.m_hEventTestCompleteUSB.set();  // a waiting USB item ends now
  if (usbWait_.joinable()) usbWait_.join();
  settle_.cancel();
  joinRun();
  if (sender_) sender_->stop();
}

void Station::joinRun() {
  if (runThread_.joinable()) runThread_.join();
  if (checkThread_.joinable()) checkThread_.join();
}

void Station::layoutAtStartup(const app::Settings& settings) {
  app::WindowLayout layout;
  if (settings.testItem.fwUpdate != 0) layout.testItemNames.emplace_back("FW Update");
  if (settings.testItem.fwVersion != 0) layout.testItemNames.emplace_back("FW Version");
  // An end user starts nothing but the wizard's own update.
  layout.endUserWizard = settings.setting.wizard != 0;
  if (settings.station.slots > 1 && !layout.endUserWizard) startGang(settings);
  if (!layout.endUserWizard) {
    shiftStatistics_.emplace(settings.station.shiftStarts, platform::machineTimeZone());
    if (!shiftStatistics_->settingProblem().empty()) {
      diag::PrintDebugMessage(0, "qib++: CTavrelDlg::OnInitDialog(): [ %s ]",
                              shiftStatistics_->settingProblem().c_str());
    }
  }
  if (gang_) layout.slots = gang_->slots();
  view_.layOut(layout);
  if (gang_) gang_->showSlots();
  if (settings.equipment.usb == 0) view_.showUsbIndicator(app::UsbIndicator::Hidden);
  view_.enableStartButtons(false);
}

void Station::startGang(const app::Settings& settings) {
  GangSetup setup{view_, dialog_.windowThread().post, settings, dialog_.settingsPath(), slotWorker_,
                  {}};
  if (dialog_.simulation()) setup.simulationArguments = dialog_.simulation()->workerArguments;
  GangHooks hooks;
  hooks.target = [this] { return dialog_.page().target(); };
  hooks.shopFloorControl = [this] { return dialog_.shopFloorControl(); };
  hooks.startRefusal = [this] { return startRefusal_; };
  hooks.record = [this](const RunRecord& run, RunFailure& journalFailure) {
    return recordSlotRun(run, journalFailure);
  };
  hooks.failureReason = [this](const RunFailure& failure) { return failureReason(failure); };
  hooks.showStatus = [this](const std::string& text, bool problem) {
    status_.show(text, problem ? StationStatus::Tone::Problem : StationStatus::Tone::Busy);
  };
  gang_ = std::make_unique<GangStation>(std::move(setup), std::move(hooks));
}

void Station::resetDisplay() {
  for (int item = 0; item < kTestItems; ++item) view_.showTestItem(item, app::ItemState::Idle);
  flags_.itemIndex = 0;
  dialog_.m_hEventTestCompleteDIRurive.reset();
  dialog_.m_hEventTestCompleteUSB.reset();
}

void Station::OnRegisterDeviceNotification() {
  deviceWatch_.OnRegisterDeviceNotification(
      [this](const platform::UsbDeviceNotice& notice) { OnDeviceChange(notice); });
}

bool Station::IsDevicePresent(uint16_t vendorId, uint16_t productId) {
  keyboardPresent_ = deviceWatch_.IsDevicePresent(vendorId, productId);
  return keyboardPresent_;
}

std::string Station::readyPrompt() const {
  if (dialog_.settings().equipment.usb != 0 && !keyboardPresent_) return "Plug in the keyboard";
  return dialog_.shopFloorControl() ? "Scan Barcode to Start" : app::prompt::kPressSpace;
}

std::string Station::nextUnitStep() const {
  // The end user's wizard updates one keyboard: there is no next unit.
  if (dialog_.settings().setting.wizard != 0) return {};
  if (dialog_.settings().equipment.usb != 0) return "Next unit: plug in the next keyboard.";
  return dialog_.shopFloorControl() ? "Next unit: scan its barcode."
                                    : "Next unit: press Space or Flash.";
}

// Before the first verdict the banner says what the station waits for; the
// end user's wizard has no banner, and a station that cannot run says why in
// its status line instead.
void Station::showReadyPrompt() {
  const bool wizard = dialog_.settings().setting.wizard != 0;
  if (wizard || gang_ || !startRefusal_.empty() || flags_.bTestRunning || verdictShown_) return;
  view_.showBanner(app::BannerState::Ready, readyPrompt());
}

void Station::OnDeviceChange(const platform::UsbDeviceNotice& notice) {
  // Each slot watches its own port; there is no one keyboard to show.
  if (gang_) {
    gang_->onNotice(notice);
    return;
  }
  const bool target =
      deviceWatch_.OnDeviceChange(notice, dialog_.settings().equipment.usb != 0, dialog_.shopFloorControl());
  if (!target) return;
  keyboardPresent_ = notice.event == platform::UsbDeviceEvent::Arrival;
  showReadyPrompt();
  // The station learns of the configured keyboard's plug-in and plug-out as
  // a posted UM_DEVICE_MANAGER, as from a USB watcher.
  const uint32_t event = notice.event == platform::UsbDeviceEvent::Arrival ? kPlugIn : kPlugOut;
  post([this, event] { UmDeviceManager(kDeviceManagerCode, event); });
}

void Station::announceDeviceNotice(const platform::UsbDeviceNotice& notice) {
  post([this, notice] { OnDeviceChange(notice); });
}

int Station::itemIndex() const {
  return std::clamp(flags_.itemIndex.load(), 0, kTestItems - 1);
}

void Station::UmCall_Thread_Test() {
  if (gang_) {
    gang_->startWaiting();
    return;
  }
  if (runActive_) return;
  // A run that gave up waiting leaves the engine still programming; a second
  // run must not start on it.
  if (dialog_.page().busy()) {
    diag::PrintDebugMessage(0, "qib++: CTavrelDlg::UmCall_Thread_Test(): [ update still running: start refused ]");
    view_.showMessage({"Flash", "The previous update is still running. Wait for it to end, then start again.",
                       app::MessageIcon::Warning, app::MessageButtons::Ok});
    return;
  }
  if (!startRefusal_.empty()) {
    diag::PrintDebugMessage(0, "qib++: CTavrelDlg::UmCall_Thread_Test(): [ start refused: %s ]",
                            startRefusal_.c_str());
    status_.show(startRefusal_, StationStatus::Tone::Problem);
    return;
  }
  if (dialog_.shopFloorControl()) {
    // One cleared scan, one run: Flash or Space alone never start a unit.
    if (!clearedBarcode_) {
      status_.show(
          "Scan the unit's barcode: in shop-floor mode a run starts only for a barcode the service "
          "has cleared.",
          StationStatus::Tone::Problem);
      return;
    }
    runBarcode_ = *clearedBarcode_;
    clearedBarcode_.reset();
  } else {
    runBarcode_.clear();
  }
  diag::PrintDebugMessage(0, "qib++============ CTavrelDlg::UmCall_Thread_Test() ============");
  resetDisplay();
  if (runThread_.joinable())
    runThread_.join();  // the previous run has ended; only its thread object is left
  runActive_ = true;
  arrivals_.runStarted();  // this arrival has its run
  runThread_ = std::thread([this] {
    Thread_Test();
    runEndedNs_ = platform::clock().now().count();
    runActive_ = false;
  });
}

void Station::startUp(const StartUp& startUp) {
  programName_ = startUp.programName;
  toolVersion_ = startUp.toolVersion;
  scan_ = std::make_unique<BarcodeScan>(
      static_cast<std::size_t>(std::max<int32_t>(dialog_.barcodeLength(), 1)));
  if (!startUp.settingsFileExists && !startUp.simulated) {
    // Without settings a run would test nothing and pass.
    startRefusal_ = "No settings file: " + startUp.settingsPath +
                    ". Copy Config.ini.example there (/usr/share/doc/tavrel-isp, or packaging/ in the "
                    "source), set FileName, "
                    "ChipName and [TestItem] FW_Update=1, then start again.";
  }
  openJournal();
  showShiftCounters();
  showReadyPrompt();
  if (!startRefusal_.empty()) {
    status_.show(startRefusal_, StationStatus::Tone::Problem);
  } else if (!startUp.testItemEnabled) {
    status_.show(
        "No test item is enabled: a run flashes nothing and passes. Set [TestItem] FW_Update=1 "
        "in " +
            startUp.settingsPath + ".",
        StationStatus::Tone::Busy);
  }
}

void Station::showShiftCounters() {
  if (shiftStatistics_ && journal_) view_.showShiftCounters(shiftStatistics_->counterLine(*journal_));
}

std::optional<StatisticsReport> Station::statisticsReport() const {
  if (!shiftStatistics_ || !journal_) return std::nullopt;
  return shiftStatistics_->report(*journal_);
}

void Station::openJournal() {
  const std::string path = app::pathInProgramFolder(app::kJournalFileName);
  std::string error;
  journal_ = app::Journal::open(path, error);
  if (!journal_) {
    diag::PrintDebugMessage(0, "qib++: CTavrelDlg::OnInitDialog(): [ journal: %s ]", error.c_str());
    if (startRefusal_.empty()) {
      startRefusal_ = "Cannot open the results journal: " + error +
                      ". No unit is flashed until it can be written.";
    }
    return;
  }
  OutboxSender::Events events;
  shownPending_ = journal_->pendingCount();
  events.pendingChanged = [this](int rows) {
    // Only a new count is worth a turn of the window thread.
    if (shownPending_.exchange(rows) != rows) post([this, rows] { status_.setPending(rows); });
  };
  events.firstFailure = [this](const app::OutboxRow&, const std::string& answer) {
    const std::string text = "SFC : InsertIntoTable Fail:" + answer +
                             "\n\nThe result row is kept in " + journal_->path() +
                             " and will be sent again.";
    post([this, text] {
      view_.showMessage({"SFC", text, app::MessageIcon::Question, app::MessageButtons::Ok});
    });
  };
  sender_ = std::make_unique<OutboxSender>(
      *journal_, [this](const app::OutboxRow& row) { return sfcs_.InsertIntoTable(row); },
      std::move(events));
  status_.setPending(shownPending_);
  sender_->start();
}

bool Station::confirmExit() {
  if (gang_ && gang_->running()) {
    // Ending now would leave keyboards half-written.
    view_.showMessage({"Exit", "Slots are still flashing. Wait for their verdicts, then exit.",
                       app::MessageIcon::Warning, app::MessageButtons::Ok});
    return false;
  }
  const int pending = journal_ ? journal_->pendingCount() : 0;
  if (pending == 0) return true;
  const std::string text = pendingRowsText(pending) + ". " + (pending == 1 ? "It is" : "They are") +
                           " kept in " + journal_->path() +
                           " and will be sent at the next start.\n\nExit now?";
  return view_.showMessage({"Exit", text, app::MessageIcon::Question, app::MessageButtons::YesNo});
}

std::optional<bool> Station::lastVerdict() const {
  if (gang_) return gang_->sessionVerdict();
  const int verdict = lastVerdict_.load();
  if (verdict < 0) return std::nullopt;
  return verdict == 1;
}

}  // namespace station

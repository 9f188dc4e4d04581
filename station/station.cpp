#include "station/station.h"

#include <algorithm>

#include "app/program_folder.h"
#include "diag/trace.h"
#include "platform/clock/local_time.h"

namespace station {

Station::Station(app::MainDialog& dialog, app::DebugWindow& traceWindow)
    : dialog_(dialog),
      view_(dialog.view()),
      traceWindow_(traceWindow),
      deviceWatch_(dialog.view(), dialog.settingsPath(), dialog.windowThread().post),
      status_(dialog.view()) {}

void Station::post(std::function<void()> task) {
  // Work posted by a run's thread may arrive after the station has gone.
  dialog_.windowThread().post([alive = alive_, task = std::move(task)] {
    if (*alive) task();
  });
}

Station::~Station() {
  closing_ = true;
  *alive_ = false;
  dialog_.m_hEventTestCompleteUSB.set();  // a waiting USB item ends now
  if (usbWait_.joinable()) usbWait_.join();
  slots_.clear();  // runs still going are stopped: nothing would hear their results
  if (checkThread_.joinable()) checkThread_.join();
  if (sender_) sender_->stop();
}

void Station::joinRun() {
  for (const auto& slot : slots_) slot->waitForRun();
  if (checkThread_.joinable()) checkThread_.join();
}

bool Station::runActive() const {
  return std::any_of(slots_.begin(), slots_.end(),
                     [](const auto& slot) { return slot->running(); });
}

bool Station::everySlotRunning() const {
  return std::all_of(slots_.begin(), slots_.end(),
                     [](const auto& slot) { return slot->running(); });
}

bool Station::settling() const {
  return std::any_of(slots_.begin(), slots_.end(),
                     [](const auto& slot) { return slot->settling(); });
}

bool Station::autoStart() const {
  const app::Settings& settings = dialog_.settings();
  return settings.station.autoStart != 0 && settings.setting.wizard == 0;
}

void Station::layoutAtStartup(const app::Settings& settings) {
  app::WindowLayout layout;
  if (settings.testItem.fwUpdate != 0) layout.testItemNames.emplace_back("FW Update");
  if (settings.testItem.fwVersion != 0) layout.testItemNames.emplace_back("FW Version");
  // An end user starts nothing but the wizard's own update.
  layout.endUserWizard = settings.setting.wizard != 0;
  if (!layout.endUserWizard) {
    shiftStatistics_.emplace(settings.station.shiftStarts, platform::machineTimeZone());
    if (!shiftStatistics_->settingProblem().empty()) {
      diag::PrintDebugMessage(0, "qib++: CTavrelDlg::OnInitDialog(): [ %s ]",
                              shiftStatistics_->settingProblem().c_str());
    }
  }
  makeSlots(settings);
  layout.slots = slotCount();
  view_.layOut(layout);
  if (binding_) {
    for (const auto& slot : slots_) slot->show();
  }
  if (settings.equipment.usb == 0) view_.showUsbIndicator(app::UsbIndicator::Hidden);
  view_.enableStartButtons(false);
}

// One slot whose run is this process's, or (Slots above 1, never in the end
// user's wizard) one per USB port whose runs are workers.
void Station::makeSlots(const app::Settings& settings) {
  UnitHost& host = *this;
  const bool gang = settings.station.slots > 1 && settings.setting.wizard == 0;
  if (!gang) {
    slots_.push_back(std::make_unique<UnitSlot>(
        host, UnitSlot::Place{1, "", false},
        [this](const app::SlotDisplay& display) { showOnBanner(display); }));
    return;
  }
  binding_.emplace(settings.station.slots, settings.slotPorts);
  for (int number = 1; number <= binding_->slots(); ++number) {
    slots_.push_back(std::make_unique<UnitSlot>(
        host, UnitSlot::Place{number, binding_->portOf(number), true},
        [this](const app::SlotDisplay& display) { view_.showSlot(display); }));
  }
}

std::unique_ptr<UnitRun> Station::startRun(const UnitRunRequest& request, UnitRunEvents events) {
  if (binding_) {
    SlotWorkerRequest worker{request.port, request.target, dialog_.settingsPath(), {}};
    if (dialog_.simulation()) worker.simulationArguments = dialog_.simulation()->workerArguments;
    return std::make_unique<WorkerRun>(slotWorker_, worker,
                                       dialog_.settings().station.slotTimeLimitMs,
                                       [this](std::function<void()> task) { post(std::move(task)); },
                                       std::move(events));
  }
  // A run that gave up waiting leaves the engine still programming; a second
  // run must not start on it.
  if (dialog_.page().busy()) {
    diag::PrintDebugMessage(0, "qib++: CTavrelDlg::UmCall_Thread_Test(): [ update still running: start refused ]");
    view_.showMessage({"Flash", "The previous update is still running. Wait for it to end, then start again.",
                       app::MessageIcon::Warning, app::MessageButtons::Ok});
    return nullptr;
  }
  diag::PrintDebugMessage(0, "qib++============ CTavrelDlg::UmCall_Thread_Test() ============");
  resetDisplay();
  return std::make_unique<InStationRun>(InStationRun::Parts{dialog_, view_, flags_, status_},
                                        std::move(events));
}

void Station::showOnBanner(const app::SlotDisplay& display) {
  // Waiting and running show on the banner through the station's own steps.
  const bool passed = display.state == app::SlotState::Passed;
  if (!passed && display.state != app::SlotState::Failed) return;
  showVerdict(passed);
  verdictShown_ = true;
  status_.show(display.detail, passed ? StationStatus::Tone::Plain : StationStatus::Tone::Problem);
}

void Station::showStatus(const std::string& text, StationStatus::Tone tone) {
  status_.show(text, tone);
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
  if (dialog_.settings().equipment.usb != 0 || binding_) return "Next unit: plug in the next keyboard.";
  return dialog_.shopFloorControl() ? "Next unit: scan its barcode."
                                    : "Next unit: press Space or Flash.";
}

// Before the first verdict the banner says what the station waits for; the
// end user's wizard has no banner, gang mode has its panels, and a station
// that cannot run says why in its status line instead.
void Station::showReadyPrompt() {
  const bool wizard = dialog_.settings().setting.wizard != 0;
  if (wizard || binding_ || !startRefusal_.empty() || flags_.bTestRunning || verdictShown_) return;
  view_.showBanner(app::BannerState::Ready, readyPrompt());
}

void Station::announceDeviceNotice(const platform::UsbDeviceNotice& notice) {
  post([this, notice] { OnDeviceChange(notice); });
}

void Station::simulatedCablePulled(const std::string& port) {
  for (const auto& slot : slots_) {
    if (!binding_ || slot->port() == port) slot->keyboardUnplugged();
  }
}

int Station::itemIndex() const {
  return std::clamp(flags_.itemIndex.load(), 0, kTestItems - 1);
}

void Station::UmCall_Thread_Test() {
  // A request during a run is ignored: every slot is taken.
  if (everySlotRunning()) return;
  int started = 0;
  for (const auto& slot : slots_) {
    if (slot->startByHand()) ++started;
  }
  if (started > 0) return;
  // The update page said why itself.
  if (!binding_ && dialog_.page().busy()) return;
  if (!startRefusal_.empty()) {
    diag::PrintDebugMessage(0, "qib++: CTavrelDlg::UmCall_Thread_Test(): [ start refused: %s ]",
                            startRefusal_.c_str());
    status_.show(startRefusal_, StationStatus::Tone::Problem);
    return;
  }
  // One cleared scan, one run: Flash or Space alone never start a unit.
  status_.show(dialog_.shopFloorControl()
                   ? "Scan the unit's barcode: in shop-floor mode a run starts only for a barcode "
                     "the service has cleared."
                   : "No keyboard waits in a slot: plug one in.",
               StationStatus::Tone::Problem);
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
  // The exit status follows the verdicts on screen: once they are all shown
  // (the run's last steps may still go on) the program may end.
  if (std::any_of(slots_.begin(), slots_.end(),
                  [](const auto& slot) { return slot->awaitingVerdict(); })) {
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

// The exit status follows the screen: every slot's last unit passed.
std::optional<bool> Station::lastVerdict() const {
  std::optional<bool> verdict;
  for (const auto& slot : slots_) {
    const std::optional<bool> last = slot->lastVerdict();
    if (last) verdict = verdict.value_or(true) && *last;
  }
  return verdict;
}

}  // namespace station

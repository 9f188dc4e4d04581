#include "station/unit/unit_slot.h"

#include <thread>

#include "app/journal/journal.h"
#include "diag/trace.h"
#include "platform/clock/clock.h"

namespace station {

UnitSlot::UnitSlot(UnitHost& host, Place place, UnitScreen screen)
    : host_(host),
      place_(std::move(place)),
      screen_(std::move(screen)),
      settle_([&host](std::function<void()> task) { host.post(std::move(task)); }) {
  display_.number = place_.number;
  display_.port = place_.port;
  display_.headline = "Plug in";
}

UnitSlot::~UnitSlot() {
  settle_.cancel();
  run_.reset();
}

std::string UnitSlot::traced(const std::string& line) const {
  return place_.watchesPort ? "[Slot " + std::to_string(place_.number) + "] " + line : line;
}

void UnitSlot::show() {
  screen_(display_);
}

void UnitSlot::bindTo(const std::string& port) {
  place_.port = port;
  display_.port = port;
  show();
}

std::optional<bool> UnitSlot::lastVerdict() const {
  const int verdict = lastVerdict_.load();
  if (verdict < 0) return std::nullopt;
  return verdict == 1;
}

// A slot that watches its port starts nothing without its keyboard; nor
// does a hands-free one by itself. A single station started by hand runs
// whatever is plugged in.
bool UnitSlot::startsWithKeyboard() const {
  return place_.watchesPort || host_.autoStart();
}

bool UnitSlot::mayStart(Trigger trigger) const {
  if (runOpen_ || !host_.startRefusal().empty()) return false;
  if (host_.shopFloorControl() && !unit_) return false;
  const bool needsKeyboard =
      trigger == Trigger::ByHand ? place_.watchesPort : startsWithKeyboard();
  if (needsKeyboard && !gate_.ready()) return false;
  // A settled keyboard starts by itself hands-free, or with its cleared barcode.
  if (trigger == Trigger::Settled) return host_.autoStart() || unit_.has_value();
  return true;
}

bool UnitSlot::wantsUnit() const {
  return !runOpen_ && !unit_ && (gate_.holdsArrival() || !startsWithKeyboard());
}

void UnitSlot::arrived() {
  const std::optional<uint64_t> arrival = gate_.arrived(runOpen_);
  // The unit of a run going on (its boot loader), or one left in after its run.
  if (!arrival) return;
  if (place_.watchesPort) {
    diag::PrintDebugMessage(0, "%s", traced("keyboard plugged in on port " + place_.port).c_str());
  }
  arrivalOrder_ = host_.nextArrival();
  unit_.reset();  // a barcode held here was the last keyboard's
  display_ = {place_.number, place_.port, app::SlotState::Waiting, 0, "", "", ""};
  if (!startsWithKeyboard()) return;
  showWaiting();
  settle_.start(host_.settleMs(), [this, arrival = *arrival] { settled(arrival); });
}

void UnitSlot::removed(UnitDevice device) {
  settle_.cancel();
  gate_.removed(runOpen_, device);
  if (runOpen_ || display_.state != app::SlotState::Waiting) return;
  if (unit_) {
    const std::string where =
        place_.watchesPort ? " out of slot " + std::to_string(place_.number) : " out";
    host_.showStatus("Barcode " + unit_->barcode + " dropped: its keyboard was taken" + where +
                         " before its run. Scan it again.",
                     StationStatus::Tone::Problem);
    unit_.reset();
  }
  display_ = {place_.number, place_.port, app::SlotState::Empty, 0, "Plug in", "", ""};
  show();
}

void UnitSlot::settled(uint64_t arrival) {
  // Taken away again meanwhile, or already started by hand.
  if (runOpen_ || !gate_.settled(arrival)) return;
  if (host_.shopFloorControl() && !unit_) {
    if (std::optional<ClearedUnit> waiting = host_.waitingUnit()) {
      display_.barcode = waiting->barcode;
      unit_ = std::move(waiting);
    }
  }
  if (!mayStart(Trigger::Settled)) {
    showWaiting();
    return;
  }
  diag::PrintDebugMessage(
      0, "%s",
      traced("qib++: CTavrelDlg::UmDeviceManager(): [ keyboard settled: auto start ]").c_str());
  start();
}

void UnitSlot::takeUnit(ClearedUnit unit) {
  display_.barcode = unit.barcode;
  unit_ = std::move(unit);
  if (mayStart(Trigger::Barcode)) {
    start();
  } else if (startsWithKeyboard()) {
    showWaiting();
  }
}

void UnitSlot::dropUnit() {
  unit_.reset();
  if (!runOpen_) display_.barcode.clear();  // a run's own barcode stays on its panel
}

void UnitSlot::waitForRun() {
  if (run_) run_->wait();
}

bool UnitSlot::startByHand() {
  if (!mayStart(Trigger::ByHand)) return false;
  start();
  return runOpen_;
}

void UnitSlot::keyboardUnplugged() {
  if (runOpen_ && run_) run_->keyboardUnplugged();
}

void UnitSlot::showWaiting() {
  display_.state = app::SlotState::Waiting;
  display_.detail.clear();
  if (!gate_.ready()) {
    display_.headline = "Settling";
  } else if (const std::string refusal = host_.startRefusal(); !refusal.empty()) {
    display_.headline = "Not ready";
    display_.detail = refusal;
  } else if (host_.shopFloorControl() && !unit_) {
    display_.headline = "Scan barcode";
  } else {
    display_.headline = "Press Space";
  }
  show();
}

void UnitSlot::start() {
  const app::UpdateTarget target = host_.target();
  record_ = RunRecord();
  record_.startedAt = app::utcNowText();
  record_.startNs = platform::clock().now().count();
  if (unit_) {
    record_.barcode = unit_->barcode;
    record_.model = unit_->model;
    record_.line = unit_->line;
  }
  record_.chip = target.chipName;
  record_.imagePath = target.imagePath;
  record_.slot = place_.watchesPort ? place_.number : 0;
  record_.port = place_.port;
  const app::SlotDisplay waiting = display_;
  display_.state = app::SlotState::Running;
  display_.progress = 0;
  display_.headline = "Running";
  display_.detail.clear();

  UnitRunEvents events;
  events.progress = [this](int percent) {
    display_.progress = percent;
    show();
  };
  events.status = [this](const std::string& text) {
    display_.detail = text;
    show();
  };
  events.trace = [this](const std::string& line) {
    diag::PrintDebugMessage(0, "%s", traced(line).c_str());
  };
  events.ended = [this](const RunOutcome& outcome) { finish(outcome); };
  events.over = [this] {
    // Queued before the flag drops: whoever sees the run over and then turns
    // the window thread finds the slot free again.
    host_.post([this] { released(); });
    running_ = false;
  };
  running_ = true;
  awaitingVerdict_ = true;
  runOpen_ = true;
  run_.reset();  // the last run has ended; only its object is left
  run_ = host_.startRun({place_.number, place_.port, target}, std::move(events));
  if (!run_) {
    // The station said why; the unit waits as it did.
    running_ = false;
    awaitingVerdict_ = false;
    runOpen_ = false;
    display_ = waiting;
    return;
  }
  gate_.runStarted();
  unit_.reset();
  if (place_.watchesPort) {
    diag::PrintDebugMessage(0, "%s",
                            traced("============ Test Start (port " + place_.port +
                                   ") ============")
                                .c_str());
    show();
  }
}

void UnitSlot::finish(const RunOutcome& outcome) {
  record_.passed = outcome.passed;
  record_.failure = {outcome.code, outcome.text};
  record_.checksumText = outcome.checksumText;
  record_.devicePath = outcome.devicePath;
  // No verdict is shown before its row is on disk; a unit without a row fails.
  RunFailure journalFailure;
  if (!host_.record(record_, journalFailure)) {
    record_.passed = false;
    record_.failure = journalFailure;
  }
  lastRunReset_ = outcome.passed;
  const bool passed = record_.passed;
  lastVerdict_ = passed ? 1 : 0;
  awaitingVerdict_ = false;
  if (place_.watchesPort) {
    diag::PrintDebugMessage(0, "%s", traced(passed ? "[PASS]" : "[FAIL]").c_str());
  }
  const std::string next = host_.nextUnitStep();
  std::string detail = passed ? next : host_.failureReason(record_.failure);
  if (!passed && !next.empty()) detail += "\n" + next;
  display_.state = passed ? app::SlotState::Passed : app::SlotState::Failed;
  display_.headline = passed ? "PASS" : "FAIL";
  if (passed) display_.progress = 100;
  display_.detail = detail;
  show();
}

void UnitSlot::released() {
  // The run's thread is between queuing this and dropping its flag: a few
  // instructions, waited out so that a new run's flag is never dropped by the old one.
  while (running_.load()) std::this_thread::yield();
  runOpen_ = false;
  gate_.runEnded(lastRunReset_);
}

}  // namespace station

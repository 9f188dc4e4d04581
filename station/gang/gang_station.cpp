/*
 * Runs several keyboards side by side, one per slot, each slot tied to a USB port. A notice is
 * matched to its slot by port; an arrival then waits out its settle time, takes a cleared barcode
 * if the shop floor is in use, and starts a run by itself or at startWaiting(). Settle waits and
 * run events come back through post(), so slot state is changed in posted tasks rather than in the
 * callbacks themselves. finish() writes the result to the journal and counts it towards the
 * session verdict.
 */
#include "station/gang/gang_station.h"

#include "app/chip_catalog/boot_loader_ids.h"
#include "app/journal/journal.h"
#include "diag/trace.h"
#include "platform/clock/clock.h"

namespace station {
namespace {

int64_t nowNs() {
  return platform::clock().now().count();
}

}  // namespace

GangStation::GangStation(GangSetup setup, GangHooks hooks)
    : setup_(std::move(setup)),
      hooks_(std::move(hooks)),
      binding_(setup_.settings.station.slots, setup_.settings.slotPorts) {
  // Slot numbers start at 1. Each Slot is allocated on its own, so its address stays the same
  // while the vector grows.
  for (int number = 1; number <= binding_.slots(); ++number) {
    // Settle waits post as workers do: dropped should the station be gone.
    auto slot =
        std::make_unique<Slot>([this](std::function<void()> task) { post(std::move(task)); });
    slot->display.number = number;
    slot->display.port = binding_.portOf(number);
    slot->display.headline = "Plug in";
    slots_.push_back(std::move(slot));
  }
}

// The flag is cleared before the slots are stopped, so a task that a wait or worker still posts
// meanwhile does nothing when it runs.
GangStation::~GangStation() {
  *alive_ = false;
  // Workers still running are stopped: nothing would hear their results.
  for (auto& slot : slots_) {
    slot->settle.cancel();
    slot->run.reset();
  }
}

void GangStation::post(std::function<void()> task) {
  // Work posted by a worker's thread may arrive after the station has gone.
  setup_.post([alive = alive_, task = std::move(task)] {
    // The tasks capture the station's this pointer, so the flag must be tested first. The lambda
    // holds its own copy of alive_ and does not touch the station to read it.
    if (*alive) task();
  });
}

void GangStation::showSlots() {
  for (const auto& slot : slots_) show(*slot);
}

bool GangStation::isKeyboard(const platform::NoticeDevice& device) const {
  const app::UpdateTarget target = hooks_.target();
  if (device.vendorId == target.vendorId && device.productId == target.productId) return true;
  // The keyboard in its boot loader is the same unit on the same port.
  for (const app::UsbIdentifiers& bootLoader : app::everyBootLoaderIdentifiers()) {
    if (device.vendorId == bootLoader.vendorId && device.productId == bootLoader.productId)
      return true;
  }
  return false;
}

bool GangStation::onNotice(const platform::UsbDeviceNotice& notice) {
  const std::optional<platform::NoticeDevice> device = platform::noticeDevice(notice);
  if (!device || !isKeyboard(*device)) return false;
  Slot* slot = bind(device->instance);
  // Still true: the notice was about a keyboard, and bind() has already told the operator that no
  // slot is free for it.
  if (slot == nullptr) return true;
  if (notice.event == platform::UsbDeviceEvent::Arrival) {
    arrived(*slot);
  } else {
    removed(*slot);
  }
  return true;
}

GangStation::Slot* GangStation::bind(const std::string& port) {
  // The lookup may itself give the port a slot, which newlyBound reports; only then is there a
  // binding to save and a new port to show.
  const std::optional<SlotBinding::Slot> found = binding_.slotOf(port);
  if (!found) {
    diag::PrintDebugMessage(0, "Gang: [ port %s has no slot ]", port.c_str());
    hooks_.showStatus("A keyboard on USB port " + port + " has no slot: all " +
                          std::to_string(binding_.slots()) +
                          " slots belong to other ports ([Slots] in " + setup_.settingsPath +
                          "). Plug it into a slot's port, or remove the [Slots] entry "
                          "of a port no longer used.",
                      true);
    return nullptr;
  }
  Slot& bound = slot(found->number);
  if (found->newlyBound) {
    diag::PrintDebugMessage(0, "[Slot %d] bound to port %s", found->number, port.c_str());
    const auto written = app::writeSlotPort(found->number, port, setup_.settingsPath);
    // A failed save is reported but does not undo the binding: the slot goes on with this port
    // either way.
    if (written && !*written) {
      diag::PrintDebugMessage(0, "[Slot %d] binding not saved: %s", found->number,
                              written->message.c_str());
      hooks_.showStatus("The setting was not saved in " + setup_.settingsPath + ": slot " +
                            std::to_string(found->number) + " keeps USB port " + port +
                            " for this run only. " + written->message,
                        true);
    }
    bound.display.port = port;
    show(bound);
  }
  return &bound;
}

void GangStation::arrived(Slot& slot) {
  const std::optional<uint64_t> arrival = slot.arrivals.arrived(slot.run != nullptr);
  // The unit of a run going on (its boot loader), or one left in after its run.
  if (!arrival) return;
  const int number = slot.display.number;
  diag::PrintDebugMessage(0, "[Slot %d] keyboard plugged in on port %s", number,
                          slot.display.port.c_str());
  // One count runs across all slots, so barcodeCleared() can tell which waiting keyboard came
  // first.
  slot.arrivalOrder = ++arrivals_;
  slot.barcode.reset();
  slot.display = {number, slot.display.port, app::SlotState::Waiting, 0, "", "", ""};
  showWaiting(slot);
  // The task carries the slot number and the arrival number, and settled() uses the latter to drop
  // a wait whose keyboard has gone.
  slot.settle.start(setup_.settings.station.settleMs,
                    [this, number, arrival = *arrival] { settled(number, arrival); });
}

void GangStation::removed(Slot& slot) {
  // Cancelling stops a wait still running but cannot recall a task already posted. For that case
  // the gate's count moves on: if arrival 1 is removed, the count is 2 and settled(1) is turned
  // away.
  slot.settle.cancel();
  slot.arrivals.removed(slot.run != nullptr, slot.runEndedNs, setup_.settings.station.settleMs);
  // A slot showing PASS or FAIL keeps its result after the keyboard is taken out, until the next
  // new arrival resets the display.
  if (slot.run || slot.display.state != app::SlotState::Waiting) return;
  if (slot.barcode) {
    hooks_.showStatus("Barcode " + *slot.barcode + " dropped: its keyboard was taken out of slot " +
                          std::to_string(slot.display.number) + " before its run. Scan it again.",
                      true);
    slot.barcode.reset();
  }
  slot.display = {
      slot.display.number, slot.display.port, app::SlotState::Empty, 0, "Plug in", "", ""};
  show(slot);
}

void GangStation::settled(int number, uint64_t arrival) {
  Slot& settledSlot = slot(number);
  if (!settledSlot.arrivals.settled(arrival)) return;
  giveWaitingBarcode(settledSlot);
  // A cleared barcode is a start by itself; without the shop floor only AutoStart is.
  const bool startsItself = hooks_.shopFloorControl() || setup_.settings.station.autoStart != 0;
  // Starting by itself still needs mayStart(): a shop-floor slot without a barcode, or a station
  // with a refusal, goes on waiting.
  if (startsItself && mayStart(settledSlot)) {
    start(settledSlot);
  } else {
    showWaiting(settledSlot);
  }
}

void GangStation::giveWaitingBarcode(Slot& slot) {
  // Barcodes cleared before a keyboard was there are used in the order they came: with A and B
  // queued, the first slot to settle takes A and the next one B.
  if (!hooks_.shopFloorControl() || slot.barcode || clearedBarcodes_.empty()) return;
  slot.barcode = clearedBarcodes_.front();
  clearedBarcodes_.pop_front();
  slot.display.barcode = *slot.barcode;
}

bool GangStation::mayStart(const Slot& slot) const {
  // The gate's ready() turns false as soon as a run starts, so a unit left in after its run cannot
  // be started a second time, by hand or otherwise.
  return slot.arrivals.ready() && !slot.run && hooks_.startRefusal().empty() &&
         (!hooks_.shopFloorControl() || slot.barcode);
}

void GangStation::showWaiting(Slot& slot) {
  slot.display.state = app::SlotState::Waiting;
  slot.display.detail.clear();
  // The order of the tests decides what the operator reads: a slot that is both settling and
  // refused says "Settling", and a refusal hides the request for a barcode.
  if (!slot.arrivals.ready()) {
    slot.display.headline = "Settling";
  } else if (const std::string refusal = hooks_.startRefusal(); !refusal.empty()) {
    slot.display.headline = "Not ready";
    slot.display.detail = refusal;
  } else if (hooks_.shopFloorControl() && !slot.barcode) {
    slot.display.headline = "Scan barcode";
  } else {
    slot.display.headline = "Press Space";
  }
  show(slot);
}

void GangStation::startWaiting() {
  int started = 0;
  for (auto& slot : slots_) {
    if (!mayStart(*slot)) continue;
    start(*slot);
    ++started;
  }
  // The reason is shown only if no slot started; one start is enough to keep the status line
  // unchanged.
  if (started > 0) return;
  const std::string refusal = hooks_.startRefusal();
  hooks_.showStatus(!refusal.empty() ? refusal
                    : hooks_.shopFloorControl()
                        ? "Scan the unit's barcode: in shop-floor mode a slot starts only for a "
                          "barcode the service has cleared."
                        : "No keyboard waits in a slot: plug one in.",
                    true);
}

void GangStation::barcodeCleared(const std::string& barcode) {
  Slot* oldest = nullptr;
  for (auto& slot : slots_) {
    // A keyboard still settling may take the barcode too; its run then starts from settled(). With
    // arrival orders 5 in slot 3 and 7 in slot 1, slot 3 gets it.
    if (!slot->arrivals.holdsArrival() || slot->barcode || slot->run) continue;
    if (oldest == nullptr || slot->arrivalOrder < oldest->arrivalOrder) oldest = slot.get();
  }
  if (oldest == nullptr) {
    clearedBarcodes_.push_back(barcode);
    hooks_.showStatus("Barcode " + barcode + " cleared: plug in its keyboard.", false);
    return;
  }
  oldest->barcode = barcode;
  oldest->display.barcode = barcode;
  if (mayStart(*oldest)) {
    start(*oldest);
  } else {
    showWaiting(*oldest);
  }
}

void GangStation::start(Slot& slot) {
  const int number = slot.display.number;
  // Marks the arrival as used before anything else, so neither mayStart() nor the search for a
  // slot without a barcode picks this one again.
  slot.arrivals.runStarted();
  const app::UpdateTarget target = hooks_.target();
  slot.record = RunRecord();
  slot.record.startedAt = app::utcNowText();
  slot.record.startNs = nowNs();
  slot.record.barcode = slot.barcode.value_or("");
  slot.record.chip = target.chipName;
  slot.record.imagePath = target.imagePath;
  slot.record.slot = number;
  slot.record.port = slot.display.port;
  slot.display.state = app::SlotState::Running;
  slot.display.progress = 0;
  slot.display.headline = "Running";
  slot.display.detail.clear();
  show(slot);
  diag::PrintDebugMessage(0, "[Slot %d] ============ Test Start (port %s) ============", number,
                          slot.display.port.c_str());

  // The callbacks hold the slot number and look the slot up when the posted task runs. Trace lines
  // touch no slot state and are written directly.
  SlotRun::Events events;
  events.progress = [this, number](int percent) {
    post([this, number, percent] {
      Slot& running = this->slot(number);
      running.display.progress = percent;
      show(running);
    });
  };
  events.status = [this, number](const std::string& text) {
    post([this, number, text] {
      Slot& running = this->slot(number);
      running.display.detail = text;
      show(running);
    });
  };
  events.trace = [number](const std::string& line) {
    diag::PrintDebugMessage(0, "[Slot %d] %s", number, line.c_str());
  };
  // Posted rather than called, because finish() destroys the SlotRun, which must not happen inside
  // that object's own callback.
  events.ended = [this, number](const SlotOutcome& outcome) {
    post([this, number, outcome] { finish(number, outcome); });
  };
  SlotWorkerRequest request{slot.display.port, target, setup_.settingsPath,
                            setup_.simulationArguments};
  slot.run = std::make_unique<SlotRun>(setup_.worker, request,
                                       setup_.settings.station.slotTimeLimitMs, std::move(events));
}

void GangStation::finish(int number, const SlotOutcome& outcome) {
  Slot& ended = slot(number);
  // From here the slot counts as idle. The end time lets the gate take a removal shortly
  // afterwards for the keyboard re-connecting: at a settle time of 500 ms, one 2 s after the run
  // is ignored and one after 4 s frees the slot.
  ended.run.reset();
  ended.runEndedNs = nowNs();
  RunRecord& record = ended.record;
  record.passed = outcome.passed;
  record.failure = {outcome.code, outcome.text};
  record.checksumText = outcome.checksumText;
  record.devicePath = outcome.devicePath;
  RunFailure journalFailure;
  // A run that cannot be recorded does not pass: the journal's failure replaces the run's own
  // outcome, before the counters and the display use it.
  if (!hooks_.record(record, journalFailure)) {
    record.passed = false;
    record.failure = journalFailure;
  }
  ++runs_;
  if (!record.passed) ++failedRuns_;
  diag::PrintDebugMessage(0, "[Slot %d] [%s]", number, record.passed ? "PASS" : "FAIL");
  ended.display.state = record.passed ? app::SlotState::Passed : app::SlotState::Failed;
  ended.display.headline = record.passed ? "PASS" : "FAIL";
  // A failed run keeps the progress it had reached.
  if (record.passed) ended.display.progress = 100;
  ended.display.detail = record.passed ? "Next unit: plug in the next keyboard."
                                       : hooks_.failureReason(record.failure);
  show(ended);
}

bool GangStation::running() const {
  for (const auto& slot : slots_) {
    if (slot->run) return true;
  }
  return false;
}

std::optional<bool> GangStation::sessionVerdict() const {
  // Only finished runs count, so there is no verdict while the first is still going. One failure
  // among three runs makes it false for the rest of the session.
  if (runs_ == 0) return std::nullopt;
  return failedRuns_ == 0;
}

}  // namespace station

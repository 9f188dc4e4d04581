// Hands-free starts: a keyboard plugged in starts one run by itself once it
// has settled; in shop-floor mode its cleared barcode is the other half,
// whichever comes first. A keyboard left plugged in after its run starts
// nothing more: only a keyboard plugged in after the last one was taken away
// does. The keyboard's own re-connection as its update ends (into user mode
// again) is no such arrival.
#include <algorithm>

#include "diag/trace.h"
#include "platform/clock/clock.h"
#include "station/station.h"

namespace station {
namespace {

// A removal this soon after a run ended is the keyboard re-connecting, not
// the operator taking it away.
constexpr int kReconnectionMs = 3000;

}  // namespace

bool Station::autoStart() const {
  const app::Settings& settings = dialog_.settings();
  return settings.station.autoStart != 0 && settings.setting.wizard == 0;
}

void Station::noteRemoval() {
  ++arrival_;  // a settle wait still running no longer counts
  arrivalUnused_ = false;
  arrivalSettled_ = false;
  if (runActive_) return;
  const int64_t ended = runEndedNs_.load();
  const int64_t guardNs = int64_t{std::max(kReconnectionMs, dialog_.settings().station.settleMs)} * 1000000;
  if (ended < 0 || platform::clock().now().count() - ended >= guardNs) unpluggedSinceRun_ = true;
}

void Station::noteArrival() {
  if (!autoStart() || runActive_ || !unpluggedSinceRun_) return;
  const uint64_t arrival = ++arrival_;
  arrivalUnused_ = true;
  arrivalSettled_ = false;
  // An older settle wait gives way to this arrival's.
  settleCancel_.set();
  if (settleWait_.joinable()) settleWait_.join();
  settleCancel_.reset();
  settling_ = true;
  const int settleMs = dialog_.settings().station.settleMs;
  settleWait_ = std::thread([this, arrival, settleMs] {
    const bool cancelled = settleCancel_.wait(settleMs);
    if (!cancelled && !closing_) post([this, arrival] { settled(arrival); });
    settling_ = false;
  });
}

void Station::settled(uint64_t arrival) {
  if (arrival != arrival_) return;  // taken away again meanwhile
  arrivalSettled_ = true;
  diag::PrintDebugMessage(0, "qib++: CTavrelDlg::UmDeviceManager(): [ keyboard settled: auto start ]");
  startIfArrivedAndCleared();
}

void Station::startIfArrivedAndCleared() {
  if (!arrivalUnused_ || !arrivalSettled_ || runActive_) return;
  if (dialog_.shopFloorControl() && !clearedBarcode_) return;  // its scan still has to come
  clearedBeforeArrival_ = false;
  UmCall_Thread_Test();
}

}  // namespace station

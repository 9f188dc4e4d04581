/*
 * Numbers arrivals and removals with one counter, so that a settle wait is matched to the plug-in
 * that began it, and holds back new arrivals while the last unit run still counts as plugged in.
 */
#include "station/arrival_gate.h"

#include <algorithm>

#include "platform/clock/clock.h"

namespace station {

std::optional<uint64_t> ArrivalGate::arrived(bool running) {
  if (running || !unpluggedSinceRun_) return std::nullopt;
  unused_ = true;
  settled_ = false;
  return ++arrival_;
}

void ArrivalGate::removed(bool running, std::optional<int64_t> runEndedNs, int settleMs) {
  ++arrival_;  // a settle wait still running no longer counts
  unused_ = false;
  settled_ = false;
  if (running) return;
  // With settleMs 500 the guard is 3000 ms, which is 3,000,000,000 ns: too large for a 32-bit int,
  // hence the int64_t.
  const int64_t guardNs = int64_t{std::max(kReconnectionMs, settleMs)} * 1000000;
  if (!runEndedNs || platform::clock().now().count() - *runEndedNs >= guardNs)
    unpluggedSinceRun_ = true;
}

bool ArrivalGate::settled(uint64_t arrival) {
  if (arrival != arrival_) return false;
  settled_ = true;
  return true;
}

void ArrivalGate::runStarted() {
  unpluggedSinceRun_ = false;
  unused_ = false;
}

}  // namespace station

#include "station/unit/arrival_gate.h"

namespace station {

std::optional<uint64_t> ArrivalGate::arrived(bool running) {
  if (running || !unpluggedSinceRun_) return std::nullopt;
  unused_ = true;
  settled_ = false;
  return ++arrival_;
}

void ArrivalGate::removed(bool running, UnitDevice device) {
  ++arrival_;  // a settle wait still running no longer counts
  unused_ = false;
  settled_ = false;
  if (running) {
    // The update's own moves; the run itself fails if the cable was pulled.
    leftInRun_ = true;
    if (device == UnitDevice::BootLoader) bootLoaderLeftInRun_ = true;
    return;
  }
  if (device == UnitDevice::BootLoader && resetToCome_) {
    resetToCome_ = false;  // the keyboard going back into user mode
    return;
  }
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
  leftInRun_ = false;
  bootLoaderLeftInRun_ = false;
  resetToCome_ = false;
}

void ArrivalGate::runEnded(bool resetToUserMode) {
  resetToCome_ = resetToUserMode && leftInRun_ && !bootLoaderLeftInRun_;
}

}  // namespace station

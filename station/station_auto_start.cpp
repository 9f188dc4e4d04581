// Hands-free starts: a keyboard plugged in starts one run by itself once it
// has settled; in shop-floor mode its cleared barcode is the other half,
// whichever comes first. The arrival gate decides which arrivals are units.
#include "diag/trace.h"
#include "station/station.h"

namespace station {

bool Station::autoStart() const {
  const app::Settings& settings = dialog_.settings();
  return settings.station.autoStart != 0 && settings.setting.wizard == 0;
}

void Station::noteRemoval() {
  const int64_t ended = runEndedNs_.load();
  arrivals_.removed(runActive_, ended >= 0 ? std::optional<int64_t>(ended) : std::nullopt,
                    dialog_.settings().station.settleMs);
}

void Station::noteArrival() {
  if (!autoStart()) return;
  const std::optional<uint64_t> arrival = arrivals_.arrived(runActive_);
  if (!arrival) return;
  settle_.start(dialog_.settings().station.settleMs, [this, arrival] { settled(*arrival); });
}

void Station::settled(uint64_t arrival) {
  if (!arrivals_.settled(arrival)) return;  // taken away again meanwhile
  diag::PrintDebugMessage(0, "qib++: CTavrelDlg::UmDeviceManager(): [ keyboard settled: auto start ]");
  startIfArrivedAndCleared();
}

void Station::startIfArrivedAndCleared() {
  if (!arrivals_.ready() || runActive_) return;
  if (dialog_.shopFloorControl() && !clearedBarcode_) return;  // its scan still has to come
  clearedBeforeArrival_ = false;
  UmCall_Thread_Test();
}

}  // namespace station

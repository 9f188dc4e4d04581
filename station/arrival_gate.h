// When a plugged-in keyboard is a new unit to program: an arrival counts once
// it has settled, and only a keyboard plugged in after the last one was taken
// away is new. A keyboard left plugged in after its run starts nothing more,
// and its own re-connection as its update ends (into user mode again) is no
// removal. One gate serves the single station, one each gang slot; all calls
// on the window thread.
#pragma once

#include <cstdint>
#include <optional>

namespace station {

// A removal this soon after a run ended is the keyboard re-connecting, not
// the operator taking it away (at least this long, or the settle time).
inline constexpr int kReconnectionMs = 3000;

class ArrivalGate {
 public:
  // A keyboard arrived. Its number when it is a new unit whose settle time
  // starts now; nullopt while a run goes on or the last unit is still in.
  std::optional<uint64_t> arrived(bool running);
  // A keyboard went; `runEndedNs` is when the last run ended on the clock
  // seam (nullopt before the first), `settleMs` the settle time.
  void removed(bool running, std::optional<int64_t> runEndedNs, int settleMs);
  // Arrival `arrival` has settled; false when it was taken away meanwhile.
  bool settled(uint64_t arrival);
  // An arrival no run has taken yet, settled or not.
  bool holdsArrival() const { return unused_; }
  // A settled arrival no run has taken yet.
  bool ready() const { return unused_ && settled_; }
  // A run starts on the arrival (also one started by hand).
  void runStarted();

 private:
  uint64_t arrival_ = 0;           // counts arrivals and removals
  bool unpluggedSinceRun_ = true;  // the operator took the last unit away
  bool unused_ = false;            // an arrival no run has taken yet
  bool settled_ = false;
};

}  // namespace station

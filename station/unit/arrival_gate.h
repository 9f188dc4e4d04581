// When a plugged-in keyboard is a new unit to program: an arrival counts once
// it has settled, and only a keyboard plugged in after the last one was taken
// away is new. A keyboard left plugged in after its run starts nothing more.
//
// The update itself moves the keyboard on the bus: into its boot loader as it
// starts (the keyboard leaves), back into user mode as it ends (the boot
// loader leaves, the keyboard arrives). Those are told from the operator's
// hands by what the update did, not by how soon they come: after a passed run
// that moved the keyboard into its boot loader, the boot loader leaving is
// that run's own reset, once (unless it was seen while the run went on);
// every other removal after a run is the operator taking the unit away, even
// a second after its verdict. All calls on the window thread.
#pragma once

#include <cstdint>
#include <optional>

namespace station {

// What a notice was about: the keyboard as its firmware shows it, or its boot loader.
enum class UnitDevice { Keyboard, BootLoader };

class ArrivalGate {
 public:
  // A keyboard arrived. Its number when it is a new unit whose settle time
  // starts now; nullopt while a run goes on or the last unit is still in.
  std::optional<uint64_t> arrived(bool running);
  // A keyboard (or its boot loader) went.
  void removed(bool running, UnitDevice device);
  // Arrival `arrival` has settled; false when it was taken away meanwhile.
  bool settled(uint64_t arrival);
  // An arrival no run has taken yet, settled or not.
  bool holdsArrival() const { return unused_; }
  // A settled arrival no run has taken yet.
  bool ready() const { return unused_ && settled_; }
  // A run starts on the arrival (also one started by hand).
  void runStarted();
  // The run ended; `resetToUserMode` when its update returned the chip to
  // user mode (a passed update always does, as its last step).
  void runEnded(bool resetToUserMode);

 private:
  uint64_t arrival_ = 0;           // counts arrivals and removals
  bool unpluggedSinceRun_ = true;  // the operator took the last unit away
  bool unused_ = false;            // an arrival no run has taken yet
  bool settled_ = false;
  bool leftInRun_ = false;            // the update moved the keyboard off the bus
  bool bootLoaderLeftInRun_ = false;  // the update's reset was seen while it ran
  bool resetToCome_ = false;          // the boot loader's leaving still to come is the update's
};

}  // namespace station

// Which gang slot a keyboard belongs to, by the USB port it is plugged into:
// the operator knows which keyboard failed by where it sits, and the slot
// follows its keyboard across the switch into the boot loader (same port,
// new device). Ports the settings bind keep their slots; a new port takes the
// lowest free slot, and that binding is to be saved.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace station {

class SlotBinding {
 public:
  // `slots` slots (from 1); `saved[i]` is the port bound to slot i + 1 (empty:
  // none). Entries beyond `slots`, and a port bound twice, are left out.
  SlotBinding(int slots, const std::vector<std::string>& saved);

  struct Slot {
    int number = 0;
    bool newlyBound = false;  // the port took a free slot now: save it
  };
  // The slot of `port`; nullopt when every slot is bound to another port.
  std::optional<Slot> slotOf(const std::string& port);
  // The port of slot `number`; empty while none is bound.
  const std::string& portOf(int number) const;
  int slots() const { return static_cast<int>(ports_.size()); }

 private:
  std::vector<std::string> ports_;  // index 0 is slot 1
};

}  // namespace station

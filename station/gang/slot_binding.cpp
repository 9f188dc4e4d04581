/*
 * Keeps one port string per slot, where an empty string marks a free slot, and looks slots up by
 * port or by number.
 */
#include "station/gang/slot_binding.h"

#include <algorithm>

namespace station {

SlotBinding::SlotBinding(int slots, const std::vector<std::string>& saved)
    : ports_(static_cast<std::size_t>(std::max(slots, 1))) {
  for (std::size_t i = 0; i < ports_.size() && i < saved.size(); ++i) {
    // An empty entry finds the still empty slot i and changes nothing. Of the saved ports {"1-2",
    // "1-2"}, slot 1 takes the first and slot 2 stays free.
    if (std::find(ports_.begin(), ports_.end(), saved[i]) == ports_.end()) ports_[i] = saved[i];
  }
}

std::optional<SlotBinding::Slot> SlotBinding::slotOf(const std::string& port) {
  // An empty port would otherwise match the first free slot and pass for bound.
  if (port.empty()) return std::nullopt;
  auto bound = std::find(ports_.begin(), ports_.end(), port);
  if (bound != ports_.end()) return Slot{static_cast<int>(bound - ports_.begin()) + 1, false};
  auto free = std::find(ports_.begin(), ports_.end(), std::string());
  if (free == ports_.end()) return std::nullopt;
  *free = port;
  return Slot{static_cast<int>(free - ports_.begin()) + 1, true};
}

const std::string& SlotBinding::portOf(int number) const {
  static const std::string none;
  if (number < 1 || number > slots()) return none;
  return ports_[static_cast<std::size_t>(number - 1)];
}

}  // namespace station

// Which requests the simulated keyboard mishandles, by first byte and
// occurrence.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "sim/simulated_keyboard.h"

namespace sim {

class FaultPlan {
 public:
  void add(const Fault& fault) { faults_.push_back(fault); }
  // Counts one more request with this first byte and returns the fault
  // selected for it, if any (the first one added wins).
  std::optional<FaultKind> next(uint8_t request);

 private:
  std::vector<Fault> faults_;
  std::array<int, 256> seen_{};
};

}  // namespace sim

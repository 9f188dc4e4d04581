/*
 * Picks the fault for a request by counting requests per first byte.
 */
#include "sim/fault_plan.h"

namespace sim {

std::optional<FaultKind> FaultPlan::next(uint8_t request) {
  // Raised before comparing, so occurrence 1 is the first request; 0 matches each one.
  const int occurrence = ++seen_[request];
  for (const Fault& fault : faults_) {
    if (fault.request == request && (fault.occurrence == 0 || fault.occurrence == occurrence)) {
      return fault.kind;
    }
  }
  return std::nullopt;
}

}  // namespace sim

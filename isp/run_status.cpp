// What a caller polls during a run, and the error message table.
#include "isp/isp_context.h"
#include "isp/snxisp.h"

using namespace isp;

extern "C" {

int32_t SnxISP_GetProgressPercent(void) {
  return ispContext().progressPercent.load(std::memory_order_relaxed);
}

uint16_t SnxISP_GetErrorCode(void) {
  return ispContext().errorCode.load(std::memory_order_relaxed);
}

// Acquire pairs with the worker's release: a caller that sees 1 then reads
// the run's final error code.
uint8_t SnxISP_IsDone(void) { return ispContext().doneFlag.load(std::memory_order_acquire); }

const char* SnxISP_GetErrorMessage(uint16_t code) {
  return code <= kLastErrorCode ? kErrorMessages[code].data() : "";
}

}  // extern "C"

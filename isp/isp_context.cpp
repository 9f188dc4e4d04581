#include "isp/isp_context.h"

#include <cstring>

#include "isp/run_results.h"
#include "isp/worker_thread.h"

namespace isp {
namespace {
// Never destroyed: a worker still running when the process ends keeps using it.
IspContext& context = *new IspContext;
}  // namespace

IspContext& ispContext() { return context; }

void resetIspContext() {
  // A run's worker sets its done flag a moment before it ends; a reset in
  // that moment would make it look like a run still going.
  engineWorker().join();
  context.errorCode.store(0);
  context.progressPercent.store(0);
  context.doneFlag.store(0);
  context.passwordText.fill(0);
  context.passwordBytes.fill(0);
  context.chipName.fill(0);
  context.chipSeries = 0;
  context.chipNameValid = false;
  context.vendorId = 0;
  context.productId = 0;
  context.deviceSelectionMask = 0;
  context.codeSecurityLevel = 0;
  context.xtalCheck = false;
  context.devices = DeviceTable{};
  context.channel = CommandChannel{};
  context.image = image::ImageBuffer{};
  context.seriesRun = {};
  context.worker = WorkerState{};
  runResults().clear();
}

uint16_t SNX_SetError(uint32_t code) {
  const auto value = static_cast<uint16_t>(code);
  context.errorCode.store(value, std::memory_order_relaxed);
  return value;
}

bool SNX_CheckPassword() {
  const char* text = context.passwordText.data();
  if (std::strlen(text) < 8) return false;  // also refuses the empty text
  for (int i = 0; i < 8; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  for (int k = 0; k < 4; ++k) {
    const int high = text[2 * k] - '0';
    const int low = text[2 * k + 1] - '0';
    context.passwordBytes[k] = static_cast<uint8_t>(high * 16 + low);
  }
  return true;
}

int32_t SNX_LookupSeries(const char* chipNameWithBlank) {
  const auto row = findChipName(chipNameWithBlank);
  return row ? row->series : 0;
}

}  // namespace isp

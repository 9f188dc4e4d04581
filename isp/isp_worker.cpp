// Starting a run and the worker that visits every selected device.
#include <cstdio>

#include "isp/isp_context.h"
#include "isp/isp_wait.h"
#include "isp/run_results.h"
#include "isp/series_dispatch.h"
#include "isp/snxisp.h"
#include "isp/worker_thread.h"
#include "platform/clock/clock.h"

namespace isp {
namespace {

WorkerThread& workerThread = engineWorker();

// What a start answers while the previous run's worker still runs. The code
// of a step that cannot run, as when no worker thread can be created; it is
// answered but not stored, so the running run's error code stays its own.
constexpr uint16_t kErrorWorkerBusy = codeOf(IspError::VersionNotSupported);

// Erase step wait W_e of a series (the packet wait W_p is 0 for all).
int32_t eraseStepWaitForSeries(int32_t series) {
  switch (series) {
    case 0: case 3: case 12: return 17;
    case 2: case 5: return 30;
    case 6: return 38;
    default: return 11;
  }
}

int64_t processTimeMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(platform::clock().now()).count();
}

// Which device table entries a run programs. With several devices and no
// selection, every attached device is programmed in table order.
int32_t deviceMaskFor(int32_t count, uint32_t selectionMask) {
  if (count <= 1) return count;
  if (selectionMask != 0) return static_cast<int32_t>(selectionMask & 0xFF);
  return static_cast<int32_t>((1u << count) - 1);
}

void fillRunRecord(IspContext& ctx, int32_t deviceMask, int32_t series) {
  RunRecord& run = ctx.worker.run;
  run = RunRecord{};
  run.deviceMask = deviceMask;
  run.series = series;
  run.eraseStepWait = eraseStepWaitForSeries(series);
  run.packetWait = 0;
  run.extraPacketWait = 0;
  run.channel = &ctx.channel;
  run.vendorId = ctx.vendorId;
  run.productId = ctx.productId;
  run.passwordBytes = &ctx.passwordBytes;
  run.codeSecurityLevel = ctx.codeSecurityLevel;
  run.image = takesIntelHexImage(series) ? ctx.image.hex.data() : ctx.image.sn8.data();
}

}  // namespace

int SNX_IspWorker(RunRecord* run) {
  WorkerState& worker = ispContext().worker;
  worker.startTimeMs = processTimeMs();
  worker.elapsedMs.clear();
  int32_t index = 0;
  for (int32_t mask = run->deviceMask; mask > 0; mask >>= 1, ++index) {
    if ((mask & 1) != 0) {
      SNX_SelectDevice(index);
      run->deviceNumber = index + 1;
      const bool passed = workDevice(*run);
      const IspContext& ctx = ispContext();
      runResults().add(
          ctx.devices.entries[static_cast<std::size_t>(ctx.devices.selectedIndex)].path.data(),
          passed ? 0 : ctx.errorCode.load());
    }
    worker.elapsedMs.push_back(processTimeMs() - worker.startTimeMs);
    SNX_DelayMs(500);
  }
  worker.totalTimeMs = processTimeMs() - worker.startTimeMs;
  std::snprintf(worker.statusText.data(), worker.statusText.size(), "Total Time = %.1f sec",
                static_cast<double>(worker.totalTimeMs) * 0.001);
  // The last write of the run: a reader that sees it sees the final error code.
  ispContext().doneFlag.store(1, std::memory_order_release);
  return 0;
}

}  // namespace isp

using namespace isp;

extern "C" {

uint16_t SnxISP_StartISP(void) {
  IspContext& ctx = ispContext();
  // A worker that has set its done flag is only ending; the start joins it.
  if (workerThread.running() && ctx.doneFlag.load(std::memory_order_acquire) == 0) {
    return kErrorWorkerBusy;
  }
  runResults().clear();
  ctx.errorCode.store(0);
  ctx.progressPercent.store(0);
  ctx.doneFlag.store(0);

  if (!SNX_CheckPassword()) return SNX_SetError(IspError::WrongPasswordFormat);
  SNX_DelayMs(200);
  if (SNX_DiscoverDevices(ctx.vendorId, ctx.productId) != 0)
    return SNX_SetError(IspError::DeviceNotFound);
  const int32_t count = SnxISP_GetDevNum(ctx.vendorId, ctx.productId);
  const int32_t series = SNX_LookupSeries(ctx.chipName.data());
  if (series < 8 && !ctx.chipNameValid) return SNX_SetError(IspError::WrongChipName);
  // Every series programs an image: without one a run would erase the chip
  // and write nothing worth having.
  const bool loaded = takesIntelHexImage(series) ? ctx.image.hexLoaded : ctx.image.loaded;
  if (!loaded) return SNX_SetError(IspError::LoadImageFailed);
  ctx.channel.vendorId = ctx.vendorId;
  ctx.channel.productId = ctx.productId;
  fillRunRecord(ctx, deviceMaskFor(count, ctx.deviceSelectionMask), series);

  // A run whose thread never starts would never set its done flag: the
  // start fails instead, with the code of the step that could not run.
  if (!workerThread.start([&ctx] { SNX_IspWorker(&ctx.worker.run); }))
    return SNX_SetError(IspError::VersionNotSupported);
  return 0;
}

}  // extern "C"

/*
 * Keeps the process-wide choice of backend in one atomic pointer, where null stands for the
 * system's own, which is asked for only then.
 */
#include "platform/hid/hid_backend.h"

#include <atomic>

#include "platform/hid/system_hid_backend.h"

namespace platform {
namespace {
std::atomic<HidBackend*> installedBackend{nullptr};
}  // namespace

HidBackend& hidBackend() {
  HidBackend* installed = installedBackend.load(std::memory_order_acquire);
  return installed != nullptr ? *installed : systemHidBackend();
}

void installHidBackend(HidBackend* backend) {
  // Pairs with the acquire load, so a thread that sees the new pointer also sees the backend as it
  // was set up before.
  installedBackend.store(backend, std::memory_order_release);
}

}  // namespace platform

#include "isp/worker_thread.h"

#include <atomic>
#include <system_error>

namespace isp {
namespace {
std::atomic<ThreadLauncher> installedLauncher{nullptr};
}  // namespace

bool launchStdThread(std::thread& thread, std::function<void()> body) {
  try {
    thread = std::thread(std::move(body));
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

void installThreadLauncher(ThreadLauncher launcher) { installedLauncher.store(launcher); }

WorkerThread::~WorkerThread() { join(); }

void WorkerThread::join() {
  if (thread_.joinable()) thread_.join();
}

WorkerThread& engineWorker() {
  // Never destroyed: joining at process end would hold the exit until a run
  // ends, and a worker must never find its thread object gone.
  static WorkerThread& worker = *new WorkerThread;
  return worker;
}

bool WorkerThread::start(std::function<void()> body) {
  join();
  const ThreadLauncher launcher = installedLauncher.load();
  running_.store(true, std::memory_order_release);
  const bool started =
      (launcher != nullptr ? launcher : launchStdThread)(thread_, [this, body = std::move(body)] {
        body();
        running_.store(false, std::memory_order_release);
      });
  if (!started) running_.store(false, std::memory_order_release);
  return started;
}

}  // namespace isp

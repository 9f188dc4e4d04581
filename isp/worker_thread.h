// The worker thread of a run. Thread creation is a seam: a platform (or a
// test) can refuse it, and the start then fails instead of never finishing.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace isp {

// Starts `body` on a new thread; false when no thread could be created.
using ThreadLauncher = bool (*)(std::thread& thread, std::function<void()> body);

bool launchStdThread(std::thread& thread, std::function<void()> body);

// nullptr restores launchStdThread.
void installThreadLauncher(ThreadLauncher launcher);

// Holds the last worker. Runs do not overlap: start refuses while the body
// still runs, and joins a previous worker that has ended. The engine's holder
// is never destroyed, so the process can end during a run.
class WorkerThread {
 public:
  ~WorkerThread();
  // False when no thread could be created.
  bool start(std::function<void()> body);
  // True from start until the body has returned.
  bool running() const { return running_.load(std::memory_order_acquire); }
  // Waits for the last worker to end.
  void join();

 private:
  std::thread thread_;
  std::atomic<bool> running_{false};
};

// The engine's one worker holder.
WorkerThread& engineWorker();

}  // namespace isp

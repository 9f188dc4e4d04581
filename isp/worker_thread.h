// The worker thread of a run. Thread creation is a seam: a platform (or a
// test) can refuse it, and the start then fails instead of never finishing.
#pragma once

#include <functional>
#include <thread>

namespace isp {

// Starts `body` on a new thread; false when no thread could be created.
using ThreadLauncher = bool (*)(std::thread& thread, std::function<void()> body);

bool launchStdThread(std::thread& thread, std::function<void()> body);

// nullptr restores launchStdThread.
void installThreadLauncher(ThreadLauncher launcher);

// Holds the last worker. Runs do not overlap, so the previous worker has set
// its done flag and is ending when the next starts; it is joined then. The
// engine's holder is never destroyed, so the process can end during a run.
class WorkerThread {
 public:
  ~WorkerThread();
  bool start(std::function<void()> body);

 private:
  std::thread thread_;
};

}  // namespace isp

// The debug window under a burst of trace lines, offscreen on the real clock:
// two threads write 100000 lines as fast as they can while the window is
// shown (and, for comparison, hidden). Reports per burst:
// - how long the writers took, and their lines per second;
// - the window thread's longest stall: a 1 ms timer notes how late it fires;
//   on a loaded machine that includes time the thread waited for a core, so
//   the longest single event the thread handled is given too, in processor
//   time of that thread (the work of ours that blocks the window);
// - refreshes of the list (row count set and scrolled) and repaints of it,
//   per second of the burst;
// - resident memory before and after.
//
//   debug_window_bench [BURSTS]
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <thread>

#include "app/program_folder.h"
#include "diag/trace.h"
#include "gui/debug_window.h"
#include "stall_probe.h"
#include "tests/gui/trace_window.h"

namespace {

constexpr int kLinesPerWriter = 50000;

double residentMegabytes() {
  long pages = 0;
  long resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1048576.0;
}

qint64 threadProcessorNs() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<qint64>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Times every event the window thread handles, outermost calls only.
class TimedApplication final : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    if (depth_++ > 0) {
      const bool handled = QApplication::notify(receiver, event);
      --depth_;
      return handled;
    }
    const qint64 started = threadProcessorNs();
    const bool handled = QApplication::notify(receiver, event);
    longestEventNs = std::max(longestEventNs, threadProcessorNs() - started);
    --depth_;
    return handled;
  }
  qint64 longestEventNs = 0;

 private:
  int depth_ = 0;
};

class PaintCounter final : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
  int paints = 0;
};

void serveFor(int milliseconds) {
  QElapsedTimer serving;
  serving.start();
  while (serving.elapsed() < milliseconds) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

void writeLines(int writer) {
  for (int line = 0; line < kLinesPerWriter; ++line) {
    diag::PrintDebugMessage(
        0, "qib++: CDIRuriveDlg::CheckISPProcessStatus(): [ writer %d line %d ]", writer, line);
  }
}

void burst(TimedApplication& application, guitest::TraceWindow& trace, PaintCounter& paints,
           bool shown, int number) {
  gui::DebugDlg& window = trace.window;
  window.setVisible(shown);
  serveFor(100);
  const double memoryBefore = residentMegabytes();
  const uint32_t refreshesBefore = trace.logic.refresh().refreshes();
  const uint32_t requestsBefore = trace.logic.refresh().requestsReceived();
  const int paintsBefore = paints.paints;

  StallProbe probe;
  probe.start();
  application.longestEventNs = 0;
  const qint64 processorBefore = threadProcessorNs();

  QElapsedTimer writing;
  writing.start();
  std::atomic<int> writers{2};
  std::atomic<qint64> writersDoneNs{0};
  const auto writer = [&](int id) {
    writeLines(id);
    if (--writers == 0) writersDoneNs = writing.nsecsElapsed();
  };
  std::thread first(writer, 1);
  std::thread second(writer, 2);
  while (writers > 0) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  first.join();
  second.join();
  const double burstSeconds = static_cast<double>(writersDoneNs.load()) / 1e9;
  const uint32_t refreshes = trace.logic.refresh().refreshes() - refreshesBefore;
  const int repaints = paints.paints - paintsBefore;
  const double windowProcessorMs = static_cast<double>(threadProcessorNs() - processorBefore) / 1e6;
  const double longestEventMs = static_cast<double>(application.longestEventNs) / 1e6;
  serveFor(50);  // the last refresh, 20 ms after the last request
  probe.stop();

  std::printf(
      "burst %d, window %s: %.1f ms for %d lines (%.2f M lines/s); longest window-thread stall "
      "%.1f ms, longest event %.2f ms of processor time, %.1f ms in all; "
      "%u refreshes (%.0f/s, one per %.1f ms) from %u requests, %d repaints (%.0f/s); "
      "resident %.1f MB before, %.1f MB after; list shows %d rows\n",
      number, shown ? "shown" : "hidden", burstSeconds * 1e3, 2 * kLinesPerWriter,
      2 * kLinesPerWriter / burstSeconds / 1e6, probe.longestStallMs(), longestEventMs,
      windowProcessorMs, refreshes, refreshes / burstSeconds,
      refreshes > 0 ? burstSeconds * 1e3 / refreshes : 0.0,
      trace.logic.refresh().requestsReceived() - requestsBefore, repaints, repaints / burstSeconds,
      memoryBefore, residentMegabytes(), window.list().traceModel().rowCount());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const int bursts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  TimedApplication application(argc, argv);
  // No settings file: the window opens at its defaults and stores nothing.
  app::setProgramFolder("/nonexistent-tavrel-bench");

  guitest::TraceWindow trace(diag::processTrace(), nullptr);
  PaintCounter paints;
  trace.window.list().viewport()->installEventFilter(&paints);
  std::printf("resident %.1f MB with the window built and the ring empty\n", residentMegabytes());
  burst(application, trace, paints, false, 0);
  for (int number = 1; number <= bursts; ++number) burst(application, trace, paints, true, number);
  std::_Exit(0);
}

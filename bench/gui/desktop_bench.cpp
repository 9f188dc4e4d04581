// The desktop program offscreen, on the real clock:
// - start-up: from the QApplication to the main window's first paint;
// - the window thread's longest stall while a simulated keyboard is updated
//   and the page polls every 100 ms: a 1 ms timer notes how late it fires;
// - the whole program's processor time during a run (without the probe
//   timer) and while it sits idle for 10 s, in percent of one core.
//
//   desktop_bench [RUNS]
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/program_folder.h"
#include "app/simulation/simulation.h"
#include "app/dialog_templates/control_ids.h"
#include "gui/main_window.h"
#include "sim/demo_image.h"
#include "stall_probe.h"

namespace {

namespace fs = std::filesystem;

class FirstPaint final : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && !painted) painted = true;
    return false;
  }
  bool painted = false;
};

void prepareStation(const fs::path& folder) {
  fs::create_directories(folder);
  std::string error;
  sim::DemoImageRequest request;
  request.chipName = "SN8F2251";
  const auto image = sim::makeDemoImage(request, error);
  std::ofstream(folder / "firmware.sn8", std::ios::binary)
      .write(reinterpret_cast<const char*>(image->file.data()), static_cast<std::streamsize>(image->file.size()));
  std::ofstream(folder / "Config.ini")
      << "[SETTING]\nFileName=firmware.sn8\nChipName=SN8F2251\nDelay_CheckISPProcessStatus=100\n"
         "[TestItem]\nFW_Update=1\n[Equipment]\nbUSB=1\n[USB]\nVID=0x0C45\nPID=0x7300\n";
  app::setProgramFolder(folder.string());
}

// User and system time of the whole process.
double processorSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Serves the window thread for `seconds` of real time; answers the share of
// one core the process used meanwhile.
double processorShareWhile(const std::function<bool()>& keepGoing) {
  QElapsedTimer wall;
  wall.start();
  const double before = processorSeconds();
  // The program's own event loop, looked in on every 100 ms: processEvents
  // with a time limit would spin and measure itself.
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, [&] {
    if (!keepGoing()) loop.quit();
  });
  check.start(100);
  loop.exec();
  return 100.0 * (processorSeconds() - before) / (static_cast<double>(wall.nsecsElapsed()) / 1e9);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QElapsedTimer sinceStart;
  sinceStart.start();
  QApplication application(argc, argv);
  const fs::path folder = fs::temp_directory_path() / ("tavrel-desktop-bench-" + std::to_string(::getpid()));
  prepareStation(folder);
  std::string error;
  auto simulation = app::Simulation::start({true, false, {}}, "SN8F2251", {0x0C45, 0x7300}, error);

  gui::CTavrelDlg window(app::desktopStart({"KorvelDIRuriveTool", {1, 0, 0, 0}}), [](int) {});
  FirstPaint firstPaint;
  window.installEventFilter(&firstPaint);
  window.initialise();
  window.show();
  while (!firstPaint.painted) QApplication::processEvents(QEventLoop::AllEvents, 1);
  std::printf("start-up to first paint: %.1f ms\n", static_cast<double>(sinceStart.nsecsElapsed()) / 1e6);

  for (int run = 0; run < runs; ++run) {
    QElapsedTimer runTimer;
    StallProbe probe;
    runTimer.start();
    probe.start();
    window.session().flash();
    const auto banner = [&] { return window.statusControl(app::control::kResultBanner)->text(); };
    while (!window.session().station().runActive())
      QApplication::processEvents(QEventLoop::AllEvents, 1);
    processorShareWhile([&] { return window.session().station().runActive(); });
    probe.stop();
    std::printf("run %d: %s in %.2f s, longest window-thread stall %.1f ms (1 ms timer)\n", run + 1,
                qPrintable(banner()), static_cast<double>(runTimer.nsecsElapsed()) / 1e9,
                probe.longestStallMs());
  }

  window.session().flash();
  while (!window.session().station().runActive())
    QApplication::processEvents(QEventLoop::AllEvents, 1);
  const double duringRun =
      processorShareWhile([&] { return window.session().station().runActive(); });
  QElapsedTimer idle;
  idle.start();
  const double whileIdle = processorShareWhile([&] { return idle.elapsed() < 10000; });
  std::printf("processor time: %.2f %% of one core during a run, %.3f %% while idle\n", duringRun, whileIdle);
  fs::remove_all(folder);
  std::fflush(stdout);
  std::_Exit(0);
}

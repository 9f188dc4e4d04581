// Gang mode on the real clock, offscreen, against simulated SN8F2251
// keyboards, each slot's run in a worker process:
// - the single station's run of one keyboard (Flash to PASS), and the same
//   station of one slot hands-free (its simulated keyboard announced at
//   start-up, as a gang's are: the same unit lifecycle, run in-process);
// - a gang of 8 slots with one keyboard, and with 8 keyboards, started
//   hands-free: from the session's start to every plugged slot's PASS;
//   the 8-keyboard time against each one-keyboard time as a ratio;
// - the station's processor time per unit (user and system, its own and its
//   workers', which it has waited for);
// - a simulated line from those times: units per hour with 4 s of handling
//   per unit (see BENCHMARKS.md for the model).
//
//   gang_bench [KEYBOARDS]      (default 8)
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "app/main_dialog/desktop_simulation.h"
#include "app/program_folder.h"
#include "app/dialog_templates/control_ids.h"
#include "gui/main_window.h"
#include "gui/slot_panel.h"

namespace {

namespace fs = std::filesystem;

const app::ProgramIdentity kIdentity{"KorvelDIRuriveTool", {1, 0, 0, 0}};

double processorSeconds() {
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
  };
  double total = 0;
  for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    rusage usage{};
    ::getrusage(who, &usage);
    total += seconds(usage.ru_utime) + seconds(usage.ru_stime);
  }
  return total;
}

void serveUntil(const std::function<bool()>& done) {
  while (!done()) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

struct Measured {
  double seconds = 0;
  double processorSeconds = 0;
  bool passed = false;
};

// A station from `settings` in a folder of its own, with `keyboards`
// simulated keyboards; `go` starts the unit(s), `done` says when all ended.
Measured measure(const fs::path& folder, const std::string& settings, int keyboards,
                 const std::function<void(gui::CTavrelDlg&)>& go,
                 const std::function<bool(gui::CTavrelDlg&)>& done,
                 const std::function<bool(gui::CTavrelDlg&)>& passed) {
  fs::create_directories(folder);
  std::ofstream(folder / "Config.ini") << settings;
  app::setProgramFolder(folder.string());
  app::DesktopStart start = app::desktopStart(kIdentity);
  std::string error;
  auto simulation = app::startDesktopSimulation(
      {true, false, {"keyboards=" + std::to_string(keyboards)}}, start.settings.settings, error);
  if (!simulation) {
    std::fprintf(stderr, "gang_bench: %s\n", error.c_str());
    std::exit(1);
  }
  start.simulation = simulation->setup;
  Measured measured;
  const double processorBefore = processorSeconds();
  QElapsedTimer wall;
  wall.start();
  {
    gui::CTavrelDlg window(start, [](int) {});
    window.session().station().setSlotWorker({SNX_SLOT_WORKER, {}});
    window.initialise();
    window.show();
    go(window);
    serveUntil([&] { return done(window); });
    measured.seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    measured.passed = passed(window);
  }
  measured.processorSeconds = processorSeconds() - processorBefore;
  return measured;
}

int headlines(gui::CTavrelDlg& window, int slots, const QString& headline) {
  int count = 0;
  for (int number = 1; number <= slots; ++number)
    count += window.slotPanel(number)->headline().text() == headline;
  return count;
}

// Units per hour of a line whose operator spends `handling` seconds on each
// unit (taking the last one out and plugging the next one in) and serves
// `slots` slots in turn; a slot's run takes `run` seconds after `start`
// seconds (the settle time, or the operator's Space).
double unitsPerHour(int slots, double handling, double start, double run) {
  // Event model: the operator walks the slots round; each slot is busy from
  // its plug-in until its PASS. One hour, first units' set-up included.
  std::vector<double> freeAt(static_cast<std::size_t>(slots), 0.0);
  double operatorAt = 0;
  int units = 0;
  for (std::size_t slot = 0;; slot = (slot + 1) % freeAt.size()) {
    const double plugged = std::max(operatorAt, freeAt[slot]) + handling;
    const double passedAt = plugged + start + run;
    if (passedAt > 3600) break;
    operatorAt = plugged;
    freeAt[slot] = passedAt;
    ++units;
  }
  return units;
}

}  // namespace

int main(int argc, char** argv) {
  const int keyboards = argc > 1 ? std::clamp(std::atoi(argv[1]), 2, 8) : 8;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  const fs::path work =
      fs::temp_directory_path() / ("tavrel-gang-bench-" + std::to_string(::getpid()));
  const std::string common =
      "[SETTING]\nChipName=SN8F2251\nDelay_CheckISPProcessStatus=100\n[TestItem]\nFW_Update=1\n";

  const auto bannerEnded = [](gui::CTavrelDlg& window) {
    const QString banner = window.statusControl(app::control::kResultBanner)->text();
    return (banner == "PASS" || banner == "FAIL") && !window.session().station().busy();
  };
  const auto bannerPassed = [](gui::CTavrelDlg& window) {
    return window.statusControl(app::control::kResultBanner)->text() == "PASS";
  };
  const Measured single = measure(
      work / "single", common, 1, [](gui::CTavrelDlg& window) { window.session().flash(); },
      bannerEnded, bannerPassed);
  // One slot starts on its keyboard's notice: the watch needs its identifiers.
  const Measured handsFreeOne = measure(
      work / "hands-free-one",
      common +
          "[Equipment]\nbUSB=1\n[USB]\nVID=0x0C45\nPID=0x7300\n"
          "[Station]\nSlots=1\nAutoStart=1\nSettleMs=0\n",
      1, [](gui::CTavrelDlg&) {}, bannerEnded, bannerPassed);
  const std::string gang = common + "[Station]\nSlots=8\nAutoStart=1\nSettleMs=0\n";
  const auto gangOf = [&](int plugged) {
    return measure(
        work / ("gang" + std::to_string(plugged)), gang, plugged, [](gui::CTavrelDlg&) {},
        [plugged](gui::CTavrelDlg& window) {
          return headlines(window, 8, "PASS") + headlines(window, 8, "FAIL") == plugged &&
                 !window.session().station().busy();
        },
        [plugged](gui::CTavrelDlg& window) { return headlines(window, 8, "PASS") == plugged; });
  };
  const Measured gangOne = gangOf(1);
  const Measured gangAll = gangOf(keyboards);
  fs::remove_all(work);

  const auto verdict = [](const Measured& m) { return m.passed ? "PASS" : "FAIL"; };
  std::printf("single station, 1 keyboard: %s in %.2f s, %.3f s of processor time\n",
              verdict(single), single.seconds, single.processorSeconds);
  std::printf("hands-free, 1 slot: %s in %.2f s, %.3f s of processor time\n",
              verdict(handsFreeOne), handsFreeOne.seconds, handsFreeOne.processorSeconds);
  std::printf("gang, 1 keyboard: %s in %.2f s, %.3f s of processor time\n", verdict(gangOne),
              gangOne.seconds, gangOne.processorSeconds);
  std::printf("gang, %d keyboards: %s in %.2f s, %.3f s of processor time (%.3f s per unit)\n",
              keyboards, verdict(gangAll), gangAll.seconds, gangAll.processorSeconds,
              gangAll.processorSeconds / keyboards);
  std::printf(
      "ratio %d keyboards / 1: %.3f against the single station, %.3f against the gang of one, "
      "%.3f against 1 slot hands-free\n",
      keyboards, gangAll.seconds / single.seconds, gangAll.seconds / gangOne.seconds,
      gangAll.seconds / handsFreeOne.seconds);

  constexpr double kHandling = 4.0;
  constexpr double kSpacePress = 1.0;  // the operator's reach for Space after a plug-in
  constexpr double kSettle = 1.0;      // [Station] SettleMs's default
  std::printf(
      "line, %.0f s handling per unit: today's window (Space) %.0f units/h, hands-free 1 slot "
      "%.0f, "
      "hands-free 8 slots %.0f\n",
      kHandling, unitsPerHour(1, kHandling + kSpacePress, 0, single.seconds),
      unitsPerHour(1, kHandling, kSettle, single.seconds),
      unitsPerHour(8, kHandling, kSettle, gangAll.seconds));
  return 0;
}

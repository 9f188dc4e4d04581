// Renders the main window offscreen in the states a user meets, into PNG
// files: start-up without settings, idle with the keyboard attached, a run
// half way, PASS and FAIL, and the debug window with the trace of the passed
// run; the end user's wizard: its three pages, the power message on
// battery, the update half way and its end; and a gang of eight slots half
// way and at its end; the About box with the program's icon; and the
// statistics window over a morning of simulated runs. The pictures of the
// README come from here.
//
//   snx-screenshots OUTPUT_FOLDER
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "app/journal/journal.h"
#include "app/main_dialog/desktop_simulation.h"
#include "app/program_folder.h"
#include "app/simulation/simulation.h"
#include "app/dialog_templates/control_ids.h"
#include "gui/about_dialog.h"
#include "gui/main_window.h"
#include "gui/statistics_window.h"
#include "platform/clock/local_time.h"
#include "station/statistics/shift_statistics.h"
#include "gui/tavrel_application.h"
#include "sim/demo_image.h"

namespace {

namespace fs = std::filesystem;

const app::ProgramIdentity kIdentity{"KorvelDIRuriveTool", {1, 0, 0, 0}};

void writeFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A USB device in the served system tree, as the presence query reads it.
void plugKeyboard(const fs::path& root, uint16_t vendorId, uint16_t productId) {
  char text[8];
  const fs::path device = root / "sys/devices/usb1/1-1";
  std::snprintf(text, sizeof text, "%04x\n", vendorId);
  writeFile(device / "idVendor", text);
  std::snprintf(text, sizeof text, "%04x\n", productId);
  writeFile(device / "idProduct", text);
  writeFile(device / "bcdDevice", "0105\n");
  fs::create_directories(root / "sys/bus/usb/devices");
  fs::create_directory_symlink("../../../devices/usb1/1-1", root / "sys/bus/usb/devices/1-1");
}

// A laptop's mains adapter and battery, as the power status query reads them.
void writePowerSupplies(const fs::path& root, bool onMains) {
  const fs::path supplies = root / "sys/class/power_supply";
  fs::remove_all(supplies);
  writeFile(supplies / "AC/type", "Mains\n");
  writeFile(supplies / "AC/online", onMains ? "1\n" : "0\n");
  writeFile(supplies / "BAT0/type", "Battery\n");
  writeFile(supplies / "BAT0/status", onMains ? "Charging\n" : "Discharging\n");
}

// A simulation that did not start ends the tool with its reason.
template <typename Started>
void exitUnless(const Started& simulation, const std::string& error) {
  if (simulation) return;
  std::fprintf(stderr, "snx-screenshots: %s\n", error.c_str());
  std::exit(1);
}

// A morning's units from 06:00 to 13:45 as a line sees them, from the rows of
// simulated runs: the first outcome passes, the others fail. A unit every 4
// to 6 minutes with a break at 10:00, now and then a failure (the first
// failing outcome most often, the last least) which the unit's second try
// passes; run times differ by a few seconds from keyboard to keyboard.
std::vector<app::JournalRow> simulatedShift(const std::vector<app::JournalRow>& outcomes) {
  using std::chrono::milliseconds;
  using std::chrono::minutes;
  const platform::WallTime shiftStart =
      platform::FixedOffsetZone(minutes(0)).moment({2026, 12, 16, 6, 0});
  std::vector<app::JournalRow> rows;
  int failures = 0;
  const auto add = [&](app::JournalRow row, int unit, minutes at) {
    row.runId = app::newRunId();
    char barcode[16];
    std::snprintf(barcode, sizeof barcode, "SN%06d", unit);
    row.barcode = barcode;
    row.durationMs += unit * 733 % 2400;
    row.startedAt = app::utcText(shiftStart + at);
    row.endedAt = app::utcText(shiftStart + at + milliseconds(row.durationMs));
    rows.push_back(std::move(row));
  };
  minutes at(0);
  for (int unit = 1; at < minutes(7 * 60 + 45); ++unit) {
    if (at >= minutes(4 * 60) && at < minutes(4 * 60 + 20)) at = minutes(4 * 60 + 20);  // the break
    const bool fails = unit % 7 == 3 || unit % 11 == 5;
    if (fails) {
      constexpr std::size_t kFailureTurns[] = {1, 2, 1, 3, 1, 2, 4};
      const std::size_t outcome = kFailureTurns[failures++ % std::size(kFailureTurns)];
      add(outcomes[std::min(outcome, outcomes.size() - 1)], unit, at);
      at += minutes(3);
    }
    add(outcomes[0], unit, at);
    at += minutes(4 + unit % 3);
  }
  return rows;
}

void serveUntil(const std::function<bool()>& done) {
  while (!done()) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  QApplication::processEvents();
}

class Renderer {
 public:
  Renderer(fs::path output, fs::path work) : output_(std::move(output)), work_(std::move(work)) {}

  void save(QWidget& window, const char* name) {
    const QString path = QString::fromStdString((output_ / name).string());
    if (!window.grab().save(path)) std::fprintf(stderr, "snx-screenshots: cannot write %s\n", qPrintable(path));
    else std::printf("%s\n", qPrintable(path));
  }

  void startWithoutSettings() {
    app::setProgramFolder((work_ / "empty").string());
    fs::create_directories(work_ / "empty");
    gui::CTavrelDlg window(app::desktopStart(kIdentity), [](int) {});
    window.initialise();
    window.show();
    serveUntil([] { return true; });
    save(window, "main-window-start.png");
  }

  // The About box as the main window's menu opens it.
  void aboutBox() {
    gui::CAboutDlg about(nullptr);
    about.show();
    serveUntil([] { return true; });
    save(about, "about-box.png");
  }

  // The end user's wizard over a simulated keyboard on the real clock: the
  // pages, the power message on battery, then on mains the update.
  void wizard(const fs::path& root) {
    std::string error;
    auto simulation = app::Simulation::start({true, false, {}}, "SN8F2251", {0x0C45, 0x7300}, error);
    exitUnless(simulation, error);
    const fs::path folder = work_ / "wizard";
    writeDemoImage(folder / "firmware.sn8");
    writeFile(folder / "Config.ini",
              "[SETTING]\nFileName=firmware.sn8\nChipName=SN8F2251\nWizard=1\n"
              "[Equipment]\nbUSB=1\n[USB]\nVID=0x0C45\nPID=0x7300\n");
    app::setProgramFolder(folder.string());
    gui::CTavrelDlg window(app::desktopStart(kIdentity), [](int) {});
    window.initialise();
    window.show();
    serveUntil([] { return true; });
    save(window, "wizard-welcome.png");
    window.session().next();
    serveUntil([] { return true; });
    save(window, "wizard-ac-warning.png");

    writePowerSupplies(root, false);
    // The message box is modal: picture it and close it from the event loop.
    QTimer::singleShot(100, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        save(*box, "wizard-power-message.png");
        box->accept();
      }
    });
    window.session().next();
    writePowerSupplies(root, true);
    window.session().next();
    window.session().next();
    serveUntil([] { return true; });
    save(window, "wizard-continue.png");
    window.session().next();  // "Yes"
    serveUntil([&] { return window.page().progressBar().value() >= 50; });
    save(window, "wizard-update.png");
    serveUntil([&] {
      return !window.session().station().runActive() &&
             static_cast<QPushButton*>(window.control(app::control::kNext))->text() == "Finish";
    });
    save(window, "wizard-finish.png");
    fs::remove_all(root / "sys/class/power_supply");
  }

  // The station with a simulated keyboard; `simSettings` may break it.
  void station(std::vector<std::string> simSettings, bool realClock, const char* halfWayName,
               const char* endName, const char* traceName = nullptr) {
    flashOnce(work_ / "station", std::move(simSettings), realClock, [&](gui::CTavrelDlg& window, bool ended) {
      if (!ended) {
        if (halfWayName == nullptr) return;
        save(window, "main-window-idle.png");
        window.session().flash();
        serveUntil([&] { return window.page().progressBar().value() >= 50; });
        save(window, halfWayName);
        return;
      }
      save(window, endName);
      if (traceName != nullptr) saveTrace(*window.debugWindow(), traceName);
    });
  }

  // The statistics window over a morning shift of simulated runs: each kind
  // of outcome flashed once on a simulated keyboard, its journal row then
  // repeated through the shift as a line would see it. The shift's times are
  // fixed (UTC, "now" at 13:50) so that the picture is the same on every machine.
  void statistics() {
    const fs::path folder = work_ / "statistics";
    std::vector<app::JournalRow> outcomes;
    for (const std::vector<std::string>& simSettings :
         {std::vector<std::string>{}, {"fault=corrupted-packet:data"}, {"password=11111111"},
          {"fault=bad-status:0x03"}, {"fault=no-answer:0x05"}}) {
      flashOnce(folder, simSettings, false, [&](gui::CTavrelDlg& window, bool ended) {
        if (!ended) return;
        std::string error;
        outcomes.push_back(window.session().station().journal()->query({.limit = 1}, error).at(0));
      });
    }
    std::string error;
    auto shift = app::Journal::open((work_ / "shift.db").string(), error);
    exitUnless(shift, error);
    for (const app::JournalRow& row : simulatedShift(outcomes)) {
      exitUnless(shift->record(row, std::nullopt, error), error);
    }
    const platform::FixedOffsetZone utc(std::chrono::minutes(0));
    const station::ShiftStatistics statistics("06:00,14:00,22:00", utc, [&utc] {
      return utc.moment({2026, 12, 16, 13, 50});
    });
    gui::StatisticsWindow window([&] { return statistics.report(*shift); }, "/tmp", nullptr);
    window.resize(900, 720);
    window.show();
    serveUntil([] { return true; });
    save(window, "statistics-window.png");
  }

  // A station window in `folder` with a simulated keyboard, flashed once;
  // `shown` sees the window before the run (it may start the run itself)
  // and after the verdict.
  void flashOnce(const fs::path& folder, std::vector<std::string> simSettings, bool realClock,
                 const std::function<void(gui::CTavrelDlg&, bool ended)>& shown) {
    std::string error;
    auto simulation = app::Simulation::start({true, !realClock, std::move(simSettings)}, "SN8F2251",
                                             {0x0C45, 0x7300}, error);
    exitUnless(simulation, error);
    writeDemoImage(folder / "firmware.sn8");
    writeFile(folder / "Config.ini",
              "[SETTING]\nFileName=firmware.sn8\nChipName=SN8F2251\nProjectName=Line 3 keyboards\n"
              "[TestItem]\nFW_Update=1\n[Equipment]\nbUSB=1\n[USB]\nVID=0x0C45\nPID=0x7300\n");
    app::setProgramFolder(folder.string());
    gui::CTavrelDlg window(app::desktopStart(kIdentity), [](int) {});
    window.initialise();
    window.show();
    shown(window, false);
    if (!window.session().station().runActive()) window.session().flash();
    serveUntil([&] {
      const QString verdict = window.statusControl(app::control::kResultBanner)->text();
      return (verdict == "PASS" || verdict == "FAIL") && !window.session().station().runActive();
    });
    shown(window, true);
  }

  // Eight simulated keyboards in gang mode on the real clock, started hands-free.
  void gang() {
    const fs::path folder = work_ / "gang";
    writeDemoImage(folder / "firmware.sn8");
    writeFile(folder / "Config.ini",
              "[SETTING]\nFileName=firmware.sn8\nChipName=SN8F2251\nProjectName=Line 3 keyboards\n"
              "[TestItem]\nFW_Update=1\n[Station]\nSlots=8\nAutoStart=1\nSettleMs=200\n");
    app::setProgramFolder(folder.string());
    app::DesktopStart start = app::desktopStart(kIdentity);
    std::string error;
    auto simulation =
        app::startDesktopSimulation({true, false, {}}, start.settings.settings, error);
    exitUnless(simulation, error);
    start.simulation = simulation->setup;
    gui::CTavrelDlg window(start, [](int) {});
    window.session().station().setSlotWorker({SNX_SLOT_WORKER, {}});
    window.initialise();
    window.show();
    const auto slotsAt = [&window](const QString& headline) {
      for (int number = 1; number <= 8; ++number) {
        if (window.slotPanel(number)->headline().text() != headline) return false;
      }
      return true;
    };
    serveUntil(
        [&] { return slotsAt("Running") && window.slotPanel(8)->progressBar().value() >= 50; });
    save(window, "gang-running.png");
    serveUntil([&] { return slotsAt("PASS"); });
    save(window, "gang-pass.png");
  }

  // The debug window as F8 shows it, once its list has caught up with the trace.
  void saveTrace(gui::DebugDlg& debugWindow, const char* name) {
    debugWindow.show();
    serveUntil([&] { return debugWindow.list().traceModel().rowCount() == debugWindow.ring().rowCount(); });
    save(debugWindow, name);
  }

 private:
  static void writeDemoImage(const fs::path& path) {
    std::string error;
    sim::DemoImageRequest request;
    request.chipName = "SN8F2251";
    const auto image = sim::makeDemoImage(request, error);
    writeFile(path, std::string(image->file.begin(), image->file.end()));
  }

  fs::path output_;
  fs::path work_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: snx-screenshots OUTPUT_FOLDER\n");
    return 64;
  }
  const fs::path work = fs::temp_directory_path() / ("tavrel-screenshots-" + std::to_string(::getpid()));
  fs::remove_all(work);
  plugKeyboard(work / "root", 0x0C45, 0x7300);
  ::setenv("TAVREL_SYSTEM_ROOT", (work / "root").c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  gui::TavrelApplication application(argc, argv);
  fs::create_directories(argv[1]);
  Renderer renderer(argv[1], work);
  renderer.startWithoutSettings();
  renderer.aboutBox();
  renderer.station({}, true, "main-window-running.png", "main-window-pass.png", "debug-window.png");
  renderer.station({"password=11111111"}, false, nullptr, "main-window-fail.png");
  renderer.wizard(work / "root");
  renderer.gang();
  renderer.statistics();
  fs::remove_all(work);
  return 0;
}

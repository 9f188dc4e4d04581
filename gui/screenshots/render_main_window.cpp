// Renders the main window offscreen in the states a user meets, into PNG
// files: start-up without settings, idle with the keyboard attached, a run
// half way, PASS and FAIL, and the debug window with the trace of the passed
// run; the end user's wizard: its three pages, the power message on
// battery, the update half way and its end; and a gang of eight slots half
// way and at its end; and the About box with the program's icon. The
// pictures of the README come from here.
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

#include "app/main_dialog/desktop_simulation.h"
#include "app/program_folder.h"
#include "app/simulation/simulation.h"
#include "app/dialog_templates/control_ids.h"
#include "gui/about_dialog.h"
#include "gui/main_window.h"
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
    std::string error;
    auto simulation = app::Simulation::start({true, !realClock, std::move(simSettings)}, "SN8F2251",
                                             {0x0C45, 0x7300}, error);
    exitUnless(simulation, error);
    const fs::path folder = work_ / "station";
    writeDemoImage(folder / "firmware.sn8");
    writeFile(folder / "Config.ini",
              "[SETTING]\nFileName=firmware.sn8\nChipName=SN8F2251\nProjectName=Line 3 keyboards\n"
              "[TestItem]\nFW_Update=1\n[Equipment]\nbUSB=1\n[USB]\nVID=0x0C45\nPID=0x7300\n");
    app::setProgramFolder(folder.string());
    gui::CTavrelDlg window(app::desktopStart(kIdentity), [](int) {});
    window.initialise();
    window.show();
    if (halfWayName != nullptr) save(window, "main-window-idle.png");
    window.session().flash();
    if (halfWayName != nullptr) {
      serveUntil([&] { return window.page().progressBar().value() >= 50; });
      save(window, halfWayName);
    }
    serveUntil([&] {
      const QString verdict = window.statusControl(app::control::kResultBanner)->text();
      return (verdict == "PASS" || verdict == "FAIL") && !window.session().station().runActive();
    });
    save(window, endName);
    if (traceName != nullptr) saveTrace(*window.debugWindow(), traceName);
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
  fs::remove_all(work);
  return 0;
}

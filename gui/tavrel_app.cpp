#include "gui/tavrel_app.h"

#include <CLI/CLI.hpp>
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

#include "app/main_dialog/desktop_simulation.h"
#include "app/program_folder.h"
#include "app/simulation/simulation_options.h"
#include "diag/product_version.h"
#include "gui/main_window.h"
#include "gui/program_icon.h"
#include "gui/tavrel_application.h"

namespace gui {
namespace {

constexpr int kExitUsage = 64;

struct DesktopOptions {
  std::string configPath;
  app::SimulationOptions simulation;
};

// Ends the process at once: no clean-up pass, and nothing that a worker still
// running could trip over.
[[noreturn]] void endProcessNow(int code) {
  std::fflush(nullptr);
  std::_Exit(code);
}

std::string applicationName(const char* argv0) {
  return QFileInfo(QString::fromLocal8Bit(argv0)).completeBaseName().toStdString();
}

}  // namespace

int CTavrelApp::run(int argc, char** argv) {
  DesktopOptions options;
  CLI::App parser{"KorvelDIRuriveTool: the firmware update station for USB keyboards.\n"
                  "Settings come from Config.ini beside the program (or --config FILE)."};
  parser.set_version_flag("--version", diag::productVersionText());
  parser.add_option("--config", options.configPath, "Settings file (default: Config.ini beside the program)")
      ->check(CLI::ExistingFile);
  app::addSimulationOptions(parser, options.simulation);
  try {
    parser.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int status = parser.exit(error);
    return status == 0 ? 0 : kExitUsage;
  }
  if (!options.configPath.empty()) app::useSettingsFile(options.configPath);

  TavrelApplication application(argc, argv);
  QApplication::setWindowIcon(programIcon());
  app::DesktopStart start = app::desktopStart({applicationName(argv[0]), diag::productVersion()});

  std::optional<app::DesktopSimulation> simulation;
  if (options.simulation.simulate) {
    std::string error;
    simulation = app::startDesktopSimulation(options.simulation, start.settings.settings, error);
    if (!simulation) {
      QMessageBox::critical(nullptr, QString::fromStdString(start.identity.applicationName),
                            QString::fromStdString(error));
      return kExitUsage;
    }
    start.simulation = simulation->setup;
  }

  CTavrelDlg window(start, endProcessNow);
  window.initialise();
  window.show();
  application.exec();
  // Only the Exit command ends the window; should the loop end otherwise
  // (the desktop session closing), end with the same code and no clean-up.
  endProcessNow(window.session().exitCode());
}

}  // namespace gui

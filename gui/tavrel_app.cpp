#include "gui/tavrel_app.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

#include "app/main_dialog/desktop_launch.h"
#include "diag/product_version.h"
#include "gui/main_window.h"
#include "gui/tavrel_application.h"

namespace gui {
namespace {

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
  app::DesktopOptions options;
  if (const auto status = app::readDesktopOptions(argc, argv, options)) return *status;
  TavrelApplication application(argc, argv);
  std::string error;
  auto launch =
      app::launchDesktop(options, {applicationName(argv[0]), diag::productVersion()}, error);
  if (!launch) {
    QMessageBox::critical(nullptr, QString::fromStdString(applicationName(argv[0])),
                          QString::fromStdString(error));
    return app::kDesktopUsageStatus;
  }

  // Nothing is cleaned up at the end but the simulation's temporary files.
  CTavrelDlg window(launch->start, [&launch](int code) {
    app::removeTemporaryFiles(*launch);
    endProcessNow(code);
  });
  window.initialise();
  window.show();
  application.exec();
  // Only the Exit command ends the window; should the loop end otherwise
  // (the desktop session closing), end with the same code and no clean-up.
  app::removeTemporaryFiles(*launch);
  endProcessNow(window.session().exitCode());
}

}  // namespace gui

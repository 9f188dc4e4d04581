// KorvelDIRuriveTool.exe: the station on Windows, over the same session as
// the Qt program, with the same options and exit statuses.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/main_dialog/desktop_launch.h"
#include "diag/product_version.h"
#include "platform/profile/utf8_path.h"
#include "platform/text/program_arguments.h"
#include "platform/windows/windows_text.h"
#include "win32/main_window.h"

namespace {

// Ends the process at once: no clean-up pass, and nothing that a run still
// going could trip over.
[[noreturn]] void endProcessNow(int code) {
  std::fflush(nullptr);
  ExitProcess(static_cast<UINT>(code));
}

// A program without a console of its own prints --help and --version into
// the console it was started from, if any.
void useParentConsole() {
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  std::FILE* ignored = nullptr;
  ignored = std::freopen("CONOUT$", "w", stdout);
  ignored = std::freopen("CONOUT$", "w", stderr);
  static_cast<void>(ignored);
}

void showError(const std::string& caption, const std::string& text) {
  MessageBoxW(nullptr, platform::utf8ToWide(text).c_str(), platform::utf8ToWide(caption).c_str(),
              MB_OK | MB_ICONERROR);
}

int runMessageLoop(winui::MainWindow& window) {
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // The station's keys come first, before any dialog's own key handling.
    if (message.message == WM_KEYDOWN && window.filterKey(message)) continue;
    if (IsDialogMessageW(window.handle(), &message) ||
        IsDialogMessageW(window.traceWindow(), &message)) {
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return window.exitCode();
}

}  // namespace

int main(int argc, char** argv) {
  useParentConsole();
  const std::vector<std::string> arguments = platform::programArguments(argc, argv);
  std::vector<const char*> utf8Argv;
  for (const std::string& argument : arguments) utf8Argv.push_back(argument.c_str());
  app::DesktopOptions options;
  if (const auto status =
          app::readDesktopOptions(static_cast<int>(utf8Argv.size()), utf8Argv.data(), options))
    return *status;

  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS |
                                                                        ICC_LISTVIEW_CLASSES |
                                                                        ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  const std::string name = platform::utf8FromPath(platform::pathFromUtf8(arguments.at(0)).stem());
  std::string error;
  auto launch = app::launchDesktop(options, {name, diag::productVersion()}, error);
  if (!launch) {
    showError(name, error);
    return app::kDesktopUsageStatus;
  }
  app::StationSection& station = launch->start.settings.settings.station;
  if (station.slots > 1) {
    showError(name, "Gang mode ([Station] Slots=" + std::to_string(station.slots) +
                        ") is not available in the Windows station yet: it runs one keyboard. "
                        "Use the Linux station for gang mode.");
    station.slots = 1;
  }

  // Nothing is cleaned up at the end but the simulation's temporary files.
  winui::MainWindow window(launch->start, [&launch](int code) {
    app::removeTemporaryFiles(*launch);
    endProcessNow(code);
  });
  window.initialise();
  ShowWindow(window.handle(), SW_SHOW);
  // Only the Exit command ends the window; should the loop end otherwise
  // (the session ending), end with the same code and no clean-up.
  const int code = runMessageLoop(window);
  app::removeTemporaryFiles(*launch);
  endProcessNow(code);
}

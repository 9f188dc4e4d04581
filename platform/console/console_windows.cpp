#include <windows.h>

#include <array>
#include <cstdlib>

#include "platform/console/console.h"

namespace platform {
namespace {

UINT formerOutputCodePage = 0;

void restoreOutputCodePage() {
  ::SetConsoleOutputCP(formerOutputCodePage);
}

}  // namespace

unsigned consoleProcessCount() {
  // Two entries are enough to tell "this process alone" from "shared".
  std::array<DWORD, 2> processes{};
  return ::GetConsoleProcessList(processes.data(), static_cast<DWORD>(processes.size()));
}

void useUtf8ConsoleOutput() {
  const UINT current = ::GetConsoleOutputCP();
  if (current == 0 || current == CP_UTF8) return;  // no console, or UTF-8 already
  if (!::SetConsoleOutputCP(CP_UTF8)) return;
  formerOutputCodePage = current;
  std::atexit(restoreOutputCodePage);
}

}  // namespace platform

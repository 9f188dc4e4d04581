/*
 * Starts the station program as a separate process and works it from outside through window
 * messages. The constructor launches it and polls for its main window, which key presses and
 * control lookups then use by default. Windows are found by enumerating the top-level ones and
 * comparing process and title. Since the program runs on its own, tests post input and then poll
 * for the effect with waitUntil().
 */
#include "station_process.h"

#include <filesystem>
#include <stdexcept>

#include "platform/windows/windows_text.h"

namespace win32test {
namespace {

constexpr int kPollMs = 20;
constexpr int kPatienceMs = 60000;  // a limit on waiting, not a measure of speed

// The program's place relative to this test's own (both in the build tree).
std::filesystem::path programPath() {
  wchar_t own[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, own, MAX_PATH);
  return std::filesystem::path(own).parent_path() / SNX_STATION_FROM_TEST;
}

std::wstring quoted(const std::string& argument) {
  std::wstring text = L"\"";
  for (const wchar_t character : platform::utf8ToWide(argument)) {
    if (character == L'"') text += L'\\';
    text += character;
  }
  return text + L"\"";
}

// Carries the wanted process and title into the enumeration callback and the window found back
// out.
struct WindowSearch {
  DWORD process;
  std::wstring title;  // empty: the one without owner
  HWND found = nullptr;
};

BOOL CALLBACK matchWindow(HWND window, LPARAM search) {
  auto& wanted = *reinterpret_cast<WindowSearch*>(search);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  // Returning TRUE goes on to the next window; FALSE below ends the enumeration at the first
  // match.
  if (process != wanted.process || !IsWindowVisible(window)) return TRUE;
  wchar_t title[256] = {};
  GetWindowTextW(window, title, 256);
  // Without a wanted title, the main window is taken to be one that has no owner and a title that
  // is not blank, which passes over owned dialogs and untitled helper windows.
  const bool matches = wanted.title.empty()
                           ? GetWindow(window, GW_OWNER) == nullptr && title[0] != 0
                           : wanted.title == title;
  if (!matches) return TRUE;
  wanted.found = window;
  return FALSE;
}

HWND findWindow(DWORD process, const std::wstring& title) {
  WindowSearch search{process, title};
  EnumWindows(matchWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

std::string pathText(const std::wstring& path) {
  return platform::wideToUtf8(path);
}

StationProcess startSimulatedStation(const test_support::TemporaryFolder& folder,
                                     const std::string& settings) {
  // The settings must be on disk before the process starts, since its command line points to them.
  test_support::writeBytes(folder.file("Config.ini"), settings);
  return StationProcess({"--config", pathText(folder.fsPath().wstring() + L"\\Config.ini"),
                         "--simulate", "--virtual-clock"});
}

StationProcess::StationProcess(const std::vector<std::string>& arguments) {
  // No separate application name is passed to CreateProcessW, so the program must come first on
  // the command line, quoted in case its path has spaces. The string is not const because the call
  // may write into the buffer.
  std::wstring commandLine = quoted(platform::wideToUtf8(programPath().wstring()));
  for (const std::string& argument : arguments) commandLine += L" " + quoted(argument);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process_)) {
    throw std::runtime_error("cannot start " + programPath().string() + ": " +
                             platform::systemErrorText(GetLastError()));
  }
  waitUntil([this] {
    window_ = findWindow(process_.dwProcessId, {});
    return window_ != nullptr;
  });
}

StationProcess::~StationProcess() {
  // A zero timeout only asks whether the process still runs, so one that has already ended keeps
  // its own exit status.
  if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT)
    TerminateProcess(process_.hProcess, 1);
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

HWND StationProcess::windowTitled(const std::string& title) const {
  return findWindow(process_.dwProcessId, platform::utf8ToWide(title));
}

std::string StationProcess::title(HWND window) const {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  return platform::wideToUtf8(text);
}

std::string StationProcess::controlText(int id) const {
  return title(GetDlgItem(window_, id));
}

bool StationProcess::controlShown(int id) const {
  return IsWindowVisible(GetDlgItem(window_, id)) != FALSE;
}

void StationProcess::press(UINT virtualKey, HWND target) const {
  const HWND to = target != nullptr ? target : window_;
  const UINT scanCode = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
  // The low word is the repeat count and bits 16 to 23 hold the scan code; key-up also sets bits
  // 30 and 31, for a key that was down and is now released. Enter, scan code 0x1C, gives
  // 0x001C0001 and then 0xC01C0001. Posting returns before the program has handled the key.
  PostMessageW(to, WM_KEYDOWN, virtualKey, 1 | (static_cast<LPARAM>(scanCode) << 16));
  PostMessageW(to, WM_KEYUP, virtualKey, 1 | (static_cast<LPARAM>(scanCode) << 16) | (3L << 30));
}

void StationProcess::type(const std::string& text) const {
  for (const char character : text) {
    const SHORT key = VkKeyScanW(static_cast<wchar_t>(character));
    press(static_cast<UINT>(key & 0xFF));
  }
}

bool StationProcess::waitUntil(const std::function<bool()>& condition) {
  for (int waited = 0; waited < kPatienceMs; waited += kPollMs) {
    if (condition()) return true;
    Sleep(kPollMs);
  }
  // After 3000 polls of 20 ms, one last check catches a condition that came true during the final
  // sleep.
  return condition();
}

std::optional<DWORD> StationProcess::waitForExit() const {
  // The status is read only once the process has ended; before that, Windows would report
  // STILL_ACTIVE (259) as if it were an exit code.
  if (WaitForSingleObject(process_.hProcess, kPatienceMs) != WAIT_OBJECT_0) return std::nullopt;
  DWORD status = 0;
  GetExitCodeProcess(process_.hProcess, &status);
  return status;
}

}  // namespace win32test

// KorvelDIRuriveTool.exe started as a process of its own, driven as an
// operator would drive it: its windows found by their owner process, keys
// posted to them, control texts read back, its exit status awaited.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "temporary_folder.h"

namespace win32test {

class StationProcess {
 public:
  // Starts the program beside this test's build with `arguments` and waits
  // for its main window.
  explicit StationProcess(const std::vector<std::string>& arguments);
  ~StationProcess();
  StationProcess(const StationProcess&) = delete;
  StationProcess& operator=(const StationProcess&) = delete;

  HWND window() const { return window_; }
  // A shown top-level window of the process with this title (nullptr: none).
  HWND windowTitled(const std::string& title) const;
  std::string title(HWND window) const;
  std::string controlText(int id) const;
  bool controlShown(int id) const;

  // A key pressed and released in `target` (the main window by default).
  void press(UINT virtualKey, HWND target = nullptr) const;
  void type(const std::string& text) const;

  // Polls until `condition` holds; false when it has not after a minute.
  static bool waitUntil(const std::function<bool()>& condition);
  // The exit status once the process has ended; nullopt while it runs on
  // after a minute.
  std::optional<DWORD> waitForExit() const;

 private:
  PROCESS_INFORMATION process_{};
  HWND window_ = nullptr;
};

// UTF-8 text of a path as the program's command line takes it.
std::string pathText(const std::wstring& path);

// The program on the simulated keyboard and the virtual clock, with
// `settings` as Config.ini in `folder`.
StationProcess startSimulatedStation(const test_support::TemporaryFolder& folder,
                                     const std::string& settings);

}  // namespace win32test

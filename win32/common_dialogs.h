// The system's message box and file choosers for the views' requests.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "app/main_dialog/main_window_view.h"

namespace winui {

// True for OK or Yes.
bool showMessageBox(HWND owner, const app::MessageBoxRequest& request);

struct FileChoice {
  std::string title;
  std::string initialFolder;
  std::string proposedName;
  std::string defaultSuffix;
  std::string filter;  // "Text (*.x)|*.x|All (*.*)|*.*||"
  bool save = false;
};

// The chosen file's full path; nullopt when cancelled.
std::optional<std::string> chooseFile(HWND owner, const FileChoice& choice);

}  // namespace winui

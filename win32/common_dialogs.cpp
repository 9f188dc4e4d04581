/*
 * Turns the views' UTF-8 requests into calls of the system's modal boxes and the answers back into
 * plain values. Both functions block until the user has answered, and the owner window is disabled
 * meanwhile.
 */
#include "win32/common_dialogs.h"

#include <commdlg.h>

#include <algorithm>

#include "platform/windows/windows_text.h"

namespace winui {
namespace {

UINT iconStyle(app::MessageIcon icon) {
  switch (icon) {
    case app::MessageIcon::None:
      return 0;
    case app::MessageIcon::Information:
      return MB_ICONINFORMATION;
    case app::MessageIcon::Warning:
      return MB_ICONWARNING;
    case app::MessageIcon::Error:
      return MB_ICONERROR;
    case app::MessageIcon::Question:
      return MB_ICONQUESTION;
  }
  return 0;
}

}  // namespace

bool showMessageBox(HWND owner, const app::MessageBoxRequest& request) {
  const UINT buttons = request.buttons == app::MessageButtons::YesNo ? MB_YESNO : MB_OK;
  const int answer =
      MessageBoxW(owner, platform::utf8ToWide(request.text).c_str(),
                  platform::utf8ToWide(request.caption).c_str(), buttons | iconStyle(request.icon));
  // No, and the 0 of a box that could not be shown, both count as false.
  return answer == IDOK || answer == IDYES;
}

std::optional<std::string> chooseFile(HWND owner, const FileChoice& choice) {
  // The filter's "|" separators are the chooser's NULs.
  std::wstring filter = platform::utf8ToWide(choice.filter);
  // "Text (*.x)|*.x||" becomes a name and a pattern, each ended by a NUL, with one more NUL
  // closing the list.
  std::replace(filter.begin(), filter.end(), L'|', L'\0');
  std::wstring title = platform::utf8ToWide(choice.title);
  std::wstring folder = platform::utf8ToWide(choice.initialFolder);
  std::wstring suffix = platform::utf8ToWide(choice.defaultSuffix);
  std::wstring file = platform::utf8ToWide(choice.proposedName);
  // The buffer carries the proposed name in and the chosen path out, so it is made far larger than
  // the name and filled with NULs.
  file.resize(std::max<std::size_t>(file.size() + 1, 32768), L'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
  dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  dialog.lpstrDefExt = suffix.empty() ? nullptr : suffix.c_str();
  dialog.Flags = OFN_NOCHANGEDIR | OFN_EXPLORER;
  if (!choice.save) dialog.Flags |= OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
  const BOOL chosen = choice.save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
  // Cancelling and a chooser that failed look the same to the caller.
  if (!chosen) return std::nullopt;
  // Going through c_str() cuts the result at its terminator instead of returning the whole buffer.
  return platform::wideToUtf8(file.c_str());
}

}  // namespace winui

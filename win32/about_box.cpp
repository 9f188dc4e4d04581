/*
 * Shows a dialog template as a modal box, returning to the caller once the procedure has ended it.
 */
#include "win32/about_box.h"

#include "app/dialog_templates/resource_ids.h"

namespace winui {
namespace {

INT_PTR CALLBACK aboutProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  // Escape and the close box arrive as IDCANCEL, so they end the box too.
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

}  // namespace

void showAboutBox(HWND owner) {
  DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_ABOUTBOX), owner, aboutProcedure,
                  0);
}

}  // namespace winui

// The About box (dialog 100), modal, from the system menu.
#pragma once

#include <windows.h>

namespace winui {

void showAboutBox(HWND owner);

}  // namespace winui

// Work on the window thread. On it, work runs at once; from another thread
// it is a sent message, so the caller waits until it is done (and painted),
// as the station's run thread expects of its view. Posted work is queued and
// returns at once, like any posted message.
#pragma once

#include <windows.h>

#include <functional>

namespace winui {

void runOnWindowThread(HWND window, const std::function<void()>& work);
void postToWindow(HWND window, std::function<void()> work);

// A dialog procedure's share: runs the work a message above carries. True
// when `message` was one of them.
bool runWindowThreadWork(UINT message, LPARAM lParam);

}  // namespace winui

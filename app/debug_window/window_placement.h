// Where the debug window opens: the stored rectangle, unless that would leave
// the window where nobody can reach it (a screen that is gone, a hand-edited
// value), in which case it is brought back onto the primary screen.
#pragma once

#include <span>

#include "app/settings.h"

namespace app {

// `screens` are the usable screen areas, the primary screen first. A window
// counts as reachable when the top strip of it, where its title bar is
// grabbed, lies on a screen over a width of at least 40 pixels. An empty or
// inverted rectangle gets the default size at its top-left corner.
WindowRect placeOnScreen(WindowRect rect, std::span<const WindowRect> screens);

}  // namespace app

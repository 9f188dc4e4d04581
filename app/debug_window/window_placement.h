// Where the debug window opens: the stored rectangle, moved as little as
// possible so that the whole window lies on the screen that shows most of it
// (the primary screen when none shows any: a screen that is gone, a
// hand-edited value), shrunk to that screen when larger.
#pragma once

#include <span>

#include "app/settings.h"

namespace app {

// `screens` are the usable screen areas, the primary screen first; with none
// known the rectangle stays as stored. An empty or inverted rectangle gets the
// default size at its top-left corner.
WindowRect placeOnScreen(WindowRect rect, std::span<const WindowRect> screens);

}  // namespace app

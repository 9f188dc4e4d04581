// Where the debug window opens: the stored rectangle, moved as little as
// possible so that the whole window lies on the screen that shows most of it
// (the primary screen when none shows any: a screen that is gone, a
// hand-edited value), shrunk to that screen when larger.
#pragma once

#include <optional>
#include <span>

#include "app/settings.h"

namespace app {

// `screens` are the usable screen areas, the primary screen first; with none
// known the rectangle stays as stored. An empty or inverted rectangle gets the
// default size at its top-left corner.
WindowRect placeOnScreen(WindowRect rect, std::span<const WindowRect> screens);

// A window of `rect`'s size beside `owner` on the screen that holds the
// owner's centre: to its right, else to its left, top edges level (moved up
// as far as the screen needs); nullopt when neither side has room.
std::optional<WindowRect> besideOwner(const WindowRect& rect, const WindowRect& owner,
                                      std::span<const WindowRect> screens);

}  // namespace app

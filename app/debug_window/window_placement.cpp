#include "app/debug_window/window_placement.h"

#include <algorithm>
#include <cstdint>

namespace app {
namespace {

// Enough of the window to grab it and drag it back with the mouse.
constexpr int64_t kGripPixels = 40;

// Worked in 64 bits: hand-edited edges may be anywhere in 32 bits.
struct Span {
  int64_t from;
  int64_t to;
  int64_t length() const { return to - from; }
  int64_t overlap(const Span& other) const {
    return std::min(to, other.to) - std::max(from, other.from);
  }
  // Moves onto `area` as little as possible, shrinking to fit.
  Span clampedInto(const Span& area) const {
    const int64_t fitting = std::min(length(), area.length());
    const int64_t start = std::clamp(from, area.from, area.to - fitting);
    return {start, start + fitting};
  }
};

Span horizontal(const WindowRect& rect) {
  return {rect.left, rect.right};
}
Span vertical(const WindowRect& rect) {
  return {rect.top, rect.bottom};
}

bool reachableOn(const Span& across, const Span& down, const WindowRect& screen) {
  const int64_t strip = std::min(kGripPixels, down.length());
  const bool stripFits = down.from >= screen.top && down.from + strip <= screen.bottom;
  return stripFits && across.overlap(horizontal(screen)) >= std::min(kGripPixels, across.length());
}

}  // namespace

WindowRect placeOnScreen(WindowRect rect, std::span<const WindowRect> screens) {
  Span across = horizontal(rect);
  Span down = vertical(rect);
  if (across.length() <= 0 || down.length() <= 0) {
    const WindowRect defaults;
    across.to = across.from + horizontal(defaults).length();
    down.to = down.from + vertical(defaults).length();
  }
  const bool reachable =
      screens.empty() || std::any_of(screens.begin(), screens.end(), [&](const WindowRect& screen) {
        return reachableOn(across, down, screen);
      });
  if (!reachable) {
    across = across.clampedInto(horizontal(screens.front()));
    down = down.clampedInto(vertical(screens.front()));
  }
  return {static_cast<int32_t>(across.from), static_cast<int32_t>(down.from),
          static_cast<int32_t>(across.to), static_cast<int32_t>(down.to)};
}

}  // namespace app

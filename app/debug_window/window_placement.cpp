/*
 * Computes window rectangles without touching a window. Each rectangle is split into a horizontal
 * and a vertical Span, worked on separately. placeOnScreen() picks a screen by visible area and
 * clamps both spans into it; besideOwner() clamps only the vertical one and gives up when the
 * width fits on neither side.
 */
#include "app/debug_window/window_placement.h"

#include <algorithm>
#include <cstdint>

namespace app {
namespace {

// Worked in 64 bits: hand-edited edges may be anywhere in 32 bits.
struct Span {
  int64_t from;
  int64_t to;
  int64_t length() const { return to - from; }
  int64_t overlap(const Span& other) const {
    // Spans that do not meet give a negative difference, raised to 0; otherwise two negative
    // overlaps would multiply into a visible area.
    return std::max<int64_t>(0, std::min(to, other.to) - std::max(from, other.from));
  }
  // Moves onto `area` as little as possible, shrinking to fit.
  Span clampedInto(const Span& area) const {
    // On an area from 0 to 1920, a span from 1800 to 2200 keeps its length of 400 and starts at
    // 1920 - 400 = 1520. Limiting the length to the area's also keeps the clamp's upper bound from
    // falling below its lower one.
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

}  // namespace

WindowRect placeOnScreen(WindowRect rect, std::span<const WindowRect> screens) {
  Span across = horizontal(rect);
  Span down = vertical(rect);
  // One bad side is enough for both to get the default size.
  if (across.length() <= 0 || down.length() <= 0) {
    const WindowRect defaults;
    across.to = across.from + horizontal(defaults).length();
    down.to = down.from + vertical(defaults).length();
  }
  if (screens.empty()) return rect;
  // The screen that shows most of it; the primary one when none shows any.
  const WindowRect* home = &screens.front();
  int64_t largest = 0;
  for (const WindowRect& screen : screens) {
    const int64_t shown = across.overlap(horizontal(screen)) * down.overlap(vertical(screen));
    // Strictly greater, so the earlier screen wins a tie and one that shows nothing does not
    // replace the primary.
    if (shown > largest) {
      largest = shown;
      home = &screen;
    }
  }
  across = across.clampedInto(horizontal(*home));
  down = down.clampedInto(vertical(*home));
  return {static_cast<int32_t>(across.from), static_cast<int32_t>(down.from),
          static_cast<int32_t>(across.to), static_cast<int32_t>(down.to)};
}

std::optional<WindowRect> besideOwner(const WindowRect& rect, const WindowRect& owner,
                                      std::span<const WindowRect> screens) {
  if (screens.empty()) return std::nullopt;
  constexpr int64_t kGap = 8;
  const int64_t centreX = (int64_t{owner.left} + owner.right) / 2;
  const int64_t centreY = (int64_t{owner.top} + owner.bottom) / 2;
  const auto holdsCentre = [&](const WindowRect& screen) {
    // Right and bottom edges are excluded, so a centre on the edge between two adjoining screens
    // belongs to one of them.
    return centreX >= screen.left && centreX < screen.right && centreY >= screen.top &&
           centreY < screen.bottom;
  };
  const auto found = std::find_if(screens.begin(), screens.end(), holdsCentre);
  const WindowRect& screen = found != screens.end() ? *found : screens.front();
  const int64_t width = int64_t{rect.right} - rect.left;
  // A window 600 high beside an owner whose top is 700, on a screen from 0 to 1080, moves up to
  // 480.
  const Span down = Span{owner.top, owner.top + (int64_t{rect.bottom} - rect.top)}.clampedInto(
      vertical(screen));
  // With an owner from 400 to 1400 on a screen 1920 wide, a width of 500 fits on the right, from
  // 1408 to 1908. A width of 600 would end at 2008 there and start at 400 - 8 - 600 = -208 on the
  // left, so neither side will do.
  for (const int64_t left : {int64_t{owner.right} + kGap, int64_t{owner.left} - kGap - width}) {
    if (left >= screen.left && left + width <= screen.right) {
      return WindowRect{static_cast<int32_t>(left), static_cast<int32_t>(down.from),
                        static_cast<int32_t>(left + width), static_cast<int32_t>(down.to)};
    }
  }
  return std::nullopt;
}

}  // namespace app

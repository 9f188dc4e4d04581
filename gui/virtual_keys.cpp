/*
 * Maps Return, keypad Enter, Escape, Space and F1 to F12 from Qt's codes to virtual keys, and
 * everything else to 0.
 */
#include "gui/virtual_keys.h"

#include <Qt>

#include "station/key_filter.h"

namespace gui {
namespace {

constexpr uint32_t kFirstFunctionKey = station::key::VK_F1;
constexpr int kFunctionKeys = 12;

}  // namespace

uint32_t virtualKeyOf(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return station::key::VK_RETURN;
    case Qt::Key_Escape:
      return station::key::VK_ESCAPE;
    case Qt::Key_Space:
      return station::key::VK_SPACE;
    default: break;
  }
  if (qtKey >= Qt::Key_F1 && qtKey < Qt::Key_F1 + kFunctionKeys) {
    // Both code ranges are consecutive: F5 is 4 past F1, so it gives VK_F1 + 4.
    return kFirstFunctionKey + static_cast<uint32_t>(qtKey - Qt::Key_F1);
  }
  return 0;
}

}  // namespace gui

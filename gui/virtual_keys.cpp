#include "gui/virtual_keys.h"

#include <Qt>

#include "app/dialog/dialog_ids.h"

namespace gui {
namespace {

constexpr uint32_t kFirstFunctionKey = app::key::VK_F1;
constexpr int kFunctionKeys = 12;

}  // namespace

uint32_t virtualKeyOf(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Escape: return app::key::VK_ESCAPE;
    case Qt::Key_Space: return app::key::VK_SPACE;
    default: break;
  }
  if (qtKey >= Qt::Key_F1 && qtKey < Qt::Key_F1 + kFunctionKeys) {
    return kFirstFunctionKey + static_cast<uint32_t>(qtKey - Qt::Key_F1);
  }
  return 0;
}

int qtKeyOf(uint32_t virtualKey) {
  switch (virtualKey) {
    case app::key::VK_ESCAPE: return Qt::Key_Escape;
    case app::key::VK_SPACE: return Qt::Key_Space;
    default: break;
  }
  if (virtualKey >= kFirstFunctionKey && virtualKey < kFirstFunctionKey + kFunctionKeys) {
    return Qt::Key_F1 + static_cast<int>(virtualKey - kFirstFunctionKey);
  }
  return Qt::Key_unknown;
}

}  // namespace gui

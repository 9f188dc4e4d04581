// Qt's key codes and the platform's virtual key codes the station speaks.
#pragma once

#include <cstdint>

namespace gui {

// 0 for keys the station never looks at.
uint32_t virtualKeyOf(int qtKey);

}  // namespace gui

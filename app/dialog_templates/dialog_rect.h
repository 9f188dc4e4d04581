// A control's place and size in dialog units.
#pragma once

namespace app {

struct DialogRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

}  // namespace app

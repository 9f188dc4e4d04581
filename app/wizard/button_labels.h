// The labels of the main window's buttons 1 and 2, set together.
#pragma once

#include "app/main_dialog/main_window_view.h"

namespace app {

// The labelling function's flag: 0 "Yes" and "No" (the page step), 1
// "Finish" and "Exit" (the update page's completion messages). NextExit is
// the template's pair, which a failed power check returns to.
enum class ButtonLabels { YesNo = 0, FinishExit = 1, NextExit = 2 };

void SetButtonLabels(MainWindowView& view, ButtonLabels labels);

}  // namespace app

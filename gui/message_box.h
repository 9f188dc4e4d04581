// The message box a window logic asks for, shown modally over `owner`.
#pragma once

#include <QWidget>

#include "app/main_dialog/main_window_view.h"

namespace gui {

// True for OK or Yes.
bool execMessageBox(QWidget* owner, const app::MessageBoxRequest& request);

}  // namespace gui

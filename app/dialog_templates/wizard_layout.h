// The end user's wizard in the main window (dialog units): the pages fill
// its frame, buttons 1 and 2 take the places of the pages' own OK and
// Cancel, and the update page moves up into the space the page texts use.
#pragma once

#include "app/dialog_templates/dialog_rect.h"

namespace app {

inline constexpr DialogRect kWizardFrame{12, 0, 309, 176};
inline constexpr DialogRect kWizardNext{12 + 198, 155, 50, 14};
inline constexpr DialogRect kWizardExit{12 + 252, 155, 50, 14};
inline constexpr DialogRect kWizardUpdatePage{23, 64, 286, 21};
// The station's status line (why an update failed) between banner and buttons.
inline constexpr DialogRect kWizardStatusLine{23, 112, 286, 34};
inline constexpr int kWizardWindowWidth = 333;
inline constexpr int kWizardWindowHeight = 176;

}  // namespace app

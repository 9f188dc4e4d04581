// The wizard's texts from the string table, and the numbers of the three
// wizard page templates and their text controls.
#pragma once

#include <cstddef>
#include <string>

#include "app/dialog_templates/resource_ids.h"

namespace app {

namespace wizard_page {
inline constexpr int kWelcome = IDD_WELCOME_PAGE;    // CWelcomeDlg
inline constexpr int kAcWarning = IDD_AC_WARNING_PAGE;  // CACWarningDlg
inline constexpr int kContinue = IDD_CONTINUE_PAGE;   // CContinueDlg
}  // namespace wizard_page

namespace wizard_control {
inline constexpr int kWelcomeTitle = IDC_WELCOME_TITLE;   // dialog 130
inline constexpr int kWelcomeText = IDC_WELCOME_TEXT;    // dialog 130
inline constexpr int kAcWarningText = IDC_AC_WARNING_TEXT;  // dialog 131
inline constexpr int kContinueText = IDC_CONTINUE_TEXT;   // dialog 132
}  // namespace wizard_control

namespace wizard_string {
inline constexpr int kWelcomeTitle = 102;
inline constexpr int kWelcomeText = 103;
inline constexpr int kContinueText = 104;
inline constexpr int kAcWarningText = 105;
}  // namespace wizard_string

// A string of the table as it arrives in a buffer of 500 characters (499 and
// the terminator); empty for a number the table does not hold.
std::string LoadString(int id);

}  // namespace app

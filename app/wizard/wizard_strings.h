// The wizard's texts from the string table, and the numbers of the three
// wizard page templates and their text controls.
#pragma once

#include <cstddef>
#include <string>

namespace app {

namespace wizard_page {
inline constexpr int kWelcome = 130;    // CWelcomeDlg
inline constexpr int kAcWarning = 131;  // CACWarningDlg
inline constexpr int kContinue = 132;   // CContinueDlg
}  // namespace wizard_page

namespace wizard_control {
inline constexpr int kWelcomeTitle = 1005;   // dialog 130
inline constexpr int kWelcomeText = 1006;    // dialog 130
inline constexpr int kAcWarningText = 1003;  // dialog 131
inline constexpr int kContinueText = 1004;   // dialog 132
}  // namespace wizard_control

namespace wizard_string {
inline constexpr int kWelcomeTitle = 102;
inline constexpr int kWelcomeText = 103;
inline constexpr int kContinueText = 104;
inline constexpr int kAcWarningText = 105;
}  // namespace wizard_string

// Strings 102 and 103, which template 130 also carries as its texts.
inline constexpr const char* kWelcomeTitleString =
    "Welcome to the wizard for Korvel FW update utility";
inline constexpr const char* kWelcomeTextString =
    "The wizard will upgrade firmware of Korvel keyboard.\n\nTo continue, click Next.";

// A string of the table as it arrives in a buffer of 500 characters (499 and
// the terminator); empty for a number the table does not hold.
std::string LoadString(int id);

}  // namespace app

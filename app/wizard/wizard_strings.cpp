/*
 * Looks up the wizard's texts by number, scanning a constant table from its start and handing back
 * a fresh copy cut to the buffer's length.
 */
#include "app/wizard/wizard_strings.h"

namespace app {
namespace {

// Counts the terminator, so at most 499 characters of a text are kept.
constexpr std::size_t kStringBufferSize = 500;

struct TableString {
  int id;
  const char* text;
};

// The blank at the start of the last two paragraphs of 105 belongs to the text.
constexpr TableString kStringTable[] = {
    {wizard_string::kWelcomeTitle, "Welcome to the wizard for Korvel FW update utility"},
    {wizard_string::kWelcomeText,
     "The wizard will upgrade firmware of Korvel keyboard.\n\nTo continue, click Next."},
    {wizard_string::kContinueText,
     "DO NOT POWER OFF DURING AN UPDATE.\n\nOtherwise your system may be damaged.\n\n"
     "Do you want to continue?"},
    {wizard_string::kAcWarningText,
     "Before continuing please ensure the following:\n\n"
     "Make sure that the AC adapter is firmly connected to the system and outlet.\n\n"
     "Make sure that a charged battery pack is installed in the system.\n\n"
     " Save all open files and close all open applications.\n\n"
     " Please do not suspend or hibernate your system while updating Korvel KB FW."},
};

}  // namespace

std::string LoadString(int id) {
  for (const TableString& entry : kStringTable) {
    // The first match wins, so a second entry with the same id would never be returned. A text
    // shorter than the limit comes back whole, as substr clamps the count.
    if (entry.id == id) return std::string(entry.text).substr(0, kStringBufferSize - 1);
  }
  return {};
}

}  // namespace app

// One cell of the CSV files the journal's readers write (a shift's rows, a
// statistics export).
#pragma once

#include <string>

namespace app {

// Quoted when it holds a comma, quote, CR or LF (its quotes doubled); an
// apostrophe before a leading = + - @ (or tab or CR) so that a spreadsheet
// shows it instead of running it as a formula.
std::string csvCell(const std::string& text);

}  // namespace app

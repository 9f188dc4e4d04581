// Journal rows as text: an aligned table for people, CSV for a spreadsheet
// (a shift's export), one JSON array for scripts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/journal/journal.h"

namespace cli {

std::string resultsTable(const std::vector<app::JournalRow>& rows);

// Lines of cells, each column as wide as its widest cell plus two spaces
// (characters, not bytes); no trailing spaces.
std::string alignedLines(const std::vector<std::vector<std::string>>& lines);
// A duration as "11.9 s".
std::string secondsText(int64_t milliseconds);
// A line end or tab inside a cell would break a table's lines: spaces instead.
std::string oneLine(std::string text);
// RFC 4180 with a header line and CRLF line ends; every field of the rows.
std::string resultsCsv(const std::vector<app::JournalRow>& rows);
std::string resultsJson(const std::vector<app::JournalRow>& rows);

}  // namespace cli

/*
 * Turns journal rows into a table, CSV or JSON, and supplies the text helpers that the statistics
 * output uses as well. The table takes a fixed choice of columns and goes through alignedLines(),
 * which measures every cell before it writes the first line. CSV and JSON instead walk
 * app::journalFields(), so a field added there shows up in both without a change here.
 */
#include "cli/results_output.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <variant>

#include "app/journal/csv_cell.h"
#include "app/journal/journal_fields.h"
#include "cli/json_schema.h"

namespace cli {
namespace {

struct TableColumn {
  const char* header;
  std::function<std::string(const app::JournalRow&)> cell;
};

// What a person scans a shift for; the error last, as it is long and unaligned.
const std::vector<TableColumn>& tableColumns() {
  static const std::vector<TableColumn> columns = {
      {"Started (UTC)", [](const app::JournalRow& row) { return row.startedAt; }},
      {"Result", [](const app::JournalRow& row) { return row.verdict; }},
      {"Chip", [](const app::JournalRow& row) { return row.chip; }},
      {"Barcode", [](const app::JournalRow& row) { return row.barcode; }},
      {"Device", [](const app::JournalRow& row) { return row.devicePath; }},
      {"Time", [](const app::JournalRow& row) { return secondsText(row.durationMs); }},
      {"Error",
       [](const app::JournalRow& row) {
         // Code 0 shows the text alone; code 5 with the text "timeout" shows "5 timeout".
         return row.errorCode == 0 ? row.errorText
                                   : std::to_string(row.errorCode) + " " + row.errorText;
       }},
  };
  return columns;
}

// Characters, not bytes: UTF-8 continuation bytes take no column.
std::size_t displayWidth(const std::string& text) {
  // "é" is the bytes C3 A9; A9 & C0 is 80, so only C3 counts and the width is 1. The cast comes
  // first because char may be signed.
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

void appendLine(std::string& text, const std::vector<std::string>& cells,
                const std::vector<std::size_t>& widths) {
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    line += cells[i];
    // A cell of 2 characters in a column 7 wide gets 7 - 2 + 2 = 7 spaces. The subtraction is
    // unsigned, so `widths` has to be measured over these same cells or it would wrap. The last
    // cell is not padded.
    if (i + 1 < cells.size()) line += std::string(widths[i] - displayWidth(cells[i]) + 2, ' ');
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  text += line + "\n";
}

}  // namespace

std::string resultsTable(const std::vector<app::JournalRow>& rows) {
  const auto& columns = tableColumns();
  std::vector<std::vector<std::string>> lines(1);
  for (const TableColumn& column : columns) lines[0].push_back(column.header);
  for (const app::JournalRow& row : rows) {
    lines.emplace_back();
    // oneLine() is applied before measuring, so widths and line count hold whatever the row
    // contains.
    for (const TableColumn& column : columns) lines.back().push_back(oneLine(column.cell(row)));
  }
  return alignedLines(lines);
}

std::string alignedLines(const std::vector<std::vector<std::string>>& lines) {
  std::vector<std::size_t> widths;
  for (const auto& cells : lines) {
    // Lines may have different numbers of cells; the list of widths grows to the longest and never
    // shrinks.
    widths.resize(std::max(widths.size(), cells.size()), 0);
    for (std::size_t i = 0; i < cells.size(); ++i)
      widths[i] = std::max(widths[i], displayWidth(cells[i]));
  }
  std::string text;
  for (const auto& cells : lines) appendLine(text, cells, widths);
  return text;
}

std::string secondsText(int64_t milliseconds) {
  char text[32];
  // 11940 ms gives "11.9 s". The longest 64-bit value needs about 20 characters, so 32 are enough.
  std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(milliseconds) / 1000.0);
  return text;
}

std::string oneLine(std::string text) {
  // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and would
  // turn into spaces.
  std::replace_if(
      text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
  return text;
}

std::string resultsCsv(const std::vector<app::JournalRow>& rows) {
  const auto& fields = app::journalFields();
  // Header and rows are built by the same loop over the same fields, which keeps their columns in
  // step. Only the row values go through csvCell().
  const auto line = [&fields](const std::function<std::string(const app::JournalField&)>& cell) {
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i) text += (i == 0 ? "" : ",") + cell(fields[i]);
    return text + "\r\n";
  };
  std::string text = line([](const app::JournalField& field) { return std::string(field.name); });
  for (const app::JournalRow& row : rows) {
    text += line(
        [&row](const app::JournalField& field) { return app::csvCell(app::fieldText(row, field)); });
  }
  return text;
}

std::string resultsJson(const std::vector<app::JournalRow>& rows) {
  nlohmann::json array = nlohmann::json::array();
  for (const app::JournalRow& row : rows) {
    nlohmann::json object = {{"schemaVersion", kJsonSchemaVersion}};
    for (const app::JournalField& field : app::journalFields()) {
      // The member pointers have different types; visiting them hands JSON the typed value, so a
      // number stays a number and is not quoted.
      std::visit([&](auto member) { object[field.name] = row.*member; }, field.member);
    }
    array.push_back(std::move(object));
  }
  // Replace: a path with a byte that is no UTF-8 must not stop the export.
  return array.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace cli

// The fields of a journal row in one list: the runs table's statements and
// every export of the rows (CSV, JSON) walk it, so a new field is added once.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "app/journal/journal.h"

namespace app {

struct JournalField {
  const char* column;  // in the runs table, e.g. "started_at"
  const char* name;    // in exports, e.g. "startedAt"
  std::variant<std::string JournalRow::*, int JournalRow::*, int64_t JournalRow::*> member;
};

// In the order of the runs table's columns.
const std::vector<JournalField>& journalFields();

// The field's value as text (numbers in decimal).
std::string fieldText(const JournalRow& row, const JournalField& field);

}  // namespace app

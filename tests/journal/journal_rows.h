// Rows for journal tests: every field set and told apart, so a lost or
// swapped column shows.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/journal/journal.h"

namespace journal_test {

app::JournalRow makeRow(const std::string& runId, const std::string& startedAt,
                        const std::string& barcode = "BC-0001",
                        const std::string& verdict = "PASS");

// Every field of `row` as "name=value" lines, for comparisons that name the
// field that differs.
std::string describe(const app::JournalRow& row);

std::vector<std::string> runIds(const std::vector<app::JournalRow>& rows);

// Whether `text` has the shape of `pattern`, character by character: '9'
// stands for a decimal digit, 'f' for a lower-case hex digit, anything else
// for itself ("9999-99-99T99:99:99.999Z" for a journal time stamp).
bool hasShape(const std::string& text, const std::string& pattern);

inline const std::string kTimeStampShape = "9999-99-99T99:99:99.999Z";
inline const std::string kRunIdShape(32, 'f');

// Opens (creating) the journal at `path`; throws std::runtime_error with the
// journal's message when it cannot, which fails the test that called it.
std::unique_ptr<app::Journal> openJournal(const std::string& path);

// Records `row` (and `outbox`); throws std::runtime_error when it cannot.
void recordOrThrow(app::Journal& journal, const app::JournalRow& row,
                   const std::optional<app::OutboxEntry>& outbox = std::nullopt);

// An outbox entry whose values name its run.
app::OutboxEntry outboxFor(const std::string& runId);

}  // namespace journal_test

/*
 * Builds journal rows and outbox entries with fixed, distinct values, and turns rows back into
 * text or ids for comparison. A test makes a row, records it, reads it back and compares the
 * result as text. The two helpers that touch a journal turn its error text into an exception, so a
 * failed set-up step stops the test there.
 */
#include "journal_rows.h"

#include <stdexcept>

#include "app/journal/journal_fields.h"

namespace journal_test {

app::JournalRow makeRow(const std::string& runId, const std::string& startedAt,
                        const std::string& barcode, const std::string& verdict) {
  app::JournalRow row;
  row.runId = runId;
  row.startedAt = startedAt;
  // The first 17 characters reach through the minute's colon, so a start of
  // 2026-12-16T08:00:00.000Z ends at 2026-12-16T08:00:59.999Z.
  row.endedAt = startedAt.substr(0, 17) + "59.999Z";
  row.program = "tavrel-isp";
  row.stationCode = "ST01";
  row.processNo = "P07";
  row.machineNo = "MC3";
  row.barcode = barcode;
  row.chip = "SN8F2251";
  row.imagePath = "/images/kb, \"v1\".sn8";
  row.checksumText = "SN8 Check Sum : D799";
  row.devicePath = "/dev/hidraw3";
  row.verdict = verdict;
  // Anything other than exactly "PASS" counts as a failure, and the error and defect fields below
  // follow the same test.
  row.errorCode = verdict == "PASS" ? 0 : 19;
  row.errorText = verdict == "PASS" ? "Success" : "Get User Code CheckSum : Blank Check Failed!!";
  row.defectCode = verdict == "PASS" ? "" : "MT01";
  row.defectText = verdict == "PASS" ? "" : "blank check";
  row.durationMs = 12345678901;  // beyond 32 bits: the column keeps all 64
  row.toolVersion = "1.0.0";
  return row;
}

std::string describe(const app::JournalRow& row) {
  std::string text;
  for (const app::JournalField& field : app::journalFields())
    text += std::string(field.name) + "=" + app::fieldText(row, field) + "\n";
  return text;
}

std::vector<std::string> runIds(const std::vector<app::JournalRow>& rows) {
  std::vector<std::string> ids;
  for (const app::JournalRow& row : rows) ids.push_back(row.runId);
  return ids;
}

bool hasShape(const std::string& text, const std::string& pattern) {
  // Equal lengths make pattern[i] valid for every i in the loop.
  if (text.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool digit = c >= '0' && c <= '9';
    const bool fits = pattern[i] == '9'   ? digit
                      : pattern[i] == 'f' ? digit || (c >= 'a' && c <= 'f')
                                          : c == pattern[i];
    if (!fits) return false;
  }
  return true;
}

std::unique_ptr<app::Journal> openJournal(const std::string& path) {
  std::string error;
  auto journal = app::Journal::open(path, error);
  if (!journal) throw std::runtime_error(error);
  return journal;
}

void recordOrThrow(app::Journal& journal, const app::JournalRow& row,
                   const std::optional<app::OutboxEntry>& outbox) {
  std::string error;
  if (!journal.record(row, outbox, error)) throw std::runtime_error(error);
}

app::OutboxEntry outboxFor(const std::string& runId) {
  // The three quoted values match the three columns in order: run "late" gives
  // 'late','PASS','late'.
  return {"K1", "FW_RESULT", "BARCODE,RESULT,RUN", "'" + runId + "','PASS','" + runId + "'"};
}

}  // namespace journal_test

// The results journal: one SQLite file in the program folder that both
// programs write, a row per keyboard per run, and the shop-floor outbox:
// result rows for the service, stored in the same transaction as their
// verdict and kept until the service has accepted them.
//
// A Journal may be used from several threads (one connection behind a lock)
// and by several processes at once (flash --parallel's children): a writer
// waits for the file's lock instead of failing.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/journal/outbox_store.h"

namespace app {

// The journal's file name in the program folder.
inline constexpr const char* kJournalFileName = "Results.db";

struct JournalRow {
  std::string runId;        // 32 lower-case hex digits (128 random bits)
  std::string startedAt;    // UTC, "2026-12-16T01:02:03.456Z"
  std::string endedAt;      // UTC, same form
  std::string program;      // "tavrel-isp" or "KorvelDIRuriveTool"
  std::string stationCode;  // the shop-floor fields; empty when not in use
  std::string processNo;
  std::string machineNo;
  std::string barcode;
  std::string chip;
  std::string imagePath;
  std::string checksumText;  // the checksum line of the image, e.g. "SN8 Check Sum : D799"
  std::string devicePath;
  std::string verdict;  // "PASS" or "FAIL"
  int errorCode = 0;    // the engine's, 0 when it has none
  std::string errorText;
  std::string defectCode;  // the shop-floor defect, e.g. "MT01"; empty without one
  std::string defectText;
  int64_t durationMs = 0;
  std::string toolVersion;
  int slot = 0;      // gang mode's slot (from 1); 0 for a run outside gang mode
  std::string port;  // gang mode: the USB port of the slot ("1-1.3")
};

// Filters of a query; empty or unset ones do not filter.
// (Members initialised, so designated initialisers may name only the filters they set.)
struct JournalQuery {
  std::string since{};       // startedAt >= since (ISO 8601 text compare)
  std::string until{};       // startedAt < until
  std::string barcode{};     // exactly this barcode
  int limit = 0;             // 0: all
  bool pendingOnly = false;  // only runs whose outbox row the service has not accepted
  std::string station{};     // exactly this station code (the shop-floor's StationCode)
};

struct JournalStats;

// A result row for the service, written with its run's journal row.
struct OutboxEntry {
  std::string product;
  std::string table;
  std::string columns;
  std::string values;
};

// Whether open() may create the file: a program that records may, one that
// only reads must not leave an empty journal behind.
enum class JournalOpening { CreateWhenMissing, ExistingOnly };

class Journal final : public OutboxStore {
 public:
  // Opens (creating when missing) the journal at `path`: WAL, full sync, the
  // schema brought to the current version. nullptr and `error` naming the
  // file and the cause when it cannot be opened or migrated.
  static std::unique_ptr<Journal> open(const std::string& path, std::string& error,
                                       JournalOpening opening = JournalOpening::CreateWhenMissing);
  ~Journal() override;
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // Commits `row` and, when given, its outbox entry in one transaction; the
  // row is on disk when this returns true. false and `error` otherwise.
  bool record(const JournalRow& row, const std::optional<OutboxEntry>& outbox, std::string& error);

  // Rows newest first (by startedAt, then insertion).
  std::vector<JournalRow> query(const JournalQuery& filter, std::string& error);

  // The figures of the rows `filter` selects (its limit aside), all read in
  // one snapshot of the file (app/journal/journal_stats.h). Empty figures
  // and `error` when the file cannot be read.
  JournalStats stats(const JournalQuery& filter, std::string& error);

  // OutboxStore (a `limit` of 0 or less: every pending row)
  std::vector<OutboxRow> pendingRows(int limit) override;
  int pendingCount() override;
  bool markSent(int64_t id, std::string& error) override;
  bool noteFailedAttempt(int64_t id, const std::string& cause, std::string& error) override;

  const std::string& path() const { return path_; }
  // Why the last pendingRows() or pendingCount() failed (they answer no rows
  // and 0 then); empty after one that worked.
  std::string lastError() const;

 private:
  struct Connection;
  Journal(std::string path, std::unique_ptr<Connection> connection);
  // One attempt at opening and setting up the file; null with `error`, and
  // `locked` when another connection's lock was in the way.
  static std::unique_ptr<Connection> connect(const std::string& path, JournalOpening opening,
                                             std::string& error, bool& locked);

  std::string path_;
  std::unique_ptr<Connection> connection_;
};

// The schema version this program writes (the file's PRAGMA user_version).
int currentJournalVersion();

// A new run id: 128 random bits as 32 lower-case hex digits.
std::string newRunId();
// UTC now as "YYYY-MM-DDTHH:MM:SS.mmmZ".
std::string utcNowText();
// `time` in the same form.
std::string utcText(std::chrono::system_clock::time_point time);

}  // namespace app

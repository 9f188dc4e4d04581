// tavrel-isp results stats over a journal of a million runs (about three
// months of one station): the time the figures take and the memory they need,
// which must not grow with the journal. Peak memory is the process's VmHWM
// from /proc/self/status, reset through /proc/self/clear_refs once the file
// is built, so it covers the figures alone.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <fstream>
#include <memory>
#include <string>

#include "app/journal/journal.h"
#include "app/journal/journal_stats.h"
#include "bench_folder.h"

namespace {

using journal_bench::BenchFolder;

// Runs 7 s apart from 2026-10-01; a failure every 50th run (three error
// codes, two defect codes), every 40th unit tried again, durations of 11 to 14 s.
constexpr const char* kFillSql = R"sql(
  WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)
  INSERT INTO runs (run_id, started_at, ended_at, program, station_code, process_no,
                    machine_no, barcode, chip, image_path, checksum_text, device_path, verdict,
                    error_code, error_text, defect_code, defect_text, duration_ms, tool_version)
  SELECT printf('%032x', i),
         strftime('%Y-%m-%dT%H:%M:%fZ', '2026-10-01', '+' || (i * 7) || ' seconds'),
         strftime('%Y-%m-%dT%H:%M:%fZ', '2026-10-01', '+' || (i * 7 + 6) || ' seconds'),
         'KorvelDIRuriveTool', 'ST0' || (i % 2 + 1), 'P07', 'MC3',
         printf('K1A%09d', i - (i % 40 = 1)), 'SN32F248B',
         '/home/line3/.config/tavrel/firmware/KB_V1.2.7.hex', 'Hex Check Sum : 5A3C',
         '/dev/hidraw4', CASE WHEN i % 50 = 0 THEN 'FAIL' ELSE 'PASS' END,
         CASE WHEN i % 50 = 0 THEN 19 + i % 3 ELSE 0 END,
         CASE WHEN i % 50 = 0 THEN 'Write Data : Program Failed!!' ELSE '' END,
         CASE WHEN i % 50 = 0 THEN 'MT0' || (i % 2 + 1) ELSE 'PASS' END,
         CASE WHEN i % 50 = 0 THEN 'firmware update' ELSE 'pass' END,
         11000 + (i * 7919) % 3000, '1.0.0'
  FROM n
)sql";

// The journal's own schema, then every row in one transaction.
bool fillJournal(const std::string& path, int64_t rows, std::string& error) {
  if (!app::Journal::open(path, error)) return false;
  sqlite3* db = nullptr;
  sqlite3_stmt* fill = nullptr;
  bool filled = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
                sqlite3_prepare_v2(db, kFillSql, -1, &fill, nullptr) == SQLITE_OK &&
                sqlite3_bind_int64(fill, 1, rows) == SQLITE_OK && sqlite3_step(fill) == SQLITE_DONE;
  sqlite3_finalize(fill);
  filled =
      filled && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK &&
      sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!filled) error = sqlite3_errmsg(db);
  sqlite3_close(db);
  return filled;
}

// A field of /proc/self/status in kB ("VmHWM", "VmRSS"); -1 without it.
double statusKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1));
  }
  return -1;
}

void resetPeakMemory() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

// Arguments: the journal's rows, and 1 for one 8-hour shift of it (what a
// line lead asks at a shift's end), 0 for all of it.
void ResultsStats(benchmark::State& state) {
  const int64_t rows = state.range(0);
  const bool oneShift = state.range(1) != 0;
  BenchFolder folder;
  const std::string path = folder.file("Results.db");
  std::string error;
  if (!folder.ok() || !fillJournal(path, rows, error)) {
    state.SkipWithError(("cannot build the journal: " + error).c_str());
    return;
  }
  resetPeakMemory();
  const double baseKb = statusKb("VmRSS");
  const auto journal = app::Journal::open(path, error, app::JournalOpening::ExistingOnly);
  if (!journal) {
    state.SkipWithError(error.c_str());
    return;
  }
  app::JournalQuery filter;
  if (oneShift) filter = {.since = "2026-11-15T06:00", .until = "2026-11-15T14:00"};
  int64_t units = 0;
  for (auto _ : state) {
    const app::JournalStats stats = journal->stats(filter, error);
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
    units = stats.units;
    benchmark::DoNotOptimize(stats);
  }
  state.counters["units"] = static_cast<double>(units);
  state.counters["peak_rss_kb"] = statusKb("VmHWM");
  state.counters["peak_growth_kb"] = statusKb("VmHWM") - baseKb;
}
BENCHMARK(ResultsStats)
    ->Args({100000, 0})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

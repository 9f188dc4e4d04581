// The results journal on a real disk (TMPDIR, /tmp by default: make sure it
// is no tmpfs). A station waits for record() before it shows the verdict, so
// its latency, synced to the disk, is what the operator feels; the file's
// growth says how long a station may run before anyone needs to look at it.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/journal/journal.h"
#include "bench_folder.h"

namespace {

using journal_bench::BenchFolder;

// A station's row: shop-floor fields in use, a typical image path and error.
app::JournalRow typicalRow(int unit) {
  char barcode[16];
  std::snprintf(barcode, sizeof barcode, "K1A%09d", unit);
  app::JournalRow row;
  row.runId = app::newRunId();
  row.startedAt = app::utcNowText();
  row.endedAt = row.startedAt;
  row.program = "KorvelDIRuriveTool";
  row.stationCode = "ST01";
  row.processNo = "P07";
  row.machineNo = "MC3";
  row.barcode = barcode;
  row.chip = "SN32F248B";
  row.imagePath = "/home/line3/.config/tavrel/firmware/KB_V1.2.7.hex";
  row.checksumText = "Hex Check Sum : 5A3C";
  row.devicePath = "/dev/hidraw4";
  row.verdict = unit % 50 == 0 ? "FAIL" : "PASS";
  row.errorCode = unit % 50 == 0 ? 21 : 0;
  row.errorText = unit % 50 == 0 ? "Write Data : Program Failed!!" : "";
  row.durationMs = 11873;
  row.toolVersion = "1.0.0";
  return row;
}

app::OutboxEntry typicalOutbox(const app::JournalRow& row) {
  return {"K1", "FW_RESULT",
          "BARCODE,MODEL,LINE,STATION,PROCESS,MACHINE,RESULT,DEFECT,VERSION,TEST_TIME",
          "'" + row.barcode + "','M100','L7','ST01','P07','MC3','" + row.verdict +
              "','','1.0.4','" + row.endedAt + "'"};
}

double percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
  return values[index];
}

// One verdict with its outbox row, committed and synced, per iteration.
void RecordVerdictWithOutbox(benchmark::State& state) {
  BenchFolder folder;
  std::string error;
  const auto journal = folder.ok() ? app::Journal::open(folder.file("Results.db"), error) : nullptr;
  if (!journal) {
    state.SkipWithError(("cannot open a journal: " + error).c_str());
    return;
  }
  std::vector<double> latenciesUs;
  int unit = 0;
  for (auto _ : state) {
    const app::JournalRow row = typicalRow(++unit);
    const app::OutboxEntry outbox = typicalOutbox(row);
    const auto start = std::chrono::steady_clock::now();
    const bool recorded = journal->record(row, outbox, error);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (!recorded) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.SetIterationTime(elapsed.count());
    latenciesUs.push_back(elapsed.count() * 1e6);
  }
  state.counters["median_us"] = percentile(latenciesUs, 0.5);
  state.counters["p99_us"] = percentile(latenciesUs, 0.99);
}
BENCHMARK(RecordVerdictWithOutbox)
    ->UseManualTime()
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

// The file after 10000 units, each with its outbox row, checkpointed so that
// the write-ahead log is folded into the file and emptied.
void JournalSizePer10000Units(benchmark::State& state) {
  constexpr int kUnits = 10000;
  for (auto _ : state) {
    BenchFolder folder;
    const std::string path = folder.file("Results.db");
    std::string error;
    {
      const auto journal = folder.ok() ? app::Journal::open(path, error) : nullptr;
      if (!journal) {
        state.SkipWithError(("cannot open a journal: " + error).c_str());
        return;
      }
      for (int unit = 1; unit <= kUnits; ++unit) {
        const app::JournalRow row = typicalRow(unit);
        if (!journal->record(row, typicalOutbox(row), error)) {
          state.SkipWithError(error.c_str());
          return;
        }
      }
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::error_code noWal;
    const auto wal = std::filesystem::file_size(path + "-wal", noWal);
    const auto bytes = std::filesystem::file_size(path) + (noWal ? 0 : wal);
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["bytes_per_unit"] = static_cast<double>(bytes) / kUnits;
  }
}
BENCHMARK(JournalSizePer10000Units)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

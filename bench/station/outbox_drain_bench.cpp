// A line's service comes back after an outage: how fast the station's sender
// drains the rows it kept. 10000 rows wait in a journal on the disk (TMPDIR,
// /tmp by default: make sure it is no tmpfs); one round of the sender sends
// them, oldest first, one request each, and marks each sent in the journal.
// The service is a loopback HTTP server that answers "Y" at once, so the
// figure is the station's side: HTTP over loopback plus one synced journal
// update a row.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/journal/journal.h"
#include "app/settings.h"
#include "station/sfcs/outbox_sender.h"
#include "station/sfcs/sfcs.h"
#include "tests/shopfloor/loopback_service.h"

namespace {

constexpr int kBacklog = 10000;

std::string makeFolder() {
  std::string path = (std::filesystem::temp_directory_path() / "snx-outbox-bench-XXXXXX").string();
  return mkdtemp(path.data()) == nullptr ? std::string() : path;
}

void BM_DrainBacklog(benchmark::State& state) {
  shopfloortest::LoopbackService service;
  const std::string folder = makeFolder();
  if (folder.empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string settings = folder + "/Config.ini";
  std::ofstream(settings)
      << "[ShopFloorControl]\nEnableSFC=1\nProductName=K1\nTableName=FW_RESULT\n"
      << "ServiceUrl=" << service.url() << "\n";
  station::CSFCS client;
  client.load(app::readShopFloorControl(settings), settings);
  client.setBarcode("K1A000000001");
  int64_t drained = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string path = folder + "/Results-" + std::to_string(drained) + ".db";
    std::string error;
    auto journal = app::Journal::open(path, error);
    if (!journal) {
      state.SkipWithError(error.c_str());
      return;
    }
    for (int unit = 0; unit < kBacklog; ++unit) {
      app::JournalRow row;
      row.runId = app::newRunId();
      row.startedAt = app::utcNowText();
      row.endedAt = row.startedAt;
      row.verdict = "PASS";
      const auto entry = client.report("PASS", 0);
      if (!journal->record(row, entry, error)) {
        state.SkipWithError(error.c_str());
        return;
      }
    }
    station::OutboxSender sender(
        *journal, [&client](const app::OutboxRow& row) { return client.InsertIntoTable(row); }, {});
    state.ResumeTiming();
    bool failed = false;
    drained += sender.sendPending(failed);
    if (failed || journal->pendingCount() != 0) state.SkipWithError("the backlog was not drained");
  }
  state.counters["rows_per_second"] =
      benchmark::Counter(static_cast<double>(drained), benchmark::Counter::kIsRate);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DrainBacklog)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

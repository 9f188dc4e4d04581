// PrintDebugMessage throughput: lines per second with one writer and with two
// writers on two cores sharing the one trace.
#include <benchmark/benchmark.h>

#include "diag/trace.h"

namespace {

void PrintDebugMessageThroughput(benchmark::State& state) {
  int line = 0;
  for (auto _ : state) {
    diag::PrintDebugMessage(0, "qib++: CDIRuriveDlg::CheckISPProcessStatus(): [ progress=%d ]",
                            ++line);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PrintDebugMessageThroughput)->Threads(1)->Threads(2)->UseRealTime();

void PrintDebugDumpThroughput(benchmark::State& state) {
  uint8_t report[65] = {0x00, 0x80, 0x01, 0x0D};
  for (auto _ : state) diag::PrintDebugDump(1, report, sizeof report);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PrintDebugDumpThroughput)->Threads(1)->Threads(2)->UseRealTime();

}  // namespace

#!/usr/bin/env bash
# The tests that involve threads again under ThreadSanitizer (build-tsan): the
# engine's worker against a polling reader (whole runs, and two paths of the
# fault matrix, whose runner polls progress as the update page does), several
# writers on the trace ring, the USB arrival watcher's stop, the results
# journal written from several threads, the shop-floor outbox's sender, and
# every test of the desktop program's logic (runs, barcode checks, hands-free
# starts, the outbox's notices, gang slots' worker readers and time limits,
# all against the window thread).
# Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh tests
# shellcheck source=compiler-cache.sh
. ./scripts/compiler-cache.sh
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSNX_WERROR=ON -DSNX_TSAN=ON \
  -DSNX_BUILD_BENCH=OFF -DSNX_BUILD_GUI=OFF >/dev/null
cmake --build build-tsan -j"$(nproc)" \
  --target engine_run_tests fault_matrix_tests diag_tests platform_tests journal_tests station_tests \
  dialog_tests snx-slot-worker

tests='^(engine\.|faults\..*/(SN8F2267D_variant1|SN32F22x_variant0) |diag\.TraceRingTest\.|platform\.UsbDeviceWatcher\.|journal\.|station\.|dialogs\.)'
# ThreadSanitizer maps its shadow memory at fixed places, which a kernel with
# wide address randomisation can overlap; the runs go without randomisation.
run=()
if command -v setarch >/dev/null; then
  run=(setarch "$(uname -m)" -R)
fi
# The engine's worker is never joined at process end on purpose (the program
# may end during a run); a finished worker left unjoined is not a fault.
# A test that hangs fails after five minutes, by name, instead of holding the run up.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 report_thread_leaks=0 ${TSAN_OPTIONS:-}" \
  "${run[@]}" ctest --test-dir build-tsan -R "$tests" --output-on-failure --timeout 300 -j"$(nproc)" "$@"

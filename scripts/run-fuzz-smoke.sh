#!/usr/bin/env bash
# Runs every fuzz target of tests/fuzz for a bounded time, starting from its
# seed corpus, and fails on the first finding. The build is clang with
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer (build-fuzz).
# The targets are the folders of tests/fuzz/corpus/, as CMake builds them.
#
#   FUZZ_TOTAL_SECONDS=150  time shared by the targets run (default 150): each
#                           gets the total divided by their number, rounded
#                           down, at least 1 s
#   FUZZ_SECONDS=N          time per target instead (a longer local run: 180)
#   FUZZ_RUNS=N             a fixed number of inputs per target instead of a time
#   extra arguments         target names to run (default: all)
#
# Inputs that find something are written to build-fuzz/findings/; new inputs
# the fuzzer keeps go to build-fuzz/corpus/, never into the repository.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh ci
# shellcheck source=compiler-cache.sh
. ./scripts/compiler-cache.sh
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DSNX_FUZZ=ON -DSNX_BUILD_BENCH=OFF -DSNX_BUILD_GUI=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz_targets

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for folder in tests/fuzz/corpus/*/; do
    targets+=("$(basename "$folder")")
  done
fi
if [ -n "${FUZZ_RUNS:-}" ]; then
  bound=(-runs="$FUZZ_RUNS")
  share="$FUZZ_RUNS runs"
else
  total="${FUZZ_TOTAL_SECONDS:-150}"
  for value in "$total" "${FUZZ_SECONDS:-1}"; do
    if ! [[ "$value" =~ ^[0-9]+$ ]]; then
      echo "run-fuzz-smoke: FUZZ_TOTAL_SECONDS and FUZZ_SECONDS are whole seconds, not '$value'" >&2
      exit 2
    fi
  done
  seconds="${FUZZ_SECONDS:-$((total / ${#targets[@]}))}"
  if [ "$seconds" -lt 1 ]; then seconds=1; fi
  bound=(-max_total_time="$seconds")
  share="$seconds s"
fi
echo "run-fuzz-smoke: ${#targets[@]} targets, $share each" >&2

mkdir -p build-fuzz/findings
summary=()
status=0
for target in "${targets[@]}"; do
  seeds="tests/fuzz/corpus/$target"
  corpus="build-fuzz/corpus/$target"
  log="build-fuzz/fuzz-$target.log"
  if [ ! -d "$seeds" ]; then
    echo "run-fuzz-smoke: no seed corpus $seeds for target '$target'" >&2
    exit 2
  fi
  mkdir -p "$corpus"
  if [ ! -x "build-fuzz/tests/fuzz/fuzz_$target" ]; then
    echo "run-fuzz-smoke: fuzz_$target was not built" >&2
    exit 2
  fi
  echo "== fuzz_$target" >&2
  # The longest SN8 file is 33 KB; the other parsers take small inputs.
  if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "build-fuzz/tests/fuzz/fuzz_$target" "${bound[@]}" -max_len=34000 -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="build-fuzz/findings/$target-" "$corpus" "$seeds" >"$log" 2>&1; then
    result=ok
  else
    result=FINDING
    status=1
    grep -E "ERROR|property broken|SUMMARY|Test unit written" "$log" >&2 || tail -20 "$log" >&2
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  summary+=("$(printf '%-18s %12s executions  %s' "$target" "${runs:-?}" "$result")")
done

printf '%s\n' "${summary[@]}"
if [ "$status" -ne 0 ]; then
  echo "run-fuzz-smoke: findings above; inputs in build-fuzz/findings/" >&2
fi
exit "$status"

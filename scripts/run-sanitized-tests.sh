#!/usr/bin/env bash
# The tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh tests
# shellcheck source=compiler-cache.sh
. ./scripts/compiler-cache.sh
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DSNX_WERROR=ON -DSNX_SANITIZE=ON \
  -DSNX_BUILD_BENCH=OFF -DSNX_BUILD_GUI=OFF >/dev/null
cmake --build build-asan -j"$(nproc)"
# A test that hangs fails after five minutes, by name, instead of holding the run up.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure --timeout 300 -j"$(nproc)" "$@"

#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs
# every test. Extra arguments go to ctest (for example -R image).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh tests
# shellcheck source=compiler-cache.sh
. ./scripts/compiler-cache.sh
# Everything on, also in a build folder configured before with less.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSNX_WERROR=ON \
  -DSNX_BUILD_GUI=ON -DSNX_BUILD_TESTS=ON -DSNX_BUILD_BENCH=ON >/dev/null
cmake --build build -j"$(nproc)"
# A test that hangs fails after five minutes, by name, instead of holding the run up.
ctest --test-dir build --output-on-failure --timeout 300 -j"$(nproc)" "$@"

#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs
# every test. Extra arguments go to ctest (for example -R image).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
# shellcheck source=compiler-cache.sh
. ./scripts/compiler-cache.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSNX_WERROR=ON >/dev/null
cmake --build build -j"$(nproc)"
# A test that hangs fails after five minutes, by name, instead of holding the run up.
ctest --test-dir build --output-on-failure --timeout 300 -j"$(nproc)" "$@"

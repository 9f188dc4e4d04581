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
ctest --test-dir build --output-on-failure -j"$(nproc)" "$@"

#!/usr/bin/env bash
# The Windows build under Wine: the engine, image, simulator and journal
# tests, tavrel-isp.exe flashing a simulated keyboard end to end, and the
# station's window driven as an operator drives it, in a fresh Wine folder
# and a private X display (scripts/wine-session.sh).
# Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/build-windows.sh --tests >/dev/null
# shellcheck source=wine-session.sh
. ./scripts/wine-session.sh

ctest --test-dir build-windows-tests --output-on-failure -j"$(nproc)" "$@"

#!/usr/bin/env bash
# The Windows build under Wine: the engine, image and simulator tests, and
# tavrel-isp.exe flashing a simulated keyboard end to end. Wine runs in a
# fresh folder of its own under /tmp, which is removed afterwards.
# Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/build-windows.sh --tests >/dev/null

WINEPREFIX=$(mktemp -d /tmp/tavrel-wine.XXXXXX)
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
cleanup() {
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
# One Wine server for all the runs below, instead of one per process; the
# Wine folder is made once, before the tests.
/usr/lib/wine/wineserver -p
"$wine" wineboot --init >/dev/null 2>&1

ctest --test-dir build-windows-tests --output-on-failure -j"$(nproc)" "$@"

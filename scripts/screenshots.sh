#!/usr/bin/env bash
# Renders the desktop program's main window offscreen in its states (start-up
# without settings, idle with the keyboard attached, a run half way, PASS,
# FAIL) into docs/main-window-*.png, the debug window with the passed run's
# trace into docs/debug-window.png, and the end user's wizard (its pages, the
# power message, the update half way and its end) into docs/wizard-*.png, and
# the statistics window over a morning of simulated runs into
# docs/statistics-window.png.
# With --windows it also pictures the Windows station under Wine (idle, PASS,
# the trace window, the wizard's first page) into docs/windows-*.png.
# The pictures are generated, never edited by hand.
set -euo pipefail
cd "$(dirname "$0")/.."

# The build folder of scripts/run-tests.sh, whose configure needs the tests' packages.
profiles=(tests)
if [ "${1:-}" = "--windows" ]; then profiles+=(windows); fi
./scripts/install-deps.sh "${profiles[@]}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSNX_WERROR=ON >/dev/null
cmake --build build -j"$(nproc)" --target snx-screenshots
QT_QPA_PLATFORM=offscreen ./build/gui/snx-screenshots docs

if [ "${1:-}" = "--windows" ]; then
  ./scripts/build-windows.sh --tests >/dev/null
  # shellcheck source=wine-session.sh
  . ./scripts/wine-session.sh
  pictures=$(mktemp -d)
  "$wine" build-windows-tests/tests/win32/station_window_pictures.exe "Z:$pictures" >/dev/null
  for bmp in "$pictures"/*.bmp; do
    python3 scripts/bmp-to-png.py "$bmp" "docs/$(basename "${bmp%.bmp}").png"
  done
  rm -rf "$pictures"
fi

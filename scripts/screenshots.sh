#!/usr/bin/env bash
# Renders the desktop program's main window offscreen in its states (start-up
# without settings, idle with the keyboard attached, a run half way, PASS,
# FAIL) into docs/main-window-*.png, and the end user's wizard (its pages, the
# power message, the update half way and its end) into docs/wizard-*.png.
# The pictures are generated, never edited by hand.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSNX_WERROR=ON >/dev/null
cmake --build build -j"$(nproc)" --target snx-screenshots
QT_QPA_PLATFORM=offscreen ./build/gui/snx-screenshots docs

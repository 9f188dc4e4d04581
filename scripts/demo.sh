#!/usr/bin/env bash
# The main job on a fresh machine: installs what is needed, builds the
# flasher, makes a synthetic demo image and flashes it into the simulated
# keyboard on the real clock, so it looks like a real flash (progress bar,
# then PASS). Extra arguments go to `tavrel-isp flash`.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSNX_WERROR=ON >/dev/null
cmake --build build -j"$(nproc)" --target tavrel-isp snx-demo-image

chip=SN8F2251
mkdir -p build/demo
./build/sim/snx-demo-image --chip "$chip" --seed 1 --out build/demo/demo.sn8 >/dev/null
echo "Flashing build/demo/demo.sn8 into a simulated $chip keyboard..."
./build/cli/tavrel-isp flash --simulate --chip "$chip" build/demo/demo.sn8 "$@"

#!/usr/bin/env bash
# The main job on a fresh machine: installs the demo's packages only (the
# command-line flasher's; it says what and how much first), builds the
# flasher and the demo image generator alone in build-demo, makes a
# synthetic demo image and flashes it into the simulated keyboard on the real
# clock, so it looks like a real flash (progress bar, then PASS). Extra
# arguments go to `tavrel-isp flash`.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh demo
# shellcheck source=compiler-cache.sh
. ./scripts/compiler-cache.sh
# Its own build folder: the desktop program, the tests and the benchmarks
# need packages the demo does not install. -O2 as in the other builds (the
# same warnings), without debug information: a third less compile time.
cmake -S . -B build-demo -DCMAKE_BUILD_TYPE=Release -DSNX_WERROR=ON \
  -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DSNX_BUILD_GUI=OFF -DSNX_BUILD_TESTS=OFF -DSNX_BUILD_BENCH=OFF >/dev/null
cmake --build build-demo -j"$(nproc)" --target tavrel-isp snx-demo-image

chip=SN8F2251
mkdir -p build-demo/demo
./build-demo/sim/snx-demo-image --chip "$chip" --seed 1 --out build-demo/demo/demo.sn8 >/dev/null
echo "Flashing build-demo/demo/demo.sn8 into a simulated $chip keyboard..."
./build-demo/cli/tavrel-isp flash --simulate --chip "$chip" build-demo/demo/demo.sn8 "$@"

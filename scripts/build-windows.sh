#!/usr/bin/env bash
# Cross-builds tavrel-isp.exe for 64-bit Windows with MinGW-w64 (build-windows)
# and zips it with its README:
#   build-windows/tavrel-isp-VERSION-windows-x64.zip
# With --tests it also builds the engine, image and simulator tests that
# scripts/run-windows-tests.sh runs under Wine. The desktop program stays
# Linux-only (Debian has no Qt for MinGW).
set -euo pipefail
cd "$(dirname "$0")/.."

tests=(isp_core_tests isp_boot_page_tests isp_c_interface_test engine_run_tests image_tests image_reader_tests sim_tests)
targets=(tavrel-isp snx-demo-image)
if [ "${1:-}" = "--tests" ]; then
  targets+=("${tests[@]}")
fi

./scripts/install-deps.sh
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DSNX_WERROR=ON -DSNX_BUILD_GUI=OFF -DSNX_BUILD_BENCH=OFF >/dev/null
cmake --build build-windows -j"$(nproc)" --target "${targets[@]}"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
staging=build-windows/zip/tavrel-isp-$version-windows-x64
rm -rf build-windows/zip
mkdir -p "$staging"
cp build-windows/cli/tavrel-isp.exe "$staging/"
x86_64-w64-mingw32-strip "$staging/tavrel-isp.exe"
# Windows' own editors want CR LF line ends.
sed 's/$/\r/' packaging/windows/README-Windows.txt >"$staging/README.txt"
sed 's/$/\r/' packaging/Config.ini.example | sed '/^; Copy this file there/,/Config.ini$/d' \
  >"$staging/Config.ini.example"
zip_file=$PWD/build-windows/tavrel-isp-$version-windows-x64.zip
rm -f "$zip_file"
(cd build-windows/zip && zip -q -r "$zip_file" "tavrel-isp-$version-windows-x64")
echo "$zip_file"

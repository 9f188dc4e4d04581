#!/usr/bin/env bash
# Cross-builds tavrel-isp.exe and the station, KorvelDIRuriveTool.exe, for
# 64-bit Windows with MinGW-w64 (build-windows, optimised) and zips them with
# their README, the example settings file, the licence and the notices of
# the runtime linked into them:
#   build-windows/tavrel-isp-VERSION-windows-x64.zip
# With --tests it builds instead, without optimisation (a quicker build for
# CI), both programs and the tests that scripts/run-windows-tests.sh runs
# under Wine (build-windows-tests).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh windows
# shellcheck source=compiler-cache.sh
. ./scripts/compiler-cache.sh
configure() {  # configure FOLDER BUILD_TYPE
  cmake -S . -B "$1" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE="$2" \
    -DSNX_WERROR=ON -DSNX_BUILD_GUI=OFF -DSNX_BUILD_BENCH=OFF >/dev/null
}

if [ "${1:-}" = "--tests" ]; then
  configure build-windows-tests ""
  # One target that needs them all, so that make builds them in parallel.
  cmake --build build-windows-tests -j"$(nproc)" --target windows_tests
  exit 0
fi

configure build-windows Release
cmake --build build-windows -j"$(nproc)" --target tavrel-isp KorvelDIRuriveTool

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
staging=build-windows/zip/tavrel-isp-$version-windows-x64
rm -rf build-windows/zip
mkdir -p "$staging"
cp build-windows/cli/tavrel-isp.exe build-windows/win32/KorvelDIRuriveTool.exe "$staging/"
x86_64-w64-mingw32-strip "$staging/tavrel-isp.exe" "$staging/KorvelDIRuriveTool.exe"
# Windows' own editors want CR LF line ends.
sed 's/$/\r/' packaging/windows/README-Windows.txt >"$staging/README.txt"
{
  echo "; Config.ini for tavrel-isp.exe and KorvelDIRuriveTool.exe: keep it beside them"
  echo "; (or give --config FILE). Image file names are relative to its folder."
  sed -n '/^\[SETTING\]/,$p' packaging/Config.ini.example
} | sed 's/$/\r/' >"$staging/Config.ini.example"
# The programs' licence, and the notices of what is linked into them
# statically: MinGW-w64's runtime (its C runtime and winpthreads), GCC's
# (libgcc, libstdc++) and SQLite, as Debian's packages of them state them.
sed 's/$/\r/' LICENSE >"$staging/LICENSE.txt"
{
  echo "The programs in this folder contain, linked in statically:"
  echo
  echo "- the MinGW-w64 runtime and winpthreads (mingw-w64-x86-64-dev), and"
  echo "- GCC's runtime libraries libgcc and libstdc++ (GCC Runtime Library"
  echo "  Exception), from Debian's gcc-mingw-w64-x86-64-posix-runtime;"
  echo "- SQLite, which is in the public domain."
  echo
  echo "Their copyright notices and licences as Debian's packages give them follow."
  for notice in /usr/share/doc/mingw-w64-x86-64-dev/copyright \
    /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright; do
    printf '\n==== %s ====\n\n' "$notice"
    cat "$notice"
  done
} | sed 's/$/\r/' >"$staging/NOTICES.txt"
zip_file=$PWD/build-windows/tavrel-isp-$version-windows-x64.zip
rm -f "$zip_file"
(cd build-windows/zip && zip -q -r "$zip_file" "tavrel-isp-$version-windows-x64")
echo "$zip_file"

#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Safe to run again:
# it asks apt only for what is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  ccache  # scripts/compiler-cache.sh: a new clone compiles only what changed since the last build
  qt6-base-dev
  qt6-qpa-plugins   # the X11 platform plugin: the desktop program on a real screen
  fonts-liberation  # Liberation Mono stands in for Courier New; a fresh machine may have no font
  libcli11-dev
  libcurl4-openssl-dev
  nlohmann-json3-dev
  libgtest-dev libgmock-dev
  python3             # tools/shopfloor-service.py and its test; scripts/make-icon.py
  libcpp-httplib-dev  # tests only: a real HTTP server on the loopback for the shop-floor client
  libbenchmark-dev
  fuse3 libfuse3-dev
  clang libclang-rt-14-dev  # libFuzzer and its sanitizers: scripts/run-fuzz-smoke.sh
  help2man dpkg-dev  # the Debian package: manual pages, dpkg-shlibdeps for its dependencies
  file  # CPack's DEB generator asks it which installed files are programs to strip
  libsqlite3-dev  # the results journal and the shop-floor outbox
  g++-mingw-w64-x86-64-posix zip  # the Windows build: scripts/build-windows.sh
  wine64  # its tests: scripts/run-windows-tests.sh
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and fetches the
# source package of SQLite for the Windows build. Safe to run again: it asks
# apt only for what is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  ccache  # scripts/compiler-cache.sh: a new clone compiles only what changed since the last build
  qt6-base-dev
  qt6-charts-dev    # the desktop program's statistics window
  libqt6opengl6-dev # Qt Charts' CMake package needs Qt's OpenGL ones; Debian 12's qt6-charts-dev omits them
  qt6-qpa-plugins   # the X11 platform plugin: the desktop program on a real screen
  fonts-liberation  # Liberation Mono stands in for Courier New; a fresh machine may have no font
  fonts-wqy-microhei  # the shop-floor defect texts are Chinese (statistics window, its picture)
  libcli11-dev
  libcurl4-openssl-dev
  nlohmann-json3-dev
  libgtest-dev libgmock-dev
  python3             # tools/shopfloor-service.py and its test; scripts/make-icon.py
  libcpp-httplib-dev  # tests only: a real HTTP server on the loopback for the shop-floor client
  libbenchmark-dev
  fuse3 libfuse3-dev
  clang libclang-rt-14-dev  # libFuzzer and its sanitizers: scripts/run-fuzz-smoke.sh
  # The Debian package: dpkg-shlibdeps for its dependencies; dpkg-source
  # unpacks the SQLite source package below.
  dpkg-dev
  file  # CPack's DEB generator asks it which installed files are programs to strip
  udev  # udevadm: the package test reads the generated rules with udev's own parser
  # The distribution's own checkers of the packages: lintian (with man for the
  # manual pages), AppStream's validator and the desktop entry's.
  lintian man-db appstream desktop-file-utils
  libsqlite3-dev  # the results journal and the shop-floor outbox
  g++-mingw-w64-x86-64-posix zip  # the Windows build: scripts/build-windows.sh
  tcl  # its SQLite: the generators of the one-file sqlite3.c are Tcl scripts
  wine64  # its tests: scripts/run-windows-tests.sh
  xvfb  # a private X display for the Windows station's windows under Wine
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive

# apt-get source needs source entries; Debian's default sources have none.
# They get a file of their own, for the mirrors and suites of debian.sources.
debian_sources=/etc/apt/sources.list.d/debian.sources
source_entries=/etc/apt/sources.list.d/debian-src.sources
lists_stale=false
if ! grep -qs '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list &&
  ! grep -qsi '^Types:.*deb-src' /etc/apt/sources.list.d/*.sources; then
  if [ ! -f "$debian_sources" ]; then
    echo "No deb-src entry and no $debian_sources to make one from: add a deb-src entry for your" \
      "Debian mirror (apt-get source fetches SQLite's source for the Windows build)" >&2
    exit 1
  fi
  echo "Adding $source_entries: the source packages of $debian_sources's mirrors" >&2
  { echo "# Source packages (apt-get source) from the mirrors of debian.sources: tavrel-isp's Windows build"
    sed 's/^Types:.*/Types: deb-src/' "$debian_sources"
  } | "${sudo_cmd[@]}" tee "$source_entries" >/dev/null
  lists_stale=true
fi

if [ ${#missing[@]} -gt 0 ] || $lists_stale; then
  "${sudo_cmd[@]}" apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Debian builds no SQLite for MinGW-w64: the Windows build compiles Debian's
# own source package, unpacked once into this cache outside the clone (every
# clone shares it; remove the folder to fetch it again). cmake/SQLiteForWindows.cmake
# looks in the same place.
sqlite_source=${XDG_CACHE_HOME:-$HOME/.cache}/tavrel-isp/sqlite3-source
if [ ! -f "$sqlite_source/debian/changelog" ]; then
  mkdir -p "$(dirname "$sqlite_source")"
  fetch=$(mktemp -d "$sqlite_source.fetch.XXXXXX")
  trap 'rm -rf "$fetch"' EXIT
  # A list fetched before the source entries existed knows no source package.
  if ! (cd "$fetch" && apt-get source -qq sqlite3 >/dev/null); then
    "${sudo_cmd[@]}" apt-get update -qq
    (cd "$fetch" && apt-get source -qq sqlite3 >/dev/null)
  fi
  unpacked=("$fetch"/sqlite3-*/)
  if [ ${#unpacked[@]} -ne 1 ] || [ ! -f "${unpacked[0]}/debian/changelog" ]; then
    echo "apt-get source sqlite3 left no unpacked source in $fetch" >&2
    exit 1
  fi
  rm -rf "$sqlite_source"
  mv "${unpacked[0]}" "$sqlite_source"
  echo "SQLite's Debian source: $sqlite_source" >&2
fi

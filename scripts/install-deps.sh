#!/usr/bin/env bash
# Installs the Debian packages a job needs, by profile, after saying what and
# how much. Safe to run again: it asks apt only for what is missing.
#
#   scripts/install-deps.sh [--dry-run] [--yes] PROFILE...
#
# Profiles (each brings the one it builds on):
#   demo      the command-line flasher and its demo image (scripts/demo.sh)
#   desktop   demo, and the Qt desktop program
#   tests     desktop, and everything scripts/run-tests.sh builds and runs
#   ci        tests, and the sanitizer and fuzz builds of .ci/run (clang)
#   windows   the Windows build and its tests under Wine (scripts/build-windows.sh).
#             The only profile that changes apt's sources: it adds deb-src
#             entries (said first) and fetches SQLite's Debian source package.
#
# --dry-run says what it would do and changes nothing; --yes does not ask
# before installing (it asks only on a terminal).
set -euo pipefail

me=install-deps.sh
say() { echo "$me: $*" >&2; }

usage() {
  sed -n '5,17s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"
}

# The parent profile each one brings; the order is the order of the lists.
declare -A parent=([demo]="" [desktop]=demo [tests]=desktop [ci]=tests [windows]="")

# A profile's own packages, one or more a line; '#' starts a comment.
own_packages() {
  case $1 in
  demo) cat <<'EOF' ;;
build-essential cmake
libcli11-dev nlohmann-json3-dev
libcurl4-openssl-dev  # the shop-floor client, built into every program
libsqlite3-dev        # the results journal and the shop-floor outbox
EOF
  desktop) cat <<'EOF' ;;
qt6-base-dev
qt6-charts-dev    # the statistics window
libqt6opengl6-dev # Qt Charts' CMake package needs Qt's OpenGL ones; Debian 12's qt6-charts-dev omits them
qt6-qpa-plugins   # the X11 platform plugin: the desktop program on a real screen
fonts-liberation  # Liberation Mono stands in for Courier New; a fresh machine may have no font
fonts-wqy-microhei  # the shop-floor defect texts are Chinese (statistics window, its picture)
EOF
  tests) cat <<'EOF' ;;
pkg-config
ccache  # scripts/compiler-cache.sh: a new clone compiles only what changed since the last build
libgtest-dev libgmock-dev
python3             # tools/shopfloor-service.py and its test; scripts/make-icon.py
libcpp-httplib-dev  # a real HTTP server on the loopback for the shop-floor client
libbenchmark-dev
fuse3 libfuse3-dev  # the hidraw backend's tests serve device nodes from a FUSE file system
dpkg-dev  # the Debian package: dpkg-shlibdeps for its dependencies
file  # CPack's DEB generator asks it which installed files are programs to strip
udev  # udevadm: the package test reads the generated rules with udev's own parser
# The distribution's own checkers of the packages: lintian (with man for the
# manual pages), AppStream's validator and the desktop entry's.
lintian man-db appstream desktop-file-utils
EOF
  ci) cat <<'EOF' ;;
clang libclang-rt-14-dev  # libFuzzer and its sanitizers: scripts/run-fuzz-smoke.sh
EOF
  windows) cat <<'EOF' ;;
build-essential cmake ccache
libcli11-dev nlohmann-json3-dev  # header-only: the build machine's headers serve the cross build
libgtest-dev libgmock-dev  # GoogleTest's sources, compiled for Windows
g++-mingw-w64-x86-64-posix zip
dpkg-dev  # dpkg-source unpacks SQLite's source package
tcl  # its SQLite: the generators of the one-file sqlite3.c are Tcl scripts
wine64  # its tests: scripts/run-windows-tests.sh
xvfb  # a private X display for the Windows station's windows under Wine
python3  # scripts/bmp-to-png.py: the Windows station's pictures
EOF
  esac
}

dry_run=false
assume_yes=false
profiles=()
for argument in "$@"; do
  case $argument in
  --dry-run) dry_run=true ;;
  --yes | -y) assume_yes=true ;;
  -h | --help) usage; exit 0 ;;
  *)
    if [[ $argument == -* || ! -v parent[$argument] ]]; then
      say "unknown profile or option '$argument'"
      usage >&2
      exit 64
    fi
    profiles+=("$argument") ;;
  esac
done
if [ ${#profiles[@]} -eq 0 ]; then
  say "name a profile"
  usage >&2
  exit 64
fi

# Every profile asked for with the ones they build on, each package once.
declare -A taken=() seen=()
packages=()
take_profile() {
  local profile=$1 package
  [ -z "${taken[$profile]:-}" ] || return 0
  taken[$profile]=1
  [ -z "${parent[$profile]}" ] || take_profile "${parent[$profile]}"
  for package in $(own_packages "$profile" | sed 's/#.*//'); do
    [ -n "${seen[$package]:-}" ] || packages+=("$package")
    seen[$package]=1
  done
}
for profile in "${profiles[@]}"; do take_profile "$profile"; done
asked=$(printf '%s\n' "${profiles[@]}" | sort -u | paste -sd' ')

installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
  sed -n 's/ install ok installed$//p' || true)
missing=()
for package in "${packages[@]}"; do
  grep -qxF "$package" <<<"$installed" || missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ]; then
  say "profile $asked: all ${#packages[@]} packages are installed"
else
  say "profile $asked: ${#missing[@]} of ${#packages[@]} packages to install: ${missing[*]}"
fi

# The Windows build compiles SQLite from Debian's source package, which
# apt-get source fetches only through deb-src entries; Debian's default
# sources have none. They go into a file of their own, made from the Debian
# entries there are: debian.sources (deb822) or a one-line sources.list.
source_file=""
source_text=""
if [ -n "${taken[windows]:-}" ]; then
  sources_list=/etc/apt/sources.list
  source_parts=/etc/apt/sources.list.d/
  eval "$(apt-config shell sources_list Dir::Etc::sourcelist/f source_parts Dir::Etc::sourceparts/d)"
  source_parts=${source_parts%/}
  if ! grep -qs '^[[:space:]]*deb-src[[:space:]]' "$sources_list" "$source_parts"/*.list &&
    ! grep -qsi '^Types:.*deb-src' "$source_parts"/*.sources; then
    header="# Source packages (apt-get source) for tavrel-isp's Windows build, from"
    if [ -f "$source_parts/debian.sources" ]; then
      source_file=$source_parts/debian-src.sources
      source_text=$(echo "$header the mirrors of debian.sources"
        sed 's/^Types:.*/Types: deb-src/' "$source_parts/debian.sources")
      from="the mirrors of $source_parts/debian.sources"
    elif entries=$(sed -n 's/^\([[:space:]]*\)deb\([[:space:]].*debian.*\)/\1deb-src\2/p' "$sources_list" 2>/dev/null) &&
      [ -n "$entries" ]; then
      source_file=$source_parts/debian-src.list
      source_text=$(echo "$header the Debian entries of sources.list"; echo "$entries")
      from="the Debian entries of $sources_list"
    else
      say "the Windows build needs a deb-src entry (apt-get source fetches SQLite's source)," \
        "and there is neither $source_parts/debian.sources nor a Debian 'deb' line in" \
        "$sources_list to make one from: add a line such as" \
        "'deb-src http://deb.debian.org/debian bookworm main' to $sources_list and run this again"
      exit 1
    fi
    say "the Windows build changes apt's sources: it adds $source_file, deb-src entries for $from"
  fi
fi

# Debian builds no SQLite for MinGW-w64: the Windows build compiles Debian's
# own source package, unpacked once into this cache outside the clone (every
# clone shares it; remove the folder to fetch it again). cmake/SQLiteForWindows.cmake
# looks in the same place.
sqlite_source=${XDG_CACHE_HOME:-$HOME/.cache}/tavrel-isp/sqlite3-source
fetch_sqlite=false
if [ -n "${taken[windows]:-}" ] && [ ! -f "$sqlite_source/debian/changelog" ]; then
  fetch_sqlite=true
  say "the Windows build fetches SQLite's Debian source package (apt-get source sqlite3) into $sqlite_source"
fi

change_system=false
if [ ${#missing[@]} -gt 0 ] || [ -n "$source_file" ]; then change_system=true; fi

# Root's work through sudo; without either, say what to do before doing anything.
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null; then
    as_root=(sudo)
  elif $change_system && ! $dry_run; then
    say "this needs root (apt-get), and sudo is not installed. Run it as root" \
      "(su -c '$0 ${*}'), or have an administrator run:"
    [ -z "$source_file" ] || echo "  write $source_file with these lines: $(tr '\n' ' ' <<<"$source_text")" >&2
    echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
fi

# What the missing packages bring with their dependencies, from apt's lists.
describe_install() {
  local names
  names=$(apt-get -s -qq install --no-install-recommends "${missing[@]}" 2>/dev/null |
    sed -n 's/^Inst \([^ ]*\) .*/\1/p') || {
    say "apt does not know every package yet: sizes are known once its lists are read"
    return 0
  }
  [ -n "$names" ] || return 0
  # shellcheck disable=SC2086 # one name a word
  apt-cache show --no-all-versions $names 2>/dev/null | awk -v count="$(wc -w <<<"$names")" -v me="$me" '
    /^Size:/ { download += $2 }
    /^Installed-Size:/ { disk += $2 * 1024 }
    END { printf "%s: with their dependencies: %d packages, %.0f MiB to download, %.0f MiB on disk\n",
                 me, count, download / 1048576, disk / 1048576 }' >&2
}

if $dry_run; then
  [ ${#missing[@]} -eq 0 ] || describe_install
  say "dry run: nothing changed"
  exit 0
fi

apt_get() { "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "$@"; }

if [ -n "$source_file" ]; then
  echo "$source_text" | "${as_root[@]}" tee "$source_file" >/dev/null
fi
if $change_system; then
  say "reading apt's package lists (apt-get update)"
  apt_get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  describe_install
  if ! $assume_yes && [ -t 0 ] && [ -t 2 ]; then
    read -r -p "$me: install them? [Y/n] " answer
    if [[ $answer == [nN]* ]]; then
      say "nothing installed"
      exit 1
    fi
  fi
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
fi

if $fetch_sqlite; then
  mkdir -p "$(dirname "$sqlite_source")"
  fetch=$(mktemp -d "$sqlite_source.fetch.XXXXXX")
  trap 'rm -rf "$fetch"' EXIT
  # A list fetched before the source entries existed knows no source package.
  if ! (cd "$fetch" && apt-get source -qq sqlite3 >/dev/null); then
    apt_get update -qq
    (cd "$fetch" && apt-get source -qq sqlite3 >/dev/null)
  fi
  unpacked=("$fetch"/sqlite3-*/)
  if [ ${#unpacked[@]} -ne 1 ] || [ ! -f "${unpacked[0]}/debian/changelog" ]; then
    say "apt-get source sqlite3 left no unpacked source in $fetch"
    exit 1
  fi
  rm -rf "$sqlite_source"
  mv "${unpacked[0]}" "$sqlite_source"
  say "SQLite's Debian source: $sqlite_source"
fi

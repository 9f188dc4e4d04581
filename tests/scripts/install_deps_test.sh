#!/usr/bin/env bash
# scripts/install-deps.sh against a fake apt (apt-get, apt-cache, dpkg-query
# that log what they are asked and change nothing) and a fake /etc/apt named
# through APT_CONFIG: which packages each profile installs, that only the
# Windows profile changes apt's sources and says so first (from debian.sources
# or from a one-line sources.list), and that a user who is not root and has
# no sudo is told what to do before anything is done.
# Skipped (status 77) without apt-config, which reads the fake /etc/apt.
#   install_deps_test.sh SOURCE_DIR
set -euo pipefail
script=$1/scripts/install-deps.sh
command -v apt-config >/dev/null || { echo "skipped: no apt-config here"; exit 77; }
# shellcheck source=../support/checks.sh
. "$(dirname "$0")/../support/checks.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The tools the script may use: the system's, but no sudo unless a case adds it.
tools=$work/tools
mkdir -p "$tools"
for tool in bash env sed grep sort paste tr cat mkdir mktemp rm mv dirname tee wc awk apt-config; do
  ln -s "$(command -v "$tool")" "$tools/$tool"
done
fake=$work/fake
mkdir -p "$fake"
cat >"$fake/apt-get" <<'SH'
#!/bin/bash
echo "apt-get $*" >>"$FAKE_LOG"
if [ "$1" = -s ]; then
  for argument in "${@:4}"; do [[ $argument == -* ]] || echo "Inst $argument (1.0 Debian:12 [amd64])"; done
elif [ "$1" = source ]; then
  mkdir -p sqlite3-3.40.1/debian && echo "sqlite3 (3.40.1-2)" >sqlite3-3.40.1/debian/changelog
fi
SH
cat >"$fake/apt-cache" <<'SH'
#!/bin/bash
for name in "${@:3}"; do printf 'Package: %s\nSize: 1048576\nInstalled-Size: 2048\n\n' "$name"; done
SH
cat >"$fake/dpkg-query" <<'SH'
#!/bin/bash
for name in "${@:3}"; do
  if grep -qxF "$name" "$FAKE_INSTALLED"; then echo "$name install ok installed"; fi
done
SH
# shellcheck disable=SC2016 # expanded by the fake, at its run
echo 'echo "$FAKE_UID"' >"$fake/id"
cat >"$fake/sudo" <<'SH'
#!/bin/bash
echo "sudo $1" >>"$FAKE_LOG"
exec "$@"
SH
chmod +x "$fake"/*
mkdir "$work/with-sudo"
mv "$fake/sudo" "$work/with-sudo/"

# new_root: a fake root of its own ($root, $etc) with nothing installed.
# run_case [uid=N] [sudo] -- ARGUMENTS: runs the script in it as user N
# (default root), with or without sudo, leaving its status in $status, its
# messages in $out and apt's calls in $log.
new_root() {
  root=$(mktemp -d "$work/root.XXXXXX")
  etc=$root/etc/apt
  mkdir -p "$etc/apt.conf.d" "$etc/sources.list.d" "$root/home"
  printf 'Dir::Etc "%s";\n' "$etc" >"$root/apt.conf"
  : >"$root/installed"
}
run_case() {
  local uid=0 path=$fake:$tools
  while [ "$1" != -- ]; do
    case $1 in
    uid=*) uid=${1#uid=} ;;
    sudo) path=$work/with-sudo:$path ;;
    esac
    shift
  done
  shift
  status=0
  : >"$root/log"
  out=$(env -i PATH="$path" HOME="$root/home" APT_CONFIG="$root/apt.conf" FAKE_LOG="$root/log" \
    FAKE_INSTALLED="$root/installed" FAKE_UID="$uid" bash "$script" "$@" 2>&1 </dev/null) || status=$?
  log=$(cat "$root/log")
}
installs() { grep -q "^apt-get install -y .* $1\( \|$\)" <<<"$log"; }
says() { grep -q -- "$1" <<<"$out"; }
line_of() { grep -n -- "$1" <<<"$out" | head -n 1 | cut -d: -f1; }
before() { [ -n "$(line_of "$1")" ] && [ -n "$(line_of "$2")" ] && [ "$(line_of "$1")" -lt "$(line_of "$2")" ]; }
not() { ! "$@"; }
no_source_entries() { [ ! -e "$etc/sources.list.d/debian-src.sources" ] && [ ! -e "$etc/sources.list.d/debian-src.list" ]; }
deb822_debian() {
  printf 'Types: deb\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\n' \
    >"$etc/sources.list.d/debian.sources"
}

# Each profile installs its own packages and none of another's.
#   profile  a package it needs  a package it must leave alone
while read -r profile wanted unwanted; do
  new_root
  deb822_debian
  run_case -- "$profile"
  check "$profile: passes" [ "$status" -eq 0 ]
  check "$profile: installs $wanted" installs "$wanted"
  check "$profile: leaves $unwanted" not installs "$unwanted"
  if [ "$profile" != windows ]; then
    check "$profile: leaves apt's sources alone" no_source_entries
    check "$profile: fetches no source package" not grep -q "apt-get source" <<<"$log"
  fi
done <<'TABLE'
demo     libcli11-dev        qt6-base-dev
demo     libsqlite3-dev      wine64
desktop  qt6-charts-dev      libgtest-dev
tests    libgtest-dev        clang
tests    qt6-base-dev        g++-mingw-w64-x86-64-posix
ci       clang               wine64
ci       lintian             xvfb
windows  wine64              qt6-base-dev
TABLE

# What and how much, before installing: six demo packages of 1 MiB each.
new_root
run_case -- demo
check "demo: says the packages and their size" says "6 packages, 6 MiB to download, 12 MiB on disk"
check "demo: the size comes before apt installs" \
  [ "$(grep -n 'apt-get install -y' <<<"$log" | cut -d: -f1)" -gt "$(grep -n 'apt-get -s' <<<"$log" | cut -d: -f1)" ]
echo build-essential >"$root/installed"
run_case -- demo
check "demo: asks only for what is missing" not installs build-essential

# Windows: the source entries are said before anything changes, made from
# what the system has, and SQLite's source lands in the cache.
new_root
deb822_debian
run_case -- windows
check "windows, debian.sources: passes" [ "$status" -eq 0 ]
check "windows, debian.sources: says the sources change first" \
  before "adds $etc/sources.list.d/debian-src.sources" "reading apt's package lists"
check "windows, debian.sources: source types" grep -qx "Types: deb-src" "$etc/sources.list.d/debian-src.sources"
check "windows, debian.sources: the same mirror" \
  grep -qx "URIs: http://deb.debian.org/debian" "$etc/sources.list.d/debian-src.sources"
check "windows: fetches SQLite's source" [ -f "$root/home/.cache/tavrel-isp/sqlite3-source/debian/changelog" ]

new_root
printf '# deb cdrom:[Debian]/ bookworm main\ndeb http://deb.debian.org/debian bookworm main\n' >"$etc/sources.list"
run_case -- windows
check "windows, one-line sources.list: passes" [ "$status" -eq 0 ]
check "windows, one-line sources.list: a deb-src line of its mirror" \
  grep -qx "deb-src http://deb.debian.org/debian bookworm main" "$etc/sources.list.d/debian-src.list"
check "windows, one-line sources.list: no entry from a comment" not grep -q cdrom "$etc/sources.list.d/debian-src.list"

new_root
deb822_debian
echo "deb-src http://deb.debian.org/debian bookworm main" >"$etc/sources.list"
run_case -- windows
check "windows, deb-src already there: adds no entries" [ ! -e "$etc/sources.list.d/debian-src.sources" ]

new_root
run_case -- windows
check "windows, no Debian entries: fails" [ "$status" -eq 1 ]
check "windows, no Debian entries: says what to add" says "add a line such as 'deb-src "
check "windows, no Debian entries: runs no apt-get" [ -z "$log" ]

# A user who is not root.
new_root
run_case uid=1000 -- demo
check "no sudo: fails" [ "$status" -eq 1 ]
check "no sudo: says so and what to run" says "sudo is not installed"
check "no sudo: names the packages to install" says "apt-get install --no-install-recommends build-essential"
check "no sudo: runs no apt-get" [ -z "$log" ]
printf '%s\n' build-essential cmake libcli11-dev nlohmann-json3-dev libcurl4-openssl-dev libsqlite3-dev \
  >"$root/installed"
run_case uid=1000 -- demo
check "no sudo, nothing missing: passes" [ "$status" -eq 0 ]
check "no sudo, nothing missing: says all are installed" says "all 6 packages are installed"

new_root
run_case uid=1000 sudo -- demo
check "with sudo: passes" [ "$status" -eq 0 ]
check "with sudo: installs through it" grep -q "^sudo env" <<<"$log"

# A dry run says the same and changes nothing.
new_root
deb822_debian
run_case -- --dry-run windows
check "dry run: passes" [ "$status" -eq 0 ]
check "dry run: says the sources change" says "adds $etc/sources.list.d/debian-src.sources"
check "dry run: writes no source entries" [ ! -e "$etc/sources.list.d/debian-src.sources" ]
check "dry run: only asks apt what it would do" [ -z "$(grep -v '^apt-get -s ' <<<"$log")" ]

for arguments in "" "demo --frobnicate" "demos"; do
  new_root
  # shellcheck disable=SC2086 # the words are the arguments
  run_case -- $arguments
  check "'$arguments': a usage error" [ "$status" -eq 64 ]
  check "'$arguments': lists the profiles" says "windows   the Windows build"
done

end_checks "install-deps.sh"

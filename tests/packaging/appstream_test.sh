#!/usr/bin/env bash
# What software centres read of the installed components: each component's
# AppStream metainfo (appstreamcli, pedantic, without the network), the tree
# as installed (the desktop entry the metainfo launches, found by its id),
# the desktop entry (desktop-file-validate, where installed), the icon the
# metainfo names in the sizes software centres take, and the boot loaders the
# command-line package claims against those its udev rule opens.
# Skipped (status 77) without appstreamcli (Debian's appstream package).
#   appstream_test.sh CMAKE BUILD_DIR TAVREL_ISP COMPONENT...
set -euo pipefail
cmake=$1
build=$2
program=$3
shift 3

if ! command -v appstreamcli >/dev/null; then
  echo "skipped: no appstreamcli here (Debian's appstream package)"
  exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/tavrel-appstream-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
# shellcheck source=../support/checks.sh
. "$(dirname "$0")/../support/checks.sh"

root=$work/root
for component in "$@"; do
  "$cmake" --install "$build" --component "$component" --prefix "$root/usr" >"$work/install.log" 2>&1 || {
    cat "$work/install.log" >&2
    echo "FAILED: cmake --install of the component $component" >&2
    exit 1
  }
done
share=$root/usr/share

# appstreamcli names every finding, infos and pedantic hints too, on a line
# of its own starting with its severity: none may be left.
without_findings() {
  "$@" >"$work/said.log" 2>&1 || true
  cat "$work/said.log"
  ! grep -qE '^\s*[EWIP]: ' "$work/said.log" && grep -q 'Validation was successful' "$work/said.log"
}

metainfo_files=("$share"/metainfo/*.metainfo.xml)
if [ ! -e "${metainfo_files[0]}" ]; then
  echo "FAILED: no metainfo installed in $share/metainfo" >&2
  exit 1
fi
check "a metainfo file for each component ($*)" test "${#metainfo_files[@]}" -eq $#
for file in "${metainfo_files[@]}"; do
  check "$(basename "$file") is valid, without a hint" without_findings appstreamcli validate --no-net --pedantic "$file"
done
check "the installed tree is consistent" without_findings appstreamcli validate-tree --no-net --pedantic "$root"

if command -v desktop-file-validate >/dev/null; then
  for entry in "$share"/applications/*.desktop; do
    [ -e "$entry" ] || continue
    check "$(basename "$entry") is valid" test -z "$(desktop-file-validate "$entry" 2>&1)"
  done
else
  echo "not checked: the desktop entry (no desktop-file-validate, Debian's desktop-file-utils)"
fi

# A stock icon is looked up in the icon theme; software centres take 64 and 128 px.
for file in "${metainfo_files[@]}"; do
  icon=$(sed -n 's:.*<icon type="stock">\(.*\)</icon>.*:\1:p' "$file")
  [ -n "$icon" ] || continue
  for size in 64x64 128x128; do
    check "the icon $icon of $(basename "$file") at $size" test -f "$share/icons/hicolor/$size/apps/$icon.png"
  done
  check "the icon $icon scalable" test -f "$share/icons/hicolor/scalable/apps/$icon.svg"
  for entry in "$share"/applications/*.desktop; do
    [ -e "$entry" ] || continue
    check "$(basename "$entry") shows the same icon" grep -qx "Icon=$icon" "$entry"
  done
done

# Every boot loader the udev rule opens, and only those, is a modalias (the
# kernel writes its hexadecimal digits in upper case).
: >"$work/none.ini"
"$program" udev-rule --config "$work/none.ini" --every-boot-loader |
  sed -n 's/.*ATTRS{idVendor}=="\([0-9a-f]*\)", ATTRS{idProduct}=="\([0-9a-f]*\)".*/\1 \2/p' |
  while read -r vendor product; do echo "usb:v${vendor^^}p${product^^}d*"; done | sort >"$work/rule.ids"
grep -ho '<modalias>[^<]*</modalias>' "${metainfo_files[@]}" | sed 's:</\?modalias>::g' | sort >"$work/claimed.ids"
check "the udev rule names boot loaders" test -s "$work/rule.ids"
missing=$(comm -23 "$work/rule.ids" "$work/claimed.ids" | tr '\n' ' ')
extra=$(comm -13 "$work/rule.ids" "$work/claimed.ids" | tr '\n' ' ')
check "the modaliases are the udev rule's boot loaders${missing:+; missing: $missing}${extra:+; not in the rule: $extra}" \
  test -z "$missing$extra"

end_checks "the AppStream metadata"

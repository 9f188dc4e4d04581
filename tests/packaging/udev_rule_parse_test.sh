#!/usr/bin/env bash
# The rules tavrel-isp writes, read by udev's own parser: `udevadm test` on a
# device every machine has loads every rules file and names each line it
# refuses or ignores (systemd 252 has no `udevadm verify`). It runs in a mount
# namespace of its own, so the machine's udev folders stay as they are.
# Skipped (status 77) without udevadm (Debian's udev package) or without the
# rights for a mount namespace.
#   udev_rule_parse_test.sh TAVREL_ISP
set -euo pipefail
program=$1

if ! command -v udevadm >/dev/null; then
  echo "skipped: no udevadm here (Debian's udev package)"
  exit 77
fi
if ! unshare --mount true 2>/dev/null; then
  echo "skipped: this user may not make a mount namespace"
  exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/tavrel-udev-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
# shellcheck source=../support/checks.sh
. "$(dirname "$0")/../support/checks.sh"

rules=$work/rules.d
mkdir "$rules"
settings=$work/none.ini
"$program" udev-rule --config "$settings" --every-boot-loader >"$rules/70-tavrel-isp-boot-loaders.rules"
"$program" udev-rule --config "$settings" --chip SN8F2251 --vid 0x3141 --pid 0x2009 \
  --interface mi_01 >"$rules/70-tavrel-isp.rules"
# root: a group every machine has, so udev knows it.
"$program" udev-rule --config "$settings" --chip SN8F2251 --vid 0x3141 --pid 0x2009 \
  --interface 02 --group root >"$rules/70-tavrel-isp-group.rules"

# udev reads /run/udev/rules.d too; a tmpfs on /run is seen by this namespace
# only. The device is the loopback network interface: it has no node in /dev
# for the test to link.
# shellcheck disable=SC2016 # expanded by the inner shell
unshare --mount sh -c '
  set -e
  mount -t tmpfs tavrel-udev-test /run
  mkdir -p /run/udev/rules.d
  cp "$1"/*.rules /run/udev/rules.d/
  udevadm test /sys/class/net/lo' sh "$rules" >"$work/udevadm.log" 2>&1 || {
  cat "$work/udevadm.log" >&2
  echo "FAILED: udevadm test did not run" >&2
  exit 1
}

for file in "$rules"/*.rules; do
  name=$(basename "$file")
  check "udev reads $name" grep -qx "Reading rules file: /run/udev/rules.d/$name" "$work/udevadm.log"
  # Anything else udev says about the file is a line refused or ignored.
  said=$(grep -F "/run/udev/rules.d/$name" "$work/udevadm.log" | grep -v '^Reading rules file: ' || true)
  check "udev takes every line of $name${said:+: $said}" test -z "$said"
done

end_checks "the udev rules read by udev"

#!/usr/bin/env bash
# tavrel-isp.exe end to end under Wine (WINEPREFIX as the caller set it),
# its results journal included:
#   simulated_flash_test.sh WINE TAVREL_ISP_EXE SNX_DEMO_IMAGE_EXE VERSION
set -euo pipefail
wine=$1
tavrel_isp=$2
demo_image=$3
version=$4

work=$(mktemp -d "${TMPDIR:-/tmp}/tavrel-wine-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
# shellcheck source=../support/checks.sh
. "$(dirname "$0")/../support/checks.sh"
cd "$work"
# Runs tavrel-isp.exe; its standard output goes to out.txt (CR LF made LF), the
# exit status to status.txt.
run() {
  local status=0
  "$wine" "$tavrel_isp" "$@" >out.raw 2>err.txt || status=$?
  tr -d '\r' <out.raw >out.txt
  echo "$status" >status.txt
  if [ "$status" -ne 0 ]; then cat err.txt >&2; fi
}
status() { cat status.txt; }

run --version
check "tavrel-isp.exe --version" test "$(cat out.txt)" = "tavrel-isp $version"

"$wine" "$demo_image" --chip SN8F2251 --seed 1 --out demo.sn8 >/dev/null
"$wine" "$demo_image" --chip SN32F24x --seed 2 --out demo.hex >/dev/null
check "the demo images were written" test -s demo.sn8 -a -s demo.hex

# The real clock: every wait of the protocol on Windows' timers.
run flash --simulate --chip SN8F2251 --quiet demo.sn8
check "flash --simulate --chip SN8F2251 passes on the real clock" test "$(status)" = 0
check "... and says PASS" grep -q PASS out.txt

run flash --simulate --virtual-clock --chip SN32F24x --json demo.hex
check "an SN32F24x image (Intel HEX) passes" test "$(status)" = 0
check "... with one JSON report of PASS" grep -Eq '"result": ?"PASS"' out.txt

run flash --simulate --virtual-clock --chip SN8F2251 --sim keyboards=3 --parallel --json demo.sn8
check "--parallel programs three keyboards in child processes" test "$(status)" = 0
check "... and sums up three devices" \
  test "$(grep -o 'simulated/keyboard[0-9]/interface0' out.txt | sort -u | wc -l)" = 3

# The engine's error code becomes the exit status on Windows too.
run flash --simulate --virtual-clock --chip SN8F2251 --sim fault=bad-status:0x06:1 --quiet demo.sn8
check "an injected fault fails with the engine's code 19" test "$(status)" = 19

# Settings from Config.ini beside the executable, paths in Windows form.
cp "$tavrel_isp" tavrel-isp.exe
printf '[SETTING]\r\nFileName=demo.sn8\r\nChipName=SN8F2251\r\n' >Config.ini
tavrel_isp=$work/tavrel-isp.exe
run settings
check "settings names Config.ini beside tavrel-isp.exe" grep -q 'Config.ini' out.txt
run flash --simulate --virtual-clock --quiet
check "a flash with chip and image from Config.ini passes" test "$(status)" = 0

# The results journal beside the executable: the flash above is its one row.
run results --json
check "results lists the flash's row from Results.db beside tavrel-isp.exe" \
  test "$(grep -o '"verdict":"PASS"' out.txt | wc -l)" = 1

end_checks "tavrel-isp.exe"

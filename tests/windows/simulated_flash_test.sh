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

# File names are UTF-8 whatever Windows' code page: an image in a folder named
# with letters outside ASCII, given relative and absolute, a Config.ini there
# whose image name is relative to it, the files a flash reads and writes there,
# and messages that name such a file.
folder="Prüfung Ω"
mkdir "$folder"
cp demo.sn8 "$folder/fw.sn8"
run flash --simulate --virtual-clock --chip SN8F2251 --quiet "$folder/fw.sn8"
check "an image in '$folder' named relative to the current folder passes" test "$(status)" = 0
absolute=$("$wine" winepath -w "$work/$folder/fw.sn8" | tr -d '\r')
run flash --simulate --virtual-clock --chip SN8F2251 --quiet "$absolute"
check "... and named by its absolute path, $absolute" test "$(status)" = 0
printf '[SETTING]\r\nFileName=fw.sn8\r\nChipName=SN8F2251\r\n' >"$folder/Config.ini"
printf '12345678\r\n' >"$folder/password.txt"
run flash --simulate --virtual-clock --quiet --config "$folder/Config.ini" --sim password=12345678 \
  --password-file "$folder/password.txt" --trace "$folder/trace.txt" --record "$folder/run.json"
check "a Config.ini in '$folder' names its image relative to itself" test "$(status)" = 0
check "... the trace and the record are written there" test -s "$folder/trace.txt" -a -s "$folder/run.json"
check "... and the journal beside that Config.ini" test -s "$folder/Results.db"
run flash --quiet --config "$folder/Config.ini" --replay "$folder/run.json" --journal "$folder/replays.db"
check "the record in '$folder' replays" test "$(status)" = 0
run results --journal "$folder/replays.db" --json
check "... into a journal there, which results reads" \
  test "$(grep -o '"verdict":"PASS"' out.txt | wc -l)" = 1
run settings --config "$folder/Config.ini"
check "settings names the Config.ini in '$folder' in UTF-8" grep -qF "$folder\\Config.ini" out.txt
run checksum --chip SN8F2251 "$folder/none.sn8"
check "a missing image in '$folder' is named in UTF-8" \
  grep -qF "cannot read the image $folder/none.sn8: no such file" err.txt

# Help as on Windows: Config.ini in the folder of tavrel-isp.exe, and nothing
# of udev, /usr or ~/.config, in any command's help.
lacks() { ! grep -qE "$1" "$2"; }
run --help
check "--help says Config.ini is looked for beside tavrel-isp.exe" \
  grep -qz 'Config.ini in the program folder, the folder that holds.tavrel-isp.exe' out.txt
for command in "" flash list checksum settings fw-version chips results; do
  # shellcheck disable=SC2086  # no command: the program's own --help
  run $command --help
  check "'$command --help' speaks of no udev, /usr or ~/.config" lacks 'udev|/usr|~/\.config' out.txt
done
run settings --help
check "--config's help names the program folder" \
  grep -qF 'Settings file (default: Config.ini in the program folder)' out.txt

# Started without arguments from a script, which shares no console of its own
# with it: the usage error at once, no wait for Enter. Its input never ends,
# so a wait would show as the timeout's status.
mkfifo never-entered
exec 3<>never-entered
status=0
timeout 120 "$wine" "$tavrel_isp" <&3 >out.raw 2>err.txt || status=$?
exec 3>&-
tr -d '\r' <out.raw >out.txt
check "without arguments from a script it ends at once with status 64" test "$status" = 64
check "... and asks for no Enter" lacks 'Press Enter' out.txt

end_checks "tavrel-isp.exe"

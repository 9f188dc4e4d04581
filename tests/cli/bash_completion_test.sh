#!/usr/bin/env bash
# The completion script tavrel-isp makes of its command table, loaded into
# bash and asked as a Tab would ask it: commands, each command's options and
# subcommands, chip names after --chip, and nothing (bash's file names) where
# an image or a file goes.
#   bash_completion_test.sh TAVREL_ISP
set -euo pipefail
tavrel_isp=$1
# shellcheck source=../support/checks.sh
. "$(dirname "$0")/../support/checks.sh"

script=$(mktemp)
trap 'rm -f "$script"' EXIT
"$tavrel_isp" --bash-completion >"$script"
# shellcheck disable=SC1090 # made above
. "$script"

# completes WORDS... EXPECTED: the words completed for the command line
# whose last word is being typed, one line.
completes() {
  local expected=${*: -1}
  COMP_WORDS=("${@:1:$#-1}")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _tavrel_isp
  [ "${COMPREPLY[*]}" = "$expected" ] || {
    echo "  '${COMP_WORDS[*]}' completes to '${COMPREPLY[*]}', not '$expected'" >&2
    return 1
  }
}

check "a command" completes tavrel-isp fl "flash"
check "the commands starting alike" completes tavrel-isp c "checksum chips"
check "an option of flash" completes tavrel-isp flash --tr "--trace"
check "an option after others" completes tavrel-isp flash --chip SN8F2251 --wa "--wait"
check "a short option" completes tavrel-isp flash -q "-q"
check "the chip names" completes tavrel-isp flash --chip SN32 "SN32F24x SN32F23x SN32F22x"
check "a subcommand of results" completes tavrel-isp results st "stats"
check "an option of udev-rule" completes tavrel-isp udev-rule --inst "--install"
check "the image: file names" completes tavrel-isp flash im ""
check "the program's own options" completes tavrel-isp --vers "--version"
check "the registration" test "$(complete -p tavrel-isp)" = "complete -o default -F _tavrel_isp tavrel-isp"

end_checks "the bash completion"

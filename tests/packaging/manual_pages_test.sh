#!/usr/bin/env bash
# The manual pages as lintian and a reader see them: each renders without a
# warning (through lintian's own man command and through groff), has an EXIT
# STATUS section, and tavrel-isp(1) names every command and every option the
# program's --help lists, and every exit status cli/exit_status.h gives, so
# that a new option or status without a manual entry fails here. With the
# desktop program, its --help options must be in its page's OPTIONS too.
# Skipped (status 77) without man (Debian's man-db) or groff (groff-base).
#   manual_pages_test.sh SOURCE_DIR TAVREL_ISP [KORVEL_DIR_URIVE_TOOL]
set -euo pipefail
source_dir=$1
tavrel_isp=$2
desktop_program=${3:-}

for tool in man groff; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: no $tool here (Debian's man-db and groff-base)"
    exit 77
  fi
done
# shellcheck source=../support/checks.sh
. "$(dirname "$0")/../support/checks.sh"

man_dir=$source_dir/packaging/man
isp_page=$man_dir/tavrel-isp.1
desktop_page=$man_dir/KorvelDIRuriveTool.1

# What each formatter says on standard error about the page; nothing is right.
lintian_man_warnings() {
  { LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$1" >/dev/null; } 2>&1
}
groff_warnings() {
  groff -man -ww -z "$1" 2>&1
}
groff_table_warnings() {
  groff -t -man -ww -z "$1" 2>&1
}

# The page as a reader sees it at 80 columns, as plain text: sections start
# in the first column, subsections after three spaces.
rendered() {
  LC_ALL=C.UTF-8 groff -t -man -Tutf8 -rLL=78n -P-cbou "$1" 2>/dev/null
}

# The lines of section $2 (a heading in the first column) of text $1.
section() {
  awk -v heading="$2" '
    /^[^ ]/ { inside = ($0 == heading); next }
    inside' <<<"$1"
}

# The lines of subsection $2 (its heading's first word) of text $1.
subsection() {
  awk -v name="$2" '
    /^[^ ]/ { inside = 0; next }
    /^   [^ ]/ { split($0, words, " "); inside = (words[1] == name); next }
    inside' <<<"$1"
}

# Whether text $1 names option $2 as a whole word: --sim is not --simulate.
names_option() {
  grep -qE -- "(^|[^A-Za-z0-9_-])$2([^A-Za-z0-9_-]|\$)" <<<"$1"
}

# The option names of a --help text, one a line: "-h,--help" gives both.
help_options() {
  sed -nE 's/^  (-[^ ]*).*/\1/p' | tr ',' '\n'
}

# The commands of tavrel-isp --help, one a line.
help_commands() {
  sed -n '/^Subcommands:/,$p' | sed -nE 's/^  ([a-z][a-z0-9-]*) .*/\1/p'
}

for page in "$isp_page" "$desktop_page"; do
  name=$(basename "$page")
  for formatter in lintian_man_warnings groff_warnings groff_table_warnings; do
    said=$("$formatter" "$page")
    check "$name renders without a warning ($formatter${said:+: $said})" test -z "$said"
  done
  text=$(rendered "$page")
  check "$name has an EXIT STATUS section" test -n "$(section "$text" "EXIT STATUS")"
  # An option or a path hyphenated at a line end cannot be copied whole.
  check "$name splits no word at a line end" test -z "$(LC_ALL=C grep -n $'\xe2\x80\x90$' <<<"$text" || true)"
done

isp_text=$(rendered "$isp_page")
synopsis=$(section "$isp_text" SYNOPSIS)
commands_section=$(section "$isp_text" COMMANDS)
options_section=$(section "$isp_text" OPTIONS)
top_help=$("$tavrel_isp" --help)
commands=$(help_commands <<<"$top_help")
check "tavrel-isp --help lists its commands" test -n "$commands"
for option in $(help_options <<<"$top_help"); do
  check "tavrel-isp(1) OPTIONS names $option" names_option "$options_section" "$option"
done
for command in $commands; do
  check "tavrel-isp(1) SYNOPSIS names $command" \
    grep -qE "^ *tavrel-isp $command( |\$)" <<<"$synopsis"
  entry=$(subsection "$commands_section" "$command")
  check "tavrel-isp(1) COMMANDS has an entry for $command" test -n "$entry"
  options=$("$tavrel_isp" "$command" --help | help_options)
  for option in $options; do
    case $option in
      -h | --help) where=$options_section ;;  # every command's, said once
      *) where=$entry ;;
    esac
    check "tavrel-isp(1) names $command $option" names_option "$where" "$option"
  done
done

# Each status the program's table gives is a row of the EXIT STATUS table
# ("64  A usage error", or one of "129, 130, 143  Stopped by ...").
exit_section=$(section "$isp_text" "EXIT STATUS")
statuses=$(sed -nE 's/^constexpr int kExit[A-Za-z]+ = ([0-9]+);.*/\1/p' "$source_dir/cli/exit_status.h")
check "cli/exit_status.h gives exit statuses" test -n "$statuses"
for status in $statuses; do
  check "tavrel-isp(1) EXIT STATUS has a row for $status" \
    grep -qE "^ +([0-9]+, )*$status(,| )" <<<"$exit_section"
done

if [ -n "$desktop_program" ]; then
  desktop_options=$(section "$(rendered "$desktop_page")" OPTIONS)
  # The options are read before Qt starts: --help needs no screen.
  options=$("$desktop_program" --help | help_options)
  for option in $options; do
    check "KorvelDIRuriveTool(1) OPTIONS names $option" names_option "$desktop_options" "$option"
  done
fi

end_checks "the manual pages"

# Shell tests: `check DESCRIPTION COMMAND...` runs the command, says ok or
# FAILED, and counts failures; `end_checks WHAT` ends the script with them.
failures=0
check() {
  local description=$1
  shift
  if "$@"; then
    echo "ok: $description"
  else
    echo "FAILED: $description" >&2
    failures=$((failures + 1))
  fi
}
end_checks() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures checks of $1 failed" >&2
    exit 1
  fi
}

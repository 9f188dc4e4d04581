#!/usr/bin/env bash
# Fails when a folder includes from a folder it may not depend on, or when Qt
# is included outside the desktop program's folder. Dependencies point
# downwards: gui (and a Windows front end) -> station -> app -> isp, image,
# devio, diag, sim -> platform; cli -> app and below, where it includes only
# app/'s headers and the engine's public header.
# An entry names a folder, or one header that alone may be included from it.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
  [platform]=""
  [image]=""
  [diag]="platform"
  [isp]="image platform"
  [sim]="platform"
  [devio]="diag platform"
  [app]="isp image devio diag sim platform"
  [station]="app isp image devio diag sim platform"
  [cli]="app isp/snxisp.h"
  [gui]="station app isp image devio diag sim platform"
  [win32]="station app isp image devio diag sim platform"
)

status=0
for folder in "${!allowed[@]}"; do
  [ -d "$folder" ] || continue
  while IFS=: read -r file line include; do
    header=${include#*\"}
    header=${header%%\"*}
    used=${header%%/*}
    [ "$used" = "$folder" ] && continue
    [ -d "$used" ] || continue  # a header beside the file, or a library's
    if [[ " ${allowed[$folder]} " != *" $used "* && " ${allowed[$folder]} " != *" $header "* ]]; then
      echo "$file:$line: $folder/ may not include from $used/ ($include)" >&2
      status=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z_]+/' "$folder" \
             --include='*.h' --include='*.cpp' --include='*.c' --include='*.in' \
             --include='*.inc' --include='*.rc' || true)
done

# Qt stays in the desktop program's folder (and its tests and benchmarks).
while IFS= read -r found; do
  echo "$found: Qt outside gui/" >&2
  status=1
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+<Q' platform image diag isp sim devio app station cli win32 \
           --include='*.h' --include='*.cpp' || true)

if [ "$status" -eq 0 ]; then
  echo "check-layers: every include points downwards"
fi
exit "$status"

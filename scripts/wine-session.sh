# Sourced by the scripts that run Windows programs: a fresh Wine folder under
# /tmp with one Wine server, and a private X display (Xvfb) for the windows,
# all removed when the sourcing script ends. Sets WINEPREFIX, DISPLAY and
# `wine` (the command to run a program with).

WINEPREFIX=$(mktemp -d /tmp/tavrel-wine.XXXXXX)
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
xvfb_pid=
end_wine_session() {
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$WINEPREFIX"
}
trap end_wine_session EXIT
# A display of its own: Xvfb picks a free number and writes it when ready.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$WINEPREFIX/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 300); do
  [ -s "$WINEPREFIX/display" ] && break
  sleep 0.1
done
[ -s "$WINEPREFIX/display" ] || { echo "$0: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$WINEPREFIX/display")"
# One Wine server for all the runs, instead of one per process; the Wine
# folder is made once, before them.
/usr/lib/wine/wineserver -p
"$wine" wineboot --init >/dev/null 2>&1
# Without a window manager Wine draws the windows' frames and captions itself.
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1

#!/usr/bin/env bash
# The Windows tests' session: a virtual display of its own and a ready Wine prefix.
#   scripts/wine-session.sh start   starts the display and readies the prefix
#   scripts/wine-session.sh stop    stops the prefix's Wine server and the display
# ctest runs these as the fixture of every Windows test; scripts/wine-run.sh runs
# its programs on the session's display, which it finds beside the prefix ($session_file).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/wine-env.sh"
source "$here/display.sh"
session_file="$WINEPREFIX.display"

stop_session() {
  wineserver -k >/dev/null 2>&1 || true
  [ -f "$session_file" ] || return 0
  local display pid
  read -r display pid <"$session_file" || true
  # Only the Xvfb this session started, should the number have been reused since.
  if [ -n "${pid:-}" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = Xvfb ]; then
    kill "$pid" 2>/dev/null || true
  fi
  rm -f "$session_file"
}

case "${1:-}" in
  start)
    stop_session
    mkdir -p "$(dirname "$WINEPREFIX")"
    launch_virtual_display
    echo "$DISPLAY $ROZAZIDI_XVFB_PID" >"$session_file"
    wine_prefix_ready
    echo "wine session: display $DISPLAY, prefix $WINEPREFIX"
    ;;
  stop)
    stop_session
    ;;
  *)
    echo "usage: $0 start|stop" >&2
    exit 2
    ;;
esac

#!/usr/bin/env bash
# Runs one Windows program under Wine in the project's prefix: the emulator for CMake's tests.
# While a session runs (scripts/wine-session.sh, ctest's fixture) the program runs on its
# display, so that test windows and real input never reach another screen.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
if [ -f "$WINEPREFIX.display" ]; then
  read -r session_display session_xvfb <"$WINEPREFIX.display" || true
  if [ -n "${session_xvfb:-}" ] && kill -0 "$session_xvfb" 2>/dev/null; then
    export DISPLAY="$session_display"
  fi
fi
if [ -z "${DISPLAY:-}" ]; then
  echo "wine-run: no X display; windows cannot open (scripts/wine-session.sh start gives one)" >&2
fi
wine_prefix_ready
exec wine "$@"

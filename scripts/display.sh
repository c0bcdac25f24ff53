# Sourced: starts a virtual X display of our own (Xvfb) and stops it on exit,
# together with the Wine server of the project's prefix.
start_virtual_display() {
  local n
  for n in $(seq 91 140); do
    [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    ROZAZIDI_XVFB_PID=$!
    for _ in $(seq 1 50); do
      [ -e "/tmp/.X11-unix/X${n}" ] && break
      sleep 0.1
    done
    if kill -0 "$ROZAZIDI_XVFB_PID" 2>/dev/null; then
      export DISPLAY=":$n"
      trap stop_virtual_display EXIT
      return 0
    fi
  done
  echo "display: could not start Xvfb" >&2
  return 1
}

stop_virtual_display() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "${ROZAZIDI_XVFB_PID:-}" ]; then
    kill "$ROZAZIDI_XVFB_PID" 2>/dev/null || true
    wait "$ROZAZIDI_XVFB_PID" 2>/dev/null || true
  fi
}

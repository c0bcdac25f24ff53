# Sourced: a virtual X display of our own (Xvfb) on the first free number.
#   launch_virtual_display   starts it and exports DISPLAY (ROZAZIDI_XVFB_PID is its process)
#   start_virtual_display    the same, stopped again when the calling script exits
#   stop_virtual_display     stops it, together with the Wine server of the project's prefix
launch_virtual_display() {
  local n
  for n in $(seq 91 140); do
    [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ] && continue
    # Detached from our output, so that a caller waiting for it (ctest) does not wait for Xvfb.
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
    ROZAZIDI_XVFB_PID=$!
    for _ in $(seq 1 50); do
      [ -e "/tmp/.X11-unix/X${n}" ] && break
      sleep 0.1
    done
    # Ours only when its lock names our server: another session may have
    # started one on the same number a moment before (ours then ends at once).
    if kill -0 "$ROZAZIDI_XVFB_PID" 2>/dev/null &&
       [ "$(tr -dc '0-9' <"/tmp/.X${n}-lock" 2>/dev/null)" = "$ROZAZIDI_XVFB_PID" ]; then
      export DISPLAY=":$n"
      return 0
    fi
    kill "$ROZAZIDI_XVFB_PID" 2>/dev/null || true
  done
  echo "display: could not start Xvfb" >&2
  return 1
}

start_virtual_display() {
  launch_virtual_display || return 1
  trap stop_virtual_display EXIT
}

stop_virtual_display() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "${ROZAZIDI_XVFB_PID:-}" ]; then
    kill "$ROZAZIDI_XVFB_PID" 2>/dev/null || true
    wait "$ROZAZIDI_XVFB_PID" 2>/dev/null || true
  fi
}

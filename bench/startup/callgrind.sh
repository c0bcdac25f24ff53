#!/usr/bin/env bash
# Instructions executed by rozaZIDI.exe and the baseline from launch until
# their window is shown and idle, counted by valgrind's callgrind on the Wine
# process: a count that a busy machine does not change.
#   bench/startup/callgrind.sh [RUNS]   (default 1 start of each)
#   ROZAZIDI_WIN_BUILD       Windows build holding app/rozaZIDI.exe (default build/windows)
#   ROZAZIDI_TRACE_PROGRAMS  as for trace.sh: "exe [switches]|caption", separated by ";"
# Each start runs under callgrind with the driver (startup_driver.exe), which
# ends the program once it is idle; the Wine server, the desktop and the
# prefix's services run outside valgrind, started beforehand (as in
# measure.sh, where the desktop stays up between the starts). The profiles are
# left in build/startup-callgrind/ (callgrind_annotate reads them: the Wine
# DLLs' code shows by address, the Unix side of Wine, X11 and the C library by
# function).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
client_kind=callgrind
source "$here/session.sh"
runs="${1:-1}"
out="$root/build/startup-callgrind"

mkdir -p "$out"

read_programs "rozaZIDI.exe|vrelK -config GUI" "startup_baseline.exe|startup baseline"

# The server, the desktop and the services up before valgrind starts anything,
# and kept up (the desktop goes when its last window does): Wine's notepad
# stays open meanwhile, and one normal start of the baseline warms the caches.
wineserver -p
wine notepad >/dev/null 2>&1 &
wine "$tools/startup_driver.exe" "$winpath\\startup_baseline.exe" "startup baseline" >/dev/null

loader="$(command -v wine64 || echo /usr/lib/wine/wine64)"
for run in $(seq 1 "$runs"); do
  for entry in "${programs[@]}"; do
    split_program "$entry"
    rm -f "$out/$name.$run".*
    # shellcheck disable=SC2086
    WINEDEBUG=+pid,+loaddll valgrind --tool=callgrind --trace-children=yes \
      --trace-children-skip='*wineserver*' \
      --callgrind-out-file="$out/$name.$run.%p" \
      "$loader" "$tools/startup_driver.exe" "$winpath\\$exe" "$caption" $args \
      >/dev/null 2>"$out/$name.$run.valgrind.log"
    # The program's profile: the one whose command names it, not the driver's.
    for profile in "$out/$name.$run".[0-9]*; do
      cmd="$(grep -m1 '^cmd:' "$profile" || true)"
      case "$cmd" in
        *startup_driver*) ;;
        *"$exe"*) echo "$name run $run: $(awk '/^summary:/ { print $2 }' "$profile") instructions ($profile)" ;;
      esac
    done
  done
done

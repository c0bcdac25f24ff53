# Sourced by the start-up measurements (measure.sh, trace.sh, callgrind.sh):
# the program under test, the driver and the baseline built for Windows, and a
# virtual display with a Wine prefix of the benchmarks' own, and a client folder
# as the program expects it (the client's executable and a typical vrelk.ini
# beside the two programs), removed on exit with the display. Expects $here
# (this folder) and $client_kind (a word for the folder's name); sets root,
# win_build, tools, program, client and winpath (the folder as Wine names it),
# and defines read_programs and split_program.
root="$(cd "$here/../.." && pwd)"
win_build="${ROZAZIDI_WIN_BUILD:-$root/build/windows}"
tools="$root/build/startup-win"
export ROZAZIDI_WINEPREFIX="${ROZAZIDI_WINEPREFIX:-$root/build/bench-wineprefix}"

program="$win_build/app/rozaZIDI.exe"
[ -f "$program" ] || { echo "no $program: build the windows preset first" >&2; exit 1; }
cmake -S "$here" -B "$tools" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$tools" >/dev/null

source "$root/scripts/wine-env.sh"
source "$root/scripts/display.sh"
start_virtual_display
wine_prefix_ready

client="$(mktemp -d "/tmp/rozazidi-$client_kind-XXXXXX")"
trap 'rm -rf "$client"; stop_virtual_display' EXIT
cp "$program" "$tools/startup_baseline.exe" "$client/"
: >"$client/vrelk.exe"
cp "$root/tests/data/config/typical.ini" "$client/vrelk.ini"
winpath="Z:${client//\//\\}"

# The programs trace.sh and callgrind.sh start, into the array programs: those
# of ROZAZIDI_TRACE_PROGRAMS (separated by ";"), or else the arguments; each
# "exe [switches]|caption".
read_programs() {
  if [ -n "${ROZAZIDI_TRACE_PROGRAMS:-}" ]; then
    IFS=";" read -r -a programs <<<"$ROZAZIDI_TRACE_PROGRAMS"
  else
    programs=("$@")
  fi
}

# One entry of programs taken apart: command, caption, exe, args, and name (the
# command without spaces, for the files of its run).
split_program() {
  command="${1%%|*}" caption="${1#*|}"
  exe="${command%% *}" args=""
  [ "$exe" = "$command" ] || args="${command#* }"
  name="${command// /}"
}

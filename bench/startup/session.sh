# Sourced by the start-up measurements (measure.sh, trace.sh, callgrind.sh):
# the program under test, the driver and the baseline built for Windows, and a
# virtual display with a Wine prefix of the benchmarks' own, and a client folder
# as the program expects it (the client's executable and a typical vrelk.ini
# beside the two programs), removed on exit with the display. Expects $here
# (this folder) and $client_kind (a word for the folder's name); sets root,
# win_build, tools, program, client and winpath (the folder as Wine names it).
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

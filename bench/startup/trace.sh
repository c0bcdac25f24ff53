#!/usr/bin/env bash
# Where start-up goes, in numbers that do not depend on how busy the machine
# is: the Wine server requests rozaZIDI.exe and the baseline make from launch
# until their window is shown and idle (bench/startup/server_requests.awk).
#   bench/startup/trace.sh [RUNS]    (default 2 starts of each)
#   ROZAZIDI_WIN_BUILD    Windows build holding app/rozaZIDI.exe (default build/windows)
#   ROZAZIDI_TRACE_PROGRAMS  the programs to trace, "exe [switches]|caption", separated by ";"
#                         (default rozaZIDI.exe and the baseline, plain and with
#                         a subclass on every control)
# Writes each trace and its counts to build/startup-trace/ and prints the
# totals, and the requests whose counts differ between the programs.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
client_kind=trace
source "$here/session.sh"
runs="${1:-2}"
out="$root/build/startup-trace"

mkdir -p "$out"

read_programs "rozaZIDI.exe|vrelK -config GUI" "startup_baseline.exe|startup baseline" \
              "startup_baseline.exe subclass|startup baseline"

# A server of its own for each start, so that its trace holds that start only.
for run in $(seq 1 "$runs"); do
  for entry in "${programs[@]}"; do
    split_program "$entry"
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    # shellcheck disable=SC2086
    WINEDEBUG=+server wine "$tools/startup_driver.exe" "$winpath\\$exe" "$caption" $args \
      >/dev/null 2>"$out/$name.$run.log"
    wineserver -w >/dev/null 2>&1 || true
    awk -v image="$exe" -f "$here/server_requests.awk" "$out/$name.$run.log" |
      sort -k2 >"$out/$name.$run.counts"
    echo "$name run $run: $(awk '$2 == "total" { print $1 }' "$out/$name.$run.counts") requests"
  done
done

# Request by request, the first run of each program side by side.
first=()
header="request"
for entry in "${programs[@]}"; do
  split_program "$entry"
  first+=("$out/$name.1.counts")
  header="$header $name"
done
echo
echo "$header (where they differ)"
awk '{ seen[$2] = 1; n[FILENAME, $2] = $1; files[FILENAME] = ++order[FILENAME] == 1 ? ++nf : files[FILENAME]; name[files[FILENAME]] = FILENAME }
     END {
       for (r in seen) {
         line = r; same = 1
         for (i = 1; i <= nf; ++i) {
           v = n[name[i], r] + 0; line = line " " v
           if (i > 1 && v != first) same = 0
           if (i == 1) first = v
         }
         if (!same) print line
       }
     }' "${first[@]}" | sort

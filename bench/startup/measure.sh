#!/usr/bin/env bash
# Start-up time, peak memory and size of rozaZIDI.exe against a plain Win32
# baseline with the same controls, under Wine on a virtual display.
#   bench/startup/measure.sh [RUNS]        (default 20 runs of each, alternating)
#   ROZAZIDI_WIN_BUILD  Windows build holding app/rozaZIDI.exe (default build/windows)
#   ROZAZIDI_BASELINE_VARIANTS  switches of startup_baseline.exe to measure too, in
#                       the same alternation, separated by ";" (e.g. "subclass;fit-font")
# The programs run in a Wine prefix of their own (build/bench-wineprefix unless
# ROZAZIDI_WINEPREFIX says otherwise), so that nothing else runs in its server.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
client_kind=startup
source "$here/session.sh"
runs="${1:-20}"
load_before="$(cut -d' ' -f1-3 /proc/loadavg)"

measure() {  # exe caption [switch...] -> "ms kb"
  local exe="$1" caption="$2"
  shift 2
  wine "$tools/startup_driver.exe" "$winpath\\$exe" "$caption" "$@" | tr -d '\r'
}
variants=()
[ -z "${ROZAZIDI_BASELINE_VARIANTS:-}" ] || IFS=";" read -r -a variants <<<"$ROZAZIDI_BASELINE_VARIANTS"

measure rozaZIDI.exe "vrelK -config GUI" >/dev/null  # warm the caches once
measure startup_baseline.exe "startup baseline" >/dev/null
: >"$client/program.txt"
: >"$client/baseline.txt"
for v in "${!variants[@]}"; do : >"$client/variant$v.txt"; done
for _ in $(seq 1 "$runs"); do
  measure rozaZIDI.exe "vrelK -config GUI" >>"$client/program.txt"
  measure startup_baseline.exe "startup baseline" >>"$client/baseline.txt"
  for v in "${!variants[@]}"; do
    # shellcheck disable=SC2086
    measure startup_baseline.exe "startup baseline" ${variants[$v]} >>"$client/variant$v.txt"
  done
done

median() {  # file column
  sort -n -k"$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
p_ms=$(median "$client/program.txt" 1); b_ms=$(median "$client/baseline.txt" 1)
p_kb=$(median "$client/program.txt" 2); b_kb=$(median "$client/baseline.txt" 2)
size=$(stat -c %s "$program")

echo "runs of each:          $runs (alternating, after one warm-up run each)"
echo "start-up to idle (ms): rozaZIDI $p_ms, baseline $b_ms, ratio $(awk "BEGIN { printf \"%.2f\", $p_ms / $b_ms }") (target <= 1.05)"
echo "peak memory (KB):      rozaZIDI $p_kb, baseline $b_kb, ratio $(awk "BEGIN { printf \"%.2f\", $p_kb / $b_kb }") (target <= 1.10)"
for v in "${!variants[@]}"; do
  v_ms=$(median "$client/variant$v.txt" 1)
  echo "baseline ${variants[$v]}: $v_ms ms, $(awk "BEGIN { printf \"%.3f\", $v_ms / $b_ms }") x the baseline"
done
echo "load average:          $load_before before, $(cut -d' ' -f1-3 /proc/loadavg) after"
echo "rozaZIDI.exe size:     $size bytes ($(awk "BEGIN { printf \"%.2f\", $size / 1048576 }") MB; target <= 1.5 MB)"
echo "imported DLLs:         $(x86_64-w64-mingw32-objdump -p "$program" | awk '/DLL Name:/ { print $3 }' | sort | tr '\n' ' ')"

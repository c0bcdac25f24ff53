#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a while.
#   tests/fuzz/run.sh [BUILD_DIR]
#   ROZAZIDI_FUZZ_SECONDS  time per target (default 60)
#   ROZAZIDI_FUZZ_JOBS     parallel workers per target (default 1)
#   ROZAZIDI_FUZZ_TARGETS  which targets (default all three)
# Each target starts from its committed seed corpus; new inputs it finds go to
# BUILD_DIR/corpus/<target>, crashes to BUILD_DIR/crashes/. Exits non-zero when
# a target finds a fault.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:-$here/../../build/fuzz}"
seconds="${ROZAZIDI_FUZZ_SECONDS:-60}"
jobs="${ROZAZIDI_FUZZ_JOBS:-1}"
targets="${ROZAZIDI_FUZZ_TARGETS:-IniEngineFuzz ClientFileFuzz NumbersFuzz}"

if ! command -v clang++ >/dev/null; then
  echo "clang++ is not installed; the fuzz targets need it" >&2
  exit 77
fi
CC=clang CXX=clang++ cmake -S "$here/targets" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" >/dev/null

seeds_of() {
  case "$1" in
    IniEngineFuzz) echo "$here/corpus/ini_engine" ;;
    ClientFileFuzz) echo "$here/corpus/client_file" ;;
    NumbersFuzz) echo "$here/corpus/numbers" ;;
  esac
}

status=0
mkdir -p "$build/crashes"
for target in $targets; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  echo "== $target for ${seconds}s"
  log="$build/$target.log"
  parallel=()
  [ "$jobs" -gt 1 ] && parallel=(-fork="$jobs")
  if ! "$build/$target" -max_total_time="$seconds" "${parallel[@]}" \
        -max_len=8192 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/crashes/$target-" \
        "$corpus" "$(seeds_of "$target")" >"$log" 2>&1; then
    status=1
    tail -n 40 "$log"
  fi
  # The executions done: libFuzzer's own count, or in fork mode the last progress line.
  grep -h -E "^#[0-9]+:|stat::number_of_executed_units|Done [0-9]+ runs|ERROR|broken promise" "$log" | tail -n 2 || true
done
exit $status

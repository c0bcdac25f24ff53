#!/usr/bin/env bash
# Runs one built fuzz target for a while (a test of the fuzz preset).
#   tests/fuzz/run.sh TARGET SEED_CORPUS WORK_DIR
#   ROZAZIDI_FUZZ_SECONDS  time for the target (default 60)
#   ROZAZIDI_FUZZ_JOBS     parallel workers (default 1)
# The target starts from its committed seed corpus; new inputs it finds go to
# WORK_DIR/corpus, crashes to WORK_DIR/crashes. Exits non-zero when the target
# finds a fault.
set -euo pipefail
target="$1"
seeds="$2"
work="$3"
seconds="${ROZAZIDI_FUZZ_SECONDS:-60}"
jobs="${ROZAZIDI_FUZZ_JOBS:-1}"

name="$(basename "$target")"
mkdir -p "$work/corpus" "$work/crashes"
log="$work/$name.log"
parallel=()
[ "$jobs" -gt 1 ] && parallel=(-fork="$jobs")
echo "== $name for ${seconds}s"
status=0
if ! "$target" -max_total_time="$seconds" "${parallel[@]}" \
      -max_len=8192 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$work/crashes/$name-" \
      "$work/corpus" "$seeds" >"$log" 2>&1; then
  status=1
  tail -n 40 "$log"
fi
# The executions done: libFuzzer's own count, or in fork mode the last progress line.
grep -h -E "^#[0-9]+:|stat::number_of_executed_units|Done [0-9]+ runs|ERROR|broken promise" "$log" | tail -n 2 || true
exit $status

#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a while and prints one line per target: its final
# coverage (libFuzzer's cov: and ft:), corpus size and runs, or where the crashing input was kept.
#   fuzz/run.sh BUILD_DIR SECONDS PARALLEL
# Seeds come from fuzz/corpus/<name without fuzz_> when present; what a run finds is kept in
# BUILD_DIR/corpus/<target>, so the next run starts from there. Logs: BUILD_DIR/fuzz-logs/<target>.log.
set -uo pipefail

build="${1:?build folder}"
seconds="${2:-20}"
parallel="${3:-1}"
here="$(cd "$(dirname "$0")" && pwd)"

mkdir -p "$build/corpus" "$build/fuzz-logs" "$build/crashes"

run_one() {
  local exe="$1" seconds="$2" build="$3" here="$4"
  local name seeds log
  name="$(basename "$exe")"
  seeds="$here/corpus/${name#fuzz_}"
  log="$build/fuzz-logs/$name.log"
  mkdir -p "$build/corpus/$name"
  local dirs=("$build/corpus/$name")
  [ -d "$seeds" ] && dirs+=("$seeds")
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
    "$exe" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=25 -print_final_stats=1 \
      -artifact_prefix="$build/crashes/$name-" "${dirs[@]}" > "$log" 2>&1
  local rc=$?
  local last
  last="$(grep -E '^#[0-9]+' "$log" | tail -1)"
  local cov ft corp runs
  cov="$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")"
  ft="$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")"
  corp="$(sed -n 's/.* corp: \([0-9]*\/[0-9a-zA-Z]*\).*/\1/p' <<<"$last")"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
  if [ $rc -eq 0 ]; then
    printf '%-22s ok     cov: %-6s ft: %-6s corp: %-12s runs: %s\n' "$name" "$cov" "$ft" "$corp" "$runs"
  else
    printf '%-22s FAILED (exit %s) cov: %s; input kept under %s/crashes/, log %s\n' \
      "$name" "$rc" "$cov" "$build" "$log"
    grep -m3 -E 'ERROR: |runtime error:|SUMMARY:' "$log" | sed 's/^/    /'
    return 1
  fi
}
export -f run_one

shopt -s nullglob
targets=("$build"/fuzz/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets in $build/fuzz" >&2
  exit 1
fi
printf '%s\n' "${targets[@]}" |
  xargs -P "$parallel" -I{} bash -c 'run_one "$1" "$2" "$3" "$4"' _ {} "$seconds" "$build" "$here"

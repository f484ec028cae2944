#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, address and undefined-behaviour
# sanitizers), replays every committed seed and regression input, then runs
# each target for a bounded time. Fails on any crash, leak, timeout or
# sanitizer report, and prints the number of runs each target reached.
#
#   scripts/fuzz.sh [target...]        (default: all targets)
#
# Environment:
#   FUZZ_SECONDS   time per target, default 60
#   FUZZ_PARALLEL  targets run at the same time, default 4
#   FUZZ_BUILD     build directory, default build-fuzz
# Findings are kept in $FUZZ_BUILD/fuzz-findings/<target>/ (the input that
# failed and the log); add a fixed one to fuzz/regressions/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

seconds=${FUZZ_SECONDS:-60}
parallel=${FUZZ_PARALLEL:-4}
build=${FUZZ_BUILD:-build-fuzz}
all_targets=(csv menu p00 crt zqf program_loader loader_header file_tool image_dump build report preview)
if [ $# -gt 0 ]; then targets=("$@"); else targets=("${all_targets[@]}"); fi

# The longest input each target is given (bytes).
max_len() {
  case "$1" in
    csv) echo 4096 ;;
    loader_header) echo 2048 ;;
    crt | zqf) echo 20000 ;;
    menu | build) echo 40000 ;;
    *) echo 70000 ;;
  esac
}

scripts/install-deps.sh
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DZQ_FUZZ=ON -DZQ_TESTS=OFF >/dev/null
cmake --build "$build" --target fuzz_all -j"$(nproc)"

work=$(mktemp -d "${TMPDIR:-/tmp}/zq-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
export ZQ_FUZZ_SCRATCH="$work"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

echo "== replaying the corpus and the regression inputs"
ctest --test-dir "$build/fuzz" --output-on-failure -j"$parallel"

findings="$root/$build/fuzz-findings"
rm -rf "$findings"

# Runs one target; its log and a summary line go to $work/<target>/.
run_target() {
  local t=$1 dir="$work/$1"
  mkdir -p "$dir/corpus"
  # New inputs go to a working copy; the committed seeds stay as they are.
  if [ -d "fuzz/corpus/$t" ]; then cp -r "fuzz/corpus/$t/." "$dir/corpus/"; fi
  local extra=()
  [ -d "fuzz/regressions/$t" ] && extra+=("$root/fuzz/regressions/$t")
  local rc=0
  "$root/$build/fuzz/${t}_fuzz" "$dir/corpus" "${extra[@]}" \
    -max_total_time="$seconds" -max_len="$(max_len "$t")" -timeout=25 -rss_limit_mb=2560 \
    -dict="$root/fuzz/dict/zq.dict" -close_fd_mask=3 -print_final_stats=1 \
    -artifact_prefix="$dir/" >"$dir/log" 2>&1 || rc=$?
  local runs
  runs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$dir/log" | tail -1)
  [ -n "$runs" ] || runs=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' "$dir/log" | tail -1)
  local artifacts
  artifacts=$(find "$dir" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
    -o -name 'oom-*' -o -name 'slow-unit-*' \) | wc -l)
  if [ "$rc" -ne 0 ] || [ "$artifacts" -ne 0 ]; then
    mkdir -p "$findings/$t"
    cp "$dir/log" "$findings/$t/"
    find "$dir" -maxdepth 1 -type f ! -name log -exec cp {} "$findings/$t/" \;
    echo "FAIL $t runs=${runs:-0} exit=$rc" >"$dir/summary"
  else
    echo "ok   $t runs=${runs:-0}" >"$dir/summary"
  fi
}

echo "== fuzzing ${#targets[@]} target(s), ${seconds}s each, $parallel at a time"
running=0
for t in "${targets[@]}"; do
  if [ ! -x "$build/fuzz/${t}_fuzz" ]; then
    echo "unknown target: $t" >&2
    exit 2
  fi
  run_target "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

failed=0
for t in "${targets[@]}"; do
  if [ -f "$work/$t/summary" ]; then cat "$work/$t/summary"; else echo "FAIL $t (no result)"; fi
  if ! grep -q '^ok' "$work/$t/summary" 2>/dev/null; then
    failed=1
    echo "---- $t: end of log (full log and inputs in $findings/$t/)"
    tail -40 "$work/$t/log" 2>/dev/null || true
  fi
done
exit "$failed"

#!/usr/bin/env bash
# Runs every fuzz target for a number of seconds each, starting from the seed
# corpus, and ends with one line "fuzz: N passed, N failed".
#   tests/fuzz/run.sh BUILD_DIR SECONDS [WORK_DIR]
set -u
build=${1:?build dir}
seconds=${2:?seconds}
work=${3:-$(mktemp -d)}
here=$(cd "$(dirname "$0")" && pwd)
passed=0
failed=0
for target in parser preproc expr eval ini; do
  corpus="$work/$target"
  mkdir -p "$corpus"
  log="$work/$target.log"
  dict="$here/$target.dict"
  [ -f "$dict" ] || dict="$here/korva.dict"
  if "$build/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=4096 \
      -dict="$dict" -artifact_prefix="$work/$target-" "$corpus" "$here/corpus/$target" >"$log" 2>&1; then
    passed=$((passed + 1))
    runs=$(grep -Eo 'Done [0-9]+ runs in [0-9]+ second' "$log" | tail -1)
    echo "fuzz_$target: ok ($runs(s), corpus $(ls "$corpus" | wc -l) inputs)"
  else
    failed=$((failed + 1))
    echo "fuzz_$target: FAILED, see $log"
    grep -E 'ERROR|SUMMARY|artifact' "$log" | head -5
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

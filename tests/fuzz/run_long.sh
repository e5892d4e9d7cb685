#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# run_long.sh BUILD SECONDS [TARGET...]: runs the fuzz targets of BUILD (a
# build configured with -DZOOMLET_FUZZ=ON) for SECONDS each, all at once,
# one core each. Each starts from its seed corpus and keeps what it finds in
# $FUZZ_WORK (default: a new folder under /tmp), never in the tree:
#   TARGET/corpus    new inputs        TARGET/findings  crashes, kept inputs
#   TARGET/log       libFuzzer's output, whose last lines give executions
#                    (stat::number_of_executed_units) and coverage (cov, ft)
# Exits non-zero when any target found something.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd); seconds=$2; shift 2
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(profile_text script png icon pmini xft_dpi monitors)
work=${FUZZ_WORK:-$(mktemp -d /tmp/zoomlet-fuzz-long-XXXXXX)}
echo "fuzzing ${targets[*]} for ${seconds}s each in $work"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$work/$t/corpus" "$work/$t/findings" "$work/$t/tmp"
  TMPDIR="$work/$t/tmp" "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 \
    -print_final_stats=1 -artifact_prefix="$work/$t/findings/" "$work/$t/corpus" "$here/corpus/$t" \
    >"$work/$t/log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then result=clean; else result=FOUND; status=1; fi
  runs=$(grep -o 'number_of_executed_units: [0-9]*' "$work/$t/log" | grep -o '[0-9]*$' || echo '?')
  cov=$(grep -E '^#[0-9]+' "$work/$t/log" | tail -1 | grep -oE 'cov: [0-9]+ ft: [0-9]+' || echo '?')
  echo "$t: $result, $runs executions, $cov"
done
exit $status

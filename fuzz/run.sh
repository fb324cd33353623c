#!/usr/bin/env bash
# Runs every fuzz target of a -DKORVO32_FUZZ=ON build tree for a bounded time
# and fails when any of them finds a crash, a leak, undefined behaviour or a
# broken property. Prints each target's number of executions.
#
#   fuzz/run.sh BUILD_DIR SECONDS_PER_TARGET [TARGET...]
#
# New inputs are kept in BUILD_DIR/fuzz-corpus/<target>/ (the seeds in
# fuzz/corpus/<target>/ are only read), the last run's crash inputs in
# BUILD_DIR/fuzz-artifacts/<target>/; run one again with
# BUILD_DIR/fuzz/<target>_fuzz <file>.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:?usage: fuzz/run.sh BUILD_DIR SECONDS_PER_TARGET [TARGET...]}
seconds=${2:?usage: fuzz/run.sh BUILD_DIR SECONDS_PER_TARGET [TARGET...]}
shift 2
build=$(cd "$build" && pwd)

targets=("$@")
if ((${#targets[@]} == 0)); then
  for src in "$here"/*_fuzz.cpp; do
    name=$(basename "$src" _fuzz.cpp)
    targets+=("$name")
  done
fi

passed=0
failed=0
for name in "${targets[@]}"; do
  exe=$build/fuzz/${name}_fuzz
  corpus=$build/fuzz-corpus/$name
  artifacts=$build/fuzz-artifacts/$name
  log=$build/fuzz-logs/$name.log
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  # What a crash leaves here is this run's; an earlier one was reported then.
  rm -f "$artifacts"/*
  if [[ ! -x $exe ]]; then
    echo "fuzz $name: $exe is missing (build the tree with -DKORVO32_FUZZ=ON)"
    failed=$((failed + 1))
    continue
  fi
  # -timeout: one input that takes this long is a hang, and a failure.
  "$exe" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$corpus" "$here/corpus/$name" >"$log" 2>&1
  rc=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  inputs=$(find "$corpus" -type f | wc -l)
  if ((rc == 0)); then
    printf 'fuzz %-13s %12s executions in %ss, %s inputs in its corpus: ok\n' "$name" "${execs:-?}" "$seconds" "$inputs"
    passed=$((passed + 1))
  else
    printf 'fuzz %-13s %12s executions, exit status %s: FAILED\n' "$name" "${execs:-?}" "$rc"
    # What went wrong and which input; the whole log stays in $log.
    if grep -q -E 'PROPERTY FAILED|==ERROR|ERROR: libFuzzer|runtime error' "$log"; then
      sed -n '/PROPERTY FAILED\|==ERROR\|ERROR: libFuzzer\|runtime error/,$p' "$log" | head -n 60
    else
      tail -n 40 "$log"
    fi
    ls "$artifacts" 2>/dev/null | sed "s|^|  kept input: $artifacts/|"
    failed=$((failed + 1))
  fi
done

echo "fuzz: $passed passed, $failed failed"
((failed == 0))

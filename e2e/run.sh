#!/usr/bin/env bash
# Runs every e2e/test_*.sh against the given korvo32 binary, each in its own
# process (and, through lib.sh, its own Xvfb display and fixture directory).
# Usage: e2e/run.sh PATH-TO-KORVO32
set -uo pipefail

if (($# != 1)); then
  echo "usage: $0 PATH-TO-KORVO32" >&2
  exit 2
fi
bin=$(realpath -- "$1")
here=$(dirname -- "$(realpath -- "$0")")
[[ -x $bin ]] || { echo "e2e: no program at $1" >&2; exit 2; }

# One hung test must not use up the whole run's time.
per_test_timeout=${E2E_TEST_TIMEOUT:-120}

export E2E_OUT=${E2E_OUT:-$(dirname -- "$bin")/e2e-out}

shopt -s nullglob
tests=("$here"/test_*.sh)
if ((${#tests[@]} == 0)); then
  echo "e2e: no test_*.sh in $here, nothing to run"
  exit 0
fi

passed=0
failed=0
failures=()
for t in "${tests[@]}"; do
  name=$(basename -- "$t" .sh)
  echo "=== $name"
  rc=0
  timeout --kill-after=10 "$per_test_timeout" bash "$t" "$bin" || rc=$?
  if ((rc == 0)); then
    echo "--- PASS $name"
    passed=$((passed + 1))
  else
    if ((rc == 124)); then
      echo "--- FAIL $name (timed out after ${per_test_timeout}s)"
    else
      echo "--- FAIL $name (exit $rc)"
    fi
    failed=$((failed + 1))
    failures+=("$name")
  fi
done

((failed == 0)) || echo "e2e failures: ${failures[*]} (screenshots in $E2E_OUT)"
echo "$passed passed, $failed failed"
((failed == 0))

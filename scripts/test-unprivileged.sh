#!/usr/bin/env bash
# Runs the unit and window tests of a build tree (not e2e) once more as a
# throwaway unprivileged user, so that permission checks apply: root passes
# every one of them, which hides faults a normal owner meets. Tests whose
# fixture needs root (the immutable flag, mounting a file system) skip
# themselves here; they ran in the root pass.
#
#   scripts/test-unprivileged.sh BUILD_DIR
#
# Must be started as root. The user gets a fresh temporary directory as its
# home, its working directory and its TMPDIR; copies of the test programs
# run from there, so the build tree and the path to it need not be readable.
set -euo pipefail

build=${1:?usage: scripts/test-unprivileged.sh BUILD_DIR}
build=$(cd "$build" && pwd)
if ((EUID != 0)); then
  echo "test-unprivileged: must be started as root, to switch to a throwaway user" >&2
  exit 1
fi

# An id that names no user or group of this machine.
uid=
for candidate in $(seq 61000 61999); do
  if ! getent passwd "$candidate" >/dev/null && ! getent group "$candidate" >/dev/null; then
    uid=$candidate
    break
  fi
done
[[ -n $uid ]] || { echo "test-unprivileged: no free user id in 61000-61999" >&2; exit 1; }

root=$(mktemp -d /tmp/k32-unprivileged.XXXXXX)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/bin" "$root/home" "$root/tmp" "$root/work" "$root/run" "$root/logs"
chmod 0700 "$root/run"

programs=()
for exe in "$build"/tests/*_tests; do
  [[ -x $exe && -f $exe ]] || continue
  cp "$exe" "$root/bin/"
  programs+=("$(basename "$exe")")
done
# Programs the tests start, found beside them.
for helper in inject_driver; do
  if [[ -x $build/tests/$helper ]]; then cp "$build/tests/$helper" "$root/bin/"; fi
done
((${#programs[@]} > 0)) || { echo "test-unprivileged: no test programs in $build/tests" >&2; exit 1; }
chown -R "$uid:$uid" "$root/bin" "$root/home" "$root/tmp" "$root/work" "$root/run"
chmod 0755 "$root"

as_user() {
  (cd "$root/work" &&
    setpriv --reuid="$uid" --regid="$uid" --clear-groups --no-new-privs \
      env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$root/home" TMPDIR="$root/tmp" \
      XDG_RUNTIME_DIR="$root/run" LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen "$@")
}

echo "test-unprivileged: running as uid $uid with home, TMPDIR and working directory in $root"
as_user sh -c 'id -u; touch "$HOME/probe" && rm "$HOME/probe"' >/dev/null ||
  { echo "test-unprivileged: the user cannot work in $root" >&2; exit 1; }

total_passed=0
total_failed=0
total_skipped=0
for program in "${programs[@]}"; do
  log=$root/logs/$program.log
  status=0
  as_user "$root/bin/$program" --gtest_color=no >"$log" 2>&1 || status=$?
  passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\..*/\1/p' "$log" | tail -n1)
  failed=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\{0,1\}, listed below:.*/\1/p' "$log" | tail -n1)
  skipped=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\{0,1\}, listed below:.*/\1/p' "$log" | tail -n1)
  passed=${passed:-0} failed=${failed:-0} skipped=${skipped:-0}
  if ((status != 0 && failed == 0)); then failed=1; fi  # a crash reports no count
  total_passed=$((total_passed + passed))
  total_failed=$((total_failed + failed))
  total_skipped=$((total_skipped + skipped))
  printf 'unprivileged %-15s %4s passed, %s failed, %s skipped\n' "$program" "$passed" "$failed" "$skipped"
  # The tests that skipped here, so that a person sees what this pass left to root.
  sed -n 's/^\[  SKIPPED \] \([A-Za-z_0-9/.]*\)$/    skipped: \1/p' "$log"
  if ((status != 0)); then
    echo "---- $program failed (exit status $status); its failures:"
    awk '/^\[ RUN      \]/{buf=""} {buf=buf $0 "\n"} /^\[  FAILED  \] .*\(/{printf "%s", buf}' "$log" | tail -n 200
    tail -n 5 "$log"
    echo "----"
  fi
done

echo "unprivileged: $total_passed passed, $total_failed failed, $total_skipped skipped"
((total_failed == 0))

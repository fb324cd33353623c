# Helpers for e2e/test_*.sh, sourced after `set -euo pipefail`:
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_start_x                   # own Xvfb display; exports DISPLAY
#   e2e_make_fixture "$1"         # E2E_DIR with a copy of the program, E2E_PROG, drive C: = E2E_C
#   echo "D: $E2E_DIR/D" >> "$E2E_DIR/Korvo32.drv"   # optional: more drives, an ini, ...
#   e2e_launch                    # starts E2E_PROG in the background, pid in E2E_PID
#   win=$(e2e_wait_window "About" 20)
#   e2e_key "$win" Return
#   e2e_click "$win" 120 40
#   e2e_screenshot about.png      # under E2E_OUT/<test name>/
#   [[ -f "$E2E_C/NOTES.TXT" ]] || e2e_fail "NOTES.TXT was not copied"
#
# The program reads Korvo32.drv, Korvo32.ini and Korvo32.dat beside its own
# executable, so each test runs its own copy of the binary from a fresh
# directory; everything it made is removed on exit, the display killed.

E2E_TEST=$(basename "${0%.sh}")
# Screenshots go beside the binary under test (build/e2e-out/ for the main build);
# a sourced file sees the test's own arguments, so $1 is that binary here.
E2E_OUT=${E2E_OUT:-$(dirname -- "${1:-build/korvo32}")/e2e-out}
# Tests change into their fixture, so the folder must not be relative.
mkdir -p -- "$E2E_OUT"
E2E_OUT=$(cd -- "$E2E_OUT" && pwd)
E2E_DIR=
E2E_PROG=
E2E_C=
E2E_PID=
E2E_EXIT=
E2E_XVFB_PID=
E2E_DISPLAY=

e2e_log() { printf '[%s] %s\n' "$E2E_TEST" "$*" >&2; }

e2e_cleanup() {
  local rc=$?
  trap - EXIT ERR
  set +e
  if [[ -n $E2E_PID ]]; then
    kill "$E2E_PID" 2>/dev/null && wait "$E2E_PID" 2>/dev/null
  fi
  if [[ -n $E2E_XVFB_PID ]]; then
    kill "$E2E_XVFB_PID" 2>/dev/null && wait "$E2E_XVFB_PID" 2>/dev/null
  fi
  [[ -n $E2E_DIR ]] && rm -rf -- "$E2E_DIR"
  exit "$rc"
}
trap e2e_cleanup EXIT
# Under set -e a failing command ends the test silently; name it.
set -o errtrace
trap 'e2e_log "failed (status $?): $BASH_COMMAND"' ERR
# Without these a signal would end the script without running the EXIT trap,
# leaving Xvfb and the program behind.
trap 'exit 130' INT
trap 'exit 143' TERM

# Takes a screenshot of the whole screen (when there is one) to show what the
# test saw, then ends the test as failed.
e2e_fail() {
  e2e_log "FAIL: $*"
  if [[ -n $E2E_DISPLAY ]]; then
    e2e_screenshot failure.png 2>/dev/null || true
  fi
  exit 1
}

# Polls COMMAND... every tenth of a second until it succeeds or TIMEOUT seconds
# pass. A COMMAND status of 2 means "will never succeed" and ends the wait early.
e2e_poll() {
  local timeout=$1 tries rc
  shift
  tries=$((timeout * 10))
  while ((tries-- > 0)); do
    rc=0
    "$@" || rc=$?
    if ((rc == 0)); then return 0; fi
    if ((rc == 2)); then return 1; fi
    sleep 0.1
  done
  return 1
}

e2e_display_answers() { xdpyinfo -display "$1" >/dev/null 2>&1; }

# Starts Xvfb on the first free display from :90 on and exports DISPLAY.
# Another run may take the same number between the check and the start; then
# that run's server answers on the display while ours exits for want of the
# lock. So readiness is taken from our own server (-displayfd writes the number
# once it accepts clients), not from whoever answers on the display.
e2e_start_x() {
  command -v Xvfb >/dev/null || e2e_fail "Xvfb is not installed (scripts/install-deps.sh)"
  command -v xdpyinfo >/dev/null || e2e_fail "xdpyinfo is not installed (scripts/install-deps.sh)"
  local n ready
  ready=$(mktemp "${TMPDIR:-/tmp}/korvo32-e2e-x.XXXXXX")
  for ((n = 90; n < 190; n++)); do
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    # -r: no key repeat. On a loaded machine xdotool's release of a key can
    # come late enough for the server to repeat it, and a repeated Enter
    # answers the next box or starts the command again.
    Xvfb ":$n" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -r 3>"$ready" >/dev/null 2>&1 &
    E2E_XVFB_PID=$!
    if e2e_poll 10 e2e_xvfb_ready "$ready" && e2e_display_answers ":$n"; then
      rm -f -- "$ready"
      E2E_DISPLAY=:$n
      export DISPLAY=$E2E_DISPLAY
      e2e_log "Xvfb on $DISPLAY"
      return 0
    fi
    kill "$E2E_XVFB_PID" 2>/dev/null || true
    wait "$E2E_XVFB_PID" 2>/dev/null || true
    E2E_XVFB_PID=
  done
  rm -f -- "$ready"
  e2e_fail "no free X display for Xvfb"
}

# Ready once our server has written its display number; a server that already
# exited (display taken) ends the wait.
e2e_xvfb_ready() {
  [[ -s $1 ]] && return 0
  kill -0 "$E2E_XVFB_PID" 2>/dev/null || return 2
  return 1
}

# Makes E2E_DIR with a copy of the program (E2E_PROG), the associations file
# that the build put beside the binary, and a drive table whose drive C: is the
# empty directory E2E_C and whose drive Z: holds the program (E2E_DIR). Tests
# add files, drives or a Korvo32.ini there.
e2e_make_fixture() {
  local bin=${1:?e2e_make_fixture needs the path of korvo32}
  [[ -x $bin ]] || e2e_fail "no program at $bin"
  E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/korvo32-e2e.XXXXXX")
  cp -- "$bin" "$E2E_DIR/korvo32"
  E2E_PROG=$E2E_DIR/korvo32
  local dat
  dat=$(dirname -- "$bin")/Korvo32.dat
  [[ -f $dat ]] && cp -- "$dat" "$E2E_DIR/Korvo32.dat"
  E2E_C=$E2E_DIR/C
  mkdir -- "$E2E_C"
  # The program keeps its settings on a drive of its own table, so its
  # directory gets the last letter; C: is the test's empty tree.
  printf 'C: %s\nZ: %s\n' "$E2E_C" "$E2E_DIR" >"$E2E_DIR/Korvo32.drv"
}

# Starts the fixture's program in the background, in the current directory
# (which decides the drive and directory it opens on), output to E2E_DIR/program.log.
e2e_launch() {
  [[ -n $E2E_PROG ]] || e2e_fail "e2e_launch before e2e_make_fixture"
  [[ -n $E2E_DISPLAY ]] || e2e_fail "e2e_launch before e2e_start_x"
  "$E2E_PROG" >"$E2E_DIR/program.log" 2>&1 &
  E2E_PID=$!
}

# True while the launched program runs.
e2e_running() { [[ -n $E2E_PID ]] && kill -0 "$E2E_PID" 2>/dev/null; }

# Waits up to TIMEOUT seconds for the launched program to end; its exit status
# is left in E2E_EXIT.
e2e_wait_exit() {
  local timeout=${1:?e2e_wait_exit TIMEOUT}
  e2e_poll "$timeout" e2e_not_running || return 1
  E2E_EXIT=0
  wait "$E2E_PID" || E2E_EXIT=$?
  E2E_PID=
}
e2e_not_running() { ! e2e_running; }

e2e_find_window() {
  xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 | grep .
}

# Prints the id of the visible window titled exactly TITLE, waiting up to
# TIMEOUT seconds for it; fails when none shows up.
e2e_wait_window() {
  local title=${1:?e2e_wait_window TITLE TIMEOUT} timeout=${2:-10} re
  # xdotool takes a regular expression; the title is meant literally.
  re=$(printf '%s' "$title" | sed 's/[][\.*^$+?(){}|]/\\&/g')
  e2e_poll "$timeout" e2e_find_window "^$re\$" && return 0
  e2e_log "no window titled \"$title\" after ${timeout}s"
  return 1
}

# Saves the whole screen as E2E_OUT/<test name>/FILE (an absolute FILE is used as it is).
e2e_screenshot() {
  local file=${1:?e2e_screenshot FILE}
  [[ $file == /* ]] || file=$E2E_OUT/$E2E_TEST/$file
  mkdir -p -- "$(dirname -- "$file")"
  import -display "$E2E_DISPLAY" -window root "$file"
}

# Sends key names (xdotool's: Return, Tab, alt+x, F5, ...) to WINDOW. There is
# no window manager to give the window the keyboard focus, so it is set here.
e2e_key() {
  local win=${1:?e2e_key WINDOW KEYS...}
  shift
  xdotool windowfocus "$win" key --window "$win" "$@"
}

# Clicks the left button at X,Y pixels from WINDOW's top-left corner.
e2e_click() {
  local win=${1:?e2e_click WINDOW X Y} x=${2:?} y=${3:?}
  xdotool mousemove --window "$win" "$x" "$y" click 1
}

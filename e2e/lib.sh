# Helpers for e2e/test_*.sh, sourced after `set -euo pipefail`:
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_start_x                   # own Xvfb display; exports DISPLAY
#   e2e_make_fixture "$1"         # E2E_DIR with a copy of the program, E2E_PROG, drive C: = E2E_C
#   echo "D: $E2E_DIR/D" >> "$E2E_DIR/Korvo32.drv"   # optional: more drives, ...
#   e2e_write_settings PrefQuery=1 'LastDir1=C:\WORK'   # optional: a Korvo32.ini
#   e2e_launch                    # starts E2E_PROG in the background, pid in E2E_PID
#   e2e_dismiss_splash 20         # Enter on the splash; the main window's id in E2E_MAIN
#   e2e_key "$E2E_MAIN" F11
#   e2e_click "$E2E_MAIN" 120 40
#   e2e_answer "Copy" 3 Return    # three boxes titled "Copy", each answered with OK
#   e2e_close "$E2E_MAIN" e2e_wait_exit 4 || e2e_fail "..."   # the window's close control
#   e2e_screenshot about.png      # under E2E_OUT/<test name>/
#   [[ -f "$E2E_C/NOTES.TXT" ]] || e2e_fail "NOTES.TXT was not copied"
#   e2e_expect_settings 'LastDir1=C:\WORK'             # what the program wrote at its end
#
# The program reads Korvo32.drv, Korvo32.ini and Korvo32.dat beside its own
# executable, so each test runs its own copy of the binary from a fresh
# directory; everything it made is removed on exit, the display killed.

E2E_TEST=$(basename "${0%.sh}")
# This file's folder, for the X helpers beside it (tests change directory).
E2E_LIB=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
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
E2E_MAIN=
# Writes settings files from named items (e2e/settings.cpp); ctest names the
# one it built, a run by hand finds it in the build beside the binary.
E2E_SETTINGS=${E2E_SETTINGS:-$(dirname -- "${1:-build/korvo32}")/tests/e2e_settings}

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

# The regular expression xdotool takes for a window titled exactly TITLE.
e2e_title_re() {
  # The title is meant literally.
  printf '^%s$' "$(printf '%s' "$1" | sed 's/[][\.*^$+?(){}|]/\\&/g')"
}

# Prints the id of the visible window titled exactly TITLE, waiting up to
# TIMEOUT seconds for it; fails when none shows up.
e2e_wait_window() {
  local title=${1:?e2e_wait_window TITLE TIMEOUT} timeout=${2:-10}
  e2e_poll "$timeout" e2e_find_window "$(e2e_title_re "$title")" && return 0
  e2e_log "no window titled \"$title\" after ${timeout}s"
  return 1
}

# The text of a settings file holding the tests' plain settings (every query
# switch off, both summaries on, the panes starting in their saved directories
# C:\ and D:\) with the items named NAME=VALUE changed (NAME as in Prefs).
e2e_settings_text() {
  [[ -x $E2E_SETTINGS ]] || e2e_fail "no settings tool at $E2E_SETTINGS (it is built with the tests)"
  "$E2E_SETTINGS" "$@"
}

# Puts those settings into the fixture's Korvo32.ini, for the program to read at start-up.
e2e_write_settings() {
  [[ -n $E2E_DIR ]] || e2e_fail "e2e_write_settings before e2e_make_fixture"
  e2e_settings_text "$@" >"$E2E_DIR/Korvo32.ini" || e2e_fail "cannot write the settings file: $*"
}

# Fails unless the fixture's Korvo32.ini holds exactly those settings, byte for byte.
e2e_expect_settings() {
  local file=$E2E_DIR/Korvo32.ini want
  [[ -f $file ]] || e2e_fail "no Korvo32.ini was written"
  want=$(e2e_settings_text "$@") || e2e_fail "cannot make the expected settings: $*"
  cmp -s -- "$file" <(e2e_settings_text "$@") || e2e_fail "Korvo32.ini holds: $(cat -v -- "$file"), not: $want"
}

# Waits up to TIMEOUT seconds for the splash, answers it with Enter and leaves
# the id of the main window it gives way to in E2E_MAIN. On a loaded machine
# a key typed into a window that has only just been mapped can be lost (as a
# close request can, see test_mainwin.sh), so Enter is typed again while the
# splash is up and the main window is not; a second Enter that does arrive
# only shows the main window again, as OK on the splash does.
e2e_dismiss_splash() {
  local timeout=${1:-30} about tries
  about=$(e2e_wait_window "About" "$timeout") || e2e_fail "the splash did not appear"
  for ((tries = 0; tries < timeout; tries += 2)); do
    if ! e2e_window_gone "$about" "About"; then e2e_key "$about" Return 2>/dev/null || true; fi
    if e2e_poll 2 e2e_find_window "$(e2e_title_re "Korvo32")" >/dev/null; then
      E2E_MAIN=$(e2e_find_window "$(e2e_title_re "Korvo32")")
      e2e_running || e2e_fail "the program ended during start-up"
      return 0
    fi
  done
  e2e_fail "Enter on the splash did not show the main window"
}

# True once WINDOW is no visible window titled TITLE.
e2e_window_gone() {
  ! xdotool search --onlyvisible --name "$(e2e_title_re "$2")" 2>/dev/null | grep -qx "$1"
}

# Asks WINDOW to close as a window manager's close control does (wmclose.py),
# then runs COMMAND... (which waits for what the close should bring about);
# up to five times, until COMMAND succeeds. A close request that arrives while
# the window is still being mapped can be lost on a loaded machine; a window
# manager would see the user click again. Fails when COMMAND never succeeds.
e2e_close() {
  local win=${1:?e2e_close WINDOW COMMAND...} n
  shift
  for ((n = 0; n < 5; n++)); do
    /usr/bin/python3 "$E2E_LIB/wmclose.py" "$win"
    if "$@"; then return 0; fi
  done
  return 1
}

# Answers COUNT message boxes titled TITLE, one after the other, each with KEY
# (Return for OK, Escape for Cancel); the first one's screen is saved as SHOT
# when given. The key is typed once per box: typed again after the box took
# it, it would reach whatever has the focus once the box has gone, such as the
# button that opened the box, which would run its command again.
e2e_answer() {
  local title=${1:?e2e_answer TITLE COUNT KEY [SHOT]} count=${2:?} key=${3:?} shot=${4:-} n box
  for ((n = 1; n <= count; n++)); do
    box=$(e2e_wait_window "$title" 10) || e2e_fail "box $n titled \"$title\" did not appear"
    if ((n == 1)) && [[ -n $shot ]]; then e2e_screenshot "$shot"; fi
    e2e_key "$box" "$key" || e2e_fail "could not type $key into box $n titled \"$title\""
    e2e_poll 10 e2e_window_gone "$box" "$title" || e2e_fail "box $n titled \"$title\" did not close on $key"
  done
}

# Saves the whole screen as E2E_OUT/<test name>/FILE (an absolute FILE is used as it is).
e2e_screenshot() {
  local file=${1:?e2e_screenshot FILE}
  [[ $file == /* ]] || file=$E2E_OUT/$E2E_TEST/$file
  mkdir -p -- "$(dirname -- "$file")"
  import -display "$E2E_DISPLAY" -window root "$file"
}

# Types key names (xdotool's: Return, Tab, alt+x, F5, ...) into WINDOW. There
# is no window manager to give the window the keyboard focus, so it is set
# here; the keys are then typed as on a keyboard (XTEST), press and release
# alike. Sent to the window instead (key --window), a key whose press makes
# its window go (Return on the splash) has its release sent to a window that
# no longer holds the focus: the server keeps the key down, and its repeat
# types into whatever has the focus from then on.
e2e_key() {
  local win=${1:?e2e_key WINDOW KEYS...}
  shift
  xdotool windowfocus --sync "$win" key "$@"
  e2e_no_key_held "$@"
}

# Fails while the X server holds any key down (see e2e_key).
e2e_no_key_held() {
  local held
  held=$(/usr/bin/python3 -c 'from Xlib import display; print(sum(bin(b).count("1") for b in display.Display().query_keymap()))')
  [[ $held == 0 ]] || e2e_fail "$held key(s) still held down after typing $*"
}

# Clicks the left button at X,Y pixels from WINDOW's top-left corner.
e2e_click() {
  local win=${1:?e2e_click WINDOW X Y} x=${2:?} y=${3:?}
  xdotool mousemove --window "$win" "$x" "$y" click 1
}

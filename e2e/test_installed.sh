#!/usr/bin/env bash
# The installed program: `cmake --install` of the build tree into a temporary
# prefix whose bin/ the user cannot write, started by a user whose
# XDG_CONFIG_HOME is a fresh directory. As root the program runs under a
# throwaway uid (root would pass every permission check), otherwise as the
# user running the test.
#   1. First start: the program's directory is made under XDG_CONFIG_HOME with
#      the default Korvo32.dat copied in, and the settings are written there at
#      exit; nothing is written into the prefix.
#   2. The drive table and the settings there are the ones read, the user's own
#      Korvo32.dat is kept.
#   3. With a drive table that leaves that directory on no drive, the program
#      says so and ends with status 2.
set -euo pipefail
here=$(cd -- "$(dirname -- "$0")" && pwd)
source "$here/lib.sh"

bin=$(realpath -- "${1:?usage: test_installed.sh PATH-TO-KORVO32}")
build=$(dirname -- "$bin")
[[ -f $build/cmake_install.cmake ]] || e2e_fail "$bin is not in a build tree that cmake can install"

e2e_start_x
# lib.sh removes E2E_DIR at exit. A bin/ left unwritable would stop a normal
# user's rm, so the exit makes it writable again first.
E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/korvo32-e2e.XXXXXX")
trap 'rc=$?; trap - ERR; set +e; chmod -R u+w -- "$E2E_DIR" 2>/dev/null; (exit $rc); e2e_cleanup' EXIT
chmod 755 "$E2E_DIR"
prefix=$E2E_DIR/prefix
cmake --install "$build" --prefix "$prefix" >"$E2E_DIR/install.log" || e2e_fail "cmake --install failed"

run_as=()
if ((EUID == 0)); then
  uid=
  for ((n = 61000 + $$ % 3000; n < 65000; n++)); do
    if ! getent passwd "$n" >/dev/null && ! getent group "$n" >/dev/null; then uid=$n; break; fi
  done
  [[ -n $uid ]] || e2e_fail "no free uid for a throwaway user"
  run_as=(setpriv --reuid="$uid" --regid="$uid" --clear-groups --)
else
  uid=$EUID
fi
home=$E2E_DIR/home
config=$E2E_DIR/config
runtime=$E2E_DIR/run
mkdir -m 700 -- "$home" "$config" "$runtime"
((EUID != 0)) || chown "$uid:$uid" -- "$home" "$config" "$runtime"
chmod 555 "$prefix/bin"
# The premise of the test, from the program's side.
if "${run_as[@]}" test -w "$prefix/bin"; then e2e_fail "the user can write $prefix/bin"; fi
userdir=$config/korvo32

snapshot() { (cd -- "$prefix" && find . -printf '%p %s %T@ %m\n' | LC_ALL=C sort); }
before=$(snapshot)

launch() {
  cd -- "$home"
  "${run_as[@]}" env HOME="$home" XDG_CONFIG_HOME="$config" XDG_RUNTIME_DIR="$runtime" \
    "$prefix/bin/korvo32" >"$E2E_DIR/program.log" 2>&1 &
  E2E_PID=$!
}

# The splash first; Enter on it shows the main window, whose id is left in MAIN.
show_main() {
  e2e_dismiss_splash 30
  MAIN=$E2E_MAIN
}

# Closes WINDOW as a window manager would and waits for the program to end.
close_and_wait() {
  e2e_close "$1" e2e_wait_exit 4 || e2e_fail "closing the window did not end the program"
}

# ---- 1. first start -----------------------------------------------------------
launch
show_main
e2e_screenshot first-start.png
close_and_wait "$MAIN"
[[ $E2E_EXIT == 0 ]] || e2e_fail "the program ended with status $E2E_EXIT"
[[ -d $userdir ]] || e2e_fail "no $userdir after the first start"
[[ $(stat -c '%u %a' -- "$userdir") == "$uid 700" ]] || e2e_fail "$userdir is $(stat -c '%U %a' -- "$userdir")"
cmp -s -- "$prefix/share/korvo32/Korvo32.dat" "$userdir/Korvo32.dat" || e2e_fail "Korvo32.dat was not seeded"
[[ -s $userdir/Korvo32.ini ]] || e2e_fail "no settings file written to $userdir"
[[ $(stat -c '%u' -- "$userdir/Korvo32.ini") == "$uid" ]] || e2e_fail "Korvo32.ini is not the user's"
fields=$(tr -cd ',' <"$userdir/Korvo32.ini" | wc -c)
((fields == 21)) || e2e_fail "Korvo32.ini holds $((fields + 1)) fields: $(cat -- "$userdir/Korvo32.ini")"
after=$(snapshot)
[[ $after == "$before" ]] || e2e_fail "the prefix changed: $(diff <(echo "$before") <(echo "$after"))"

# ---- 2. the user's own drive table, settings and associations -----------------
mkdir -p -- "$E2E_DIR/C/WORK" "$E2E_DIR/D/BAK"
printf 'notes\n' >"$E2E_DIR/C/WORK/NOTES.TXT"
chmod -R a+rX -- "$E2E_DIR/C" "$E2E_DIR/D"
printf 'C: %s\nD: %s\nZ: %s\n' "$E2E_DIR/C" "$E2E_DIR/D" "$config" >"$userdir/Korvo32.drv"
e2e_settings_text 'LastDir1=C:\WORK' 'LastDir2=D:\BAK' >"$E2E_DIR/expected.ini"
cp -- "$E2E_DIR/expected.ini" "$userdir/Korvo32.ini"
printf 'TXT\r\nC:\\usr\\bin\\true\r\n' >"$userdir/Korvo32.dat"
((EUID != 0)) || chown "$uid:$uid" -- "$userdir"/*
launch
show_main
e2e_screenshot own-drives.png
close_and_wait "$MAIN"
[[ $E2E_EXIT == 0 ]] || e2e_fail "the program ended with status $E2E_EXIT"
cmp -s -- "$E2E_DIR/expected.ini" "$userdir/Korvo32.ini" ||
  e2e_fail "the panes did not start and end on the user's drives: $(cat -- "$userdir/Korvo32.ini")"
[[ $(cat -- "$userdir/Korvo32.dat") == $'TXT\r\nC:\\usr\\bin\\true\r' ]] || e2e_fail "the user's Korvo32.dat was replaced"

# ---- 3. the user's directory on no drive ----------------------------------------
printf 'C: %s\n' "$E2E_DIR/C" >"$userdir/Korvo32.drv"
launch
# No splash and no main window: the box alone, titled with the program's name.
box=$(e2e_wait_window "Korvo32" 30) || e2e_fail "no box said that the directory is on no drive"
e2e_screenshot no-drive.png
close_and_wait "$box"
[[ $E2E_EXIT == 2 ]] || e2e_fail "the program ended with status $E2E_EXIT, not 2"
grep -qF "The settings directory $userdir lies on no drive of the drive table" "$E2E_DIR/program.log" ||
  e2e_fail "the program did not name its directory: $(cat -- "$E2E_DIR/program.log")"
[[ $(snapshot) == "$before" ]] || e2e_fail "the prefix changed"
e2e_log "installed program kept its files in $userdir (uid $uid)"

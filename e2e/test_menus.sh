#!/usr/bin/env bash
# The menus from the keyboard: the splash gives way to the main window on
# Enter; F11 tags every file of the left pane and F1 copies them to the right
# pane, answering each "Copy" confirmation; Ctrl+X writes the settings file
# and ends the program.
set -euo pipefail
source "$(dirname -- "$0")/lib.sh"

e2e_start_x
e2e_make_fixture "${1:?usage: test_menus.sh PATH-TO-KORVO32}"
mkdir -p "$E2E_C/SRC" "$E2E_DIR/D/DST"
printf 'one\n' >"$E2E_C/SRC/ONE.TXT"
printf 'two, lower case\n' >"$E2E_C/SRC/two.txt"
head -c 70000 /dev/urandom >"$E2E_C/SRC/Three.Doc"
printf 'D: %s\n' "$E2E_DIR/D" >>"$E2E_DIR/Korvo32.drv"
# Copy asks first; the panes start in SRC and DST.
settings=(PrefQuery=1 PrefQueryCopy=1 'LastDir1=C:\SRC' 'LastDir2=D:\DST')
e2e_write_settings "${settings[@]}"
cd "$E2E_C"
e2e_launch

e2e_wait_window "About" 20 >/dev/null || e2e_fail "the splash did not appear"
e2e_screenshot splash.png
e2e_dismiss_splash 20
main=$E2E_MAIN
# The settings were read at start-up; from here on only the program writes the file.
rm -f -- "$E2E_DIR/Korvo32.ini"

e2e_key "$main" F11
e2e_key "$main" F1
# One confirmation per file; each is answered before the next one comes up.
e2e_answer "Copy" 3 Return copy-confirmation.png
e2e_screenshot copied.png

for f in ONE.TXT two.txt Three.Doc; do
  e2e_poll 10 test -f "$E2E_DIR/D/DST/$f" || e2e_fail "$f was not copied to D:\\DST"
  cmp -s -- "$E2E_C/SRC/$f" "$E2E_DIR/D/DST/$f" || e2e_fail "the copy of $f differs from its source"
done
e2e_running || e2e_fail "the program ended during the copy"

# The window may be gone before xdotool is done with it; the exit shows whether the key came.
e2e_key "$main" ctrl+x 2>/dev/null || true
e2e_wait_exit 10 || e2e_fail "Ctrl+X did not end the program"
[[ $E2E_EXIT == 0 ]] || e2e_fail "the program ended with status $E2E_EXIT"
[[ -f $E2E_DIR/Korvo32.ini ]] || e2e_fail "Ctrl+X did not write Korvo32.ini"
e2e_expect_settings "${settings[@]}"
e2e_log "splash, Tag All, copy with confirmations and Exit from the keyboard"

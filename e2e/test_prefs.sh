#!/usr/bin/env bash
# The preferences dialog from the keyboard and the mouse: a dot-file is not
# listed, so selecting every file of the left pane and pressing Move > leaves
# it behind; Ctrl+P opens the dialog, "Hidden" is ticked and OK pressed, and
# the same selection and Move now take the dot-file too. The settings file
# gets the new value only when the program ends.
set -euo pipefail
source "$(dirname -- "$0")/lib.sh"
source "$(dirname -- "$0")/ops_lib.sh"

e2e_start_x
e2e_make_fixture "${1:?usage: test_prefs.sh PATH-TO-KORVO32}"
mkdir -p "$E2E_C/SRC" "$E2E_DIR/D/DST"
printf 'D: %s\n' "$E2E_DIR/D" >>"$E2E_DIR/Korvo32.drv"
printf 'plain\n' >"$E2E_C/SRC/PLAIN.TXT"
printf 'secret\n' >"$E2E_C/SRC/.secret"
# Hidden files off, nothing asks first; the panes open on C:\SRC and D:\DST.
e2e_write_settings 'LastDir1=C:\SRC' 'LastDir2=D:\DST'
cd "$E2E_C"
e2e_launch
ops_show_main

# Every file of the left pane selected with the mouse, then Move >: only what the pane lists moves.
ops_select_all_files 0
ops_press 4140 1200
plain_moved() { [[ -f $E2E_DIR/D/DST/PLAIN.TXT && ! -e $E2E_C/SRC/PLAIN.TXT ]]; }
e2e_poll 10 plain_moved || e2e_fail "PLAIN.TXT was not moved"
[[ -f $E2E_C/SRC/.secret ]] || e2e_fail "the dot-file moved although hidden files are not shown"

e2e_key "$OPS_MAIN" ctrl+p
prefs=$(e2e_wait_window "Preferences" 10) || e2e_fail "Ctrl+P did not open the preferences dialog"
# The dialog's client area is 4695 twips wide; it has no frame without a window manager.
width=$(xdotool getwindowgeometry --shell "$prefs" | sed -n 's/^WIDTH=//p')
px() { awk -v t="$1" -v w="$width" 'BEGIN { printf "%d", t * w / 4695 + 0.5 }'; }
# "Hidden" sits at 120,585 in the frame "Show files" at 120,480 of the first tab.
hidden_x=$(px 420)
hidden_y=$(px 1192)
# The box as drawn, to see the click arrive: taken with the pointer already
# over it (the style draws a box under the pointer differently) and once the
# picture holds still.
box_shot() { import -window "$prefs" -crop "$(px 400)x$(px 255)+$(px 240)+$(px 1065)" png:- 2>/dev/null | md5sum; }
xdotool mousemove --sync --window "$prefs" "$hidden_x" "$hidden_y"
still() {
  local a
  a=$(box_shot)
  sleep 0.2
  [[ $(box_shot) == "$a" ]]
}
e2e_poll 10 still || e2e_fail "the preferences dialog does not settle"
before=$(box_shot)
changed() { [[ $(box_shot) != "$before" ]]; }
ticked() {
  changed && return 0
  xdotool mousemove --sync --window "$prefs" "$hidden_x" "$hidden_y" click 1
  e2e_poll 2 changed
}
e2e_poll 10 ticked || e2e_fail "the click on \"Hidden\" did not tick it"
e2e_screenshot prefs-hidden-ticked.png
# OK at 3540,3180, 1095 x 315.
xdotool mousemove --sync --window "$prefs" "$(px 4087)" "$(px 3337)" click 1
prefs_gone() { ! xdotool search --onlyvisible --name '^Preferences$' 2>/dev/null | grep -qx "$prefs"; }
e2e_poll 10 prefs_gone || e2e_fail "OK did not close the preferences dialog"
e2e_screenshot after-ok.png
e2e_expect_settings 'LastDir1=C:\SRC' 'LastDir2=D:\DST'

# The left pane lists the dot-file now, and the same selection and Move > take it.
ops_select_all_files 0
ops_press 4140 1200
# Between two drives a move is a copy, then the delete of the source.
secret_moved() { [[ -f $E2E_DIR/D/DST/.secret && ! -e $E2E_C/SRC/.secret ]]; }
e2e_poll 10 secret_moved || e2e_fail "the dot-file was not listed after OK: $(ls -A "$E2E_C/SRC" "$E2E_DIR/D/DST")"

ops_exit
e2e_expect_settings PrefHidden=1 'LastDir1=C:\SRC' 'LastDir2=D:\DST'
e2e_log "Hidden ticked in the preferences dialog shows the dot-file in the pane"

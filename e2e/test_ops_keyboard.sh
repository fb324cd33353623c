#!/usr/bin/env bash
# A command acts on what the pane shows as selected. a.txt is clicked in the
# left file list, Down moves the highlight to x.doc (a selection by keyboard,
# which leaves the selection list as it was), and F3 deletes with no
# confirmation asked: x.doc must go, a.txt must stay.
set -euo pipefail
source "$(dirname -- "$0")/lib.sh"
source "$(dirname -- "$0")/ops_lib.sh"

e2e_start_x
e2e_make_fixture "${1:?usage: test_ops_keyboard.sh PATH-TO-KORVO32}"
mkdir -p "$E2E_C/WORK"
printf 'a\n' >"$E2E_C/WORK/a.txt"
printf 'x\n' >"$E2E_C/WORK/x.doc"
e2e_write_settings 'LastDir1=C:\WORK' 'LastDir2=C:\'
cd "$E2E_C"
e2e_launch
ops_show_main

# The first row of the left file list, which starts at the list's top edge.
xdotool mousemove --sync --window "$OPS_MAIN" "$(ops_x $((2100 + 1995 / 2)))" $(($(ops_y 420) + 8)) click 1
e2e_key "$OPS_MAIN" Down
e2e_screenshot highlighted.png
e2e_key "$OPS_MAIN" F3

gone() { [[ ! -e $E2E_C/WORK/x.doc ]]; }
e2e_poll 10 gone || e2e_fail "x.doc, the file highlighted when F3 was pressed, was not deleted"
[[ -f $E2E_C/WORK/a.txt ]] || e2e_fail "a.txt was deleted although the keyboard had moved the highlight off it"
e2e_screenshot deleted.png
ops_exit
e2e_log "after a click on a.txt and Down, F3 deleted x.doc and left a.txt"

#!/usr/bin/env bash
# A drive table with thousands of bad lines is reported in one box that fits
# on the screen, so its OK can be reached; Enter on it goes on with the
# start-up, and the good lines of the table give the drives.
set -euo pipefail
source "$(dirname -- "$0")/lib.sh"
source "$(dirname -- "$0")/ops_lib.sh"

e2e_start_x
e2e_make_fixture "${1:?usage: test_drive_table_box.sh PATH-TO-KORVO32}"
for ((n = 0; n < 5000; n++)); do printf 'junk line %d\n' "$n"; done >>"$E2E_DIR/Korvo32.drv"
cd "$E2E_C"
e2e_launch

box=$(e2e_wait_window "Drive table" 20) || e2e_fail "the drive table box did not appear"
e2e_screenshot drive-table-box.png
height=$(xdotool getwindowgeometry --shell "$box" | sed -n 's/^HEIGHT=//p')
screen=$(xdpyinfo | sed -n 's/^ *dimensions: *[0-9]*x\([0-9]*\) pixels.*/\1/p')
((height < screen / 2)) || e2e_fail "the box is $height pixels high on a screen of $screen"
e2e_answer "Drive table" 1 Return
ops_show_main
ops_exit
e2e_log "5000 bad lines reported in a box of $height pixels"

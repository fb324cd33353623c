#!/usr/bin/env bash
# Move across two drives with the mouse: the files of the left pane (drive C:)
# are selected by dragging over its file list, the Move ">" button is
# pressed, each "Move" confirmation is answered with OK; afterwards the right
# pane's directory on drive D: holds every file with its content and the
# left pane's directory holds none.
set -euo pipefail
source "$(dirname -- "$0")/lib.sh"
source "$(dirname -- "$0")/ops_lib.sh"

e2e_start_x
e2e_make_fixture "${1:?usage: test_ops_move.sh PATH-TO-KORVO32}"
mkdir -p "$E2E_C/WORK" "$E2E_DIR/D/BAK"
printf 'D: %s\n' "$E2E_DIR/D" >>"$E2E_DIR/Korvo32.drv"
printf 'notes\n' >"$E2E_C/WORK/NOTES.TXT"
printf 'lower case\n' >"$E2E_C/WORK/report.doc"
head -c 300000 /dev/urandom >"$E2E_C/WORK/Data.Bin"
sums=$(cd "$E2E_C/WORK" && md5sum -- *)
# Move asks first; the panes open on C:\WORK and D:\BAK.
e2e_write_settings PrefQuery=1 PrefQueryMove=1 'LastDir1=C:\WORK' 'LastDir2=D:\BAK'
cd "$E2E_C"
e2e_launch
ops_show_main

ops_select_all_files 0
ops_press 4140 1200
e2e_answer "Move" 3 Return move-confirmation.png
e2e_screenshot moved.png

moved_all() { [[ -z $(find "$E2E_C/WORK" -mindepth 1) ]]; }
e2e_poll 10 moved_all || e2e_fail "C:\\WORK still holds: $(ls -A "$E2E_C/WORK")"
got=$(cd "$E2E_DIR/D/BAK" && md5sum -- *)
[[ $got == "$sums" ]] || e2e_fail "D:\\BAK does not hold the moved files as they were: $got"
e2e_running || e2e_fail "the program ended during the move"
ops_exit
e2e_log "three files moved from C: to D: with the > button and confirmed"

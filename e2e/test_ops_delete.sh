#!/usr/bin/env bash
# Delete with the mouse: the files of the right pane are selected by dragging
# over its file list and the right-hand Delete button is pressed; the first
# "Delete" confirmation is answered with OK, the second with Cancel (Escape),
# the third with OK. On disk the first and third are gone, the second is
# there, and a file of the other pane is untouched.
set -euo pipefail
source "$(dirname -- "$0")/lib.sh"
source "$(dirname -- "$0")/ops_lib.sh"

e2e_start_x
e2e_make_fixture "${1:?usage: test_ops_delete.sh PATH-TO-KORVO32}"
mkdir -p "$E2E_C/WORK" "$E2E_C/OLD"
printf 'keep\n' >"$E2E_C/WORK/KEEP.TXT"
printf 'a\n' >"$E2E_C/OLD/a.log"
printf 'b\n' >"$E2E_C/OLD/B.LOG"
printf 'c\n' >"$E2E_C/OLD/c.log"
# Delete asks first; the right pane opens on C:\OLD.
e2e_write_settings PrefQuery=1 PrefQueryDelete=1 'LastDir1=C:\WORK' 'LastDir2=C:\OLD'
cd "$E2E_C"
e2e_launch
ops_show_main

ops_select_all_files 1
ops_press 5160 1500
e2e_answer "Delete" 1 Return delete-confirmation.png
e2e_answer "Delete" 1 Escape  # Cancel
e2e_answer "Delete" 1 Return
e2e_screenshot deleted.png

gone() { [[ ! -e $E2E_C/OLD/a.log && ! -e $E2E_C/OLD/c.log ]]; }
e2e_poll 10 gone || e2e_fail "C:\\OLD still holds: $(ls -A "$E2E_C/OLD")"
[[ -f $E2E_C/OLD/B.LOG ]] || e2e_fail "B.LOG was deleted although its box was cancelled"
[[ $(cat "$E2E_C/WORK/KEEP.TXT") == keep ]] || e2e_fail "the left pane's file was touched"
e2e_running || e2e_fail "the program ended during the delete"
ops_exit
e2e_log "three files selected in the right pane; OK, Cancel, OK deleted the first and third"

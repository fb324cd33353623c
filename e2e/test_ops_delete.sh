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
# Delete asks first (PrefQuery and PrefQueryDelete on); the right pane opens on C:\OLD.
printf '1,0,0,1,1,1,1,0,0,0,1,0,0,0,0,0,1,0,"",2,"C:\\WORK","C:\\OLD"\r\n' >"$E2E_DIR/Korvo32.ini"
cd "$E2E_C"
e2e_launch
ops_show_main

ops_select_all_files 1
ops_press 5160 1500
ops_answer "Delete" 1 delete-confirmation.png
# The second box: Escape is Cancel.
box=$(e2e_wait_window "Delete" 10) || e2e_fail "the second Delete box did not appear"
escape_into() {
  ops_box_gone "$1" "Delete" && return 0
  xdotool windowfocus --sync "$1" key Escape 2>/dev/null || true
  sleep 0.2
  ops_box_gone "$1" "Delete"
}
e2e_poll 10 escape_into "$box" || e2e_fail "the second Delete box did not close on Escape"
ops_answer "Delete" 1
e2e_screenshot deleted.png

gone() { [[ ! -e $E2E_C/OLD/a.log && ! -e $E2E_C/OLD/c.log ]]; }
e2e_poll 10 gone || e2e_fail "C:\\OLD still holds: $(ls -A "$E2E_C/OLD")"
[[ -f $E2E_C/OLD/B.LOG ]] || e2e_fail "B.LOG was deleted although its box was cancelled"
[[ $(cat "$E2E_C/WORK/KEEP.TXT") == keep ]] || e2e_fail "the left pane's file was touched"
e2e_running || e2e_fail "the program ended during the delete"
ops_exit
e2e_log "three files selected in the right pane; OK, Cancel, OK deleted the first and third"

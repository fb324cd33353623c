#!/usr/bin/env bash
# Copy with the mouse: the files of the left pane are selected by dragging
# over its file list, the Copy ">" button is pressed at its place in the
# centre column, each "Copy" confirmation is answered with OK, and the right
# pane's directory on disk then holds every file, byte for byte.
set -euo pipefail
source "$(dirname -- "$0")/lib.sh"
source "$(dirname -- "$0")/ops_lib.sh"

e2e_start_x
e2e_make_fixture "${1:?usage: test_ops_copy.sh PATH-TO-KORVO32}"
mkdir -p "$E2E_C/WORK" "$E2E_C/BAK"
printf 'notes\n' >"$E2E_C/WORK/NOTES.TXT"
printf 'lower case\n' >"$E2E_C/WORK/report.doc"
head -c 200000 /dev/urandom >"$E2E_C/WORK/Data.Bin"
# Copy asks first; the panes open on C:\WORK and C:\BAK.
e2e_write_settings PrefQuery=1 PrefQueryCopy=1 'LastDir1=C:\WORK' 'LastDir2=C:\BAK'
cd "$E2E_C"
e2e_launch
ops_show_main
e2e_screenshot main.png

ops_select_all_files 0
ops_press 4140 900
e2e_answer "Copy" 3 Return copy-confirmation.png
e2e_screenshot copied.png

for f in NOTES.TXT report.doc Data.Bin; do
  e2e_poll 10 test -f "$E2E_C/BAK/$f" || e2e_fail "$f was not copied to C:\\BAK"
  cmp -s -- "$E2E_C/WORK/$f" "$E2E_C/BAK/$f" || e2e_fail "the copy of $f differs from its source"
done
n=$(find "$E2E_C/BAK" -mindepth 1 | wc -l)
((n == 3)) || e2e_fail "C:\\BAK holds $n entries, not the 3 copies"
e2e_running || e2e_fail "the program ended during the copy"
ops_exit
e2e_log "three files selected with the mouse, copied with the > button and confirmed"

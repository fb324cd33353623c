#!/usr/bin/env bash
# File search: Ctrl+S opens the dialog on the directory the program was
# started in, a typed pattern and the Search button search it, a double click
# on the first result fetches that file into the left pane (the settings send
# fetches there) and the dialog goes; a second opening still shows the
# results, and closing its window only hides it. Ctrl+X then writes the left
# pane's directory, the found file's, into the settings file.
set -euo pipefail
here=$(cd -- "$(dirname -- "$0")" && pwd)
source "$here/lib.sh"

e2e_start_x
e2e_make_fixture "${1:?usage: test_search.sh PATH-TO-KORVO32}"
mkdir -p "$E2E_C/DOCS/A" "$E2E_C/DOCS/B/DEEP"
printf 'a\n' >"$E2E_C/DOCS/A/notes.txt"
printf 'b\n' >"$E2E_C/DOCS/B/report.TXT"
printf 'c\n' >"$E2E_C/DOCS/B/DEEP/deep.doc"
printf 'd\n' >"$E2E_C/DOCS/other.dat"
# Fetches go to the left pane (PrefFetch 0); both panes start on C:\.
settings=(PrefFetch=0 'LastDir1=C:\' 'LastDir2=C:\')
e2e_write_settings "${settings[@]}"
cd "$E2E_C/DOCS"
e2e_launch

e2e_dismiss_splash 30
main=$E2E_MAIN
rm -f -- "$E2E_DIR/Korvo32.ini"

e2e_key "$main" ctrl+s
search=$(e2e_wait_window "File Search" 10) || e2e_fail "Ctrl+S did not open the search dialog"
e2e_screenshot criteria.png
# Typed into the criteria box (a click there gives the window the keyboard,
# which no window manager does here), then Search.
xdotool mousemove --sync --window "$search" 224 17 click 1
xdotool key ctrl+a
xdotool type --delay 20 '*.txt'
e2e_click "$search" 316 186
e2e_screenshot results.png

# The first result (the walk takes the last subdirectory first): B's report.
# The results list starts 24 pixels down; there, until the results are in,
# lies the criteria panel's file list, where a double click does nothing.
fetched() { ! xdotool search --onlyvisible --name '^File Search$' 2>/dev/null | grep -qx "$search"; }
fetch() {
  fetched && return 0
  xdotool mousemove --window "$search" 250 34 click --repeat 2 --delay 80 1 2>/dev/null || true
  sleep 0.3
  fetched
}
e2e_poll 10 fetch || e2e_fail "a double click on the first result did not fetch it"
e2e_screenshot fetched.png
e2e_running || e2e_fail "the program ended with the fetch"

# Opened again, the dialog shows its results; its window's close control only
# hides it. The main window may not have the keyboard back yet when the
# dialog has gone, so Ctrl+S is pressed until the dialog is up.
reopen() { e2e_key "$main" ctrl+s 2>/dev/null || true; e2e_find_window '^File Search$' >/dev/null; }
e2e_poll 10 reopen || e2e_fail "Ctrl+S did not open the search dialog again"
search=$(e2e_wait_window "File Search" 5) || e2e_fail "the search dialog did not stay"
e2e_screenshot again.png
e2e_close "$search" e2e_poll 3 fetched || e2e_fail "closing the search dialog's window did not hide it"
e2e_running || e2e_fail "closing the search dialog's window ended the program"
[[ ! -f $E2E_DIR/Korvo32.ini ]] || e2e_fail "closing the search dialog wrote the settings file"

e2e_key "$main" ctrl+x 2>/dev/null || true
e2e_wait_exit 10 || e2e_fail "Ctrl+X did not end the program"
[[ $E2E_EXIT == 0 ]] || e2e_fail "the program ended with status $E2E_EXIT"
e2e_expect_settings PrefFetch=0 'LastDir1=C:\DOCS\B' 'LastDir2=C:\'

e2e_log "search, fetch into the left pane, the dialog kept when its window was closed"

#!/usr/bin/env bash
# What a screen reader finds: the program runs with its accessibility bridge
# on, on a private session bus that carries the AT-SPI bus, and e2e/a11y.py
# walks the splash, the main window and every dialog as each is shown
# (preferences tab by tab, with the association editor and its file-open
# dialog; the search's criteria, results and question), failing on any
# control without a name. The main window's commands keep their roles and
# say what they do to which pane; the disabled labels are exposed as
# disabled. Then "Copy to the right pane" is pressed through its accessible
# action, and the file is copied.
set -euo pipefail
# A bus of our own: what runs on it is ours alone, and it goes with the test.
if [[ -z ${E2E_A11Y_BUS:-} ]]; then
  command -v dbus-run-session >/dev/null || { echo "dbus-run-session is not installed (scripts/install-deps.sh)" >&2; exit 1; }
  E2E_A11Y_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
here=$(cd -- "$(dirname -- "$0")" && pwd)
source "$here/lib.sh"

a11y() { /usr/bin/python3 "$here/a11y.py" "$@"; }

/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || e2e_fail "python3-pyatspi is not installed (scripts/install-deps.sh)"
e2e_start_x
e2e_make_fixture "${1:?usage: test_a11y.sh PATH-TO-KORVO32}"
mkdir -p "$E2E_C/WORK" "$E2E_C/BAK"
printf 'notes\n' >"$E2E_C/WORK/NOTES.TXT"
# Fetches ask where to go, so the search shows its question.
e2e_write_settings PrefFetch=2 'LastDir1=C:\WORK' 'LastDir2=C:\BAK'
cd "$E2E_C"

# The accessibility bus is started on demand; started now, the program finds
# it at its start (Qt only watches for it, it never asks for it to start).
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null ||
  e2e_fail "no accessibility bus (at-spi2-core, scripts/install-deps.sh)"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
e2e_launch

a11y check "About" --expect "image:Korvo32 logo" --expect "push button:OK" || e2e_fail "the splash"
e2e_screenshot splash.png
a11y press "About" "OK" || e2e_fail "OK on the splash"
main=$(e2e_wait_window "Korvo32" 20) || e2e_fail "the splash did not give way to the main window"

pane=()
for side in Left Right; do
  pane+=(--expect "combo box:$side pane drive" --expect "combo box:$side pane file pattern"
    --expect "list:$side pane directories" --expect "list:$side pane files")
done
a11y check "Korvo32" "${pane[@]}" \
  --expect "push button:Copy to the right pane" --expect "push button:Copy to the left pane" \
  --expect "push button:Delete in the left pane" --expect "push button:Rename the directory in the right pane" \
  --expect "push button:Exit" --expect "image:Korvo32 logo" --expect "label:Copy" \
  --disabled "label:Pack" --disabled "label:Unpack" || e2e_fail "the main window"
e2e_screenshot main.png

# A dialog opened from the keyboard, walked, then left through its button's action.
dialog() {
  local key=$1 title=$2 button=$3
  shift 3
  e2e_key "$main" "$key"
  a11y check "$title" "$@" || e2e_fail "the dialog \"$title\""
  e2e_screenshot "$(tr ' ' - <<<"$title").png"
  a11y press "$title" "$button" || e2e_fail "$button in \"$title\""
  a11y gone "$title" || e2e_fail "$button did not close \"$title\""
}

dialog ctrl+d "Free Drive Space" OK --expect "combo box:Drive"

e2e_key "$main" F11
dialog F7 "FileInfo" Cancel --expect "check box:ReadOnly" --expect "label:NOTES.TXT"

# The preferences, tab by tab; on the associations tab the editor's panel and
# the file-open dialog of its browse button.
e2e_key "$main" ctrl+p
# Each tab with a control that only it shows.
tabs=("Showing:radio button:Root as default" "Query:check box:Query before actions" "Associations:list:Extensions"
  "Other:check box:Enable doubleclick actions")
for entry in "${tabs[@]}"; do
  tab=${entry%%:*}
  a11y press "Preferences" "$tab" --role "page tab" || e2e_fail "the tab $tab"
  a11y check "Preferences" --expect "${entry#*:}" || e2e_fail "the preferences' tab $tab"
done
a11y press "Preferences" "Associations" --role "page tab" || e2e_fail "the tab Associations"
a11y press "Preferences" "Add" || e2e_fail "Add"
a11y check "Preferences" --expect "text:Extensions" --expect "push button:Browse for a program" ||
  e2e_fail "the association editor"
a11y press "Preferences" "Browse for a program" || e2e_fail "the association editor's browse button"
a11y check "Select association" --expect "combo box:Drives:" --expect "list:Folders" || e2e_fail "the file-open dialog"
e2e_screenshot fileopen.png
a11y press "Select association" "Cancel" || e2e_fail "Cancel in the file-open dialog"
a11y gone "Select association" || e2e_fail "the file-open dialog did not close"
a11y press "Preferences" "Cancel" --in "Add" || e2e_fail "Cancel in the association editor"
a11y press "Preferences" "Cancel" || e2e_fail "Cancel in the preferences"
a11y gone "Preferences" || e2e_fail "the preferences did not close"

# The search: its criteria, its results, and the question a fetch asks.
e2e_key "$main" ctrl+s
a11y check "File Search" --expect "text:Search criteria" --expect "list:Directory to search" ||
  e2e_fail "the search's criteria"
a11y press "File Search" "Search" || e2e_fail "Search"
a11y check "File Search" --expect "list:Files found" --expect "push button:Reset" || e2e_fail "the search's results"
# A result highlighted with the mouse (its first row), then Fetch.
search=$(e2e_wait_window "File Search" 5) || e2e_fail "the search dialog went"
e2e_click "$search" 250 34
a11y press "File Search" "Fetch" || e2e_fail "Fetch"
a11y check "File Search" --expect "push button:Left window" || e2e_fail "the search's question"
e2e_screenshot search-question.png
a11y press "File Search" "Cancel" --in "Fetch filepath to" || e2e_fail "Cancel in the question"
a11y press "File Search" "Close" || e2e_fail "Close in the search"
a11y gone "File Search" || e2e_fail "the search did not close"

# The copy, pressed as a screen reader's user presses it. Tag All selected
# NOTES.TXT in the left pane; no confirmation is asked.
a11y press "Korvo32" "Copy to the right pane" || e2e_fail "Copy to the right pane"
e2e_poll 10 test -f "$E2E_C/BAK/NOTES.TXT" || e2e_fail "NOTES.TXT was not copied to C:\\BAK"
cmp -s -- "$E2E_C/WORK/NOTES.TXT" "$E2E_C/BAK/NOTES.TXT" || e2e_fail "the copy of NOTES.TXT differs"
e2e_screenshot copied.png

a11y press "Korvo32" "Exit" || e2e_fail "Exit"
e2e_wait_exit 10 || e2e_fail "Exit did not end the program"
[[ $E2E_EXIT == 0 ]] || e2e_fail "the program ended with status $E2E_EXIT"
e2e_log "every window named for a screen reader; Copy pressed through its accessible action"

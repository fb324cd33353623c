#!/usr/bin/env bash
# The main window on a fixture drive table with a settings file: it comes up
# centred on the screen, menu bar included, with both panes where the
# settings left them, and closing it through the window's close control writes
# the panes' directories as the last two fields.
set -euo pipefail
here=$(cd -- "$(dirname -- "$0")" && pwd)
source "$here/lib.sh"

e2e_start_x
e2e_make_fixture "${1:?usage: test_mainwin.sh PATH-TO-KORVO32}"
mkdir -p "$E2E_C/WORK/SUB" "$E2E_DIR/D/BAK"
printf 'notes\n' >"$E2E_C/WORK/NOTES.TXT"
printf 'D: %s\n' "$E2E_DIR/D" >>"$E2E_DIR/Korvo32.drv"
e2e_write_settings 'LastDir1=C:\WORK' 'LastDir2=D:\BAK'
cd "$E2E_C"
e2e_launch

# The splash comes first; OK on it shows the main window.
e2e_dismiss_splash 30
main=$E2E_MAIN
e2e_screenshot main.png

# Centred as a whole (there is no window manager, so no frame): the screen is 1280 x 1024.
geo=$(xdotool getwindowgeometry --shell "$main")
x=$(sed -n 's/^X=//p' <<<"$geo") y=$(sed -n 's/^Y=//p' <<<"$geo")
w=$(sed -n 's/^WIDTH=//p' <<<"$geo") h=$(sed -n 's/^HEIGHT=//p' <<<"$geo")
off() { local d=$(($1 - $2)); echo $((d < 0 ? -d : d)); }
(($(off "$y" $(((1024 - h) / 2))) <= 1 && $(off "$x" $(((1280 - w) / 2))) <= 1)) ||
  e2e_fail "the ${w}x${h} main window stands at $x,$y, not centred on the 1280x1024 screen"

e2e_close "$main" e2e_wait_exit 4 || e2e_fail "closing the window did not end the program"
[[ $E2E_EXIT == 0 ]] || e2e_fail "the program ended with status $E2E_EXIT"

e2e_expect_settings 'LastDir1=C:\WORK' 'LastDir2=D:\BAK'
e2e_log "main window shown and closed; settings written"

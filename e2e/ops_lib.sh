# Helpers for e2e/test_ops_*.sh, sourced after lib.sh: the main window's
# client area in pixels, mouse selection in a pane's file list and the centre
# column's buttons at their layout positions (boxes: e2e_answer of lib.sh).
#
#   ops_show_main                 # splash answered; OPS_MAIN, OPS_SCALE, OPS_TOP set
#   ops_take_main "$win"          # the same for a main window the test brought up itself
#   ops_select_all_files 0        # drag over the left file list, top row to bottom
#   ops_press 4140 900            # the button whose top-left corner is at these twips

# The main window's client area is 9570 x 6180 twips, as frmKorvo32 declares
# it, below the menu bar. Its pixel scale comes from the window's width, the
# menu bar's height from what is left of its height.
OPS_CLIENT_W=9570
OPS_CLIENT_H=6180
OPS_MAIN=
OPS_SCALE=1
OPS_TOP=0

ops_show_main() {
  e2e_dismiss_splash 30
  ops_take_main "$E2E_MAIN"
}

ops_take_main() {
  local geo width height
  OPS_MAIN=${1:?ops_take_main WINDOW}
  geo=$(xdotool getwindowgeometry --shell "$OPS_MAIN")
  width=$(sed -n 's/^WIDTH=//p' <<<"$geo")
  height=$(sed -n 's/^HEIGHT=//p' <<<"$geo")
  OPS_SCALE=$(awk -v w="$width" -v c="$OPS_CLIENT_W" 'BEGIN { printf "%.4f", w * 15 / c }')
  OPS_TOP=$(awk -v h="$height" -v c="$OPS_CLIENT_H" -v s="$OPS_SCALE" 'BEGIN { printf "%d", h - int(c * s / 15 + 0.5) }')
  ((OPS_TOP >= 0)) || e2e_fail "the main window is smaller than its client area (${width}x${height})"
  e2e_log "main window ${width}x${height}: scale $OPS_SCALE, client area from y=$OPS_TOP"
}

# Pixels in the window for a point given in twips of the client area.
ops_x() { awk -v t="$1" -v s="$OPS_SCALE" 'BEGIN { printf "%d", t * s / 15 + 0.5 }'; }
ops_y() { awk -v t="$1" -v s="$OPS_SCALE" -v top="$OPS_TOP" 'BEGIN { printf "%d", top + t * s / 15 + 0.5 }'; }

# Clicks a 315 x 315 twips button of the centre column at its centre.
ops_press() {
  local x y
  x=$(ops_x $(($1 + 157)))
  y=$(ops_y $(($2 + 157)))
  e2e_click "$OPS_MAIN" "$x" "$y"
}

# Selects every file of a pane with the mouse: press on the top row of the
# file list, drag below the last row, release (the release rebuilds the
# pane's selection list). Needs no row height: the first row starts at the
# list's top edge, and a drag past the last row takes all of them.
ops_select_all_files() {
  local left top width height x y1 y2 y
  if (($1 == 0)); then left=2100 width=1995; else left=7620 width=1935; fi
  top=420 height=5325
  x=$(ops_x $((left + width / 2)))
  y1=$(( $(ops_y "$top") + 8 ))
  y2=$(( $(ops_y $((top + height))) - 8 ))
  xdotool mousemove --sync --window "$OPS_MAIN" "$x" "$y1" mousedown 1
  # In steps, each one arrived before the next: a single jump is seen as a
  # press and a release at two places, with no drag between them.
  for ((y = y1 + 10; y < y2; y += 10)); do
    xdotool mousemove --sync --window "$OPS_MAIN" "$x" "$y"
  done
  xdotool mousemove --sync --window "$OPS_MAIN" "$x" "$y2" mouseup 1
}

# Ends the program through its Exit button and checks it ended cleanly.
ops_exit() {
  ops_press 4140 5820
  e2e_wait_exit 10 || e2e_fail "Exit did not end the program"
  [[ $E2E_EXIT == 0 ]] || e2e_fail "the program ended with status $E2E_EXIT"
}

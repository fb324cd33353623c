#!/usr/bin/env bash
# Run and the background music hand a file to the program they start as
# exactly one argument, whatever its name holds. The associations file names
# a stub that records its arguments; the left pane's files (quotes in several
# places, an option between quotes, blanks, a line end) are selected with the
# mouse and started with the left Run button. Each file must come back as one
# record holding the stub and that file alone; the music player (a stub found
# first on PATH) must get the music file with its blank as one argument.
set -euo pipefail
source "$(dirname -- "$0")/lib.sh"
source "$(dirname -- "$0")/ops_lib.sh"

e2e_start_x
e2e_make_fixture "${1:?usage: test_ops_run.sh PATH-TO-KORVO32}"
rec=$E2E_DIR/records
mkdir -p "$E2E_C/WORK" "$E2E_C/MUSIC" "$E2E_DIR/bin" "$rec"
names=('q" r.txt' 'x" --opt "y.txt' 'x"y.txt' 'xy.txt' 'a b.txt' $'new\nline.txt')
for n in "${names[@]}"; do printf 'data\n' >"$E2E_C/WORK/$n"; done
printf 'MThd' >"$E2E_C/MUSIC/A SONG.MID"

stub() {
  printf '#!/bin/sh\nfor a in "$0" "$@"; do printf '"'"'%%s\\000'"'"' "$a"; done > "%s/$$"\n' "$rec" >"$1"
  chmod 755 "$1"
}
stub "$E2E_DIR/recorder"
stub "$E2E_DIR/bin/timidity"
# Z: is the program's directory.
printf 'TXT\r\nZ:\\recorder\r\n' >"$E2E_DIR/Korvo32.dat"
# No confirmations; background music on; the left pane opens on C:\WORK.
e2e_write_settings PrefBackgroundMusic=1 'PrefMusicFile=C:\MUSIC\A SONG.MID' 'LastDir1=C:\WORK' 'LastDir2=C:\'
export PATH="$E2E_DIR/bin:$PATH"
cd "$E2E_C"
e2e_launch
ops_show_main

# Every record as one line: its arguments joined by " | ", $0 first.
records() {
  local f args
  for f in "$rec"/*; do
    [[ -f $f ]] || continue
    mapfile -d '' args <"$f"
    local IFS='|'
    printf '%s\n' "${args[*]}"
  done | sort
}
count() { (($(find "$rec" -type f | wc -l) == $1)); }

e2e_poll 20 count 1 || e2e_fail "the music player was not started"
want_music="$E2E_DIR/bin/timidity|$E2E_C/MUSIC/A SONG.MID"
[[ $(records) == "$want_music" ]] || e2e_fail "the music player got: $(records)"
rm -f -- "$rec"/*

ops_select_all_files 0
ops_press 4140 2160
e2e_poll 20 count "${#names[@]}" || e2e_fail "$(find "$rec" -type f | wc -l) of ${#names[@]} files were started"
e2e_screenshot run.png
want=$(for n in "${names[@]}"; do printf '%s\n' "$E2E_DIR/recorder|$E2E_C/WORK/$n"; done | sort)
got=$(records)
[[ $got == "$want" ]] || e2e_fail "the started programs got:"$'\n'"$got"$'\n'"instead of:"$'\n'"$want"
e2e_running || e2e_fail "the program ended during the run"
ops_exit
e2e_log "${#names[@]} files each reached the program as one argument; so did the music file"

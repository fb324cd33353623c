#!/usr/bin/env bash
# Enter typed on the splash while the main window loads behind it. With
# 40,000 files in the start-up directory the load keeps the program busy for
# a while after the splash appears; the one Enter typed as soon as it is up
# must still reach the splash's OK once the load is done, with no other input
# to wake the program. The key is typed exactly once (e2e_dismiss_splash
# would type it again).
set -euo pipefail
source "$(dirname -- "$0")/lib.sh"
source "$(dirname -- "$0")/ops_lib.sh"

e2e_start_x
e2e_make_fixture "${1:?usage: test_startup_enter.sh PATH-TO-KORVO32}"
mkdir -p "$E2E_C/BIG"
(cd "$E2E_C/BIG" && seq -f 'F%05g.TXT' 1 40000 | xargs touch)
e2e_write_settings 'LastDir1=C:\BIG' 'LastDir2=C:\BIG'
cd "$E2E_C"
e2e_launch

about=$(e2e_wait_window "About" 30) || e2e_fail "the splash did not appear"
e2e_key "$about" Return
main=$(e2e_wait_window "Korvo32" 30) || e2e_fail "Enter typed on the splash during the load was lost"
e2e_poll 10 e2e_window_gone "$about" "About" || e2e_fail "the splash stayed up beside the main window"
ops_take_main "$main"
e2e_screenshot main.png
ops_exit
e2e_expect_settings 'LastDir1=C:\BIG' 'LastDir2=C:\BIG'
e2e_log "one Enter during the load of 40,000 files dismissed the splash"

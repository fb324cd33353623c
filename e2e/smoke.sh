#!/usr/bin/env bash
# Start-up check of the real binary: the splash "About" comes up, OK on it
# brings the main window "Korvo32", and the program is still running.
# Not named test_*, so e2e/run.sh leaves it out; run it by hand:
#   bash e2e/smoke.sh build/korvo32
set -euo pipefail
source "$(dirname -- "$0")/lib.sh"

e2e_start_x
e2e_make_fixture "${1:?usage: smoke.sh PATH-TO-KORVO32}"
cd "$E2E_C"
e2e_launch

e2e_wait_window "About" 20 >/dev/null || e2e_fail "the splash did not appear"
e2e_screenshot splash.png
e2e_running || e2e_fail "the program ended during start-up"

e2e_dismiss_splash 20
e2e_screenshot main.png
e2e_running || e2e_fail "the program ended after the splash"
e2e_log "started: splash and main window shown"

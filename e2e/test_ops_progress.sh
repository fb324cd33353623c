#!/usr/bin/env bash
# A long copy shows its progress and can be called off, and the program
# answers all along: 50,000 small files in the left pane, Tag All (F11) and
# the Copy ">" button; the "Copying" window comes up, the main window answers
# a window manager's ping while the walk still runs, Escape presses Cancel.
# Afterwards the target holds fewer files than the source, each one whole,
# and nothing else.
set -euo pipefail
here=$(cd -- "$(dirname -- "$0")" && pwd)
source "$here/lib.sh"
source "$here/ops_lib.sh"

files=50000

e2e_start_x
e2e_make_fixture "${1:?usage: test_ops_progress.sh PATH-TO-KORVO32}"
mkdir -p "$E2E_C/WORK" "$E2E_C/BAK"
# Of different lengths and contents, so that a cut or a mixture shows.
/usr/bin/python3 - "$E2E_C/WORK" "$files" <<'EOF'
import os, sys
work, n = sys.argv[1], int(sys.argv[2])
for i in range(n):
    with open(os.path.join(work, "f%05d.txt" % i), "w") as f:
        f.write(("%05d " % i) * (1 + i % 97) + "\n")
EOF
e2e_write_settings 'LastDir1=C:\WORK' 'LastDir2=C:\BAK'
cd "$E2E_C"
e2e_launch
ops_show_main

e2e_key "$OPS_MAIN" F11  # Left Window, Tag All
ops_press 4140 900       # Copy >
progress=$(e2e_wait_window "Copying" 30) || e2e_fail "no \"Copying\" window came up"
/usr/bin/python3 "$here/wmping.py" "$OPS_MAIN" 5 || e2e_fail "the main window did not answer a ping during the copy"
e2e_find_window "$(e2e_title_re "Copying")" >/dev/null || e2e_fail "the copy ended before the ping was answered: too fast to tell"
e2e_screenshot copying.png
e2e_key "$progress" Escape
e2e_poll 30 e2e_window_gone "$progress" "Copying" || e2e_fail "Escape did not end the copy"

/usr/bin/python3 - "$E2E_C/WORK" "$E2E_C/BAK" "$files" <<'EOF' || e2e_fail "the target does not hold whole copies of fewer files than all"
import os, sys
work, bak, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
copied = os.listdir(bak)
if not 0 < len(copied) < n:
    sys.exit("%d of %d files copied" % (len(copied), n))
for name in copied:
    with open(os.path.join(work, name), "rb") as a, open(os.path.join(bak, name), "rb") as b:
        if a.read() != b.read():
            sys.exit("%s differs from its source" % name)
print("%d of %d files copied, each whole" % (len(copied), n), file=sys.stderr)
EOF
e2e_screenshot cancelled.png
e2e_running || e2e_fail "the program ended during the copy"
ops_exit
e2e_log "Cancel in the \"Copying\" window stopped the copy of $files files; the main window answered throughout"

#!/usr/bin/python3
"""Asks a window to close as a window manager's close button does: a
WM_DELETE_WINDOW client message. xdotool can only destroy windows, which
skips the program's own closing logic.

usage: wmclose.py WINDOW-ID   (DISPLAY from the environment)
"""
import sys

from Xlib import X, display, protocol


def main() -> int:
    d = display.Display()
    win = d.create_resource_object("window", int(sys.argv[1], 0))
    wm_protocols = d.intern_atom("WM_PROTOCOLS")
    wm_delete = d.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(
        window=win, client_type=wm_protocols, data=(32, [wm_delete, X.CurrentTime, 0, 0, 0])
    )
    win.send_event(event, event_mask=X.NoEventMask)
    d.flush()
    d.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())

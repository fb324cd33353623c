#!/usr/bin/python3
"""Pings a window as a window manager does to tell a hung program from a
live one: a _NET_WM_PING client message, which the program's event loop
answers by sending it back to the root window. Exits 0 once the answer came
within TIMEOUT seconds, 1 when it did not.

usage: wmping.py WINDOW-ID TIMEOUT   (DISPLAY from the environment)
"""
import select
import sys
import time

from Xlib import X, display, protocol


def main() -> int:
    d = display.Display()
    win_id = int(sys.argv[1], 0)
    timeout = float(sys.argv[2])
    root = d.screen().root
    win = d.create_resource_object("window", win_id)
    wm_protocols = d.intern_atom("WM_PROTOCOLS")
    ping = d.intern_atom("_NET_WM_PING")
    # The answer is sent to the root window for those listening to its
    # structure (Qt) or substructure (other toolkits).
    root.change_attributes(event_mask=X.StructureNotifyMask | X.SubstructureNotifyMask)
    stamp = int(time.monotonic() * 1000) & 0xFFFFFFFF
    event = protocol.event.ClientMessage(
        window=win, client_type=wm_protocols, data=(32, [ping, stamp, win_id, 0, 0])
    )
    win.send_event(event, event_mask=X.NoEventMask)
    d.flush()
    deadline = time.monotonic() + timeout
    while True:
        while d.pending_events():
            e = d.next_event()
            if (
                e.type == X.ClientMessage
                and e.client_type == wm_protocols
                and e.data[1][0] == ping
                and e.data[1][1] == stamp
                and e.data[1][2] == win_id
            ):
                return 0
        left = deadline - time.monotonic()
        if left <= 0:
            return 1
        select.select([d.fileno()], [], [], left)


if __name__ == "__main__":
    sys.exit(main())

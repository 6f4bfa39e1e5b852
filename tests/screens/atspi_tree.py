#!/usr/bin/python3
"""Prints what a screen reader sees of the running table window: its AT-SPI tree (role, name,
description) and, while a first move is made by keys, the board's announcements.

Run inside the session of tests/screens/atspi_tree.sh, which starts the display, the session bus,
the accessibility bus and the local game."""

import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib


def find_app(name, seconds=30):
    end = time.time() + seconds
    while time.time() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and name in (app.name or ""):
                return app
        time.sleep(0.5)
    return None


def dump(node, depth=0, out=None):
    try:
        role = node.getRoleName()
        name = node.name or ""
        description = node.description or ""
    except Exception:  # a node that went away while being read
        return
    if name or description or depth < 2:
        line = "  " * depth + f"[{role}] {name!r}"
        if description:
            line += f" — {description[:110]!r}"
        out.append(line)
    for child in node:
        if child is not None:
            dump(child, depth + 1, out)


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "60", *names], check=False)


def main():
    app = find_app("tavlero-table")
    if app is None:
        print("no tavlero-table on the accessibility bus")
        return 1
    time.sleep(2)  # the window's first frames and the people list
    lines = []
    dump(app, 0, lines)
    print("\n".join(lines))

    announced = []

    def on_event(event):
        if event.source is not None and event.source.name == "Draughts board":
            # The first sentence of the description is what was announced; the events come in a little
            # late, so the same text may be read for a few of them.
            text = event.source.description.split(". ")[0]
            if not announced or announced[-1] != text:
                announced.append(text)

    pyatspi.Registry.registerEventListener(on_event, "object:property-change:accessible-description")
    # Start by the start button's shortcut, then a first move with the board's cursor: to the bottom
    # row, up to the front row of one's own men, pick, one row up onto a free square, drop.
    loop = GLib.MainLoop()
    steps = [
        lambda: keys("alt+s"),
        lambda: keys(*["Down"] * 9, *["Up"] * 3, "Return", "Up", "Return"),
        lambda: loop.quit(),
    ]

    def next_step():
        steps.pop(0)()
        return bool(steps)

    GLib.timeout_add(1500, next_step)
    GLib.timeout_add(12000, loop.quit)
    loop.run()
    print("\nannounced by the board:")
    for text in announced:
        print("  " + text)
    return 0


if __name__ == "__main__":
    sys.exit(main())

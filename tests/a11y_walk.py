#!/usr/bin/python3
"""One guess played through the accessibility interface (AT-SPI), as a blind player meets the
game: find the boxes, the buttons and the history by their names, type a guess, press Lock On!,
hear the message box, close it, read the new row. Run inside the program's session bus."""

import re
import sys
import time

import pyatspi
from gi.repository import GLib

HIT, GRAZE = "○", "●"


def fail(message):
    print("FAIL:", message, file=sys.stderr)
    sys.exit(1)


def pump(seconds=0.05):
    """Delivers the events that have arrived, for about `seconds`."""
    end = time.time() + seconds
    context = GLib.MainContext.default()
    while True:
        while context.pending():
            context.iteration(False)
        if time.time() >= end:
            return
        time.sleep(0.01)


def wait_for(what, probe, timeout=15):
    end = time.time() + timeout
    while time.time() < end:
        found = probe()
        if found:
            return found
        pump()
    fail(f"timed out waiting for {what}")


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "kuromine":
            return app
    return None


def named(root, role, name):
    found = pyatspi.findDescendant(root, lambda a: a.getRoleName() == role and a.name == name)
    if found is None:
        fail(f"no {role} named {name!r}")
    return found


def alerts(app):
    return [w for w in app if w is not None and w.getRoleName() == "alert"]


def main():
    announced = []

    def on_showing(event):
        try:
            if event.detail1 == 1 and event.source.getRoleName() == "alert":
                announced.append(event.source.name)
        except GLib.Error:
            pass  # an object that has gone again by the time its event is read

    pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
    if len(sys.argv) > 1:  # the game may start now: it asks for the listeners when it starts
        open(sys.argv[1], "w").close()

    app = wait_for("the game on the accessibility bus", application)
    frame = wait_for("the main window", lambda: next(
        (w for w in app if w is not None and w.getRoleName() == "frame" and w.name == "クロミネ"), None))

    boxes = [named(frame, "text", f"{n} つ目の数字") for n in range(1, 5)]
    lock_on = named(frame, "push button", "Lock On!")
    named(frame, "push button", "Restart!")
    grid = named(frame, "table", "これまでの予想")
    print("found the four boxes, Lock On!, Restart! and the history by name")

    for box, digit in zip(boxes, "1234"):
        box.queryEditableText().setTextContents(digit)
    if [b.queryText().getText(0, -1) for b in boxes] != list("1234"):
        fail("the boxes did not take the guess")

    actions = lock_on.queryAction()
    actions.doAction([actions.getName(i) for i in range(actions.nActions)].index("Press"))

    box = wait_for("the message box", lambda: (alerts(app) or [None])[0])
    wait_for("the message box to be announced", lambda: announced)
    texts = [c.name for c in box if c is not None and c.getRoleName() == "label" and c.name]
    message = texts[0] if texts else ""
    counted = re.fullmatch(r"(\d)Hit!(\d)Graze!", message)
    if not counted and message != "Bingo!":
        fail(f"unexpected message {message!r}")
    hits, grazes = (int(counted[1]), int(counted[2])) if counted else (4, 0)
    print(f"the message box was announced and reads {message!r}")

    ok = named(box, "push button", "OK")
    ok.queryAction().doAction(0)
    wait_for("the message box to close", lambda: not alerts(app))

    table = grid.queryTable()
    guess = wait_for("the new row", lambda: table.getAccessibleAt(0, 0).name)
    marks = table.getAccessibleAt(0, 1)
    if guess != "1234":
        fail(f"row 1 holds {guess!r}")
    if marks.name != HIT * hits + GRAZE * grazes:
        fail(f"row 1 shows marks {marks.name!r} after {message!r}")
    if marks.description != f"{hits} ヒット {grazes} グレイズ":
        fail(f"the marks are described as {marks.description!r}")
    print(f"row 1 reads {guess!r}, marks {marks.name!r} described as {marks.description!r}")


if __name__ == "__main__":
    main()

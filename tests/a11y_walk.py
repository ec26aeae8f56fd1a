#!/usr/bin/python3
"""One guess played through the accessibility interface (AT-SPI), as a blind player meets the
game: find the boxes, the buttons and the history by their names, type a guess, press Lock On!,
hear the message box, close it, read the new row. Then the menu opens the other three windows,
and in all four every text on screen must be heard: each caption of the window layouts, the
digits typed, the history's cells and the high score, which must be the one stored.

Usage, inside a session bus: a11y_walk.py <kuromine> <X display> <folder of the .ui layouts>"""

import os
import re
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree

import pyatspi
from gi.repository import GLib

import waiting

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


def wait_for(what, probe):
    return waiting.wait_for(what, probe, timeout=15, pause=pump)


# A window that closes takes its objects with it, and the bus may still list one for a moment
# after: asking a vanished object anything raises GLib.Error ("No such object path"). Such an
# object counts as gone, wherever the walk meets it.

def ask(default, question):
    """question(), or `default` when the object it asks about has gone."""
    try:
        return question()
    except GLib.Error:
        return default


def children(parent):
    """The children of `parent` that are still there."""
    found = []
    for index in range(ask(0, lambda: parent.childCount)):
        child = ask(None, lambda: parent.getChildAtIndex(index))
        if child is not None:
            found.append(child)
    return found


def role(accessible):
    return ask(None, accessible.getRoleName)


def name(accessible):
    return ask(None, lambda: accessible.name)


def find_all(root, predicate):
    """Every descendant of `root` still there for which predicate() holds, depth first."""
    found = []
    for child in children(root):
        if ask(False, lambda: predicate(child)):
            found.append(child)
        found.extend(find_all(child, predicate))
    return found


def find(root, predicate):
    return next(iter(find_all(root, predicate)), None)


def application():
    for app in children(pyatspi.Registry.getDesktop(0)):
        if name(app) == "kuromine":
            return app
    return None


def named(root, role_name, wanted):
    found = find(root, lambda a: a.getRoleName() == role_name and a.name == wanted)
    if found is None:
        fail(f"no {role_name} named {wanted!r}")
    return found


def alerts(app):
    return [w for w in children(app) if role(w) == "alert"]


def on_screen_captions(layout):
    """The window's title and the captions of its labels and buttons, as a layout file gives
    them ("&" marks an access key and is not shown)."""
    root = ElementTree.parse(layout).getroot().find("widget")
    title = root.find("property[@name='windowTitle']/string").text
    captions = []
    for widget in root.iter("widget"):
        if widget.get("class") in ("QLabel", "QPushButton"):
            text = widget.find("property[@name='text']/string")
            if text is not None and text.text:
                captions.append(text.text.replace("&", ""))
    return title, captions


def heard(accessible):
    """All a screen reader can say of an object: its name, its description and its text."""
    said = [name(accessible) or "", ask(None, lambda: accessible.description) or ""]
    try:
        said.append(accessible.queryText().getText(0, -1))
    except (NotImplementedError, GLib.Error):
        pass
    return [s for s in said if s]


def visible_controls(window):
    roles = ("label", "push button", "text", "table cell")
    return find_all(window, lambda a: a.getRoleName() in roles and
                    a.getState().contains(pyatspi.STATE_SHOWING))


def check_heard(window, title, texts):
    """Each text is heard from some control shown in the window, and no control that shows a
    text is silent."""
    controls = visible_controls(window)
    everything = [said for control in controls for said in heard(control)]
    for text in texts:
        if text not in everything:
            fail(f"{title}: {text!r} is on screen but not heard; heard: {everything}")
    for control in controls:
        shows_text = role(control) != "table cell" or name(control)
        if shows_text and not heard(control):
            fail(f"{title}: a {role(control)} says nothing")
    print(f"{title}: all {len(texts)} texts on screen are heard")


def stored_score(settings):
    with open(settings, encoding="ascii", errors="replace") as file:
        found = re.search(r"^Score=(\d+)", file.read(), re.MULTILINE)
    return found[1] if found else "10000"


def main(program, display, layouts):
    announced = []

    def on_showing(event):
        try:
            if event.detail1 == 1 and event.source.getRoleName() == "alert":
                announced.append(event.source.name)
        except GLib.Error:
            pass  # an object that has gone again by the time its event is read

    # Listening before the game starts: it learns at start-up which events anyone wants.
    pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
    game = subprocess.Popen([program], env=dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
                                                QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"),
                            stderr=subprocess.DEVNULL)
    try:
        walk(announced, program, layouts)
    finally:
        game.terminate()
        game.wait()


def walk(announced, program, layouts):
    app = wait_for("the game on the accessibility bus", application)
    frame = wait_for("the main window", lambda: next(
        (w for w in children(app) if role(w) == "frame" and name(w) == "クロミネ"), None))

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
    texts = [name(c) for c in children(box) if role(c) == "label" and name(c)]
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

    # The stored score as the high score window will read it when it opens.
    score = stored_score(os.path.splitext(program)[0] + ".ini")
    for item in ("ハイスコア(H)", "ルール(R)", "バージョン情報(V)"):
        named(frame, "menu item", item).queryAction().doAction(0)
    # Every window of the layouts' folder, with the texts the game puts in it.
    dynamic = {"mainform.ui": ["1", "2", "3", "4", guess, marks.name], "hiscore.ui": [score]}
    for layout in sorted(f for f in os.listdir(layouts) if f.endswith(".ui")):
        texts = dynamic.get(layout, [])
        title, captions = on_screen_captions(os.path.join(layouts, layout))
        window = frame if layout == "mainform.ui" else wait_for(f"the window {title}", lambda: next(
            (w for w in children(app) if name(w) == title and
             ask(False, lambda: w.getState().contains(pyatspi.STATE_SHOWING))), None))
        check_heard(window, title, captions + [t for t in texts if t])

    number = find(app, lambda a: a.description == "ハイスコアの回数")
    if number is None or number.name != score:
        fail(f"the high score is read as {number and number.name!r}; {score} is stored")
    print(f"the high score window reads {score}, the score stored")


if __name__ == "__main__":
    main(*sys.argv[1:4])

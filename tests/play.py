#!/usr/bin/python3
"""Plays the real game to a win as a player at the keyboard would, from outside: types a guess
into the four boxes, presses Lock On!, reads the message box and closes it, and guesses again
from what it was told until Bingo!. Each guess is the first that agrees with every answer so far
(solver.py), so a game takes about six guesses.

A message box is read in one of two ways:
- Windows (the game under Wine): Ctrl+C copies a message box's text, and Wine hands the
  clipboard to X. The game is started by the caller, who passes its main window.
- Linux: Qt copies a box only on Windows, so the box is read through the accessibility
  interface (AT-SPI), which the program must have on from its start: this script starts the
  program itself, inside the caller's session bus, closes it through its menu when the game is
  won (its exit code must be 0), and ends it by its PID if anything fails.

Prints one line per guess ("1234: 0Hit!1Graze!"), then "box: <text>" for any box that follows
Bingo!, then "guesses <n>". Then it closes the game through its menu (メニュー(&M) → 終了(&X)).

Every wait is for something to be seen, within the limits of waiting.py
(KUROMINE_TEST_TIME_SCALE).

Usage, with DISPLAY set:
  play.py <main window id>                           Windows' boxes, read off the clipboard
  play.py --start <program> [<screenshot.png>]       Linux, with a session bus; the screenshot
                                                     is of the main window before the first guess
  play.py --quit <main window id>                    closes the game through its menu
  play.py --screenshot <main window id> <file.png>   the window's picture once it is drawn
"""

import os
import re
import subprocess
import sys
import time

import solver
from waiting import limit, wait_for

TITLE = "クロミネ"


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def top_level_windows():
    """The windows shown that are titled as the game: its main window and its message boxes."""
    return subprocess.run(["xdotool", "search", "--maxdepth", "1", "--onlyvisible", "--name",
                           f"^{TITLE}$"], capture_output=True, text=True).stdout.split()


def boxes(main):
    return [w for w in top_level_windows() if w != main]


def shown_windows():
    """Every top-level window shown, titled or not: a menu's popup among them."""
    return set(subprocess.run(["xdotool", "search", "--maxdepth", "1", "--onlyvisible", "--name",
                               ""], capture_output=True, text=True).stdout.split())


def is_popup(window):
    """Whether the window bypasses the window manager, as a menu's popup does (on X and under
    Wine alike); a message box does not, even before its title is set."""
    info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
    return "Override Redirect State: yes" in info


def open_menu(main):
    """Presses Alt+M in the main window: "menu" once the menu's popup shows, or "box" when a
    message box shows instead. A box on its way when the key is pressed is modal: the key goes
    to it or nowhere, so a menu that opens says no box was coming."""
    before = shown_windows()
    run("xdotool", "windowfocus", "--sync", main, "key", "alt+m")

    def opened():
        if boxes(main):
            return "box"
        return "menu" if any(is_popup(w) for w in shown_windows() - before) else None
    return wait_for("the menu or a message box after Alt+M", opened)


def quit_through_menu(main):
    """メニュー(&M) → 終了(&X); a box in the way is read and closed first."""
    while open_menu(main) == "box":
        print(f"box: {read_box(main, None)}", flush=True)
    run("xdotool", "key", "x")


def pixels(window):
    """The window's picture as (width, height, RGB bytes), from ImageMagick's PPM."""
    ppm = subprocess.run(["import", "-window", window, "-depth", "8", "ppm:-"],
                         capture_output=True, timeout=limit(30)).stdout
    fields = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", ppm)
    if not fields:
        return 0, 0, b""
    return int(fields[1]), int(fields[2]), ppm[fields.end():]


def screenshot(window, path):
    """The window's picture, taken once it is drawn: a window just mapped may still be blank.
    Drawn is the green ground over a third of it and the yellow of the digit boxes."""
    def drawn():
        width, height, rgb = pixels(window)
        colours = list(zip(rgb[0::3], rgb[1::3], rgb[2::3]))
        return (width * height > 0 and colours.count((0, 128, 0)) * 3 > width * height and
                colours.count((255, 255, 0)) > 400)
    wait_for("the window to be drawn", drawn, pause=lambda: time.sleep(0.2))
    run("import", "-window", window, path)


def clipboard():
    """The clipboard's text; None while its owner does not answer (it is changing hands)."""
    try:
        return subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True,
                              text=True, timeout=5).stdout
    except subprocess.TimeoutExpired:
        return None


def copied_text(box):
    """The box's text as Ctrl+C copies it (Windows)."""
    subprocess.run(["xclip", "-i", "-selection", "clipboard"], input="-", text=True, check=True)

    def copy():
        # Pressed again after a second: a key can go astray while the box takes the focus.
        run("xdotool", "windowfocus", "--sync", box, "key", "ctrl+c")
        end = time.monotonic() + limit(1)
        while time.monotonic() < end:
            text = clipboard()
            if text not in (None, "-"):
                return text
            time.sleep(0.1)
        return None

    copied = wait_for("the box's text on the clipboard", copy)
    # Qt copies a box as its title, text and buttons between lines of dashes.
    parts = [p.strip() for p in re.split(r"^-+$", copied, flags=re.MULTILINE) if p.strip()]
    return parts[1] if len(parts) > 1 else copied


class Accessible:
    """The running program as the accessibility interface shows it (Linux)."""

    def __init__(self):
        import pyatspi
        from gi.repository import GLib
        self.pyatspi = pyatspi
        self.gone = GLib.Error  # what asking an object raises once its window has closed
        self.context = GLib.MainContext.default()

    def pump(self):
        while self.context.pending():
            self.context.iteration(False)
        time.sleep(0.05)

    def application(self):
        for app in self.pyatspi.Registry.getDesktop(0):
            try:
                if app is not None and app.name == "kuromine":
                    return app
            except self.gone:
                pass  # another program that has just left the bus
        return None

    def box_text(self):
        """The text of the message box on screen: the first label of its alert."""
        def text():
            try:
                app = self.application()
                for window in app or []:
                    if window is not None and window.getRoleName() == "alert":
                        labels = [c.name for c in window if c is not None and
                                  c.getRoleName() == "label" and c.name]
                        if labels:
                            return labels[0]
            except self.gone:
                pass  # a window that closed while it was read: look again
            return None
        return wait_for("the box's text from the accessibility interface", text, pause=self.pump)


def read_box(main, accessible):
    """The text of the box that opens next, which is then closed with Enter."""
    box = wait_for("a message box", lambda: boxes(main))[0]
    text = accessible.box_text() if accessible else copied_text(box)
    run("xdotool", "windowfocus", "--sync", box, "key", "Return")
    wait_for("the box to close", lambda: box not in boxes(main))
    return text


def play(window, accessible=None):
    def lock_on(guess):
        # A click into the first box, then each digit over the box's text and on to the next;
        # the focus ring ends on Lock On!. The first box is at (20, 48) in the window of either
        # system: below Wine's title and menu bars, or in the lower half of the box below Qt's
        # menu bar.
        run("xdotool", "windowfocus", "--sync", window, "mousemove", "--window", window, "20",
            "48", "click", "1")
        for digit in guess:
            run("xdotool", "key", "ctrl+a", digit, "Right")
        run("xdotool", "key", "Return")
        told = read_box(window, accessible)
        print(f"{guess}: {told}", flush=True)
        return told

    try:
        guesses, _ = solver.play_to_win(lock_on)
    except solver.Unsolved as unsolved:
        sys.exit(f"FAIL: {unsolved}")
    # A refused write of the score follows Bingo! at once, before the menu can open.
    while open_menu(window) == "box":
        print(f"box: {read_box(window, accessible)}", flush=True)
    print(f"guesses {guesses}", flush=True)
    run("xdotool", "key", "x")  # 終了(&X) in the open menu


def start_and_play(program, picture):
    accessible = Accessible()
    game = subprocess.Popen([program], env=dict(os.environ, QT_QPA_PLATFORM="xcb",
                                                QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"),
                            stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        def shown():
            if game.poll() is not None:
                sys.exit(f"FAIL: {program} ended with {game.returncode} before its window showed")
            return next(iter(top_level_windows()), None)

        window = wait_for(f"the window {TITLE} of {program}", shown)
        wait_for("the game on the accessibility bus", accessible.application,
                 pause=accessible.pump)
        if picture:
            screenshot(window, picture)
        play(window, accessible)
        try:
            status = game.wait(timeout=limit(20))
        except subprocess.TimeoutExpired:
            sys.exit("FAIL: the game still runs after 終了")
        if status != 0:
            sys.exit(f"FAIL: the game ended with {status} after 終了")
        print("closed through its menu, exit code 0", flush=True)
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()


if __name__ == "__main__":
    if sys.argv[1] == "--start":
        start_and_play(sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else None)
    elif sys.argv[1] == "--quit":
        quit_through_menu(sys.argv[2])
    elif sys.argv[1] == "--screenshot":
        screenshot(sys.argv[2], sys.argv[3])
    else:
        play(sys.argv[1])

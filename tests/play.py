#!/usr/bin/python3
"""Plays the real game to a win as a player at the keyboard would, from outside: types a guess
into the four boxes, presses Lock On!, reads the message box (Ctrl+C copies a message box's
text; Wine hands the clipboard to X) and closes it, and guesses again from what it was told
until Bingo!. Each guess is the first that agrees with every answer so far, so a game takes
about six guesses.

Prints one line per guess ("1234: 0Hit!1Graze!"), then "box: <text>" for any box that follows
Bingo!, then "guesses <n>".

Usage, with DISPLAY set: play.py <main window id>"""

import itertools
import re
import subprocess
import sys
import time

TITLE = "クロミネ"


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def wait_for(what, probe, timeout=20):
    end = time.time() + timeout
    while time.time() < end:
        found = probe()
        if found:
            return found
        time.sleep(0.05)
    sys.exit(f"FAIL: timed out waiting for {what}")


def boxes(main):
    """The message boxes shown: windows titled as the game, other than its main window."""
    shown = subprocess.run(["xdotool", "search", "--maxdepth", "1", "--onlyvisible", "--name",
                            f"^{TITLE}$"], capture_output=True, text=True).stdout.split()
    return [w for w in shown if w != main]


def clipboard():
    """The clipboard's text; None while its owner does not answer (it is changing hands)."""
    try:
        return subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True,
                              text=True, timeout=5).stdout
    except subprocess.TimeoutExpired:
        return None


def read_box(main):
    """The text of the box that opens next, which is then closed with Enter."""
    box = wait_for("a message box", lambda: boxes(main))[0]
    subprocess.run(["xclip", "-i", "-selection", "clipboard"], input="-", text=True, check=True)

    def copy():
        # Pressed again after a second: a key can go astray while the box takes the focus.
        run("xdotool", "windowfocus", "--sync", box, "key", "ctrl+c")
        for _ in range(10):
            text = clipboard()
            if text not in (None, "-"):
                return text
            time.sleep(0.1)
        return None

    copied = wait_for("the box's text on the clipboard", copy)
    # Qt copies a box as its title, text and buttons between lines of dashes.
    parts = [p.strip() for p in re.split(r"^-+$", copied, flags=re.MULTILINE) if p.strip()]
    run("xdotool", "key", "Return")
    wait_for("the box to close", lambda: box not in boxes(main))
    return parts[1] if len(parts) > 1 else copied


def score(answer, guess):
    hits = sum(a == g for a, g in zip(answer, guess))
    return hits, len(set(answer) & set(guess)) - hits


def main(window):
    candidates = ["".join(p) for p in itertools.permutations("0123456789", 4)]
    guesses = 0
    while True:
        guess = candidates[0]
        # A click into the first box, then each digit over the box's text and on to the next;
        # the focus ring ends on Lock On!.
        run("xdotool", "windowfocus", "--sync", window, "mousemove", "--window", window, "20",
            "48", "click", "1")
        for digit in guess:
            run("xdotool", "key", "ctrl+a", digit, "Right")
        run("xdotool", "key", "Return")
        guesses += 1
        told = read_box(window)
        print(f"{guess}: {told}", flush=True)
        if told == "Bingo!":
            break
        counted = re.fullmatch(r"(\d)Hit!(\d)Graze!", told)
        if not counted:
            sys.exit(f"FAIL: after {guess} the game said {told!r}")
        heard = (int(counted[1]), int(counted[2]))
        candidates = [c for c in candidates if score(c, guess) == heard]
        if not candidates:
            sys.exit("FAIL: no answer agrees with what the game said")
    # A refused write of the score follows Bingo! at once.
    time.sleep(1)
    while boxes(window):
        print(f"box: {read_box(window)}", flush=True)
    print(f"guesses {guesses}", flush=True)


if __name__ == "__main__":
    main(sys.argv[1])

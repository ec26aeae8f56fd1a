#!/usr/bin/python3
"""Plays the browser build in headless Chromium as a person would, from a server on 127.0.0.1.

Usage: web_play.py --site <folder with kuromine.html> [--screens <folder>] [--storage-refused]

Keys and clicks go to the page as a player's would (through ChromeDriver and the DevTools input
events); what the page shows is read from the program's screen report (the page opened as
kuromine.html?report), which tells each window's texts and places on the console. The test works
out the hidden number from the answers alone, as a player does.

With a fresh browser profile it checks the page's title and icon, the focus ring, a guess and its
answer box and history row, a game won, the score shown in the high score window after a reload,
cleared to 10000 and still so after another reload, and the rules and version windows opening
and closing. With --storage-refused the profile blocks the site's storage, and a won game must
report that the score cannot be written, and stay un-won.

The server and the browser are ended by the PIDs the test started them with: ChromeDriver leads a
process group of its own, which holds the browser it starts.
"""

import argparse
import base64
import faulthandler
import itertools
import json
import os
import re
import sys
import tempfile
import threading
import time
from pathlib import Path

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

from browser import Browser, Server

REPORT = re.compile(r'"(kuromine-screen (shown|hidden) .*)"\s*$')
HIT, GRAZE = "○", "●"
# What the test has started, for the watchdog to end: each has kill().
STARTED = []


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Page:
    """The page in a new headless Chromium; the screen report read off its console."""

    def __init__(self, profile, storage_refused):
        self.browser = Browser(profile, "1024,1000", storage_refused=storage_refused,
                               console=True, started=STARTED)
        self.driver = self.browser.driver
        self.windows = {}  # name -> the last report of each window on screen
        self.boxes = []  # message boxes shown, in order
        self.console = []

    def quit(self):
        self.browser.quit()

    def open(self, url):
        self.windows.clear()
        self.driver.get(url)
        self.wait(lambda: "Form1" in self.windows, 180, "the main window did not appear")

    def reload(self):
        self.windows.clear()
        self.driver.refresh()
        self.wait(lambda: "Form1" in self.windows, 180, "the main window did not appear again")

    def read_console(self):
        for entry in self.driver.get_log("browser"):
            message = entry["message"]
            self.console.append(message)
            found = REPORT.search(message)
            if not found:
                continue
            line = json.loads('"' + found.group(1) + '"')
            _, what, body = line.split(" ", 2)
            report = json.loads(body)
            key = report["name"] or report["title"] or report.get("class", "")
            if what == "hidden":
                self.windows.pop(key, None)
            else:
                if report["class"] == "QMessageBox" and key not in self.windows:
                    self.boxes.append(report)
                self.windows[key] = report

    def wait(self, condition, seconds, message):
        end = time.monotonic() + seconds
        while True:
            self.read_console()
            if condition():
                return
            failed = [m for m in self.console if "Uncaught" in m]
            if failed or time.monotonic() > end:
                shown = "; ".join(
                    f"{w['class']} {w['title']!r} active={w['active']} focus="
                    f"{next((c['name'] for c in w['controls'] if c['focus']), None)}"
                    for w in self.windows.values())
                errors = "\n".join(m[:300] for m in failed)
                raise Failure(f"{message}\non screen: {shown}\n{errors}")
            time.sleep(0.1)

    # What the report says.
    def control(self, window, name):
        for control in self.windows[window]["controls"]:
            if control["name"] == name:
                return control
        raise Failure(f"{window} shows no {name}")

    def focus(self):
        for control in self.windows["Form1"]["controls"]:
            if control["focus"]:
                return control["name"]
        return None

    def open_box(self):
        return next((w for w in self.windows.values() if w["class"] == "QMessageBox"), None)

    # A player's hands.
    def click(self, rect):
        x, y = rect[0] + rect[2] // 2, rect[1] + rect[3] // 2
        for kind in ("mousePressed", "mouseReleased"):
            self.driver.execute_cdp_cmd("Input.dispatchMouseEvent", {
                "type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})

    def keys(self, *keys):
        ActionChains(self.driver).send_keys(*keys).perform()

    def select_all(self):
        ActionChains(self.driver).key_down(Keys.CONTROL).send_keys("a").key_up(
            Keys.CONTROL).perform()

    def screen_rect(self, rect):
        """A window's rectangle with a margin, as far as the page reaches."""
        x, y = max(rect[0] - 8, 0), max(rect[1] - 8, 0)
        return [x, y, rect[0] + rect[2] + 8 - x, rect[1] + rect[3] + 8 - y]

    def screenshot(self, rect, path):
        shot = self.driver.execute_cdp_cmd("Page.captureScreenshot", {
            "format": "png", "clip": {"x": rect[0], "y": rect[1], "width": rect[2],
                                      "height": rect[3], "scale": 1}})
        Path(path).write_bytes(base64.b64decode(shot["data"]))

    def menu(self, title, item):
        """Opens the menu bar's `title` and clicks its `item`."""
        bar = next(c for c in self.windows["Form1"]["controls"] if c["class"] == "QMenuBar")
        entry = next(i for i in bar["items"] if i["text"] == title)
        self.click(entry["rect"])
        self.wait(lambda: any(w["class"] == "QMenu" for w in self.windows.values()), 20,
                  f"the menu {title} did not open")
        menu = next(w for w in self.windows.values() if w["class"] == "QMenu")
        self.click(next(i for i in menu["items"] if i["text"] == item)["rect"])


def marks(guess, answer):
    hits = sum(g == a for g, a in zip(guess, answer))
    return hits, sum(g in answer for g in guess) - hits


def play_guess(page, digits, picture=None):
    """Types the four digits, presses Lock On! and reads and closes the answer box (its picture
    taken first, when asked)."""
    shown = len(page.boxes)
    page.wait(lambda: page.windows["Form1"]["active"] and page.focus() is not None, 20,
              "the main window does not have the keys")
    if page.focus() == "Button1":
        page.keys(Keys.ARROW_RIGHT)  # the ring leads on to the first box
        page.wait(lambda: page.focus() == "Edit1", 20, "Right did not lead to the first box")
    for digit in digits:
        page.select_all()
        page.keys(digit, Keys.ARROW_RIGHT)
    page.wait(lambda: page.focus() == "Button1", 20, "Right did not lead to Lock On!")
    page.wait(lambda: [page.control("Form1", f"Edit{i}")["text"] for i in range(1, 5)]
              == list(digits), 20, f"the boxes do not show {digits}")
    history = page.control("Form1", "StringGrid1")["rows"]
    page.keys(Keys.SPACE)
    page.wait(lambda: len(page.boxes) > shown and page.open_box(), 30, "no answer box")
    box = page.open_box()
    check(box["modal"], "the answer box is not modal")
    # Lock On! waits at its box: the guess's row comes only once the box is closed.
    time.sleep(0.3)
    page.read_console()
    check(page.control("Form1", "StringGrid1")["rows"] == history,
          "the history changed while the answer box was open: the box did not wait")
    text = next(c["text"] for c in box["controls"] if c["name"] == "qt_msgbox_label")
    ok = next(c for c in box["controls"] if c["class"] == "QPushButton")
    if picture:
        page.screenshot(page.screen_rect(box["rect"]), picture)
    shown = len(page.boxes)
    page.click(ok["rect"])
    # Closed: no box on screen, or another box since (the error report after Bingo!).
    page.wait(lambda: page.open_box() is None or len(page.boxes) > shown, 20,
              f"the box {text!r} did not close")
    return text


def play_to_win(page, picture=None):
    """Plays as a player who keeps only the numbers that fit every answer so far; the first
    answer box's picture is taken, when asked."""
    candidates = ["".join(p) for p in itertools.permutations("0123456789", 4)]
    for count in range(1, 11):
        guess = candidates[0]
        text = play_guess(page, guess, picture if count == 1 else None)
        if text == "Bingo!":
            return count, guess
        found = re.fullmatch(r"(\d)Hit!(\d)Graze!", text)
        check(found, f"an answer box says {text!r}")
        answer = (int(found.group(1)), int(found.group(2)))
        # The row in the history shows the same answer in marks.
        row = [guess, HIT * answer[0] + GRAZE * answer[1]]
        page.wait(lambda: row in page.control("Form1", "StringGrid1")["rows"], 20,
                  f"the history has no row {row}")
        candidates = [c for c in candidates if marks(guess, c) == answer]
    raise Failure("no win in ten guesses")


def check_title_and_icon(page):
    check(page.driver.title == "クロミネ", f"the page's title is {page.driver.title!r}")
    icon = page.driver.execute_script(
        "const link = document.querySelector('link[rel=icon]');"
        "return link ? fetch(link.href).then(r => r.ok ? r.arrayBuffer() : null)"
        ".then(b => b ? Array.from(new Uint8Array(b).slice(0, 8)) : null) : null;")
    check(icon == [0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A],
          "the page's icon is no PNG it can load")
    check(page.windows["Form1"]["title"] == "クロミネ", "the main window is not クロミネ")


def check_focus_ring(page):
    # Keys and where they lead from the first box, which has the focus at the start.
    steps = [
        ((Keys.ARROW_LEFT,), "Button1"),  # the ring: Left from the first box to Lock On!
        ((Keys.ARROW_RIGHT,), "Edit1"),
        ((Keys.ARROW_RIGHT,), "Edit2"),
        ((Keys.ARROW_LEFT,), "Edit1"),
        ((Keys.TAB,), "Edit2"),
        ((Keys.SHIFT, Keys.TAB), "Edit1"),
    ]
    page.wait(lambda: page.focus() == "Edit1", 20, "the first box has no focus at the start")
    for keys, expected in steps:
        if keys[0] == Keys.SHIFT:
            ActionChains(page.driver).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(
                Keys.SHIFT).perform()
        else:
            page.keys(*keys)
        page.wait(lambda: page.focus() == expected, 20,
                  f"after {keys!r} the focus is on {page.focus()}, not {expected}")


def high_score_shown(page):
    page.menu("メニュー(&M)", "ハイスコア(&H)")
    page.wait(lambda: "Form2" in page.windows, 20, "the high score window did not open")
    return page.control("Form2", "Label2")["text"]


def close_high_score(page):
    page.click(page.control("Form2", "Button2")["rect"])  # 閉じる
    page.wait(lambda: "Form2" not in page.windows, 20, "the high score window did not close")


def play(page, url, screens):
    page.open(url)
    check_title_and_icon(page)
    check_focus_ring(page)
    if screens:
        page.screenshot(page.windows["Form1"]["rect"], screens / "main-start.png")

    count, answer = play_to_win(page, screens / "box.png" if screens else None)
    page.wait(lambda: [answer, HIT * 4] in page.control("Form1", "StringGrid1")["rows"], 20,
              "the winning row is not in the history")
    page.wait(lambda: not page.control("Form1", "Button1")["enabled"] and
              page.control("Form1", "Button2")["enabled"], 20,
              "after the win Lock On! is not off and Restart! on")
    print(f"   won in {count} guesses ({answer})")
    if screens:
        page.screenshot(page.windows["Form1"]["rect"], screens / "main.png")

    page.reload()
    shown = high_score_shown(page)
    check(shown == str(count), f"after a reload the high score window shows {shown}, not {count}")
    if screens:
        page.screenshot(page.windows["Form2"]["rect"], screens / "hiscore.png")
    page.click(page.control("Form2", "Button1")["rect"])  # ハイスコアのクリア
    close_high_score(page)
    shown = high_score_shown(page)
    check(shown == "10000", f"after clearing, the high score window shows {shown}")
    close_high_score(page)
    page.reload()
    shown = high_score_shown(page)
    check(shown == "10000", f"after clearing and a reload, the high score window shows {shown}")
    close_high_score(page)
    print(f"   high score {count} shown after a reload; cleared, 10000 after another")

    for menu, item, name, picture in (("ヘルプ(&H)", "ルール(&R)", "Form3", "rule.png"),
                                      ("ヘルプ(&H)", "バージョン情報(&V)", "AboutBox", "about.png")):
        page.menu(menu, item)
        page.wait(lambda: name in page.windows, 20, f"{item} opened no window")
        window = page.windows[name]
        if screens:
            page.screenshot(window["rect"], screens / picture)
        buttons = [c for c in window["controls"] if c["class"] == "QPushButton"]
        if buttons:
            page.click(buttons[0]["rect"])
        else:
            # The close button at the right of the title bar the page draws.
            x, y, w, _ = window["rect"]
            page.click([x + w - 22, y + 4, 16, 16])
        page.wait(lambda: name not in page.windows, 20, f"the window of {item} did not close")
    print("   the rules and version windows opened and closed")


def play_refused(page, url, screens):
    page.open(url)
    boxes_before = len(page.boxes)
    count, _ = play_to_win(page)
    # play_to_win closed the Bingo! box; the error report follows it.
    page.wait(lambda: page.open_box() is not None, 30, "no error report after the win")
    report = page.open_box()
    text = next(c["text"] for c in report["controls"] if c["name"] == "qt_msgbox_label")
    check(report["icon"] == "critical", f"the error report has the icon {report['icon']}")
    check(any(c["picture"] for c in report["controls"] if c["class"] == "QLabel"),
          "the error report shows no icon")
    check(text.endswith("kuromine.ini に書き込めません."), f"the error report says {text!r}")
    if screens:
        page.screenshot(page.screen_rect(report["rect"]), screens / "error.png")
    texts = [b["controls"] for b in page.boxes[boxes_before:]]
    check(len(texts) == count + 1, "not one box per guess and one error report")
    page.click(next(c for c in report["controls"] if c["class"] == "QPushButton")["rect"])
    page.wait(lambda: page.open_box() is None, 20, "the error report did not close")
    page.wait(lambda: page.control("Form1", "Button1")["enabled"] and
              not page.control("Form1", "Button2")["enabled"], 20,
              "a game whose score was not kept counts as won")
    print(f"   won in {count} guesses; the browser refused storage: {text}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True, type=Path)
    parser.add_argument("--screens", type=Path)
    parser.add_argument("--storage-refused", action="store_true")
    args = parser.parse_args()
    if args.screens:
        args.screens.mkdir(parents=True, exist_ok=True)

    server = Server(args.site, STARTED)
    page = None

    # A browser that stops answering must not hold the test, nor outlive it: where the test
    # stands is printed, the browser and the server are ended by their PIDs, and the test ends.
    def expire():
        print(f"FAIL: no end after {seconds} s; where the test stood:", file=sys.stderr)
        faulthandler.dump_traceback(all_threads=True)
        for process in STARTED:
            process.kill()
        os._exit(1)

    seconds = int(os.environ.get("WEB_PLAY_WATCHDOG", "900"))
    watchdog = threading.Timer(seconds, expire)
    watchdog.daemon = True
    watchdog.start()
    try:
        with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as profile:
            page = Page(profile, args.storage_refused)
            url = server.url + "kuromine.html?report"
            if args.storage_refused:
                play_refused(page, url, args.screens)
            else:
                play(page, url, args.screens)
            page.quit()
            page = None
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    finally:
        if page:
            page.quit()
        server.stop()
        watchdog.cancel()
    print("   passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

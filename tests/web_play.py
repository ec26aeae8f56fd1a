#!/usr/bin/python3
"""Plays the page in headless Chromium as a player would, from a server on 127.0.0.1, and reads
what it shows from the page's own DOM and Chromium's accessibility tree.

Usage: web_play.py --site <built page> --layouts <resources folder> --axe <axe.min.js>
                   [--screens <folder>]

Each phase in a browser with a new profile:
  desktop  the title, icon and manifest; every control of the four windows where its layout puts
           it (scale 1, within 1 px); the keys the page alone has: the menu bar a stop of Tab and
           walked by its keys, a full-width digit typed through an input method; a game won by
           keys, each answer box read and closed with Enter, Space or Escape; the score kept over
           a reload, shown by the high score window, cleared; the rules and version windows;
           axe-core with no violation in each state and the accessibility tree's names; two tabs
           winning at once keep the better score; a new version of the page replaces the old
           one's cache whole; then, with the server stopped, a game played offline; and 終了.
  cases    the table of player-level cases that the desktop runs too (tests/cases/player.json,
           by web_cases.py), with the table's answers in place of the clock's.
  refused  the browser refuses the site's storage: a win reports that kuromine.ini cannot be
           written, and the game stays un-won.
  phone    a 390 x 844 touch screen: nothing wider than the screen, every target at least
           24 x 24 px, the windows on the screen, a game won by taps.
  loading  on a slow network the window shows, then the wait's progress, then the game; the
           rules' module blocked, the page says it could not load.

The page is served from a copy of the site (the version phase changes it; the cases phase adds
the script that fixes the answers). The server and the
browsers are ended by the PIDs the test started them with (tests/browser.py).
"""

import argparse
import faulthandler
import itertools
import json
import os
import re
import shutil
import sys
import tempfile
import threading
import time
import xml.etree.ElementTree as ET
from pathlib import Path

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

import solver
import web_cases
from browser import Browser, Server

HIT, GRAZE = "○", "●"
DUPLICATE = "数字が重複しています\nもう一度数字を書きなおしてください"
STARTED = []  # what the test has started, for the watchdog to end: each has kill()


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Page:
    """One tab of the browser, and what a player does there and sees."""

    def __init__(self, browser, axe):
        self.browser = browser
        self.driver = browser.driver
        self.axe = axe

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def js_async(self, script, *args):
        return self.driver.execute_async_script(script, *args)

    def wait(self, condition, message, seconds=20):
        end = time.monotonic() + seconds
        while not condition():
            if time.monotonic() > end:
                box = self.box()
                raise Failure(f"{message} (the focus is on {self.focus()}"
                              + (f"; a box says {box['text']!r})" if box else ")"))
            time.sleep(0.05)

    def open(self, url=None):
        if url:
            self.driver.get(url)
        else:
            self.driver.refresh()
        self.wait(lambda: self.js("const f = document.getElementById('Form1');"
                                  "return !!f && !f.hasAttribute('aria-busy');"),
                  "the game did not begin", 60)

    # What the page shows.
    def focus(self):
        return self.js("const e = document.activeElement; return e && (e.id || e.tagName);")

    def enabled(self, ident):
        return self.js("return !document.getElementById(arguments[0]).disabled;", ident)

    def shown(self, ident):
        return self.js("const e = document.getElementById(arguments[0]);"
                       "return !!e && (e.open ?? !e.hidden) && e.getClientRects().length > 0;",
                       ident)

    def text(self, ident):
        return self.js("return document.getElementById(arguments[0]).textContent;", ident)

    def values(self):
        return "".join(self.js(
            "return [1, 2, 3, 4].map(i => document.getElementById('Form1-Edit' + i).value);"))

    def selection(self, ident):
        return self.js("const e = document.getElementById(arguments[0]);"
                       "return [e.selectionStart, e.selectionEnd];", ident)

    def rows(self):
        """The history: each row's guess, marks and the marks in words."""
        return self.js("""
            return [...document.querySelectorAll('#Form1-StringGrid1 tbody tr')].map((tr) => {
              const words = document.getElementById(tr.cells[1].getAttribute('aria-describedby'));
              return [tr.cells[0].textContent, tr.cells[1].firstChild?.nodeValue ?? '',
                      words ? words.textContent : ''];
            });""")

    def box(self):
        """The open message box: its text, whether it is the error report, where the focus is."""
        return self.js("""
            const box = document.getElementById('MessageBox');
            return box.open && box.matches(':modal') ? {
              text: document.getElementById('MessageBox-text').textContent,
              error: box.classList.contains('error'),
              icon: getComputedStyle(box.querySelector('.error-icon')).display !== 'none',
              focus: document.activeElement.closest('#MessageBox') !== null &&
                     document.activeElement.textContent} : null;""")

    def settings_file(self):
        """The settings file's text as the page's storage holds it, or None."""
        return self.js_async("""
            const done = arguments[arguments.length - 1];
            const open = indexedDB.open('kuromine', 1);
            open.onupgradeneeded = () => open.result.createObjectStore('files');
            open.onerror = () => done('refused');
            open.onsuccess = () => {
              const read = open.result.transaction('files').objectStore('files').get('kuromine.ini');
              read.onsuccess = () => {
                open.result.close();
                done(read.result ? new TextDecoder().decode(read.result) : null);
              };
            };""")

    # A player's hands.
    def keys(self, *keys):
        ActionChains(self.driver).send_keys(*keys).perform()

    def chord(self, modifier, key):
        ActionChains(self.driver).key_down(modifier).send_keys(key).key_up(modifier).perform()

    def click(self, ident):
        self.driver.find_element(By.ID, ident).click()

    def tap(self, ident):
        x, y = self.js("const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                       "return [r.x + r.width / 2, r.y + r.height / 2];", ident)
        for kind, points in (("touchStart", [{"x": x, "y": y}]), ("touchEnd", [])):
            self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                        {"type": kind, "touchPoints": points})

    def screenshot(self, ident, path):
        """A picture of the element, or of the whole screen when `ident` is None."""
        if path and ident:
            self.driver.find_element(By.ID, ident).screenshot(str(path))
        elif path:
            self.driver.save_screenshot(str(path))

    # The page's checkers.
    def no_axe_violations(self, state):
        if not self.js("return typeof axe !== 'undefined';"):
            self.js(self.axe)
        violations = self.js_async("""
            const done = arguments[arguments.length - 1];
            axe.run(document, { resultTypes: ['violations'] }).then((result) => done(
              result.violations.map((v) => `${v.id} (${v.impact}): ` +
                v.nodes.map((n) => n.target.join(' ')).join(', '))));""")
        check(not violations, f"axe-core, {state}: " + "; ".join(violations))

    def accessibility_tree(self):
        """(role, name, description) of every node Chromium gives assistive technology."""
        nodes = self.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
        return [(n.get("role", {}).get("value"), n.get("name", {}).get("value", ""),
                 n.get("description", {}).get("value", "")) for n in nodes if not n["ignored"]]


def play_to_win(lock_on):
    """Plays as a player who keeps only the numbers that fit every answer so far (solver.py);
    `lock_on` enters a guess and returns what the answer box said. Returns the count and the
    answer."""
    try:
        return solver.play_to_win(lock_on)
    except solver.Unsolved as unsolved:
        raise Failure(f"an answer box: {unsolved}") from None


class KeyPlayer:
    """Enters guesses with keys only, as a player at a keyboard: from Lock On! Right leads to the
    first box, whose digit is selected, a digit replaces it, Right to the next; Space presses
    Lock On!. The answer box is closed in turn with Enter, Space and Escape."""

    def __init__(self, page):
        self.page = page
        self.closing = itertools.cycle([Keys.ENTER, Keys.SPACE, Keys.ESCAPE])

    def __call__(self, guess, before_closing=None):
        page = self.page
        if page.focus() == "Form1-Button1":
            page.keys(Keys.ARROW_RIGHT)
        page.wait(lambda: page.focus() == "Form1-Edit1", "the keys do not lead to the first box")
        for digit in guess:
            page.keys(digit, Keys.ARROW_RIGHT)
        check(page.values() == guess, f"the boxes hold {page.values()}, not {guess}")
        check(page.focus() == "Form1-Button1", "Right from the fourth box is not Lock On!")
        rows = page.rows()
        page.keys(Keys.SPACE)
        page.wait(lambda: page.box(), f"no answer box for {guess}")
        box = page.box()
        check(box["focus"] == "OK", "the answer box's OK button does not have the focus")
        check(page.rows() == rows, "the history changed while the answer box was open")
        if before_closing:
            before_closing(box["text"])
        page.keys(next(self.closing))
        # Closed: the focus back on Lock On! (or on Restart! after a win), or the error report.
        page.wait(lambda: (page.box() or {}).get("error") or (
            page.box() is None and page.focus() in ("Form1-Button1", "Form1-Button2")),
            "the answer box stays open, or the focus did not come back")
        return box["text"]


# The desktop phase.
def check_page(page):
    check(page.driver.title == "クロミネ", f"the page's title is {page.driver.title!r}")
    check(page.js("return document.documentElement.lang;") == "ja", "the page's language is not ja")
    manifest = page.js_async("""
        const done = arguments[arguments.length - 1];
        fetch(document.querySelector('link[rel=manifest]').href).then((r) => r.json())
          .then(done, () => done(null));""")
    check(manifest and manifest["name"] == "クロミネ" and manifest["lang"] == "ja"
          and manifest["theme_color"] == "#008000", f"the manifest is {manifest}")
    sizes = sorted(icon["sizes"] for icon in manifest["icons"])
    check(sizes == ["192x192", "512x512"], f"the manifest's icons are {sizes}")
    for icon in manifest["icons"] + [{"src": "icons/kuromine-16.png", "sizes": "16x16"}]:
        width = page.js_async("""
            const done = arguments[arguments.length - 1];
            const image = new Image();
            image.onload = () => done(image.naturalWidth);
            image.onerror = () => done(0);
            image.src = arguments[0];""", icon["src"])
        check(f"{width}x{width}" == icon["sizes"], f"{icon['src']} is {width} pixels wide")


def designed_boxes(layouts):
    """Every control's box as its window's layout gives it, by element id, with the window's
    client area or panel it is placed in; labels may be wider (sized to their text)."""
    boxes = {}
    for name in ("mainform", "hiscore", "HelpDesk", "rule"):
        top = ET.parse(layouts / f"{name}.ui").getroot().find("widget")

        def walk(widget, parent):
            for child in widget.findall("widget"):
                rect = child.find("property[@name='geometry']/rect")
                kind = child.get("class")
                if kind in ("QMenuBar", "QMenu"):
                    continue
                if kind == "QWidget":  # the main window's central widget
                    walk(child, parent)
                    continue
                box = [int(rect.find(k).text) for k in ("x", "y", "width", "height")]
                ident = f"{top.get('name')}-{child.get('name')}"
                boxes[ident] = (parent, box, kind == "QLabel")
                walk(child, ident)
        walk(top, f"{top.get('name')}-client")
    # As the main window's FormCreate places the boxes.
    for i, left in enumerate([6, 46, 86, 126]):
        boxes[f"Form1-Edit{i + 1}"] = ("Form1-client", [left, 10, 28, 32], False)
    return boxes


def check_layout(page, layouts):
    """At scale 1 every control lies where its layout puts it, within a pixel."""
    boxes = designed_boxes(layouts)
    for window in ("Form2", "AboutBox", "Form3"):
        page.js("document.getElementById(arguments[0]).show();", window)
    page.js("for (const w of document.querySelectorAll('.window')) w.style.setProperty('--u', '1px');")
    try:
        for ident, (parent, (x, y, w, h), label) in boxes.items():
            got = page.js("""
                const [e, p] = [arguments[0], arguments[1]].map((i) => document.getElementById(i)
                  .getBoundingClientRect());
                return [e.x - p.x, e.y - p.y, e.width, e.height];""", ident, parent)
            near = lambda a, b: abs(a - b) <= 1
            check(near(got[0], x) and near(got[1], y) and near(got[3], h)
                  and (got[2] >= w - 1 if label else near(got[2], w)),
                  f"{ident} is at {[round(v, 1) for v in got]}, laid out at {[x, y, w, h]}")
    finally:
        page.js("for (const w of document.querySelectorAll('.window')) w.style.removeProperty('--u');"
                "for (const d of document.querySelectorAll('dialog')) d.close();")
        page.click("Form1-Edit1")
    print(f"   {len(boxes)} controls where their layouts put them, within 1 px")


def check_keys(page):
    """What the keys do in the page alone; the table of cases (web_cases.py) holds the ring, Tab,
    typing over a digit entered each way, Enter and Space to what the desktop does."""
    page.wait(lambda: page.focus() == "Form1-Edit1", "the first box has no focus at the start")
    # The menu bar is a stop of Tab, before the boxes.
    page.chord(Keys.SHIFT, Keys.TAB)
    page.wait(lambda: page.focus() == "Form1-M1", "Shift+Tab from the first box is not the menu bar")
    page.keys(Keys.TAB)
    page.wait(lambda: page.focus() == "Form1-Edit1", "Tab from the menu bar is not the first box")

    # A full-width digit, as a Japanese keyboard's input method gives it, is the digit.
    page.keys(Keys.ARROW_RIGHT)
    page.driver.execute_cdp_cmd("Input.insertText", {"text": "５"})
    value = page.js("return document.getElementById('Form1-Edit2').value;")
    check(value == "5", f"a full-width 5 typed into the second box left {value!r}")
    page.js("document.getElementById('Form1-Edit2').value = '';")
    print("   the menu bar a stop of Tab; a full-width digit typed is the digit")


def check_menu_keys(page):
    """The menu by its keys: Alt+M, the arrows, Escape; an item's access key."""
    page.click("Form1-Edit3")
    page.chord(Keys.ALT, "m")
    page.wait(lambda: page.focus() == "Form1-H1", "Alt+M did not open メニュー at ハイスコア")
    page.keys(Keys.ARROW_DOWN)
    check(page.focus() == "Form1-Exit1", "Down in メニュー did not lead to 終了")
    page.keys(Keys.ARROW_RIGHT)
    check(page.focus() == "Form1-R1", "Right did not open ヘルプ at ルール")
    check(not page.shown("Form1-M1-items"), "メニュー stays open beside ヘルプ")
    page.keys(Keys.ESCAPE)
    check(page.focus() == "Form1-Help1" and not page.shown("Form1-Help1-items"),
          "Escape did not close ヘルプ back to the menu bar")
    page.keys(Keys.ESCAPE)
    page.wait(lambda: page.focus() == "Form1-Edit3", "Escape did not give the focus back")
    page.keys(Keys.F10)
    check(page.focus() == "Form1-M1", "F10 did not go to the menu bar")
    page.keys(Keys.ESCAPE)
    page.wait(lambda: page.focus() == "Form1-Edit3", "Escape did not leave the menu bar")
    print("   the menu bar by its keys")


def high_score(page, keys=True):
    if keys:
        page.chord(Keys.ALT, "m")
        page.wait(lambda: page.focus() == "Form1-H1", "Alt+M did not open メニュー")
        page.keys("h")
    else:
        page.click("Form1-M1")
        page.click("Form1-H1")
    page.wait(lambda: page.shown("Form2") and page.focus() == "Form2-Button1",
              "ハイスコア opened no high score window")
    return page.text("Form2-Label2")


def check_accessibility_tree(page, row):
    nodes = page.accessibility_tree()
    named = {(role, name) for role, name, _ in nodes}
    for expected in [("main", ""), ("heading", "クロミネ"), ("table", "これまでの予想"),
                     ("button", "Lock On!"), ("button", "Restart!"), ("menubar", "メニュー バー"),
                     ("menuitem", "メニュー(M)"), ("menuitem", "ヘルプ(H)")] + [
                        ("textbox", f"{i} つ目の数字") for i in range(1, 5)]:
        check(expected in named, f"the accessibility tree has no {expected}")
    guess, marks_shown, words = row
    check(("cell", marks_shown, words) in nodes,
          f"the accessibility tree has no cell {marks_shown!r} described {words!r}")


def play_desktop(page, url, layouts, screens, server, site):
    page.open(url)
    check_page(page)
    page.no_axe_violations("main window at the start")
    check_layout(page, layouts)
    check_keys(page)
    check_menu_keys(page)

    player = KeyPlayer(page)
    page.click("Form1-Edit4")
    page.keys(Keys.ARROW_RIGHT)  # to Lock On!

    seen = []

    def first_box(text):
        if not seen:
            seen.append(text)
            page.no_axe_violations("an answer box open")
            check(("alertdialog", "クロミネ", text) in page.accessibility_tree(),
                  "the answer box is no alert dialog named クロミネ described by its text")
            page.screenshot("MessageBox", screens and screens / "box.png")

    rows_before = len([r for r in page.rows() if r[0]])
    count, answer = play_to_win(lambda guess: player(guess, first_box))
    count += rows_before  # the guess of the key checks counts too
    page.wait(lambda: page.enabled("Form1-Button2"), "the win did not end")
    rows = page.rows()
    check(rows[-1] == [answer, HIT * 4, "4 ヒット 0 グレイズ"], f"the last row is {rows[-1]}")
    check(all(r[2] == f"{r[1].count(HIT)} ヒット {r[1].count(GRAZE)} グレイズ" for r in rows),
          f"the rows' marks are not told in words: {rows}")
    check(not page.enabled("Form1-Button1") and page.enabled("Form1-Button2"),
          "after the win Lock On! is not off and Restart! on")
    check(page.focus() == "Form1-Button2", "the focus did not pass from Lock On! to Restart!")
    check(page.settings_file() == f"[Best]\r\nScore={count}\r\n",
          f"the storage holds {page.settings_file()!r}")
    check_accessibility_tree(page, rows[0])
    page.no_axe_violations("main window after a win")
    if len(rows) > 4:  # more than the history shows: Tab reaches it, for the keys to scroll it
        page.click("Form1-Edit4")
        page.keys(Keys.TAB)
        check(page.focus() == "Form1-StringGrid1", "Tab does not reach the scrolling history")
    print(f"   won in {count} guesses ({answer}) with keys only")
    page.screenshot("Form1", screens and screens / "main.png")

    # Kept over a reload; cleared to 10000, still so after another.
    page.open()
    shown = high_score(page)
    check(shown == str(count), f"after a reload the high score window shows {shown}")
    check(("status", "", "ハイスコアの回数") in page.accessibility_tree(),
          "the high score is not told as its number")
    page.no_axe_violations("the high score window")
    page.screenshot("Form2", screens and screens / "hiscore.png")
    page.click("Form2-Button1")
    page.wait(lambda: page.settings_file() == "[Best]\r\nScore=10000\r\n", "the clear wrote nothing")
    check(page.text("Form2-Label2") == str(count), "the clear changed the number shown at once")
    page.click("Form2-Button2")
    page.wait(lambda: not page.shown("Form2"), "閉じる did not close the high score window")
    page.open()
    check(high_score(page, keys=False) == "10000", "after clearing and a reload, not 10000")
    page.keys(Keys.ESCAPE)
    page.wait(lambda: not page.shown("Form2"), "Escape did not close the high score window")
    print(f"   high score {count} shown after a reload; cleared, 10000 after another")

    # The rules and version windows, from the menu by mouse; closed by the caption's button.
    for item, window, picture in (("Form1-R1", "Form3", "rule.png"),
                                  ("Form1-About1", "AboutBox", "about.png")):
        page.click("Form1-Help1")
        page.click(item)
        page.wait(lambda: page.shown(window), f"{item} opened no window")
        if window == "AboutBox":
            check(page.text("AboutBox-Version") == "Version1.0.0.0", "the version window's version")
        page.no_axe_violations(f"the window {window}")
        page.screenshot(window, screens and screens / picture)
        page.click(f"{window}-close")
        page.wait(lambda: not page.shown(window), f"the caption's button did not close {window}")
    print("   the rules and version windows opened from the menu and closed")

    check_two_tabs(page, url)
    check_new_version(page, site)
    check_offline(page, server)
    page.click("Form1-M1")
    page.click("Form1-Exit1")
    page.wait(lambda: page.shown("ended") and not page.shown("Form1"), "終了 did not end the game")
    page.no_axe_violations("the game ended")
    print("   終了 ends the game and offers a new one")


def check_two_tabs(page, url):
    """Tab A holds the storage while tab B records a win: B waits, then keeps A's better score."""
    driver = page.driver
    tab_a = driver.current_window_handle
    driver.switch_to.new_window("tab")
    tab_b = driver.current_window_handle
    page.open(url)
    player = KeyPlayer(page)
    page.keys(Keys.ARROW_LEFT)  # to Lock On!

    def hold_in_a(text):
        if text != "Bingo!":
            return
        driver.switch_to.window(tab_a)
        page.js_async("""
            const done = arguments[arguments.length - 1];
            const open = indexedDB.open('kuromine', 1);
            open.onsuccess = () => {
              const files = open.result.transaction('files', 'readwrite').objectStore('files');
              const end = performance.now() + 2000;
              const hold = () => {
                if (performance.now() < end) {
                  files.get('kuromine.ini').onsuccess = hold;
                } else {
                  files.put(new TextEncoder().encode('[Best]\\r\\nScore=1\\r\\n').buffer,
                            'kuromine.ini');
                }
              };
              hold();
              done();
            };""")
        driver.switch_to.window(tab_b)

    count, _ = play_to_win(lambda guess: player(guess, hold_in_a))
    page.wait(lambda: page.enabled("Form1-Button2"), "tab B's win never ended")
    check(page.settings_file() == "[Best]\r\nScore=1\r\n",
          f"tab B's win of {count} overwrote tab A's 1: {page.settings_file()!r}")
    driver.close()
    driver.switch_to.window(tab_a)
    print(f"   two tabs: a win of {count} while another tab wrote 1 keeps 1")


def cache_names(page):
    return page.js_async("""
        const done = arguments[arguments.length - 1];
        navigator.serviceWorker.ready.then(() => caches.keys()).then(done);""")


def check_new_version(page, site):
    """After one visit every file is cached; a changed page replaces that cache whole."""
    files = re.search(r"^const FILES = (\[.*\]);$", (site / "sw.js").read_text(), re.M).group(1)
    page.wait(lambda: len(cache_names(page)) == 1, "no cache after the first visit")
    [old] = cache_names(page)
    kept = page.js_async("""
        const done = arguments[arguments.length - 1];
        caches.open(arguments[0]).then((c) => c.keys())
          .then((r) => done(r.map((q) => new URL(q.url).pathname)));""", old)
    check(sorted(kept) == sorted("/" + f.removeprefix("./") for f in json.loads(files)),
          f"the cache {old} holds {kept}")
    # A new version: one file and the cache's name change.
    (site / "rule.js").write_text((site / "rule.js").read_text() + "\n// the next version\n")
    worker = (site / "sw.js").read_text().replace(old, old + "-next")
    (site / "sw.js").write_text(worker)
    page.open()
    page.wait(lambda: cache_names(page) == [old + "-next"], "the new version's cache did not "
              f"replace the old one: {cache_names(page)}", 30)
    rule = page.js_async("""
        const done = arguments[arguments.length - 1];
        caches.open(arguments[0]).then((c) => c.match('rule.js')).then((r) => r.text()).then(done);
        """, old + "-next")
    check(rule.endswith("// the next version\n"), "the new cache holds the old rule.js")
    print(f"   every file of the page cached ({len(kept)}); a new version replaced the cache")


def check_offline(page, server):
    server.stop()
    page.open()
    high_score(page)
    page.click("Form2-Button1")  # clear the score the tabs left
    page.wait(lambda: page.settings_file() == "[Best]\r\nScore=10000\r\n", "offline, no clear")
    page.click("Form2-Button2")
    player = KeyPlayer(page)
    page.keys(Keys.ARROW_LEFT)
    count, _ = play_to_win(player)
    page.wait(lambda: page.enabled("Form1-Button2"), "the offline win did not end")
    check(page.settings_file() == f"[Best]\r\nScore={count}\r\n",
          f"offline, the storage holds {page.settings_file()!r}")
    print(f"   with the server stopped: the page opened and a game was won in {count}")


def play_refused(page, url, screens):
    page.open(url)
    player = KeyPlayer(page)
    page.keys(Keys.ARROW_LEFT)
    count, _ = play_to_win(player)
    page.wait(lambda: page.box(), "no error report after the win")
    report = page.box()
    check(report["error"] and report["icon"], "the error report has no error icon")
    check(report["text"] == "kuromine.ini に書き込めません.", f"the error report says {report['text']!r}")
    page.screenshot("MessageBox", screens and screens / "error.png")
    page.keys(Keys.ENTER)
    page.wait(lambda: page.box() is None, "the error report did not close")
    check(page.enabled("Form1-Button1") and not page.enabled("Form1-Button2"),
          "a game whose score was not kept counts as won")
    check(len([r for r in page.rows() if r[0]]) == count - 1, "the unkept win added a row")
    print(f"   won in {count}; the storage refused: {report['text']}")


def check_loading(page, url):
    """On a slow network the window shows at once, then the wait's progress until the game
    begins; a module that cannot be fetched ends the wait with what to do."""
    driver = page.driver
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
        "offline": False, "latency": 400, "downloadThroughput": 200_000,
        "uploadThroughput": 100_000})
    driver.get(url)
    page.wait(lambda: page.shown("loading") and page.js(
        "return document.getElementById('Form1').hasAttribute('aria-busy');"),
        "a slow start showed no progress", 30)
    check(page.js("return document.querySelector('#loading progress').getClientRects().length;"),
          "the progress shows no progress bar")
    page.wait(lambda: not page.shown("loading") and not page.js(
        "return document.getElementById('Form1').hasAttribute('aria-busy');"),
        "the game did not begin after a slow start", 60)
    driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
        "offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
    driver.execute_cdp_cmd("Network.setBlockedURLs", {"urls": ["*kuromine-core.wasm"]})
    driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
    driver.get(url)
    page.wait(lambda: page.shown("loading") and "読み込めませんでした" in page.text("loading-text"),
              "a module that failed to load was not reported", 30)
    check(page.js("return document.getElementById('loading').getAttribute('role');") == "alert",
          "the failure to load is not announced")
    print("   a slow start shows its progress; a failed one says so")


def play_phone(page, url, screens):
    page.open(url)
    width = page.js("return [document.documentElement.scrollWidth, innerWidth];")
    check(width[0] <= width[1], f"the page is {width[0]} px wide on a {width[1]} px screen")

    def small_targets():
        return page.js("""
            return [...document.querySelectorAll('button, input, [role=menuitem]')]
              .filter((e) => e.getClientRects().length > 0)
              .map((e) => [e.id || e.className || e.textContent, e.getBoundingClientRect()])
              .filter(([, r]) => r.width < 24 || r.height < 24)
              .map(([name, r]) => `${name} ${r.width.toFixed(1)}x${r.height.toFixed(1)}`);""")

    check(not small_targets(), f"targets under 24 px: {small_targets()}")
    page.tap("Form1-M1")
    page.wait(lambda: page.shown("Form1-M1-items"), "a tap did not open メニュー")
    check(not small_targets(), f"menu targets under 24 px: {small_targets()}")
    page.tap("Form1-M1")
    for opener, item, window in (("Form1-M1", "Form1-H1", "Form2"),
                                 ("Form1-Help1", "Form1-R1", "Form3"),
                                 ("Form1-Help1", "Form1-About1", "AboutBox")):
        page.tap(opener)
        page.tap(item)
        page.wait(lambda: page.shown(window), f"a tap on {item} opened no window")
        box = page.js("const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                      "return [r.left, r.top, r.right, r.bottom, innerWidth, innerHeight];", window)
        check(box[0] >= 0 and box[1] >= 0 and box[2] <= box[4] and box[3] <= box[5],
              f"{window} runs off the screen: {box}")
        check(not small_targets(), f"targets under 24 px in {window}: {small_targets()}")
        if window == "Form3":
            check(page.js("const s = document.querySelector('#Form3 .scroller');"
                          "return s.scrollHeight > s.clientHeight;") or box[3] - box[1] < box[5],
                  "the rules neither fit nor scroll")
            page.screenshot(None, screens and screens / "phone-rule.png")
        page.tap(f"{window}-close")
        page.wait(lambda: not page.shown(window), f"a tap did not close {window}")

    def lock_on_by_taps(guess):
        for i, digit in enumerate(guess):
            page.tap(f"Form1-Edit{i + 1}")
            page.driver.execute_cdp_cmd("Input.insertText", {"text": digit})
        check(page.values() == guess, f"tapped {guess}, the boxes hold {page.values()}")
        page.tap("Form1-Button1")
        page.wait(lambda: page.box(), f"no answer box for {guess}")
        text = page.box()["text"]
        page.tap("MessageBox-OK")
        page.wait(lambda: page.box() is None, "a tap did not close the answer box")
        return text

    count, _ = play_to_win(lock_on_by_taps)
    page.wait(lambda: page.enabled("Form1-Button2"), "the win by taps did not end")
    page.screenshot(None, screens and screens / "phone-main.png")
    print(f"   on a 390 x 844 touch screen: nothing off the screen or under 24 px; won in {count} by taps")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True, type=Path)
    parser.add_argument("--layouts", required=True, type=Path)
    parser.add_argument("--axe", required=True, type=Path)
    parser.add_argument("--screens", type=Path)
    parser.add_argument("--phase", choices=["desktop", "cases", "refused", "phone", "loading"],
                        action="append")
    args = parser.parse_args()
    if args.screens:
        args.screens.mkdir(parents=True, exist_ok=True)
    axe = args.axe.read_text()

    # A browser that stops answering must not hold the test, nor outlive it: where the test
    # stands is printed, the browsers and the server are ended by their PIDs, and the test ends.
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
    work = Path(tempfile.mkdtemp(prefix="kuromine-web-"))
    try:
        for phase in args.phase or ["desktop", "cases", "refused", "phone", "loading"]:
            print(f"   {phase}:")
            site = work / phase / "site"
            shutil.copytree(args.site, site)
            if phase == "cases":
                table = web_cases.read_table()
                web_cases.fix_answers(site, table)
            server = Server(site, STARTED)
            browser = Browser(work / phase / "profile", "1024,768", started=STARTED,
                              storage_refused=phase == "refused",
                              phone=(390, 844) if phase == "phone" else None)
            try:
                page = Page(browser, axe)
                if phase == "desktop":
                    play_desktop(page, server.url, args.layouts, args.screens, server, site)
                elif phase == "cases":
                    failures = web_cases.run(page, server.url, table)
                    check(not failures, f"{len(failures)} of {len(table['cases'])} cases of "
                          f"{web_cases.CASES.name} failed")
                    print(f"   the {len(table['cases'])} cases of {web_cases.CASES.name} held")
                elif phase == "refused":
                    play_refused(page, server.url, args.screens)
                elif phase == "loading":
                    check_loading(page, server.url)
                else:
                    play_phone(page, server.url, args.screens)
            finally:
                browser.quit()
                server.stop()
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    finally:
        watchdog.cancel()
        shutil.rmtree(work, ignore_errors=True)
    print("   passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

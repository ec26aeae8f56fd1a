#!/usr/bin/python3
"""Plays the page as a player would, from a server on 127.0.0.1, in three engines: headless
Chromium, headless Firefox ESR and WebKitGTK's MiniBrowser (on a private Xvfb), each through the
same Selenium calls (tests/browser.py). What it shows is read from the page's own DOM, and what
assistive technology is told from Chromium's accessibility tree, or in the other engines from
WebDriver's computed role and name of each element.

Usage: web_play.py --site <built page> --layouts <resources folder> --axe <axe.min.js>
                   [--screens <folder>] [--engine chromium|firefox|webkit]... [--phase ...]...

Each phase in a browser with a new profile, in the engines named beside it:
  desktop  every engine: the title, icon and manifest; every control of the four windows where
           its layout puts it (scale 1, within 1 px), and each window at the size its layout and
           the viewport give it (within 1 px); the keys the page alone has: the menu bar
           a stop of Tab and walked by its keys, a full-width digit typed through an input
           method; a game won by keys, each answer box read and closed with Enter, Space or
           Escape; the score kept over a reload, shown by the high score window, cleared; the
           rules and version windows; axe-core with no violation in each state and the names
           assistive technology is told; two tabs winning at once keep the better score; a new
           version of the page fills a cache of its own, which replaces the old one whole once no
           page of the old version is left; then, with the server stopped,
           a game played offline by the mouse; and 終了.
  cases    every engine: the table of player-level cases that the desktop runs too
           (tests/cases/player.json, by web_cases.py), with the table's answers in place of the
           clock's.
  reloads  every engine, from a server that answers with Cache-Control: no-store: the page
           reloaded while "Bingo!" shows keeps the win; a new version, its worker installed while
           two pages are open, then another, reloaded while its worker installs: each reload
           finishes within 20 s, the load after an install is the new version, the page and every
           module alike, and the page opened first still plays a game to a win.
  refused  Chromium and Firefox ESR: the browser refuses the site's storage: a win reports that
           kuromine.ini cannot be written after "Bingo!", and the game stays un-won: Lock On!
           again is "Bingo!" again, then the same report. MiniBrowser has no setting that refuses
           it; the test says so.
  forced   Chromium, whose emulation of forced colours (a contrast theme) it needs: every text
           of the four windows and of a message box in another colour than what lies behind it;
           the focus, a digit selected and a disabled button still seen.
  zoom     Chromium, whose emulation of a screen it needs: browser zoom on a 1280 x 1024 screen
           (a viewport of its size divided by the zoom, the zoom as the pixel ratio): every text
           of the four windows grows at least in proportion at 200 %; at 400 % no window is
           wider than the page and no control's text is cut off.
  phone    Chromium, whose mobile emulation it needs: a 390 x 844 touch screen: nothing wider
           than the screen, every target at least 24 x 24 px, the windows on the screen, a game
           won by taps.
  loading  Chromium, whose network emulation it needs: a quick load shows no loading notice
           (none sooner than its delay) and fetches the fonts' first parts alone; on a slow network
           the window shows, then the wait's progress, then the game, still with the first parts
           alone; the rules' module blocked, the page says it could not load.
Where an engine cannot do a step as Chromium does, the output says so and what it checks instead.

The page is served from a copy of the site (the desktop and reloads phases publish new versions
of it; the cases phase adds the script that fixes the answers). Pictures of each window go to
<screens>/<engine>/. The server and the browsers are ended by the PIDs the test started them
with (tests/browser.py).
"""

import argparse
import faulthandler
import io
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

from PIL import Image
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.common.exceptions import WebDriverException

import solver
import web_cases
from browser import ENGINES, Server
from waiting import limit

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
        self.said = set()

    def say_once(self, text):
        """Says, once in the phase, what this engine does another way than Chromium."""
        if text not in self.said:
            self.said.add(text)
            print(f"   ({self.browser.name}: {text})")

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def js_async(self, script, *args):
        return self.driver.execute_async_script(script, *args)

    def wait(self, condition, message, seconds=20):
        end = time.monotonic() + limit(seconds)
        while not condition():
            if time.monotonic() > end:
                box = self.box()
                raise Failure(f"{message} (the focus is on {self.focus()}"
                              + (f"; a box says {box['text']!r})" if box else ")"))
            time.sleep(0.05)

    def open(self, url=None):
        if url:
            self.driver.get(url)
        elif self.browser.forced_refresh:
            self.say_once("WebDriver's Refresh reloads past the caches and the service worker, as "
                          "Ctrl+Shift+R does: a reload is the page's own location.reload()")
            self.js("window.testReloading = true; setTimeout(() => location.reload());")

            def reloaded():
                try:
                    return self.js("return !window.testReloading;")
                except WebDriverException:  # between the two documents
                    return False
            self.wait(reloaded, "the page did not reload", 60)
        else:
            self.driver.refresh()
        self.wait(lambda: self.js("const f = document.getElementById('Form1');"
                                  "return !!f && !f.hasAttribute('aria-busy');"),
                  "the game did not begin", 60)

    def reload_within(self, seconds, reload="setTimeout(() => location.reload());"):
        """A player's reload (the page's own location.reload(), which no engine's driver waits
        on, run by the script `reload`), and the time until the game has begun; past `seconds`
        the test fails."""
        started = time.monotonic()
        self.driver.set_page_load_timeout(limit(seconds))
        self.js("window.testReloading = true;" + reload)

        def begun():
            try:
                return self.js("const f = document.getElementById('Form1');"
                               "return !window.testReloading && document.readyState === 'complete'"
                               " && !!f && !f.hasAttribute('aria-busy');")
            except WebDriverException:  # between the two documents, or a load that waits
                return False
        try:
            end = started + limit(seconds)
            while not begun():
                if time.monotonic() > end:
                    raise Failure(f"a reload did not finish within {seconds} s")
                time.sleep(0.05)
        finally:
            self.driver.set_page_load_timeout(300)
        return time.monotonic() - started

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

    def double_click(self, ident):
        ActionChains(self.driver).double_click(self.driver.find_element(By.ID, ident)).perform()

    def insert_text(self, text):
        """Text as an input method gives it, into the focused box: no key is pressed."""
        if self.browser.cdp:
            self.driver.execute_cdp_cmd("Input.insertText", {"text": text})
        else:
            self.say_once("no input method in automation: the full-width digit is inserted as "
                          "one, by the editing command insertText")
            self.js("document.execCommand('insertText', false, arguments[0]);", text)

    def tap(self, ident):
        x, y = self.js("const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                       "return [r.x + r.width / 2, r.y + r.height / 2];", ident)
        for kind, points in (("touchStart", [{"x": x, "y": y}]), ("touchEnd", [])):
            self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                        {"type": kind, "touchPoints": points})

    def screenshot(self, ident, path):
        """A picture of the element as the screen shows it, cut from the whole screen's, or of
        the whole screen when `ident` is None. Taken once two more frames are drawn: WebKitGTK's
        is of the last frame it drew, which may be older than what the page shows (and its own
        picture of an element in the top layer, a window shown as a dialog, is shifted)."""
        if not path:
            return
        self.js_async("const done = arguments[arguments.length - 1];"
                      "requestAnimationFrame(() => requestAnimationFrame(() => done()));")
        picture = Image.open(io.BytesIO(self.driver.get_screenshot_as_png()))
        if ident:
            picture = picture.crop(self.js("""
                const r = document.getElementById(arguments[0]).getBoundingClientRect();
                const scale = devicePixelRatio;
                return [r.left, r.top, r.right, r.bottom].map((v) => Math.round(v * scale));
                """, ident))
        picture.save(path)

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

    def check_told(self, expected):
        """Assistive technology is told each of `expected`: (CSS selector, role, name,
        description), the description None where it does not matter. In Chromium its
        accessibility tree has such a node; the other engines give automation no tree, so there
        the element's role and name are WebDriver's computed ones and its description the text
        its aria-describedby names."""
        if self.browser.cdp:
            nodes = self.accessibility_tree()
            named = {(role, name) for role, name, _ in nodes}
            for _, role, name, description in expected:
                check((role, name, description) in nodes if description is not None
                      else (role, name) in named,
                      f"the accessibility tree has no {(role, name, description)}")
            return
        self.say_once("no accessibility tree for automation: each element's role and name as "
                      "WebDriver computes them, its description from aria-describedby")
        for selector, role, name, description in expected:
            element = self.driver.find_element(By.CSS_SELECTOR, selector)
            if description is not None and self.browser.unnamed_described and not self.js(
                    "return arguments[0].matches('[aria-label], [aria-labelledby]');", element):
                self.say_once("the label its WebDriver computes for an element with a "
                              "description and no label of its own is not its name (a cell's is "
                              "its description, a status's its text): there the role and the "
                              "description are checked, and the text shown is read from the page")
                name = None

            def told():
                return (element.aria_role, None if name is None else element.accessible_name,
                        None if description is None else self.js(
                            "return arguments[0].getAttribute('aria-describedby').split(' ')"
                            ".map((i) => document.getElementById(i)?.textContent).join(' ');",
                            element))
            try:  # Firefox builds what it tells assistive technology once asked, a moment later
                self.wait(lambda: told() == (role, name, description), "")
            except Failure:
                raise Failure(f"{selector} is told as {told()}, not {(role, name, description)}")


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
        # The keys are sent; on a busy machine the page may show their effect a moment later
        # than a script run right after them reads it.
        page.wait(lambda: page.values() == guess and page.focus() == "Form1-Button1",
                  f"the boxes hold {page.values()}, not {guess}, or Right from the fourth box "
                  "is not Lock On!")
        rows = page.rows()
        page.keys(Keys.SPACE)
        page.wait(lambda: page.box(), f"no answer box for {guess}")
        box = page.box()
        check(box["focus"] == "OK", "the answer box's OK button does not have the focus")
        check(page.rows() == rows, "the history changed while the answer box was open")
        if before_closing and before_closing(box["text"]):
            return box["text"]  # the box dealt with otherwise (the page reloaded under it)
        page.keys(next(self.closing))
        # Closed: the focus back on Lock On! (or on Restart! after a win) and the guess's row
        # drawn, which the handler does once the box's close has reached it; or the error report.
        def closed():
            filled = [row for row in page.rows() if row[0]]
            return page.box() is None and page.focus() in ("Form1-Button1", "Form1-Button2") \
                and (box["text"] == DUPLICATE or filled and filled[-1][0] == guess)
        page.wait(lambda: (page.box() or {}).get("error") or closed(),
                  "the answer box stays open, the focus did not come back or no row was drawn")
        return box["text"]


class PointerPlayer:
    """Enters guesses with the mouse wherever a mouse can: a double click selects a box's digit,
    a key types the new one over it (a mouse types no digits); a click presses Lock On!, another
    the answer box's OK."""

    def __init__(self, page):
        self.page = page

    def __call__(self, guess):
        page = self.page
        for i, digit in enumerate(guess):
            page.double_click(f"Form1-Edit{i + 1}")
            page.keys(digit)
        check(page.values() == guess, f"clicked and typed {guess}, the boxes hold {page.values()}")
        rows = page.rows()
        page.click("Form1-Button1")
        page.wait(lambda: page.box(), f"no answer box for {guess}")
        text = page.box()["text"]
        page.click("MessageBox-OK")
        page.wait(lambda: (page.box() or {}).get("error") or (
            page.box() is None and page.rows() != rows),
            "a click on OK did not close the answer box, or the history was not drawn")
        return text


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
    """Every control's box as its window's layout gives it at the start, by element id, with the
    window's client area or panel it is placed in; labels may be wider (sized to their text)."""
    boxes = {}
    for layout in sorted(layouts.glob("*.ui")):
        top = ET.parse(layout).getroot().find("widget")

        def walk(widget, parent):
            for child in widget.findall("widget"):
                # Where the game starts it (as FormCreate places the digit boxes), else laid out.
                rect = child.find("property[@name='startGeometry']/rect")
                if rect is None:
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


def check_window_sizes(page, layouts):
    """Each window at the size its layout and the viewport give it, to a pixel, so the same in
    every engine: 2 px per design pixel, or on a page under 480 px wide the page's width (8 px
    kept free on each side); a window taller than the page (8 px free above and below) scrolls
    its client area inside."""
    width, height = page.js("return [innerWidth, innerHeight];")
    for window in ("Form2", "AboutBox", "Form3"):
        page.js("document.getElementById(arguments[0]).show();", window)
    try:
        for layout in sorted(layouts.glob("*.ui")):
            top = ET.parse(layout).getroot().find("widget")
            name = top.get("name")
            size = top.find("property[@name='geometry']/rect")
            layout_w, layout_h = (int(size.find(k).text) for k in ("width", "height"))
            client = top.find("property[@name='clientSize']/size")
            client_h = int(client.find("height").text) if client is not None else layout_h
            # The frame: a pixel each side, a 26 px caption; a main window's menu bar as laid out.
            outer_w, outer_h = layout_w + 2, client_h + 26 + (layout_h - client_h)
            scale = min(2, (width - 16) / outer_w) if width < 480 else 2
            expected = [layout_w * scale, client_h * scale, min(outer_h * scale, height - 16)]
            got = page.js("""
                const box = (id) => document.getElementById(id).getBoundingClientRect();
                return [box(arguments[0] + '-client').width, box(arguments[0] + '-client').height,
                        box(arguments[0]).height];""", name)
            check(all(abs(a - b) <= 1 for a, b in zip(got, expected)),
                  f"{name}'s client area is {got[0]:.2f} x {got[1]:.2f} px and the window "
                  f"{got[2]:.2f} px high, where its scale {scale:.4f} makes them "
                  f"{expected[0]:.2f} x {expected[1]:.2f} and {expected[2]:.2f}")
    finally:
        page.js("for (const d of document.querySelectorAll('dialog')) d.close();")
        page.click("Form1-Edit1")
    print(f"   each window at the size its layout and the {width} x {height} viewport give it, "
          "within 1 px")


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
    page.insert_text("５")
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
    guess, marks_shown, words = row
    page.check_told([
        ("main", "main", "", None), ("#Form1-caption", "heading", "クロミネ", None),
        ("#Form1-StringGrid1 table", "table", "これまでの予想", None),
        ("#Form1-Button1", "button", "Lock On!", None),
        ("#Form1-Button2", "button", "Restart!", None),
        ("#Form1-MainMenu1", "menubar", "メニュー バー", None),
        ("#Form1-M1", "menuitem", "メニュー(M)", None),
        ("#Form1-Help1", "menuitem", "ヘルプ(H)", None)] + [
            (f"#Form1-Edit{i}", "textbox", f"{i} つ目の数字", None) for i in range(1, 5)] + [
        ("#Form1-StringGrid1 tbody tr:first-child td:nth-child(2)", "cell", marks_shown, words)])


def play_desktop(page, url, layouts, screens, server, site):
    page.open(url)
    check_page(page)
    page.no_axe_violations("main window at the start")
    check_layout(page, layouts)
    check_window_sizes(page, layouts)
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
            page.check_told([("#MessageBox", "alertdialog", "クロミネ", text)])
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
    page.check_told([("#Form2-Label2", "status", "", "ハイスコアの回数")])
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
    check_wide_view(page, url)
    check_fault_report(page)
    check_box_after_box(page)
    check_new_version(page, url, site)
    check_offline(page, server)
    page.click("Form1-M1")
    page.click("Form1-Exit1")
    page.wait(lambda: page.shown("ended") and not page.shown("Form1"), "終了 did not end the game")
    page.no_axe_violations("the game ended")
    print("   終了 ends the game and offers a new one")


def open_second_page(page, url):
    """Opens the page again beside the first, in a tab where the engine draws one."""
    if page.browser.background_tab_hidden:
        page.say_once("MiniBrowser keeps a new tab hidden behind the first, where the page draws "
                      "no frame: the second page is in a window of its own")
    page.driver.switch_to.new_window("window" if page.browser.background_tab_hidden else "tab")
    page.open(url)


def check_two_tabs(page, url):
    """Tab A holds the storage while tab B records a win: B waits, then keeps A's better score."""
    driver = page.driver
    tab_a = driver.current_window_handle
    open_second_page(page, url)
    tab_b = driver.current_window_handle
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


def check_wide_view(page, url):
    """The settings file stored by another script of the page's origin as a Uint16Array, not as
    the page's own ArrayBuffer: a UTF-16 file, read as its bytes, keeps every byte but the
    score after a win."""
    driver = page.driver
    tab_a = driver.current_window_handle
    open_second_page(page, url)
    text = "\ufeff; クロミネ\r\n[Window]\r\nLeft=3\r\n[Best]\r\nScore={}\r\n; 終わり\r\n"
    store = """
        const [bytes, wide, done] = arguments;
        const open = indexedDB.open('kuromine', 1);
        open.onsuccess = () => {
          const transaction = open.result.transaction('files', 'readwrite');
          const buffer = new Uint8Array(bytes).buffer;
          transaction.objectStore('files').put(wide ? new Uint16Array(buffer) : buffer,
                                               'kuromine.ini');
          transaction.oncomplete = () => { open.result.close(); done(); };
        };"""
    before = page.settings_file()
    page.js_async(store, list(text.format(10000).encode("utf-16-le")), True)
    player = KeyPlayer(page)
    page.keys(Keys.ARROW_LEFT)  # to Lock On!
    count, _ = play_to_win(player)
    page.wait(lambda: page.enabled("Form1-Button2"), "the win never ended")
    stored = page.js_async("""
        const done = arguments[arguments.length - 1];
        const open = indexedDB.open('kuromine', 1);
        open.onsuccess = () => {
          const read = open.result.transaction('files').objectStore('files').get('kuromine.ini');
          read.onsuccess = () => {
            open.result.close();
            const value = read.result;
            done([...new Uint8Array(ArrayBuffer.isView(value) ? value.buffer : value)]);
          };
        };""")
    expected = list(text.format(count).encode("utf-16-le"))
    check(stored == expected, f"a win in {count} over a UTF-16 file stored as a Uint16Array left "
          f"{bytes(stored)!r}")
    if before is not None:  # what the other tabs left, for the phases after
        page.js_async(store, list(before.encode()), False)
    driver.close()
    driver.switch_to.window(tab_a)
    print(f"   a UTF-16 file stored as a Uint16Array: a win of {count} kept every other byte")


def check_fault_report(page):
    """An exception inside the core that is none of the game's failures (a length the settings
    file's calls cannot take: std::length_error) reaches the default error report as an
    unexpected error, and the page goes on."""
    # Firefox runs a test's script apart from the page's, with modules of its own: the report's
    # module there is given a core to word its reports too.
    page.js_async("""
        const done = arguments[arguments.length - 1];
        Promise.all([import('./messagebox.js'), import('./core.js')]).then(
          async ([{ runHandler, wordReportsWith }, { loadCore }]) => {
            const loading = loadCore();
            wordReportsWith(loading);
            const core = await loading;
            runHandler(() => core.readBestScore({ state: 1, bytes: { length: -1 } }));
            done();
          });""")
    page.wait(lambda: page.box(), "a fault inside the core was not reported")
    box = page.box()
    check(box["text"] == "予期しないエラーが発生しました." and box["error"] and box["icon"],
          f"a fault inside the core was reported as {box!r}")
    page.keys(Keys.ENTER)
    page.wait(lambda: page.box() is None, "the error report stays open")
    print("   a fault inside the core: the default error report, as an unexpected error")


def check_box_after_box(page):
    """A box shown as soon as the one before it has closed (the error report right after
    "Bingo!") stays open: the first box's close event, which the browser sends a task later,
    does not close it."""
    page.js_async("""
        const done = arguments[arguments.length - 1];
        import('./messagebox.js').then(async ({ ShowMessage }) => {
          const first = ShowMessage('一つ目');
          document.getElementById('MessageBox-OK').click();
          await first;
          ShowMessage('二つ目');
          setTimeout(() => setTimeout(done));
        });""")
    check((page.box() or {}).get("text") == "二つ目",
          f"the second box did not stay open: {page.box()!r}")
    page.keys(Keys.ENTER)
    page.wait(lambda: page.box() is None, "the second box did not close")
    print("   a box shown as the one before it closes stays open")


def cache_names(page):
    return page.js_async("""
        const done = arguments[arguments.length - 1];
        navigator.serviceWorker.ready.then(() => caches.keys()).then(done);""")


def check_new_version(page, url, site):
    """After one visit every file is cached; a changed page fills a cache of its own, and once no
    page of the old version is left, replaces the old cache whole."""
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
    page.open()  # the worker looks for a new version: it installs, and waits while this page is open
    page.wait(lambda: cache_names(page) == [old, old + "-next"] and installed(page, old + "-next"),
              f"the new version did not fill a cache of its own: {cache_names(page)}", 30)
    # No page of the old version left: its tab closed (a tab that went on to another address
    # would keep it in the back-forward cache), the page opened again in an empty one. The
    # browser lets go of a closed page a moment later; a page opened before that is still the
    # old worker's, and the new one waits on: then that one is closed in turn.
    driver = page.driver

    def replaced():
        old_tab = driver.current_window_handle
        driver.switch_to.new_window("window" if page.browser.background_tab_hidden else "tab")
        new_tab = driver.current_window_handle
        driver.switch_to.window(old_tab)
        driver.close()
        driver.switch_to.window(new_tab)
        page.open(url)
        return cache_names(page) == [old + "-next"]
    page.wait(replaced, "the new version's cache did not replace the old one once no page of it "
              f"was left: {cache_names(page)}", 30)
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
    count, _ = play_to_win(PointerPlayer(page))
    page.wait(lambda: page.enabled("Form1-Button2"), "the offline win did not end")
    check(page.settings_file() == f"[Best]\r\nScore={count}\r\n",
          f"offline, the storage holds {page.settings_file()!r}")
    print(f"   with the server stopped: the page opened and a game was won in {count} by the mouse")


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
    # Lock On! again: the same boxes win again, "Bingo!" first, then the same report.
    page.wait(lambda: page.focus() == "Form1-Button1", "the focus did not come back to Lock On!")
    page.keys(Keys.SPACE)
    page.wait(lambda: page.box(), "Lock On! again showed nothing")
    check(page.box()["text"] == "Bingo!", f"Lock On! again says {page.box()['text']!r}")
    page.keys(Keys.ENTER)
    page.wait(lambda: (page.box() or {}).get("error"), "no error report after the second Bingo!")
    check(page.box()["text"] == report["text"], f"the second report says {page.box()['text']!r}")
    page.keys(Keys.ENTER)
    page.wait(lambda: page.box() is None, "the second error report did not close")
    print(f"   won in {count}; the storage refused: {report['text']}; Lock On! again: the same")


# The reloads phase.
def check_reload_at_bingo(page, url):
    """The page reloaded while "Bingo!" still shows, as a player who closes the tab once they
    have won: the win is kept."""
    page.open(url)
    player = KeyPlayer(page)
    page.keys(Keys.ARROW_LEFT)  # to Lock On!

    def reload_at_bingo(text):
        if text == "Bingo!":
            page.open()
            return True
        return False

    count, _ = play_to_win(lambda guess: player(guess, reload_at_bingo))
    check(page.box() is None and page.enabled("Form1-Button1"), "after the reload the page is not a new game")
    check(page.settings_file() == f"[Best]\r\nScore={count}\r\n",
          f"reloaded while Bingo! showed, the storage holds {page.settings_file()!r}")
    shown = high_score(page)
    check(shown == str(count), f"the high score window shows {shown}, not {count}")
    page.keys(Keys.ESCAPE)
    page.wait(lambda: not page.shown("Form2"), "Escape did not close the high score window")
    print(f"   reloaded while Bingo! showed: the win in {count} kept")


# What a test's version of the page adds to each of its modules, after the mark.
VERSION_MARK = "\n// the test's version\n"


def publish(site, name):
    """A new version of the page on the server: the page and each of its modules say which
    version they are (each module, as it runs, in an attribute of the document), and the worker's
    cache is named after it. Returns the cache's name."""
    page = site / "index.html"
    page.write_text(re.sub(r'<html lang="ja"[^>]*>', f'<html lang="ja" data-version="{name}">',
                           page.read_text(), count=1))
    for module in site.glob("*.js"):
        if module.name in ("sw.js", "kuromine-core.js"):  # not the page's own modules
            continue
        text = module.read_text().split(VERSION_MARK)[0]
        module.write_text(text + VERSION_MARK + "document.documentElement.dataset.loaded = "
                          f"`${{document.documentElement.dataset.loaded ?? ''}} {module.name}:{name}`;\n")
    worker = (site / "sw.js").read_text()
    cache = re.search(r"^const CACHE = '(.*?)(-v\d+)?';$", worker, re.M)
    (site / "sw.js").write_text(worker.replace(cache.group(0),
                                               f"const CACHE = '{cache.group(1)}-v{name}';"))
    return f"{cache.group(1)}-v{name}"


def check_version(page, site, *names):
    """The page is one of the versions `names`, and every one of its modules is that version."""
    modules = [m.name for m in site.glob("*.js") if m.name not in ("sw.js", "kuromine-core.js")]
    page.wait(lambda: page.js("return document.documentElement.dataset.loaded?.split(' ')"
                              ".filter(Boolean).length;") == len(modules), "the modules did not run")
    version, loaded = page.js("const e = document.documentElement;"
                              "return [e.dataset.version, e.dataset.loaded.trim().split(' ')];")
    check(version in names and sorted(loaded) == sorted(f"{m}:{version}" for m in modules),
          f"a load that should be version {' or '.join(names)}: the page is version {version}, "
          f"its modules {sorted(loaded)}")
    return version


def installed(page, cache):
    """Whether a worker has put the whole version into `cache`."""
    return page.js_async("""
        const [cache, done] = arguments;
        caches.match('./', { cacheName: cache }).then((file) => done(!!file), () => done(false));
        """, cache)


def check_waiting_version(page, url, site):
    """From a server that says Cache-Control: no-store: a reload while a new version's worker has
    installed, or while it installs, finishes at once; the load after the install is the new
    version, page and modules alike; a page opened before plays on."""
    page.js_async("const done = arguments[arguments.length - 1];"
                  "navigator.serviceWorker.ready.then(() => done());")
    page.reload_within(20)
    check(page.js("return !!navigator.serviceWorker.controller;"),
          "after a reload the page is not the service worker's")
    check_version(page, site, "1")
    driver = page.driver
    tab_a = driver.current_window_handle
    open_second_page(page, url)
    timings = []

    # A new version, its worker installed while both pages are open; then two reloads.
    cache = publish(site, "2")
    page.js_async("const done = arguments[arguments.length - 1];"
                  "navigator.serviceWorker.getRegistration().then((r) => r.update())"
                  ".then(() => done(), () => done());")
    page.wait(lambda: installed(page, cache), "the second version's worker did not install", 30)
    for _ in range(2):
        timings.append(page.reload_within(20))
        check_version(page, site, "2")

    # Another, and a reload as its worker begins to install; then one after it has. The reload
    # waits for the new worker: one that cuts short the update's fetch of the worker's script
    # leaves WebKit's update job waiting for good on the page gone, and every later update of
    # the registration queued behind it.
    cache = publish(site, "3")
    timings.append(page.reload_within(20, "navigator.serviceWorker.getRegistration().then((r) => {"
                                          " r.addEventListener('updatefound', () => location.reload(),"
                                          " { once: true }); return r.update(); });"))
    check_version(page, site, "2", "3")
    page.wait(lambda: installed(page, cache), "the third version's worker did not install", 30)
    timings.append(page.reload_within(20))
    check_version(page, site, "3")

    # The page opened first plays on: a game won.
    driver.switch_to.window(tab_a)
    player = KeyPlayer(page)
    page.keys(Keys.ARROW_LEFT)
    count, _ = play_to_win(player)
    page.wait(lambda: page.enabled("Form1-Button2"), "the first page's win did not end")
    print(f"   served with no-store: reloads while a new version's worker had installed or "
          f"installed finished in {', '.join(f'{t:.1f}' for t in timings)} s; each load after "
          f"an install is that version, page and modules; the page opened first won in {count}")


# The zoom phase.
# Each window's largest text and its texts' sizes in device pixels, and whether a text of its
# controls is cut off (wider than its box) or the window wider than the page.
ZOOMED = """
const window_ = document.getElementById(arguments[0]);
const controls = [...window_.querySelectorAll('.client > *, .panel > *, .caption h1, .caption h2')]
  .filter((e) => e.getClientRects().length > 0);
const sizes = controls.map((e) => parseFloat(getComputedStyle(e).fontSize) * devicePixelRatio);
const cut = controls.filter((e) => e.scrollWidth > e.clientWidth + 1 && !e.matches('.grid'))
  .map((e) => e.id || e.tagName);
const box = window_.getBoundingClientRect();
return {sizes, cut, outside: box.left < 0 || box.right > innerWidth + 0.5,
        wide: document.documentElement.scrollWidth > innerWidth};"""


def check_zoom(page, url):
    """Browser zoom on a 1280 x 1024 screen, emulated as a viewport of 1280 x 1024 divided by the
    zoom with the zoom as the device's pixel ratio (what zooming does to a page): every text
    grows at least in proportion up to 200 %; at 400 % (320 px wide) no window is wider than the
    page, and no control's text is cut off."""
    driver = page.driver
    found = {}
    for zoom in (1, 2, 4):
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": 1280 // zoom, "height": 1024 // zoom, "deviceScaleFactor": zoom,
            "mobile": False})
        page.open(url)
        for window in ("Form1", "Form2", "AboutBox", "Form3"):
            if window != "Form1":
                page.js("document.getElementById(arguments[0]).show();", window)
            found[zoom, window] = page.js(ZOOMED, window)
            if window != "Form1":
                page.js("document.getElementById(arguments[0]).close();", window)
    driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
    growth = {}
    for window in ("Form1", "Form2", "AboutBox", "Form3"):
        base = found[1, window]["sizes"]
        for zoom in (2, 4):
            ratios = [z / b for z, b in zip(found[zoom, window]["sizes"], base)]
            growth[zoom, window] = min(ratios)
        check(growth[2, window] >= 2 - 0.01, f"at 200 % the texts of {window} grow only "
              f"{growth[2, window]:.2f} times")
        at_400 = found[4, window]
        check(not at_400["cut"] and not at_400["outside"] and not at_400["wide"],
              f"at 400 % {window}: texts cut off {at_400['cut']}, outside the page "
              f"{at_400['outside']}, the page wider than the screen {at_400['wide']}")
    print("   zoom (emulated): the texts grow at 200 % by "
          + ", ".join(f"{w} {growth[2, w]:.2f}" for w in ("Form1", "Form2", "AboutBox", "Form3"))
          + "; at 400 % by "
          + ", ".join(f"{w} {growth[4, w]:.2f}" for w in ("Form1", "Form2", "AboutBox", "Form3"))
          + ", nothing cut off or wider than the page")


# The forced-colours phase.
# Each text shown inside an element: where it is, its colour and the colour behind it (the first
# ground that is not transparent, from the element outwards). Texts kept for screen readers alone
# (clipped to nothing) are not drawn.
TEXTS = """
const ground = (element) => {
  for (let e = element; e; e = e.parentElement) {
    const colour = getComputedStyle(e).backgroundColor;
    if (colour !== 'transparent' && !/, 0\\)$/.test(colour)) {
      return colour;
    }
  }
  return 'none';
};
const texts = [];
const walker = document.createTreeWalker(arguments[0], NodeFilter.SHOW_TEXT);
while (walker.nextNode()) {
  const text = walker.currentNode.nodeValue.trim();
  const element = walker.currentNode.parentElement;
  if (text && element.getClientRects().length > 0 && !element.closest('.hidden-text')
      && getComputedStyle(element).visibility === 'visible') {
    texts.push([element.id || element.tagName, text, getComputedStyle(element).color,
                ground(element)]);
  }
}
return texts;"""


def check_forced_colours(page, url, screens):
    """In forced colours (a contrast theme, emulated by Chromium): every text of every window in
    another colour than what lies behind it; the focus, the selected digit and a disabled button
    still seen."""
    page.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
        "features": [{"name": "forced-colors", "value": "active"}]})
    page.open(url)
    check(page.js("return matchMedia('(forced-colors: active)').matches;"),
          "the page is not in forced colours")

    def readable(window, expected):
        texts = page.js(TEXTS, page.driver.find_element(By.ID, window))
        hidden = [t[:2] for t in texts if t[2] == t[3]]
        check(not hidden, f"in forced colours these texts of {window} are in the colour behind "
              f"them: {hidden}")
        shown = {t[1] for t in texts}
        check(expected <= shown, f"{window}'s texts read: {sorted(expected - shown)} not among "
              f"them")
        page.screenshot(window, screens and screens / f"forced-{window}.png")
        return len(texts)

    counts = [readable("Form1", {"くろみにぇ", "○…場所合致", "同じ数字は", "Lock On!"})]
    for opener, item, window, expected in (
            ("Form1-M1", "Form1-H1", "Form2", {"現在のハイスコア", "10000"}),
            ("Form1-Help1", "Form1-R1", "Form3", {"やり方"}),
            ("Form1-Help1", "Form1-About1", "AboutBox", {"クロミネ", "Version1.0.0.0"})):
        page.click(opener)
        page.click(item)
        page.wait(lambda: page.shown(window) and (window != "Form2" or page.text("Form2-Label2")),
                  f"{item} opened no window")
        counts.append(readable(window, expected))
        page.keys(Keys.ESCAPE)
        page.wait(lambda: not page.shown(window), f"Escape did not close {window}")

    # The focus ring, a digit selected from the keyboard, and Restart! disabled.
    page.click("Form1-Edit1")
    page.keys("5", Keys.ARROW_RIGHT, Keys.ARROW_LEFT)
    page.wait(lambda: page.focus() == "Form1-Edit1" and page.selection("Form1-Edit1") == [0, 1],
              "Left did not come back to the first box with its digit selected")
    seen = page.js("""
        const edit = document.getElementById('Form1-Edit1');
        const box = getComputedStyle(edit);
        const selected = getComputedStyle(edit, '::selection');
        const restart = getComputedStyle(document.getElementById('Form1-Button2'));
        const lockOn = getComputedStyle(document.getElementById('Form1-Button1'));
        return {
          focus: box.outlineStyle !== 'none' && box.outlineColor !== box.backgroundColor &&
                 parseFloat(box.outlineWidth) >= 2,
          selected: selected.color !== selected.backgroundColor &&
                    selected.backgroundColor !== box.backgroundColor,
          disabled: restart.color !== restart.backgroundColor && restart.color !== lockOn.color};
        """)
    check(all(seen.values()), f"in forced colours, seen or not: {seen}")
    page.screenshot("Form1", screens and screens / "forced-selected.png")
    # A message box: three boxes empty, the error report.
    page.click("Form1-Button1")
    page.wait(lambda: page.box(), "Lock On! with empty boxes showed no box")
    counts.append(readable("MessageBox", {page.box()["text"], "OK"}))
    page.keys(Keys.ENTER)
    page.wait(lambda: page.box() is None, "the box did not close")
    print(f"   in forced colours: the texts of the four windows and a message box "
          f"({', '.join(map(str, counts))}) "
          "each in another colour than their ground; the focus, a selected digit and a disabled "
          "button seen")


# Set in each document before its own scripts run: when (performance.now(), ms) the loading
# notice first showed and the game began.
WATCH_LOADING = """
new MutationObserver(() => {
  const loading = document.getElementById('loading');
  const form = document.getElementById('Form1');
  if (loading && !loading.hidden && !window.testNoticeShown) {
    window.testNoticeShown = performance.now();
  }
  if (form && !form.hasAttribute('aria-busy') && !window.testBegun) {
    window.testBegun = performance.now();
  }
}).observe(document, { subtree: true, childList: true, attributes: true });"""

# The font parts the page has fetched, by file name.
FONT_PARTS = """
return performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname)
  .filter((path) => path.startsWith('/fonts/')).map((path) => path.slice(7)).sort();"""

# The notice waits this long after boot.js has begun before it shows.
NOTICE_DELAY_MS = 1000


def check_loading(page, url):
    """A quick load shows no loading notice and fetches the fonts' first parts alone. On a slow
    network the window shows at once, then the wait's progress until the game begins, with no
    font part fetched for it; a module that cannot be fetched ends the wait with what to do."""
    driver = page.driver
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": WATCH_LOADING})
    driver.get(url)
    page.wait(lambda: page.js("return !!window.testBegun && document.fonts.status === 'loaded';"),
              "the game did not begin")
    # From when boot.js had arrived, before which its wait cannot have begun.
    shown, begun = page.js("""
        const boot = performance.getEntriesByName(new URL('boot.js', location).href)[0].responseEnd;
        return [window.testNoticeShown ? window.testNoticeShown - boot : null,
                window.testBegun - boot];""")
    # A load slower than the notice's delay (a busy machine) shows it, but never sooner.
    check(shown is None if begun < NOTICE_DELAY_MS else shown is None or shown >= NOTICE_DELAY_MS,
          f"the game began {begun:.0f} ms after boot.js and the loading notice showed at "
          f"{shown} ms")
    parts = page.js(FONT_PARTS)
    check(parts and all(part.endswith("-1.woff2") for part in parts),
          f"the first frame fetched the font parts {parts}")
    print(f"   a quick load: the game {begun:.0f} ms after boot.js, "
          f"{'no notice' if shown is None else f'the notice at {shown:.0f} ms'}, "
          f"the fonts' first parts alone ({', '.join(parts)})")

    # The next load as a first visit again: no worker, nothing cached.
    page.js_async("""
        const done = arguments[arguments.length - 1];
        navigator.serviceWorker.getRegistrations()
          .then((all) => Promise.all(all.map((r) => r.unregister())))
          .then(() => caches.keys()).then((names) => Promise.all(names.map((n) => caches.delete(n))))
          .then(() => done());""")
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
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
    parts = page.js(FONT_PARTS)
    check(all(part.endswith("-1.woff2") for part in parts),
          f"the loading notice, then the game, fetched the font parts {parts}")
    driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
        "offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
    driver.execute_cdp_cmd("Network.setBlockedURLs", {"urls": ["*kuromine-core.wasm"]})
    driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
    driver.get(url)
    page.wait(lambda: page.shown("loading") and "読み込めませんでした" in page.text("loading-text"),
              "a module that failed to load was not reported", 30)
    check(page.js("return document.getElementById('loading').getAttribute('role');") == "alert",
          "the failure to load is not announced")
    # Without the rules there is nothing to word an error report with, nor a game to report on:
    # the high score, which needs them, opens no box over the page's own word. The version
    # window, chosen after it, opens once its handler has run (the handlers run in turn).
    page.click("Form1-M1")
    page.click("Form1-H1")
    page.click("Form1-Help1")
    page.click("Form1-About1")
    page.wait(lambda: page.shown("AboutBox"), "the version window did not open without the rules")
    check(page.box() is None and not page.shown("Form2")
          and "読み込めませんでした" in page.text("loading-text"),
          "a menu item without the rules opened a box over the failure to load")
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
        rows = page.rows()
        page.tap("Form1-Button1")
        page.wait(lambda: page.box(), f"no answer box for {guess}")
        text = page.box()["text"]
        page.tap("MessageBox-OK")
        page.wait(lambda: page.box() is None and page.rows() != rows,
                  "a tap did not close the answer box, or the history was not drawn")
        return text

    count, _ = play_to_win(lock_on_by_taps)
    page.wait(lambda: page.enabled("Form1-Button2"), "the win by taps did not end")
    page.screenshot(None, screens and screens / "phone-main.png")
    print(f"   on a 390 x 844 touch screen: nothing off the screen or under 24 px; won in {count} by taps")


# The engines each phase runs in; where one does not, why, said in the output.
PHASES = {"desktop": ("chromium", "firefox", "webkit"), "cases": ("chromium", "firefox", "webkit"),
          "reloads": ("chromium", "firefox", "webkit"), "forced": ("chromium",), "zoom": ("chromium",),
          "refused": ("chromium", "firefox"), "phone": ("chromium",), "loading": ("chromium",)}
NOT_RUN = {
    "zoom": "it needs Chromium's emulation of a screen's size and pixel ratio (CDP); the other "
            "engines lay out the same style sheet, their window sizes checked in the desktop phase",
    "forced": "it needs Chromium's emulation of forced colours (CDP); the other engines draw the "
              "same style sheet",
    "refused": "MiniBrowser has no setting that refuses a site's storage (IndexedDB opens in its "
               "private mode and with cookies refused); the page's answer to a refusal is "
               "checked in Chromium and Firefox ESR",
    "phone": "it needs Chromium's mobile emulation with touch (CDP); this engine's layout, keys "
             "and mouse are checked at 1024 x 768 above",
    "loading": "it needs Chromium's network emulation, a slow network and a blocked file (CDP)",
}


def run_phase(engine, phase, args, axe, work):
    site = work / engine / phase / "site"
    shutil.copytree(args.site, site)
    if phase == "cases":
        table = web_cases.read_table()
        web_cases.fix_answers(site, table)
    if phase == "reloads":
        publish(site, "1")
    screens = args.screens and args.screens / engine
    if screens:
        screens.mkdir(parents=True, exist_ok=True)
    server = Server(site, STARTED, no_store=phase == "reloads")
    try:
        options = {}
        if phase == "refused":
            options["storage_refused"] = True
        if phase == "phone":
            options["phone"] = (390, 844)
        browser = ENGINES[engine](work / engine / phase / "profile", (1024, 768),
                                  started=STARTED, **options)
        try:
            page = Page(browser, axe)
            if phase == "desktop":
                play_desktop(page, server.url, args.layouts, screens, server, site)
            elif phase == "cases":
                failures = web_cases.run(page, server.url, table)
                check(not failures, f"{len(failures)} of {len(table['cases'])} cases of "
                      f"{web_cases.CASES.name} failed")
                print(f"   the {len(table['cases'])} cases of {web_cases.CASES.name} held")
            elif phase == "refused":
                play_refused(page, server.url, screens)
            elif phase == "reloads":
                check_reload_at_bingo(page, server.url)
                check_waiting_version(page, server.url, site)
            elif phase == "loading":
                check_loading(page, server.url)
            elif phase == "zoom":
                check_zoom(page, server.url)
            elif phase == "forced":
                check_forced_colours(page, server.url, screens)
            else:
                play_phone(page, server.url, screens)
        finally:
            browser.quit()
    finally:
        server.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True, type=Path)
    parser.add_argument("--layouts", required=True, type=Path)
    parser.add_argument("--axe", required=True, type=Path)
    parser.add_argument("--screens", type=Path)
    parser.add_argument("--engine", choices=list(ENGINES), action="append")
    parser.add_argument("--phase", choices=list(PHASES), action="append")
    args = parser.parse_args()
    axe = args.axe.read_text()

    # A browser that stops answering must not hold the test, nor outlive it: where the test
    # stands is printed, the browsers and the server are ended by their PIDs, and the test ends.
    def expire():
        print(f"FAIL: no end after {seconds} s in {engine}; where the test stood:",
              file=sys.stderr)
        faulthandler.dump_traceback(all_threads=True)
        for process in STARTED:
            process.kill()
        os._exit(1)

    seconds = int(os.environ.get("WEB_PLAY_WATCHDOG") or limit(900))
    work = Path(tempfile.mkdtemp(prefix="kuromine-web-"))
    try:
        for engine in args.engine or list(ENGINES):
            watchdog = threading.Timer(seconds, expire)  # for each engine
            watchdog.daemon = True
            watchdog.start()
            try:
                for phase in args.phase or list(PHASES):
                    name = ENGINES[engine].name
                    if engine not in PHASES[phase]:
                        print(f"   {name}, {phase}: not run here: {NOT_RUN[phase]}")
                        continue
                    print(f"   {name}, {phase}:")
                    started = time.monotonic()
                    run_phase(engine, phase, args, axe, work)
                    print(f"   ({time.monotonic() - started:.0f} s)")
            finally:
                watchdog.cancel()
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("   passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

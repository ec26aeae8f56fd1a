"""The table of player-level cases (tests/cases/player.json), run in the page: each case in the
page loaded afresh, its settings file put into the page's storage first, the steps taken with
keys, clicks and pastes, what must hold waited for. The desktop runs the same table
(tests/tst_player.cpp); docs/testing.md describes its notation.

It drives the page only through the browser test's Page (tests/web_play.py): js, js_async,
keys, chord, click, open, wait, rows, enabled, shown, text and settings_file, so that it runs in
whichever browser that Page drives. Keys are the W3C WebDriver's codes.

The page's answers are drawn from the clock; the table's are fixed. fix_answers() gives the test's
copy of the page a script of its own, loaded before the page's, that sets the random source the
page passes to the rules (web/page/app.js, web/page/core.js).
"""

import json
from pathlib import Path

CASES = Path(__file__).resolve().parent / "cases" / "player.json"

# The W3C WebDriver's codes for the keys the table names.
ALT, SHIFT = "\ue00a", "\ue008"
KEYS = {"Left": "\ue012", "Up": "\ue013", "Right": "\ue014", "Down": "\ue015", "Tab": "\ue004",
        "Enter": "\ue007", "Space": "\ue00d", "Escape": "\ue00c",
        # The page's windows are its own: the key that closes one is Escape, where the desktop's
        # window system takes Alt+F4.
        "Alt+F4": "\ue00c"}
CHORDS = {"Shift+Tab": (SHIFT, KEYS["Tab"]), "Alt+M": (ALT, "m"), "Alt+H": (ALT, "h")}
WINDOWS = ["Form1", "Form2", "AboutBox", "Form3"]
FIXED_ANSWERS = "fixed-answers.js"

# Records each message box as it opens: its text, and whether it shows the error icon.
WATCH_BOXES = """
if (!window.kuromineCasesShown) {
  window.kuromineCasesShown = [];
  const box = document.getElementById('MessageBox');
  new MutationObserver((records) => {
    if (records.some((r) => r.oldValue === null) && box.open) {
      const icon = getComputedStyle(box.querySelector('.error-icon')).display !== 'none';
      window.kuromineCasesShown.push({
        text: document.getElementById('MessageBox-text').textContent,
        icon: icon ? 'error' : 'none'});
    }
  }).observe(box, { attributes: true, attributeFilter: ['open'], attributeOldValue: true });
}"""

# The focus as the table names it: the main window's controls bare, another window's as
# Form2.Button1, a window's own name when none of its controls has it.
FOCUS = """
const e = document.activeElement;
if (!e || e === document.body) return 'nothing';
const named = /^([A-Za-z0-9]+)-([A-Za-z0-9]+)$/.exec(e.id);
if (named) return named[1] === 'Form1' ? named[2] : named[1] + '.' + named[2];
const window = e.closest('.window');
return window ? window.id : e.tagName;"""

BOXES = """
return [1, 2, 3, 4].map((i) => {
  const e = document.getElementById('Form1-Edit' + i);
  return [e.value, document.activeElement === e, e.selectionStart, e.selectionEnd];
});"""

# A paste into the control with the focus, as the browser gives one: the events a paste fires,
# the text put in place of the selection (no more than the box holds), unless a handler refuses.
PASTE = """
const box = document.activeElement;
const text = arguments[0];
const transfer = new DataTransfer();
transfer.setData('text/plain', text);
const init = { inputType: 'insertFromPaste', dataTransfer: transfer, bubbles: true };
if (!box.dispatchEvent(new ClipboardEvent('paste',
      { clipboardData: transfer, bubbles: true, cancelable: true })) ||
    !box.dispatchEvent(new InputEvent('beforeinput', { ...init, cancelable: true }))) {
  return;
}
const [start, end] = [box.selectionStart, box.selectionEnd];
const room = box.maxLength < 0 ? text.length : box.maxLength - box.value.length + end - start;
box.setRangeText([...text].slice(0, Math.max(room, 0)).join(''), start, end, 'end');
box.dispatchEvent(new InputEvent('input', init));"""

# The settings file put into the page's storage, or taken out of it (null).
KEEP = """
const done = arguments[arguments.length - 1];
const text = arguments[0];
const open = indexedDB.open('kuromine', 1);
open.onupgradeneeded = () => open.result.createObjectStore('files');
open.onerror = () => done(false);
open.onsuccess = () => {
  const transaction = open.result.transaction('files', 'readwrite');
  const files = transaction.objectStore('files');
  if (text === null) {
    files.delete('kuromine.ini');
  } else {
    files.put(new TextEncoder().encode(text).buffer, 'kuromine.ini');
  }
  transaction.oncomplete = () => { open.result.close(); done(true); };
  transaction.onerror = () => done(false);
};"""


class CaseFailure(Exception):
    pass


def read_table(path=CASES):
    return json.loads(Path(path).read_text(encoding="utf-8"))


def fix_answers(site, table):
    """Writes into the test's copy of the page the script that gives the page the table's
    answers, and loads it before the page's own."""
    digits = [int(d) for answer in table["answers"] for d in answer]
    (site / FIXED_ANSWERS).write_text(
        "// The browser test's answers in place of the clock's (tests/web_cases.py).\n"
        f"{{\n  const digits = {json.dumps(digits)};\n  let next = 0;\n"
        "  globalThis.kuromineRandom = () => digits[next++ % digits.length];\n}\n")
    index = site / "index.html"
    page = index.read_text(encoding="utf-8")
    boot = '<script type="module" src="boot.js"></script>'
    if boot not in page:
        raise CaseFailure(f"{index} loads no boot.js to put the answers before")
    index.write_text(page.replace(boot, f'<script src="{FIXED_ANSWERS}"></script>{boot}'),
                     encoding="utf-8")


def check_selection(step):
    """A selection is written only for the box that has the focus, which the same step names."""
    if isinstance(step, dict):
        for position, text in enumerate(step.get("boxes", []), 1):
            if text.startswith("[") and step.get("focus") != f"Edit{position}":
                raise CaseFailure(f"the table: Edit{position} is written selected, and the step "
                                  "gives it no focus")
    return step


def steps_of(table, case):
    """Each step of the case, after its start's (and theirs), with where it comes from."""
    def start(name):
        if name not in table["starts"]:
            raise CaseFailure(f"the table: no start named {name!r}")
        begun = table["starts"][name]
        earlier = start(begun["from"]) if "from" in begun else []
        return earlier + [(f"start {name!r}, step {n}", check_selection(step))
                          for n, step in enumerate(begun["steps"], 1)]
    return start(case["start"]) + [(f"step {n}", check_selection(step))
                                   for n, step in enumerate(case["steps"], 1)]


def ident(name):
    """The element of a control the table names: Edit1, Form2.Button2, OK (the message box's)."""
    if name == "OK":
        return "MessageBox-OK"
    window, _, control = name.rpartition(".")
    return f"{window or 'Form1'}-{control}"


def act(page, action):
    # A key goes where the focus is: after a message box or a window closes, the focus comes
    # back in a task of its own.
    page.wait(lambda: page.js("return document.activeElement !== document.body;"),
              "nothing has the focus to take a key")
    if action in KEYS:
        page.keys(KEYS[action])
    elif action in CHORDS:
        page.chord(*CHORDS[action])
    elif action.startswith("type "):
        page.keys(action.removeprefix("type "))
    elif action.startswith("click "):
        page.click(ident(action.removeprefix("click ")))
    elif action.startswith("paste "):
        page.js(PASTE, action.removeprefix("paste "))
    else:
        raise CaseFailure(f"the table: no action {action!r}")


def visible(text):
    return json.dumps(text, ensure_ascii=False)


def box_text(value, focused, start, end):
    if not focused or start == end:
        return value
    if (start, end) != (0, len(value)):
        return f"{value} ({value[start:end]} selected)"
    return f"[{value}]"


def unmet(page, expected):
    """What of `expected` does not hold, one text each."""
    differs = []

    def compare(what, actual, wanted):
        if actual != wanted:
            differs.append(f"{what} is {actual}, not {wanted}")

    for key, wanted in expected.items():
        if key == "focus":
            compare("the focus", page.js(FOCUS), wanted)
        elif key == "boxes":
            actual = [box_text(*box) for box in page.js(BOXES)]
            compare("the boxes", f"({', '.join(actual)})", f"({', '.join(wanted)})")
        elif key == "rows":  # a row written with a third text holds the marks in words to that too
            def row(cells, words):
                return f"{cells[0]} {cells[1]}" + (f" ({cells[2]})" if words else "")
            rows = page.rows()
            actual = [row(cells, len(want) > 2)
                      for cells, want in zip(rows, wanted + [[]] * len(rows))]
            compare("the history", f"({' | '.join(actual)})",
                    f"({' | '.join(row(want, len(want) > 2) for want in wanted)})")
        elif key == "enabled":
            for name, on in wanted.items():
                compare(name, "enabled" if page.enabled(ident(name)) else "disabled",
                        "enabled" if on else "disabled")
        elif key == "windows":
            compare("the open windows", ", ".join(w for w in WINDOWS if page.shown(w)),
                    ", ".join(sorted(wanted, key=WINDOWS.index)))
        elif key == "texts":
            for name, text in wanted.items():
                compare(f"{name}'s text", visible(page.text(ident(name))), visible(text))
        elif key == "settings":
            compare("the settings file", visible(page.settings_file()), visible(wanted))
        elif key == "shown":
            shown = page.js("return window.kuromineCasesShown;")
            if shown != wanted:
                def listed(boxes):
                    return "[" + ", ".join(f"{visible(b['text'])} ({b['icon']})"
                                           for b in boxes) + "]"
                differs.append(f"the message boxes shown are {listed(shown)}, "
                               f"not {listed(wanted)}")
        elif key == "page":
            differs += unmet(page, wanted)
        elif key == "desktop":
            pass  # what the desktop program alone must hold at this step
        else:
            raise CaseFailure(f"the table: no expectation {key!r}")
    return differs


def expect(page, where, expected, seconds):
    seen = {"unmet": []}

    def holds():
        seen["unmet"] = unmet(page, expected)
        return not seen["unmet"]

    try:
        page.wait(holds, f"{where}: what it expects", seconds)
    except CaseFailure:
        raise
    except Exception:
        if not seen["unmet"]:
            raise
        shown = page.js("return window.kuromineCasesShown;")
        raise CaseFailure(f"{where} {json.dumps(expected, ensure_ascii=False)}: "
                          + "; ".join(seen["unmet"])
                          + (f" (and message boxes no step expected: {shown})"
                             if shown and "shown" not in expected else "")) from None
    if "shown" in expected:  # those named, and only those: another may have opened since
        page.js("window.kuromineCasesShown.splice(0, arguments[0]);", len(expected["shown"]))


def play(page, table, case, seconds):
    score = case.get("score")
    if not page.js_async(KEEP, None if score is None else f"[Best]\r\nScore={score}\r\n"):
        raise CaseFailure("the page's storage refused the settings file")
    page.open()  # a new game: the answers from the first again
    page.js(WATCH_BOXES)
    for where, step in steps_of(table, case):
        if isinstance(step, dict):
            expect(page, where, step, seconds)
        else:
            try:
                act(page, step)
            except CaseFailure:
                raise
            except Exception as failure:
                raise CaseFailure(f"{where} {step!r}: {failure}") from None
    left = page.js("return window.kuromineCasesShown;")
    if left:
        raise CaseFailure(f"at the end: a message box no step expected: {left}")
    if page.js("return document.getElementById('MessageBox').open;"):
        raise CaseFailure("at the end: a message box is still open")


def run(page, url, table, seconds=20):
    """Plays every case of the table in the page at `url`; returns each failure's text."""
    page.open(url)
    failures = []
    for case in table["cases"]:
        try:
            play(page, table, case, seconds)
        except CaseFailure as failure:
            failures.append(f"{case['name']}: {failure}")
            print(f"   FAIL {case['name']}: {failure}")
        except Exception as failure:  # the browser's own: the case cannot go on
            failures.append(f"{case['name']}: {type(failure).__name__}: {failure}")
            print(f"   FAIL {case['name']}: {type(failure).__name__}: {failure}")
    return failures

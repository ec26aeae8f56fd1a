#!/usr/bin/env python3
"""Cuts the game's two fonts down to the characters the page shows, as WOFF2 files, for the page
to bring along, and writes the @font-face rules that load them.

Usage: subset-fonts.py <out folder> <gothic.ttf> <round.ttf> <first file>... -- <file>...

The characters are those of every file given, and printable ASCII (what a player types into a box)
and the full-width digits. Each font is cut into two parts: the texts of the files before "--" (the
main window's layout, the page's frame beyond ASCII, and of the page itself its loading notice,
which shows while only the first part may be there) and the digits, which the first frame needs,
and all the others, which the browser fetches only once a character of theirs is shown. IPA P
Gothic's licence lets a changed copy be passed on only under another name, so the gothic becomes
KuromineGothic (kuromine-gothic-1.woff2, -2.woff2); Motoya L Maru keeps its name and says it was
cut down (motoya-lmaru-1.woff2, -2.woff2). Writes fonts.css and, for the licence's sake, the
characters to characters.txt.
"""

import html
import re
import sys
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTFont

UI_TEXT = re.compile(r"<string>(.*?)</string>", re.S)
# The page's loading notice, in its template.
LOADING = re.compile(r'<div id="loading"[^>]*>(.*?)</div>', re.S)
# A layout's own properties (its look, its ring) are no text it shows.
UI_DYNAMIC = re.compile(r'<property name="[^"]*" stdset="0">.*?</property>', re.S)

GOTHIC_FAMILY = "KuromineGothic"
ROUND_FAMILY = "MotoyaLMaru"
NOTICE = ("Cut down to the characters of the game Kuromine by fontTools' subsetter; "
          "not the original font. ")


def characters_of(files, texts_only=False):
    """The characters of the files; with texts_only, of a layout's texts, of the page's loading
    notice, and of the other files' texts beyond ASCII (not of their markup or code)."""
    chars = set()
    for name in files:
        text = Path(name).read_text(encoding="utf-8")
        if texts_only and name.endswith(".ui"):
            chars.update(html.unescape("".join(UI_TEXT.findall(UI_DYNAMIC.sub("", text)))))
        elif texts_only and name.endswith((".html", ".html.in")):
            notice = LOADING.search(text)
            if not notice:
                raise SystemExit(f"{name} has no loading notice")
            chars.update(html.unescape(re.sub(r"<[^>]*>", "", notice.group(1))).strip())
        elif texts_only:
            chars.update(c for c in text if ord(c) > 0x7E)
        else:
            chars.update(html.unescape(text))
    return {c for c in chars if c.isprintable() or c == " "}


def unicode_range(chars):
    """The characters as a CSS unicode-range, runs of code points merged."""
    points = sorted(ord(c) for c in chars)
    runs = []
    for point in points:
        if runs and point == runs[-1][1] + 1:
            runs[-1][1] = point
        else:
            runs.append([point, point])
    return ", ".join(f"U+{a:X}" if a == b else f"U+{a:X}-{b:X}" for a, b in runs)


def cut(source, characters):
    options = subset.Options()
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.name_legacy = True
    options.notdef_outline = True
    options.drop_tables += ["mort"]  # an old Apple table the subsetter cannot cut, and says so
    font = TTFont(source)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=characters)
    subsetter.subset(font)
    # Motoya L Maru says it uses no zones at all (maxZones 0, as Debian ships it); a TrueType
    # font's maxp must say 1 or 2, and Firefox's font checker warns of it on every load. It uses
    # only the glyph zone, which is 1.
    if getattr(font["maxp"], "maxZones", 1) == 0:
        font["maxp"].maxZones = 1
    font.flavor = "woff2"
    return font


def rename(font, family):
    """Every name that carries the original's family is replaced by `family`."""
    names = font["name"]
    for record in names.names:
        if record.nameID in (1, 3, 4, 6, 16, 17, 18, 21):
            value = family if record.nameID != 6 else family.replace(" ", "")
            if record.nameID in (17,):
                value = "Regular"
            names.setName(value, record.nameID, record.platformID, record.platEncID,
                          record.langID)


def describe(font):
    names = font["name"]
    old = names.getDebugName(10) or ""
    names.setName(NOTICE + old, 10, 3, 1, 0x409)


def main():
    out, gothic, round_font, *files = sys.argv[1:]
    split = files.index("--")
    # What a player types: every character of a box shows it, in the history or in a message.
    typed = {chr(c) for c in range(0x20, 0x7F)} | {chr(c) for c in range(0xFF10, 0xFF1A)}
    pages = [name for name in files[:split] if name.endswith((".html", ".html.in"))]
    first = characters_of([name for name in files[:split] if name not in pages],
                          texts_only=True) | set("0123456789")
    # The loading notice is drawn in the gothic face: the round one's first part does without.
    notice = characters_of(pages, texts_only=True)
    shown = characters_of(files[split + 1:]) | typed | first | notice
    out = Path(out)
    out.mkdir(parents=True, exist_ok=True)
    (out / "characters.txt").write_text("".join(sorted(shown)) + "\n", encoding="utf-8")

    rules = []
    for source, family, name, renamed in ((gothic, GOTHIC_FAMILY, "kuromine-gothic", True),
                                          (round_font, ROUND_FAMILY, "motoya-lmaru", False)):
        face_first = first | notice if family == GOTHIC_FAMILY else first
        for part, chars in ((1, face_first), (2, shown - face_first)):
            font = cut(source, "".join(sorted(chars)))
            if renamed:
                rename(font, family)
            describe(font)
            font.save(out / f"{name}-{part}.woff2")
            rules.append(f"@font-face {{\n  font-family: {family};\n"
                         f'  src: url("fonts/{name}-{part}.woff2") format("woff2");\n'
                         f"  font-display: swap;\n  unicode-range: {unicode_range(chars)};\n}}\n")
    (out / "fonts.css").write_text("/* Written by subset-fonts.py. */\n" + "\n".join(rules),
                                   encoding="utf-8")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Cuts the game's two fonts down to the characters the page shows, as WOFF2, for the page to
bring along.

Usage: subset-fonts.py <out folder> <gothic.ttf> <round.ttf> <file>...

The characters are printable ASCII (a box's text, which the player types), the full-width digits,
and every character of the files given: the window layouts, the sources of the texts the core
tells, the page's own. IPA P Gothic's licence lets a cut-down copy be passed on only under
another name, so the gothic becomes KuromineGothic (kuromine-gothic.woff2); Motoya L Maru keeps
its name and says it was cut down (motoya-lmaru.woff2). The characters are written to
characters.txt beside the fonts.
"""

import html
import sys
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTFont

GOTHIC_FAMILY = "KuromineGothic"
NOTICE = ("Cut down to the characters of the game Kuromine by fontTools' subsetter; "
          "not the original font. ")


def shown_characters(files):
    chars = {chr(c) for c in range(0x20, 0x7F)} | {chr(c) for c in range(0xFF10, 0xFF1A)}
    for name in files:
        chars.update(html.unescape(Path(name).read_text(encoding="utf-8")))
    return "".join(sorted(c for c in chars if c.isprintable() or c == " "))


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
    out, gothic, round_font, *sources = sys.argv[1:]
    out = Path(out)
    out.mkdir(parents=True, exist_ok=True)
    characters = shown_characters(sources)
    (out / "characters.txt").write_text(characters + "\n", encoding="utf-8")

    font = cut(gothic, characters)
    rename(font, GOTHIC_FAMILY)
    describe(font)
    font.save(out / "kuromine-gothic.woff2")

    font = cut(round_font, characters)
    describe(font)
    font.save(out / "motoya-lmaru.woff2")


if __name__ == "__main__":
    main()

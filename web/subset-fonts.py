#!/usr/bin/env python3
"""Cuts the game's two fonts down to the characters it shows, for the page to bring along.

Usage: subset-fonts.py <out folder> <gothic.ttf> <round.ttf> <source or .ui file>...

The characters are printable ASCII (typed names, paths), the full-width digits, and every
character in the program's string literals and in the texts of its window layouts. IPA P Gothic's
licence lets a cut-down copy be passed on only under another name, so the gothic becomes
KuromineGothic (kuromine-gothic.ttf); Motoya L Maru keeps its name and says it was cut down.
The characters are written to characters.txt beside the fonts.
"""

import html
import re
import sys
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTFont

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
UI_TEXT = re.compile(r"<string>(.*?)</string>", re.S)

GOTHIC_FAMILY = "KuromineGothic"
NOTICE = ("Cut down to the characters of the game Kuromine by fontTools' subsetter; "
          "not the original font. ")


def shown_characters(files):
    chars = {chr(c) for c in range(0x20, 0x7F)} | {chr(c) for c in range(0xFF10, 0xFF1A)}
    for name in files:
        text = Path(name).read_text(encoding="utf-8")
        texts = UI_TEXT.findall(text) if name.endswith(".ui") else LITERAL.findall(text)
        for found in texts:
            chars.update(html.unescape(found) if name.endswith(".ui") else found)
    return "".join(sorted(c for c in chars if c.isprintable() or c == " "))


def cut(source, characters):
    options = subset.Options()
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.name_legacy = True
    options.notdef_outline = True
    font = TTFont(source)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=characters)
    subsetter.subset(font)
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
    font.save(out / "kuromine-gothic.ttf")

    font = cut(round_font, characters)
    describe(font)
    font.save(out / "motoya-lmaru-subset.ttf")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the page's windows from the desktop program's window layouts, so that the two cannot
drift apart: every control of resources/*.ui, with its name, text, place, size, tab order and
accessible name, becomes an element of the page.

Usage: make-page.py <index.html.in> <out folder> <version> <look.json> <style.css>... --
       <layout.ui>...

Writes <out folder>/index.html: the template with the windows in place of @WINDOWS@, and in place
of @STYLE@ the palette and the faces of look.json as custom properties (--clGreen, --gothic, ...),
the style sheets given, then the layout's: each window's client size and each control's box where
the game starts it (a control's startGeometry, else its geometry; a window's clientSize, else its
size), and its look as the layout declares it (face, pixelSize, underline, textColour or, where the
page differs, pageTextColour, ground), all in design pixels times --u, the window's scale; in
forced colours, a text in the window colour in the window's text colour. The styles go inside the
page, which then needs nothing more for its first frame than its fonts; the page's content security
policy names them by their digest (@STYLE_DIGEST@). An element's id is its window's name and its
own, such as Form1-Edit1; a menu item's is its action's, such as Form1-H1. The ring of Left and
Right a control declares (focusLeft, focusRight) becomes its data-focus-left and data-focus-right,
the ids of the next.
"""

import base64
import hashlib
import html
import json
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

# The system's colours a layout may name besides look.json's: style.css maps them.
SYSTEM_COLOURS = {"clWindow", "clWindowText"}

# In forced colours (a contrast theme) the browser keeps the system's colours and draws every
# other ground in the window colour: a text in the window colour would vanish on it, so there it
# takes the window's text colour.
FORCED_TEXT = {"clWindow": "clWindowText"}

# look.json, read by main().
LOOK = {}

# The program icon in a window's caption and in the version window's picture.
ICON = "icons/kuromine-64.png"
PICTURE = "icons/kuromine-128.png"


def prop(widget, name):
    """A property's value: text, number, bool, enum or rect (x, y, w, h); None when unset."""
    for p in widget.findall("property"):
        if p.get("name") != name:
            continue
        value = p[0]
        if value.tag == "rect":
            return tuple(int(value.find(k).text) for k in ("x", "y", "width", "height"))
        if value.tag == "size":
            return tuple(int(value.find(k).text) for k in ("width", "height"))
        if value.tag == "number":
            return int(value.text)
        if value.tag == "bool":
            return value.text == "true"
        if value.tag == "set" and value.text is None:
            return ""
        return value.text or ""
    return None


def attribute(widget, name):
    for a in widget.findall("attribute"):
        if a.get("name") == name:
            return a[0].text
    return None


def caption(text):
    """'ハイスコア(&C)' as markup with its access key underlined, and the key ('c')."""
    out, key, i = [], None, 0
    while i < len(text):
        if text[i] == "&" and i + 1 < len(text):
            if text[i + 1] == "&":
                out.append("&amp;")
            else:
                key = key or text[i + 1].lower()
                out.append(f"<u>{html.escape(text[i + 1])}</u>")
            i += 2
            continue
        out.append(html.escape(text[i]))
        i += 1
    return "".join(out), key


def attrs(**values):
    """HTML attributes, in order; None leaves one out, True writes it bare."""
    out = []
    for name, value in values.items():
        name = name.rstrip("_").replace("_", "-")
        if value is None or value is False:
            continue
        out.append(name if value is True else f'{name}="{html.escape(str(value))}"')
    return (" " + " ".join(out)) if out else ""


class Window:
    def __init__(self, path, version):
        self.version = version
        root = ET.parse(path).getroot()
        self.top = root.find("widget")
        self.name = self.top.get("name")
        self.kind = self.top.get("class")
        self.title = prop(self.top, "windowTitle")
        # The client area; a main window's layout holds its menu bar below the caption too.
        _, _, width, height = prop(self.top, "geometry")
        self.size = prop(self.top, "clientSize") or (width, height)
        self.menu_bar_height = height - self.size[1]
        self.tab_order = [t.text for t in root.findall("tabstops/tabstop")]
        # The main window starts with the focus on its first control in tab order.
        self.first = self.tab_order[0] if self.kind == "QMainWindow" and self.tab_order else None
        self.actions = {a.get("name"): prop(a, "text") for a in self.top.findall("action")}
        self.boxes = []  # (id, x, y, w, h, sized to its text), for the layout's styles
        self.cells = {}  # grid id: (column width, row height)
        self.looks = []  # (id, rules), for the layout's styles
        self.forced = {}  # id: text colour, in forced colours

    def id(self, name):
        return f"{self.name}-{name}"

    def place(self, widget):
        x, y, w, h = prop(widget, "startGeometry") or prop(widget, "geometry")
        # A label is sized to its text: at least its designed width, wider in a wider font.
        grows = widget.get("class") == "QLabel" and not prop(widget, "scaledContents")
        self.boxes.append((self.id(widget.get("name")), x, y, w, h, grows))

    def named(self, widget, what, names):
        """A face or colour the widget names, which look.json (or the system) must have."""
        name = prop(widget, what)
        if name is not None and name not in names:
            raise SystemExit(f"{self.name}: {widget.get('name')}'s {what} {name!r} is none of "
                             f"{sorted(names)}")
        return name

    def look(self, widget, ident):
        """The control's look as its layout declares it, for the layout's styles."""
        rules = []
        size = prop(widget, "pixelSize")
        face = self.named(widget, "face", LOOK["faces"])
        if size:
            rules.append(f"font: calc({size} * var(--u)) / 1 var(--{face})")
        if prop(widget, "underline"):
            rules.append("text-decoration: underline")
        colours = set(LOOK["colours"]) | SYSTEM_COLOURS
        colour = (self.named(widget, "pageTextColour", colours)
                  or self.named(widget, "textColour", colours))
        if colour:
            rules.append(f"color: var(--{colour})")
            if colour in FORCED_TEXT:
                self.forced[ident] = FORCED_TEXT[colour]
        ground = self.named(widget, "ground", colours)
        if ground:
            rules.append(f"background: var(--{ground})")
        if rules:
            self.looks.append((ident, rules))

    def ring(self, widget):
        """The next control of Left and Right, by id."""
        return {f"data_focus_{side}": self.id(prop(widget, f"focus{side.title()}"))
                for side in ("left", "right") if prop(widget, f"focus{side.title()}")}

    # Controls.
    def control(self, widget):
        kind, name = widget.get("class"), widget.get("name")
        self.place(widget)
        ident = self.id(name)
        self.look(widget, ident)
        label = prop(widget, "accessibleName")
        if kind == "QLineEdit":
            # Digits, as the game's boxes take them: a phone shows its number pad.
            box = attrs(id=ident, class_="edit", type="text", inputmode="numeric",
                        maxlength=prop(widget, "maxLength"), autocomplete="off",
                        spellcheck="false", dir="ltr", aria_label=label,
                        autofocus=name == self.first, **self.ring(widget))
            return f"<input{box}>"
        if kind == "QPushButton":
            text, key = caption(prop(widget, "text"))
            # autocomplete off: Firefox otherwise keeps a button's disabled state over a
            # reload, and a new game after a win would open with Lock On! off.
            button = attrs(id=ident, class_="button", type="button", accesskey=key,
                           autocomplete="off", disabled=prop(widget, "enabled") is False,
                           data_default=prop(widget, "default"), autofocus=name == self.first,
                           **self.ring(widget))
            return f"<button{button}>{text}</button>"
        if kind == "QLabel" and prop(widget, "scaledContents"):
            return f"<img{attrs(id=ident, class_='picture', src=PICTURE, alt=label)}>"
        if kind == "QLabel":
            description = prop(widget, "accessibleDescription")
            text = caption(prop(widget, "text") or "")[0]
            if name == "Version":  # as the desktop's: the program's version
                text = html.escape("Version" + self.version)
            if description is None:
                return f"<p{attrs(id=ident, class_='label')}>{text}</p>"
            # Filled in by the window (the high score), and read out as it changes.
            output = attrs(id=ident, class_="label", aria_describedby=ident + "-description")
            hidden = attrs(id=ident + "-description", hidden=True)
            return f"<output{output}></output><span{hidden}>{html.escape(description)}</span>"
        if kind == "QTableWidget":
            return self.grid(widget, ident, label)
        if kind == "QFrame":
            inner = "".join(self.control(child) for child in widget.findall("widget"))
            return f"<div{attrs(id=ident, class_='panel')}>{inner}</div>"
        raise SystemExit(f"{self.name}: no page element for {kind} {name}")

    def grid(self, widget, ident, label):
        # Not a tab stop where the layout says so (mainform.js makes it one while it scrolls).
        policy = prop(widget, "focusPolicy")
        tabindex = None if policy in (None, "Qt::StrongFocus", "Qt::TabFocus") else "-1"
        # Column headers for a screen reader; the grid shows none.
        headers = "".join(f'<th scope="col"><span class="hidden-text">'
                          f'{html.escape(prop(c, "text"))}</span></th>'
                          for c in widget.findall("column"))
        rows = "<tr><td></td><td></td></tr>" * (prop(widget, "rowCount") or 0)
        self.cells[ident] = (attribute(widget, "horizontalHeaderDefaultSectionSize"),
                             attribute(widget, "verticalHeaderDefaultSectionSize"))
        # The scrolling frame is what takes the focus, named as the list.
        frame = attrs(id=ident, class_="grid", tabindex=tabindex, role="group", aria_label=label)
        return (f"<div{frame}>"
                f"<table{attrs(aria_label=label)}><thead><tr>{headers}</tr></thead>"
                f"<tbody>{rows}</tbody></table></div>")

    def client(self):
        # The window's own look, or its central widget's, is its client area's.
        self.look(self.top, self.id("client"))
        children = self.top.findall("widget")
        if self.kind == "QMainWindow":
            central = next(w for w in children if w.get("class") == "QWidget")
            self.look(central, self.id("client"))
            children = central.findall("widget")
        controls = [w for w in children if w.get("class") not in ("QMenuBar",)]
        # Controls that take the focus in the layout's tab order, then the rest as laid out:
        # the page's own order of Tab and of reading.
        order = {name: i for i, name in enumerate(self.tab_order)}
        controls.sort(key=lambda w: order.get(w.get("name"), len(order)))
        return "".join(self.control(w) for w in controls)

    def menu_bar(self):
        bar = self.top.find("widget[@class='QMenuBar']")
        if bar is None:
            return ""
        menus = {m.get("name"): m for m in bar.findall("widget[@class='QMenu']")}
        entries = []
        for index, entry in enumerate(bar.findall("addaction")):
            menu = menus[entry.get("name")]
            ident = self.id(menu.get("name"))
            commands = []
            for action in menu.findall("addaction"):
                label, key = caption(self.actions[action.get("name")])
                item = attrs(id=self.id(action.get("name")), type="button", role="menuitem",
                             tabindex="-1", data_key=key)
                commands.append(f'<li role="none"><button{item}>{label}</button></li>')
            title, key = caption(prop(menu, "title"))
            opener = attrs(id=ident, type="button", role="menuitem",
                           tabindex="0" if index == 0 else "-1", aria_haspopup="menu",
                           aria_expanded="false", aria_controls=ident + "-items", data_key=key)
            items = attrs(id=ident + "-items", role="menu", aria_labelledby=ident, hidden=True)
            entries.append(f'<li role="none"><button{opener}>{title}</button>'
                           f'<ul{items}>{"".join(commands)}</ul></li>')
        bar_attrs = attrs(id=self.id(bar.get("name")), class_="menubar", role="menubar",
                          aria_label="メニュー バー")
        return f'<ul{bar_attrs}>{"".join(entries)}</ul>'

    def markup(self):
        main = self.kind == "QMainWindow"
        heading = "h1" if main else "h2"
        element = "section" if main else "dialog"
        # A dialog's frame (the version window's) has no icon.
        icon = "" if self.kind == "QDialog" else f'<img class="icon" src="{ICON}" alt="">'
        # Where the window was designed to open, on the screen (the main window's place too).
        x, y, _, _ = prop(self.top, "geometry")
        place = {"data_left": x, "data_top": y} if x or y else {"data_centred": True}
        # The main window is busy until its script has begun the game.
        window = attrs(id=self.name, class_="window", aria_labelledby=self.id("caption"),
                       aria_busy="true" if main else None, **place)
        title = f"<{heading}{attrs(id=self.id('caption'))}>{html.escape(self.title)}</{heading}>"
        client = attrs(id=self.id("client"), class_="client")
        close = attrs(id=self.id("close"), type="button", class_="close", aria_label="閉じる")
        # A window taller than the page scrolls its client area, which the keys then reach.
        scroller = attrs(class_="scroller", role="group", aria_labelledby=self.id("caption"))
        return (f"<{element}{window}>"
                f'<div class="caption">{icon}{title}<button{close}>×</button></div>'
                f"{self.menu_bar()}"
                f"<div{scroller}><div{client}>{self.client()}</div></div>"
                f"</{element}>")

    def css(self):
        width, height = self.size
        rules = [f"#{self.name} {{ --client-width: {width}; --client-height: {height}; "
                 f"--layout-menu-height: {self.menu_bar_height}; }}"]
        for ident, x, y, w, h, grows in self.boxes:
            sized = "min-width" if grows else "width"
            rules.append(f"#{ident} {{ left: calc({x} * var(--u)); top: calc({y} * var(--u)); "
                         f"{sized}: calc({w} * var(--u)); height: calc({h} * var(--u)); }}")
        for ident, (column, row) in self.cells.items():
            rules.append(f"#{ident} {{ --column-width: {column}; --row-height: {row}; }}")
        for ident, look in self.looks:
            rules.append(f"#{ident} {{ {'; '.join(look)}; }}")
        for colour in sorted(set(self.forced.values())):
            texts = ", ".join(f"#{i}" for i, c in self.forced.items() if c == colour)
            rules.append(f"@media (forced-colors: active) {{ {texts} {{ color: var(--{colour}); }} }}")
        return "\n".join(rules)


def palette(look):
    """look.json's colours and faces as custom properties; the page's stand-ins are its own
    fonts (subset-fonts.py), and the last resort the browser's sans-serif."""
    rules = [f"  --{name}: rgb({r} {g} {b});" for name, (r, g, b) in look["colours"].items()]
    for name, face in look["faces"].items():
        families = [f'"{family}"' for family in face["families"]] + [face["page"]]
        families.append(f"var(--{face['otherwise']})" if "otherwise" in face else "sans-serif")
        rules.append(f"  --{name}: {', '.join(families)};")
    plain = look["plainText"]
    rules.append(f"  --plain-size: {plain['pixelSize']};\n  --plain-face: var(--{plain['face']});")
    return ("/* The palette and the faces (resources/look.json, make-page.py). */\n"
            ":root {\n" + "\n".join(rules) + "\n}\n")


def main():
    template, out, version, look, *files = sys.argv[1:]
    LOOK.update(json.loads(Path(look).read_text(encoding="utf-8")))
    split = files.index("--")
    sheets, layouts = files[:split], files[split + 1:]
    windows = [Window(path, version) for path in layouts]
    markup = "\n".join(w.markup() for w in windows)
    style = palette(LOOK)
    style += "".join(Path(sheet).read_text(encoding="utf-8") for sheet in sheets)
    style += "/* Each control where its window's layout puts it (make-page.py). */\n"
    style += "\n".join(w.css() for w in windows) + "\n"
    digest = base64.b64encode(hashlib.sha256(style.encode()).digest()).decode()
    page = Path(template).read_text(encoding="utf-8")
    for mark, value in (("@WINDOWS@", markup), ("@STYLE@", style),
                        ("@STYLE_DIGEST@", f"sha256-{digest}")):
        if mark not in page:
            raise SystemExit(f"{template} has no {mark}")
        page = page.replace(mark, value)
    (Path(out) / "index.html").write_text(page, encoding="utf-8")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Prints what a screen reader gets from a running program through AT-SPI:
frames, page tabs, labels, text fields (with their text) and buttons, one
line each as kind<TAB>name<TAB>text, in tree order."""
import sys

import pyatspi

KINDS = {
    pyatspi.ROLE_FRAME: "fenster",
    pyatspi.ROLE_DIALOG: "dialog",
    pyatspi.ROLE_PAGE_TAB: "karte",
    pyatspi.ROLE_LABEL: "label",
    pyatspi.ROLE_STATUS_BAR: "statusleiste",
    pyatspi.ROLE_TEXT: "text",
    pyatspi.ROLE_PARAGRAPH: "text",
    pyatspi.ROLE_PUSH_BUTTON: "knopf",
    pyatspi.ROLE_ALERT: "meldung",
}


def text_of(node):
    try:
        t = node.queryText()
        return t.getText(0, t.characterCount)
    except NotImplementedError:
        return ""


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    kind = KINDS.get(node.getRole())
    if kind:
        text = text_of(node) if kind in ("text", "label") else ""
        print("%s\t%s\t%s" % (kind, node.name, text.replace("\n", "\\n").replace("\u2029", "\\n")))
    for child in node:
        walk(child, depth + 1)


def main():
    app_name = sys.argv[1] if len(sys.argv) > 1 else ""
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and (not app_name or app.name == app_name):
            walk(app)


main()

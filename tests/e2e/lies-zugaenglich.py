#!/usr/bin/python3
"""Prints what a screen reader gets from a running program through AT-SPI:
frames, page tabs, labels, text fields (with their text) and buttons, one
line each as kind<TAB>name<TAB>text, in tree order."""
import sys

import pyatspi

from atspi_baum import besuche, programme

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


def zeige(node):
    kind = KINDS.get(node.getRole())
    if kind:
        text = text_of(node) if kind in ("text", "label") else ""
        print("%s\t%s\t%s" % (kind, node.name, text.replace("\n", "\\n").replace("\u2029", "\\n")))


def main():
    app_name = sys.argv[1] if len(sys.argv) > 1 else ""
    for app in programme(app_name):
        besuche(app, zeige)


main()

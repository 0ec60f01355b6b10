#!/usr/bin/python3
"""Chooses a menu item of a running program through AT-SPI by the names a
screen reader reads out, not by counting key presses:
    waehle-menue.py APP MENU ITEM     e.g.  waehle-menue.py pagolin Bearbeiten Ersetzen

The item's action is started and the helper returns at once: an item that
opens a modal dialog answers only when the dialog closes, so the call waits
for that answer in a child process of its own while the test goes on.
Exit 1 when the menu or the item is not found or the item is disabled."""
import os
import sys

import pyatspi

from atspi_baum import finde, programme, rolle

EINTRAG = (pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_RADIO_MENU_ITEM)


def eintrag(app, menue, name):
    leiste = finde(app, rolle(pyatspi.ROLE_MENU_BAR))
    if leiste is None:
        return None
    oben = finde(leiste, rolle(pyatspi.ROLE_MENU, *EINTRAG, name=menue))
    if oben is None:
        return None
    return finde(oben, lambda n: n is not oben and n.getRole() in EINTRAG and n.name == name)


def starte(node):
    action = node.queryAction()
    namen = [action.getName(i) for i in range(action.nActions)]
    index = namen.index("press") if "press" in namen else 0
    if os.fork() == 0:
        # The child waits for the program's answer; its output goes nowhere,
        # so a caller reading this helper's output is not held up by it.
        leer = os.open(os.devnull, os.O_RDWR)
        for fd in (0, 1, 2):
            os.dup2(leer, fd)
        try:
            action.doAction(index)
        finally:
            os._exit(0)


def main():
    app_name, menue, name = sys.argv[1:4]
    for app in programme(app_name):
        node = eintrag(app, menue, name)
        if node is None:
            continue
        if not node.getState().contains(pyatspi.STATE_ENABLED):
            print("menu item %s/%s is disabled" % (menue, name), file=sys.stderr)
            return 1
        starte(node)
        return 0
    print("no menu item %s/%s" % (menue, name), file=sys.stderr)
    return 1


sys.exit(main())

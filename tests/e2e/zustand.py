#!/usr/bin/python3
"""Asks a running program through AT-SPI for a state the end-to-end tests
wait for; exit 0 when it holds, 1 when not:
    zustand.py APP menue-offen MENU   the menu MENU of the menu bar is open
    zustand.py APP textfokus          a text field (an editor) has the keyboard focus"""
import sys

import pyatspi

from atspi_baum import finde, programme, rolle


def menue_offen(app, name):
    leiste = finde(app, rolle(pyatspi.ROLE_MENU_BAR))
    eintrag = leiste and finde(leiste, rolle(pyatspi.ROLE_MENU, pyatspi.ROLE_MENU_ITEM, name=name))
    if eintrag is None:
        return False
    for kind in eintrag:
        state = kind.getState()
        if (kind.getRole() in (pyatspi.ROLE_POPUP_MENU, pyatspi.ROLE_MENU)
                and state.contains(pyatspi.STATE_SHOWING) and state.contains(pyatspi.STATE_VISIBLE)):
            return True
    return False


def textfokus(app):
    return finde(app, lambda n: n.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_PARAGRAPH)
                 and n.getState().contains(pyatspi.STATE_FOCUSED)) is not None


def main():
    app_name, frage = sys.argv[1], sys.argv[2]
    for app in programme(app_name):
        if frage == "menue-offen" and menue_offen(app, sys.argv[3]):
            return 0
        if frage == "textfokus" and textfokus(app):
            return 0
    return 1


sys.exit(main())

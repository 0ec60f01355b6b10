#!/usr/bin/python3
"""Reads and tries the print range of the open print dialog through AT-SPI,
as a screen reader user would:
    druckbereich.py APP DIALOG-TITLE ALL-PAGES-NAME [versuche]

The print range is the group around the radio button named ALL-PAGES-NAME.
Prints one line per radio button and spin box of that group:
kind<TAB>name<TAB>sensitive|insensitive<TAB>showing|hidden<TAB>checked|value.
With "versuche", every radio button of the group a user can reach (shown
and enabled) and not chosen yet is pressed, and every such spin box set to
2 (the way "pages 2 to 2" is chosen), before the lines are printed.
Exit 1 when the dialog or the radio button is not found."""
import sys

import pyatspi

from atspi_baum import finde, programme, rolle, sammle


def sensitive(node):
    return node.getState().contains(pyatspi.STATE_SENSITIVE)


def checked(node):
    return node.getState().contains(pyatspi.STATE_CHECKED)


def showing(node):
    state = node.getState()
    return state.contains(pyatspi.STATE_SHOWING) and state.contains(pyatspi.STATE_VISIBLE)


def reachable(node):
    return sensitive(node) and showing(node)


def states(node):
    return "%s\t%s" % ("sensitive" if sensitive(node) else "insensitive", "showing" if showing(node) else "hidden")


def report(group):
    for radio in sammle(group, rolle(pyatspi.ROLE_RADIO_BUTTON)):
        print("radio\t%s\t%s\t%s" % (radio.name, states(radio), "checked" if checked(radio) else "unchecked"))
    for spin in sammle(group, rolle(pyatspi.ROLE_SPIN_BUTTON)):
        try:
            value = spin.queryValue().currentValue
        except NotImplementedError:
            value = ""
        print("spin\t%s\t%s\t%s" % (spin.name, states(spin), value))


def attempt(group):
    for radio in sammle(group, rolle(pyatspi.ROLE_RADIO_BUTTON)):
        if checked(radio) or not reachable(radio):
            continue
        try:
            action = radio.queryAction()
        except NotImplementedError:
            continue
        if action.nActions > 0:
            action.doAction(0)
    for spin in sammle(group, rolle(pyatspi.ROLE_SPIN_BUTTON)):
        if not reachable(spin):
            continue
        try:
            spin.queryValue().currentValue = 2
        except Exception:
            pass


def main():
    app_name, title, all_pages = sys.argv[1], sys.argv[2], sys.argv[3]
    for app in programme(app_name):
        dialog = finde(app, rolle(pyatspi.ROLE_DIALOG, pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW, name=title))
        if dialog is None:
            continue
        alle = sammle(dialog, rolle(pyatspi.ROLE_RADIO_BUTTON, name=all_pages))
        if not alle:
            return 1
        group = alle[0].parent
        if len(sys.argv) > 4 and sys.argv[4] == "versuche":
            attempt(group)
        report(group)
        return 0
    return 1


sys.exit(main())

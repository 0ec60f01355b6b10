#!/usr/bin/python3
"""Makes a page tab of a running program the current one through AT-SPI, by
the tab's name as a screen reader reads it out, and waits up to 5 s until
the tab says it is the current one:  waehle-karte.py APP TAB-NAME
Exit 1 when no such tab is found or it does not become selected."""
import sys
import time

import pyatspi

from atspi_baum import finde, programme, rolle


def karte(app_name, name):
    for app in programme(app_name):
        node = finde(app, rolle(pyatspi.ROLE_PAGE_TAB, name=name))
        if node is not None:
            return node
    return None


def aktuell(node):
    """Whether the tab is the current one: Qt marks it selected or, in its
    older versions, focused (the tab bar's current tab)."""
    state = node.getState()
    return state.contains(pyatspi.STATE_SELECTED) or state.contains(pyatspi.STATE_FOCUSED)


def main():
    app_name, name = sys.argv[1], sys.argv[2]
    node = karte(app_name, name)
    if node is None:
        print("no tab %s" % name, file=sys.stderr)
        return 1
    node.queryAction().doAction(0)
    for _ in range(50):
        node = karte(app_name, name)
        if node is not None and aktuell(node):
            return 0
        time.sleep(0.1)
    print("the tab %s did not become the current one" % name, file=sys.stderr)
    return 1


sys.exit(main())

#!/usr/bin/python3
"""Presses a push button of a running program through AT-SPI, as a screen
reader user would: drueck-knopf.py APP BUTTON-NAME. Exit 1 when not found."""
import sys

import pyatspi

from atspi_baum import finde, programme, rolle


def main():
    app_name, button = sys.argv[1], sys.argv[2]
    for app in programme(app_name):
        node = finde(app, rolle(pyatspi.ROLE_PUSH_BUTTON, name=button))
        if node is not None:
            node.queryAction().doAction(0)
            return 0
    return 1


sys.exit(main())

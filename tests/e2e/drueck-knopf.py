#!/usr/bin/python3
"""Presses a push button of a running program through AT-SPI, as a screen
reader user would: drueck-knopf.py APP BUTTON-NAME. Exit 1 when not found."""
import sys

import pyatspi


def find(node, name, depth=0):
    if node is None or depth > 40:
        return None
    if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == name:
        return node
    for child in node:
        hit = find(child, name, depth + 1)
        if hit is not None:
            return hit
    return None


def main():
    app_name, button = sys.argv[1], sys.argv[2]
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == app_name:
            node = find(app, button)
            if node is not None:
                node.queryAction().doAction(0)
                return 0
    return 1


sys.exit(main())

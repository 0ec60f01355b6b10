#!/usr/bin/python3
"""Prints the place and size on screen of the status bar and its panels of a
running program, read through AT-SPI: one line each as
name<TAB>x<TAB>y<TAB>width<TAB>height, the status bar first, then the panels
from left to right."""
import sys

import pyatspi

from atspi_baum import finde, programme, sammle


def ausmass(node):
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def main():
    for app in programme(sys.argv[1] if len(sys.argv) > 1 else ""):
        leiste = finde(app, lambda n: n.getRole() == pyatspi.ROLE_STATUS_BAR)
        if leiste is None:
            continue
        print("%s\t%d\t%d\t%d\t%d" % (("statuszeile",) + ausmass(leiste)))
        panels = sammle(leiste, lambda n: n.getRole() == pyatspi.ROLE_LABEL)
        for p in sorted(panels, key=lambda n: ausmass(n)[0]):
            print("%s\t%d\t%d\t%d\t%d" % ((p.description,) + ausmass(p)))
        return 0
    return 1


sys.exit(main())

#!/usr/bin/python3
"""What a screen reader gets of a rich page through AT-SPI, in two steps:
  zugang-rtf.py hoere AUSGABE SEKUNDEN  records the text of every
      text-changed event of a text field (escaped, one a line) for a while;
      writes AUSGABE.bereit once it listens.
  zugang-rtf.py bearbeite NAME  finds the text field named NAME, prints its
      text, inserts "Neu " at its start through the editable-text interface
      and prints the text again."""
import sys

import pyatspi

from atspi_baum import finde, programme, rolle


def hoere(ausgabe, sekunden):
    from gi.repository import GLib
    out = open(ausgabe, "w", encoding="utf-8")

    def gehoert(e):
        if e.source is not None and e.source.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_PARAGRAPH):
            out.write("%s\t%s\n" % (e.type, (e.any_data or "").encode("unicode_escape").decode("ascii")))
            out.flush()

    pyatspi.Registry.registerEventListener(gehoert, "object:text-changed")
    GLib.timeout_add_seconds(sekunden, lambda: pyatspi.Registry.stop())
    open(ausgabe + ".bereit", "w").close()
    pyatspi.Registry.start()


def bearbeite(name):
    for app in programme("pagolin"):
        feld = finde(app, rolle(pyatspi.ROLE_TEXT, pyatspi.ROLE_PARAGRAPH, name=name))
        text = feld.queryText()
        print("vorher\t" + text.getText(0, text.characterCount).encode("unicode_escape").decode("ascii"))
        feld.queryEditableText().insertText(0, "Neu ", 4)
        print("nachher\t" + text.getText(0, text.characterCount).encode("unicode_escape").decode("ascii"))


if sys.argv[1] == "hoere":
    hoere(sys.argv[2], int(sys.argv[3]))
else:
    bearbeite(sys.argv[2])

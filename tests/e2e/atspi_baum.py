"""The accessible tree (AT-SPI) of a running program, as the end-to-end
helpers walk it: the program by its name, the first node or every node that
fits a test, and a walk over all nodes in tree order."""
import pyatspi

# Deeper than any window of the program; a cycle in a broken tree stops here.
TIEFE = 40


def programme(name=""):
    """The running programs named name (every program when name is empty)."""
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and (not name or app.name == name):
            yield app


def besuche(node, fn, tiefe=0):
    """Calls fn on node and every node below it, in tree order."""
    if node is None or tiefe > TIEFE:
        return
    fn(node)
    for kind in node:
        besuche(kind, fn, tiefe + 1)


def finde(node, passt, tiefe=0):
    """The first node at or below node for which passt is true, or None."""
    if node is None or tiefe > TIEFE:
        return None
    if passt(node):
        return node
    for kind in node:
        gefunden = finde(kind, passt, tiefe + 1)
        if gefunden is not None:
            return gefunden
    return None


def sammle(node, passt):
    """Every node at or below node for which passt is true, in tree order."""
    gefunden = []
    besuche(node, lambda n: gefunden.append(n) if passt(n) else None)
    return gefunden


def rolle(*rollen, name=None):
    """A test for finde and sammle: one of the roles, and the name if given."""
    return lambda n: n.getRole() in rollen and (name is None or n.name == name)

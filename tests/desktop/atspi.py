"""The program's accessibility tree, read as a screen reader reads it.

pyatspi connects to the buses in this process's environment when first used: call
Session.use_for_atspi() before importing this module (one session's buses per process).
"""

import pyatspi

TEXT_ROLES = {pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT,
              pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_EDITBAR}


def applications():
    return [app for app in pyatspi.Registry.getDesktop(0) if app is not None]


def application(title_start=None, name=None):
    """The program whose window title starts with title_start (or whose name is name)."""
    for app in applications():
        if name is not None and app.name == name:
            return app
        if title_start is not None:
            for frame in app:
                if frame is not None and frame.name.startswith(title_start):
                    return app
    return None


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


class Boxes:
    """Boxes found by where they stand: the text-bearing node whose extents lie inside a screen
    rectangle (two pixels of slack), the largest such one, so that an editable combo box is
    read through its edit field. Found nodes are kept, so only a box's first look-up walks the
    tree (slow when the program runs under valgrind)."""

    def __init__(self, title_start):
        self.title_start = title_start
        self.found = {}

    def locate(self, rect):
        x, y, w, h = rect
        app = application(self.title_start)
        if app is None:
            raise LookupError("the program is not on the accessibility bus")
        best, best_area = None, -1
        for node in walk(app):
            if node.getRole() not in TEXT_ROLES:
                continue
            try:
                node.queryText()
            except NotImplementedError:
                continue
            e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            inside = (e.x >= x - 2 and e.y >= y - 2 and e.x + e.width <= x + w + 2 and
                      e.y + e.height <= y + h + 2)
            if inside and e.width * e.height > best_area:
                best, best_area = node, e.width * e.height
        if best is None:
            raise LookupError("no text box at %d,%d %dx%d" % rect)
        return best

    def read(self, rect):
        rect = tuple(rect)
        if rect not in self.found:
            self.found[rect] = self.locate(rect)
        try:
            return text_of(self.found[rect])
        except Exception:
            del self.found[rect]  # the node went away (the program rebuilt it): look again
            raise


class Events:
    """The program's events of some kinds ("object:state-changed:showing"), as the bus delivers
    them to this process: take() hands over those delivered so far, each as (type, detail1,
    the source's name). The bus keeps one sender's messages in order, so once a look-up shows
    what a handler did, every event the handler raised before it is here to take."""

    def __init__(self, *kinds):
        from gi.repository import GLib
        self._context = GLib.MainContext.default()
        self._seen = []
        pyatspi.Registry.registerEventListener(self._on, *kinds)

    def _on(self, event):
        try:
            name = event.source.name
        except Exception:  # noqa: BLE001 - an object gone since has no name to give
            name = None
        self._seen.append((event.type, event.detail1, name))

    def take(self):
        while self._context.pending():
            self._context.iteration(False)
        seen, self._seen = self._seen, []
        return seen

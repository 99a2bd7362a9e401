"""The program's accessibility tree, read as a screen reader reads it: every node is found by its
role and its accessible name (or the label that names it, or its description), never by where
it stands on the screen.

pyatspi connects to the buses in this process's environment when first used: call
Session.use_for_atspi() before importing this module (one session's buses per process).
`python3 -m desktop.atspi TITLE_START` exits 0 when a window so titled is on the bus and 3
when none is, for a process whose own client cannot look there.
"""

import sys

import pyatspi
from gi.repository import GLib

from .session import fail

# The main window's title starts so; a message box is titled "Orvalen" alone.
TITLE_START = "Orvalen- "
# What a call on an accessible object raises once the object, or its program, has gone.
Gone = GLib.Error
TEXT_ROLES = frozenset({pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT,
                        pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_EDITBAR})
BOX_ROLES = frozenset({pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG})


def applications():
    return [app for app in pyatspi.Registry.getDesktop(0) if app is not None]


def application(title_start):
    """The program that shows a window whose title starts with title_start, or None."""
    for app in applications():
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


def labels_of(node):
    """The names of the labels that name the node (its "labelled by" relation)."""
    return [relation.getTarget(i).name for relation in node.getRelationSet()
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
            for i in range(relation.getNTargets())]


def press(node):
    """The node's Press action, as a screen reader's activation does it."""
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names:
        fail("%s offers no Press action (only %s)" % (node.name, names))
    action.doAction(names.index("Press"))


class Tree:
    """The program's windows (the main window; a message box or the month list while one is
    open) as a screen reader finds its way in them. find() is the one look-up."""

    def __init__(self, title_start=TITLE_START):
        self.title_start = title_start
        self.app = None

    def application(self):
        """The program on the bus (kept once found: it stays the same while the program runs),
        or None while it is not there yet."""
        if self.app is None:
            self.app = application(self.title_start)
        return self.app

    def windows(self):
        app = self.application()
        return [window for window in app if window is not None] if app is not None else []

    def window(self):
        """The main window, or None."""
        return next((w for w in self.windows() if w.name.startswith(self.title_start)), None)

    def find(self, role=None, name=None, labelled=None, description=None, state=None,
             within=None):
        """The first shown node, in the program's windows or within a node, with the role (one
        or a set), the accessible name, a label of that name, the description and the state
        asked for; None where there is none."""
        roles = role if isinstance(role, (set, frozenset)) else None if role is None else {role}
        for root in ([within] if within is not None else self.windows()):
            for node in walk(root):
                if roles is not None and node.getRole() not in roles:
                    continue
                if name is not None and node.name != name:
                    continue
                if description is not None and node.description != description:
                    continue
                if labelled is not None and labelled not in labels_of(node):
                    continue
                states = node.getState()
                if not states.contains(pyatspi.STATE_SHOWING):
                    continue
                if state is not None and not states.contains(state):
                    continue
                return node
        return None

    def button(self, name):
        """The shown push button of that accessible name, or None."""
        return self.find(pyatspi.ROLE_PUSH_BUTTON, name=name)

    def text_box(self, name):
        """The shown one-line text box of that accessible name, or None."""
        return self.find(pyatspi.ROLE_TEXT, name=name)

    def label(self, description):
        """The shown label of that description (a label's name is the text it shows), or
        None."""
        return self.find(pyatspi.ROLE_LABEL, description=description)

    def focused(self):
        return self.find(state=pyatspi.STATE_FOCUSED)

    def focused_name(self):
        node = self.focused()
        return node.name if node is not None else None

    def focused_description(self):
        node = self.focused()
        return node.description if node is not None else None

    def message_box(self):
        """The message box that is open, or None."""
        return next((w for w in self.windows() if w.getRole() in BOX_ROLES and
                     w.getState().contains(pyatspi.STATE_SHOWING)), None)


def box_text(box):
    """What a message box says: the names of its labels, a line each."""
    return "\n".join(node.name for node in walk(box)
                     if node.getRole() == pyatspi.ROLE_LABEL and node.name)


class Boxes:
    """The program's text boxes by their accessible names, or the name of the label that names
    one (the month box is named by its label "Month": its own name is the month it holds), read
    as a screen reader reads them; an editable combo box through its edit field. Found nodes
    are kept, so only a box's first look-up walks the tree (slow when the program runs under
    valgrind)."""

    def __init__(self, tree=None):
        self.tree = tree or Tree()
        self.found = {}

    def locate(self, name):
        node = self.tree.find(TEXT_ROLES, name=name) or self.tree.find(TEXT_ROLES, labelled=name)
        if node is None:
            if self.tree.application() is None:
                fail("the program is not on the accessibility bus")
            fail("no text box named '%s'" % name)
        if node.getRole() == pyatspi.ROLE_COMBO_BOX:
            node = self.tree.find(pyatspi.ROLE_TEXT, within=node)
            if node is None:
                fail("the combo box named '%s' has no edit field" % name)
        return node

    def read(self, name):
        if name not in self.found:
            self.found[name] = self.locate(name)
        try:
            return text_of(self.found[name])
        except (Gone, NotImplementedError) as gone:
            # The node went away (the program rebuilt it), and one gone may no longer tell that
            # it has text: the next read looks for it anew.
            del self.found[name]
            fail("the text box named '%s' went away (%s)" % (name, str(gone) or type(gone).__name__))


class Events:
    """The program's events of some kinds ("object:state-changed:showing"), as the bus delivers
    them to this process: take() hands over those delivered so far, each as (type, detail1,
    the source's name). The bus keeps one sender's messages in order, so once a look-up shows
    what a handler did, every event the handler raised before it is here to take."""

    def __init__(self, *kinds):
        self._context = GLib.MainContext.default()
        self._seen = []
        pyatspi.Registry.registerEventListener(self._on, *kinds)

    def _on(self, event):
        try:
            name = event.source.name
        except Gone:  # an object gone since has no name to give
            name = None
        self._seen.append((event.type, event.detail1, name))

    def take(self):
        while self._context.pending():
            self._context.iteration(False)
        seen, self._seen = self._seen, []
        return seen


if __name__ == "__main__":
    sys.exit(0 if application(sys.argv[1]) is not None else 3)

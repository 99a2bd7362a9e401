"""Screen-reader check: the real program on a virtual X display, on a private message bus with
the accessibility bus, read and operated through AT-SPI as a screen reader would (the window's
title, the selected date, a day cell's name; presses of a day cell and of Today).

Usage: scripts/check a11y-check [path/to/orvalen]
"""

import os
import sys

from ..captions import month_of_cells
from ..check import Reporter, run
from ..program import TITLE, Program
from ..session import Session, fail, need, wait_for

WORK = "build/a11y"
report = Reporter("a11y-check")


def main(argv):
    path = os.path.abspath(argv[0] if argv else "build/default/app/orvalen")
    need("Xvfb", "dbus-daemon")
    with Session(WORK) as session:
        p = Program(session, path)
        session.start_display("1024x768x24")
        session.start_bus()
        session.use_for_atspi()
        # The toolkit serves AT-SPI only when asked to, or when a screen reader is running.
        p.start(env={"QT_QPA_PLATFORM": "xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        steps(p)


def steps(p):
    import pyatspi
    from ..atspi import Events, application, text_of

    def wait(what, probe):
        return wait_for(what, probe, alive=p.alive)

    def window():
        app = application("Orvalen- ")
        if app is None:
            return None
        return next((f for f in app if f is not None and f.name.startswith("Orvalen- ")), None)

    def find(root, role, name):
        """The shown descendant with this role and name, as a screen reader's search finds
        it."""
        return pyatspi.findDescendant(root, lambda node: (
            node.getRole() == role and node.name == name and
            node.getState().contains(pyatspi.STATE_SHOWING)))

    def press(node):
        action = node.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if "Press" not in names:
            fail("%s offers no Press action (only %s)" % (node.name, names))
        action.doAction(names.index("Press"))

    frame = wait("the Orvalen window on the accessibility bus", window)
    if frame.name != TITLE:
        fail("window title is %r, expected %r" % (frame.name, TITLE))
    report.say("window %r" % frame.name)

    full_date = wait("the box named 'Selected date:'",
                     lambda: find(frame, pyatspi.ROLE_TEXT, "Selected date:"))
    if text_of(full_date) != "16-Jul-2005":
        fail("Selected date reads %r, expected '16-Jul-2005'" % text_of(full_date))
    report.say("Selected date: %s" % text_of(full_date))

    for name in ("Days between dates: start date", "Add days to a date: result",
                 "Age Calculator: date of birth", "Go to year"):
        if find(frame, pyatspi.ROLE_TEXT, name) is None:
            fail("no box named %r" % name)

    cell = find(frame, pyatspi.ROLE_PUSH_BUTTON, "Friday 1 July 2005")
    if cell is None:
        fail("no day cell named 'Friday 1 July 2005'")
    if find(frame, pyatspi.ROLE_PUSH_BUTTON, "Saturday 16 July 2005") is None:
        fail("no day cell named 'Saturday 16 July 2005'")
    report.say("day cell %r" % cell.name)

    press(cell)
    wait("Selected date to read 1-Jul-2005 after pressing the cell",
         lambda: text_of(full_date) == "1-Jul-2005")
    report.say("pressed %r, Selected date: %s" % (cell.name, text_of(full_date)))

    # A day cell that shows a day in both months is hidden and shown again, and the screen
    # reader hears of both: its picture of the window is brought up to date by them.
    showing = Events("object:state-changed:showing")
    showing.take()
    press(find(frame, pyatspi.ROLE_PUSH_BUTTON, "Month >"))
    wait("a cell named 'Monday 1 August 2005' after pressing Month >",
         lambda: find(frame, pyatspi.ROLE_PUSH_BUTTON, "Monday 1 August 2005"))
    heard = {}
    for _, shown, name in showing.take():
        heard.setdefault(name, []).append(shown)
    july, august = month_of_cells(2005, 7), month_of_cells(2005, 8)
    both = [c for c in july if july[c] is not None and august[c] is not None]
    again = [n for n, states in heard.items() if states[-2:] == [0, 1]]
    if len(again) != len(both):
        fail("after Month > the screen reader heard of %d cells hidden and shown again, "
             "expected %d (those that show a day in July and in August)" %
             (len(again), len(both)))
    report.say("Month >: %d cells that stay shown hidden and shown again to the screen reader" %
               len(again))
    today = find(frame, pyatspi.ROLE_PUSH_BUTTON, "Today")
    if today is None:
        fail("no button named 'Today'")
    press(today)
    wait("Selected date to read 16-Jul-2005 after pressing Today",
         lambda: text_of(full_date) == "16-Jul-2005")
    wait("July's cells back after pressing Today",
         lambda: find(frame, pyatspi.ROLE_PUSH_BUTTON, "Saturday 16 July 2005"))
    report.say("pressed 'Today', Selected date: %s" % text_of(full_date))

    if not p.alive():
        fail("the program ended during the check")
    report.say("every check passed")


if __name__ == "__main__":
    run(report, main, sys.argv[1:])

"""Screen-reader check: the real program on a virtual X display, on a private message bus with
the accessibility bus, read and operated through AT-SPI as a screen reader would (the window's
title, the selected date, a day cell's name; presses of a day cell and of Today), and a box
pasted into at length and left, of which the screen reader hears nothing.

Usage: scripts/check a11y-check [path/to/orvalen] [--work FOLDER]   (program.Given)
"""

import os
import sys

from ..captions import month_of_cells
from ..check import Reporter, run
from ..program import TITLE, Given, Program
from ..session import Session, fail, need, wait_for

WORK = "build/a11y"
report = Reporter("a11y-check")


def main(argv):
    given = Given("a11y-check", argv, WORK)
    path = os.path.abspath(given.program)
    need("Xvfb", "dbus-daemon", "xclip", "xdotool")
    with Session(given.work) as session:
        program = Program(session, path)
        session.start_display("1024x768x24")
        session.start_bus()
        session.use_for_atspi()
        # The toolkit serves AT-SPI only when asked to, or when a screen reader is running.
        program.start(env={"QT_QPA_PLATFORM": "xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        Walk(program).steps()


class Walk:
    """The window as a screen reader user meets it: read, then operated by its controls'
    actions."""

    def __init__(self, program):
        from ..atspi import Tree
        self.program = program
        self.tree = Tree()

    def wait(self, what, probe):
        return wait_for(what, probe, alive=self.program.alive)

    def press(self, name):
        from ..atspi import press
        node = self.tree.button(name)
        if node is None:
            fail("no button named '%s'" % name)
        press(node)

    def selected_date(self):
        from ..atspi import text_of
        return text_of(self.full_date)

    def steps(self):
        self.window_titled()
        self.selected_date_read()
        self.boxes_named()
        self.day_cell_pressed()
        self.month_step_heard()
        self.today_pressed()
        self.long_edit_let_go_unheard()
        if not self.program.alive():
            fail("the program ended during the check")
        report.say("every check passed")

    def window_titled(self):
        frame = self.wait("the Orvalen window on the accessibility bus", self.tree.window)
        if frame.name != TITLE:
            fail("window title is %r, expected %r" % (frame.name, TITLE))
        report.say("window %r" % frame.name)

    def selected_date_read(self):
        self.full_date = self.wait("the box named 'Selected date:'",
                                   lambda: self.tree.text_box("Selected date:"))
        if self.selected_date() != "16-Jul-2005":
            fail("Selected date reads %r, expected '16-Jul-2005'" % self.selected_date())
        report.say("Selected date: %s" % self.selected_date())

    def boxes_named(self):
        for name in ("Days between dates: start date", "Add days to a date: result",
                     "Age Calculator: date of birth", "Go to year"):
            if self.tree.text_box(name) is None:
                fail("no box named %r" % name)

    def day_cell_pressed(self):
        cell = self.tree.button("Friday 1 July 2005")
        if cell is None:
            fail("no day cell named 'Friday 1 July 2005'")
        if self.tree.button("Saturday 16 July 2005") is None:
            fail("no day cell named 'Saturday 16 July 2005'")
        report.say("day cell %r" % cell.name)
        self.press("Friday 1 July 2005")
        self.wait("Selected date to read 1-Jul-2005 after pressing the cell",
                  lambda: self.selected_date() == "1-Jul-2005")
        report.say("pressed %r, Selected date: %s" % (cell.name, self.selected_date()))

    def month_step_heard(self):
        """A day cell that shows a day in both months is hidden and shown again, and the screen
        reader hears of both: its picture of the window is brought up to date by them."""
        from ..atspi import Events
        showing = Events("object:state-changed:showing")
        showing.take()
        self.press("Month >")
        self.wait("a cell named 'Monday 1 August 2005' after pressing Month >",
                  lambda: self.tree.button("Monday 1 August 2005"))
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
        report.say("Month >: %d cells that stay shown hidden and shown again to the screen "
                   "reader" % len(again))

    def today_pressed(self):
        self.press("Today")
        self.wait("Selected date to read 16-Jul-2005 after pressing Today",
                  lambda: self.selected_date() == "16-Jul-2005")
        self.wait("July's cells back after pressing Today",
                  lambda: self.tree.button("Saturday 16 July 2005"))
        report.say("pressed 'Today', Selected date: %s" % self.selected_date())

    def long_edit_let_go_unheard(self):
        """A box pasted into past what a person takes back lets its undo steps go as the focus
        leaves it, its text, caret and all as they were: the screen reader hears of no change."""
        import subprocess
        from ..atspi import Events, text_of
        name = "Selected date:"
        box = self.full_date
        # The keys go to the window that has the X keyboard focus.
        self.program.find_window()
        self.program.focus()
        box.queryComponent().grabFocus()
        self.wait("the focus in the box %r" % name, lambda: self.tree.focused_name() == name)
        pasted = "7" * 700
        subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=pasted.encode(),
                       env=self.program.session.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True, timeout=60)
        self.program.key("ctrl+a", "ctrl+v", "ctrl+a", "ctrl+v")
        self.wait("the box %r to hold the pasted text" % name, lambda: text_of(box) == pasted)
        heard = Events("object:text-changed", "object:state-changed:focused")
        heard.take()
        self.program.key("Tab")
        self.wait("the focus to leave the box %r after Tab" % name,
                  lambda: self.tree.focused_name() not in (name, None))
        news = [kind for kind, _, source in heard.take()
                if kind.startswith("object:text-changed") and source == name]
        if news:
            fail("the screen reader heard %s of the box %r as the focus left it, whose text "
                 "did not change" % (", ".join(news), name))
        if text_of(box) != pasted:
            fail("the box %r lost its text as the focus left it" % name)
        report.say("two long pastes into %r, then Tab: the box as it was, nothing heard" % name)


if __name__ == "__main__":
    run(report, main, sys.argv[1:])

"""The real program under a watcher (valgrind, strace), on a virtual X display of its own with
fresh per-user folders, driven through every control it has as a person might use them and
ended with Exit. Each step waits for its effect (a typed box read back, a message box or the
month list open or closed), bounded by ORVALEN_WAIT_SECONDS."""

import os
import shutil

from .check import picture_on_failure
from .pointer import Pointer
from .program import Program, read_layout
from .session import Session, Timeout, fail, wait_for


class Home:
    """A home of the program's own: every per-user folder empty, a runtime folder as a session
    has one, and a stand-in for the desktop's opener that does nothing (how it was called is
    for the watcher to see)."""

    def __init__(self, work):
        self.root = os.path.abspath(os.path.join(work, "home"))
        shutil.rmtree(self.root, ignore_errors=True)
        for name in ("user", "config", "cache", "data", "state", "tmp", "bin"):
            os.makedirs(os.path.join(self.root, name))
        os.makedirs(os.path.join(self.root, "runtime"), mode=0o700)
        os.chmod(os.path.join(self.root, "runtime"), 0o700)
        self.opener = os.path.join(self.root, "bin", "xdg-open")
        with open(self.opener, "w") as script:
            script.write("#!/bin/sh\nexit 0\n")
        os.chmod(self.opener, 0o755)

    def env(self, display):
        root = self.root
        return {"PATH": root + "/bin:/usr/bin:/bin", "HOME": root + "/user",
                "XDG_CONFIG_HOME": root + "/config", "XDG_CACHE_HOME": root + "/cache",
                "XDG_DATA_HOME": root + "/data", "XDG_STATE_HOME": root + "/state",
                "XDG_RUNTIME_DIR": root + "/runtime", "TMPDIR": root + "/tmp",
                "DISPLAY": display, "QT_QPA_PLATFORM": "xcb", "QT_SCALE_FACTOR": "1",
                "LANG": "C.UTF-8"}


class Driver:
    """Every control of the program used, as a person might use them, each step waiting for its
    effect. bridge: the program serves its accessibility tree, through which boxes are read
    back; without it they are read through the clipboard."""

    def __init__(self, program, bridge=True):
        self.program = program
        self.bridge = bridge
        self.message_boxes = self.links = 0

    # --- the steps' parts -------------------------------------------------------------------

    def expect(self, step, box, text=None, pattern=None):
        if self.bridge:
            self.program.expect_box(step, box, text, pattern)
        elif text != "":
            self.program.expect_copied(step, box, text, pattern)

    def click(self, name, ends=False):
        self.program.click(name, ends=ends)

    def key(self, *keys):
        self.program.key(*keys)

    def type_into(self, box, text, shown=None):
        """Replaces the box's text by TEXT and waits until the box reads SHOWN (TEXT)."""
        self.click(box)
        self.key("ctrl+a")
        if text:
            self.program.type(text)
        else:
            self.key("BackSpace")
        self.expect("typing '%s' into %s" % (text, box), box, text if shown is None else shown)

    def windows(self, pattern="^orvalen$", by="--class"):
        """The program's visible windows: the main window, and a message box or the combo
        box's list while one is open."""
        return self.program.x11("xdotool", "search", "--onlyvisible", by, pattern,
                                check=False).split()

    def await_windows(self, step, count):
        """Waits until the program shows COUNT windows; fails at once when its controls show
        up as windows of their own inside the main window, which no wait mends."""
        def shown():
            self.program.expect_no_windows_inside(step)
            return len(self.windows()) == count
        wait_for(step, shown, seen=lambda: "%d windows shown" % len(self.windows()),
                 alive=self.program.alive)

    def click_and_close_box(self, name):
        """A click that opens a message box: waits for the box, reads back the hints it gives
        the window manager, closes it with Enter, waits until it has gone and gives the
        keyboard back to the window."""
        program = self.program
        self.click(name)
        box = wait_for("a message box after %s" % name, program.box_window, alive=program.alive)
        program.expect_box_hints(box, "the box after %s" % name)
        program.focus(box)
        self.key("Return")
        self.await_windows("closing the box after %s with Enter" % name, 1)
        program.focus()
        self.message_boxes += 1

    def show_month(self, year, month, heading=None):
        """Types both and clicks Go; with HEADING (a pattern), waits until the month heading
        matches it."""
        self.type_into("txtYear", year)
        self.type_into("cboMonths", month)
        self.click("cmdGo")
        if heading:
            self.expect("Go to %s/%s" % (month, year), "FirstDate", pattern=heading)

    # --- the steps --------------------------------------------------------------------------

    def every_control(self):
        """Every control the window has, by pointer and by keyboard."""
        self.july()
        self.other_months()
        self.edges_of_the_range()
        self.month_list()
        self.messages()
        self.link_twice()
        self.keyboard()
        self.hover()

    def july(self):
        """July 2005 (the first is a Friday): cells 5 to 35 shown; every Set Date, and numbers of
        days that the box takes, cuts or rounds."""
        click = self.click
        self.show_month("2005", "07", "July/2005")
        for i in range(5, 36):
            click("D%d" % i)
        click("D5"), click("cmdStartDate")
        click("D20"), click("cmdEndDate")
        click("D10"), click("cmdStartDate2")
        self.type_into("txtDaysCount", "12")
        self.type_into("txtDaysCount", "1234567", "123456")
        self.type_into("txtDaysCount", "-1e308")
        self.type_into("txtDaysCount", "2.5")
        click("D15"), click("cmdBDate")

    def other_months(self):
        """February 2009 (the first is a Sunday): cells 0 to 27; May 2010: cells 6 to 36; and
        every step button."""
        click = self.click
        self.show_month("2009", "2", "February/2009")
        for i in range(5):
            click("D%d" % i)
        self.show_month("2010", "05", "May/2010")
        click("D36")
        click("cmdStartDate")
        for name in ("PrevMonth", "NextMonth", "PrevYear", "NextYear", "cmdToday"):
            click(name)

    def edges_of_the_range(self):
        """The edges of the range and what names no month."""
        click = self.click
        self.show_month("0100", "01", "January/0*100")
        click("PrevMonth"), click("PrevYear"), click("D5"), click("cmdEndDate")
        self.show_month("9999", "12", "December/9999")
        click("NextMonth"), click("NextYear"), click("D33"), click("cmdStartDate2")
        self.show_month("abcd", "13")
        self.type_into("FirstDate", "no month at all")
        click("NextMonth"), click("D10")
        self.type_into("FullDate", "no date either")
        click("cmdStartDate"), click("cmdBDate")
        click("cmdToday")

    def month_list(self):
        """The combo box's list, by keyboard: open it, walk down, choose; the box then holds a
        month."""
        self.click("cboMonths")
        self.key("alt+Down")
        self.await_windows("opening the month list with alt+Down", 2)
        self.key("Down", "Down", "Return")
        self.await_windows("choosing from the month list with Enter", 1)
        self.expect("choosing from the month list", "cboMonths", pattern="0[1-9]|1[0-2]")
        self.click("cmdGo")

    def messages(self):
        """The messages: Go without a year, Go with two digits, About."""
        self.type_into("txtYear", "")
        self.click_and_close_box("cmdGo")
        self.type_into("txtYear", "05")
        self.click_and_close_box("cmdGo")
        self.click_and_close_box("cmdAbout")

    def link_twice(self):
        """The link, twice: the pointer keeps the two clicks apart by more than the
        double-click time, since a double click is no Click to the button."""
        self.click("lblWeb")
        self.click("lblWeb")
        self.links += 2

    def keyboard(self):
        """Tab and Shift+Tab around, arrows on the day cells, Space on a Set Date."""
        self.click("D12")
        self.key("Right", "Right", "Down", "Left", "Up")
        self.key("Tab", "Tab", "Tab", "shift+Tab")
        self.click("cmdStartDate")
        self.key("space", "Return")
        self.key("alt+x", "alt+o")

    def hover(self):
        """Leave and come back over every button, for the hot look and the hand."""
        for name in ("PrevMonth", "cmdToday", "NextYear", "cmdAbout", "lblWeb", "cmdGo"):
            self.program.point_at(name)
            self.program.move(0, 0)


def run_program(reporter, work, build, wrapper, extra_env=None, pace=0.05, after=None,
                bridge=True):
    """Starts BUILD's program under WRAPPER with a home of its own, drives every control,
    clicks Exit and waits for the end. after(session, driver, home, status) runs while the
    session's buses still run; run_program returns what it returns. bridge: the program
    serves its accessibility tree, as with a screen reader listening; without, it takes the
    paths of a desktop with none."""
    with Session(work) as session, picture_on_failure(reporter, session,
                                                      os.path.join(work, "failure.png")):
        layout = read_layout(build)
        session.start_display()
        session.start_bus(default_settings=not bridge)
        if bridge:
            session.use_for_atspi()
        home = Home(work)
        env = home.env(session.display)
        # A desktop session has a message bus and, on it, the accessibility bus; the program
        # gets private ones. Without a bus, the bus library would try to start one itself.
        env["DBUS_SESSION_BUS_ADDRESS"] = session.env["DBUS_SESSION_BUS_ADDRESS"]
        if bridge:
            env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env.update(extra_env or {})
        program = Program(session, os.path.join(build, "app", "orvalen"), layout,
                          pointer=Pointer(session, nudge=True, pace=pace))
        program.start(clock=False, wrapper=wrapper, clean_env=env, log="program.out",
                      err="program.err")
        program.log = os.path.join(work, "program.err")
        try:
            program.find_window()
        except Timeout:
            fail("no window appeared: %s" % program.log_tail())
        program.take_origin()
        program.expect_bridge(bridge)
        program.focus()
        driver = Driver(program, bridge)
        driver.every_control()
        # Exit is the last event in the program's queue: it ends a program that has handled
        # all the others, however far behind the watcher keeps it.
        driver.click("cmdExit", ends=True)
        status = program.wait_exit()
        reporter.say("used every control (%d message boxes, %d link clicks), then Exit" %
                     (driver.message_boxes, driver.links))
        return after(session, driver, home, status) if after else status

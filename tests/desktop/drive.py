"""The real program under a watcher (valgrind, strace), on a virtual X display of its own with
fresh per-user folders, driven through every control it has as a person might use them and
ended with Exit. Each step waits for its effect (a typed box read back, a message box or the
month list open or closed), bounded by ORVALEN_WAIT_SECONDS."""

import os
import shutil
import time

from .check import picture_on_failure
from .program import Program, read_layout
from .session import CheckFailed, Session, fail, wait_for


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
        r = self.root
        return {"PATH": r + "/bin:/usr/bin:/bin", "HOME": r + "/user",
                "XDG_CONFIG_HOME": r + "/config", "XDG_CACHE_HOME": r + "/cache",
                "XDG_DATA_HOME": r + "/data", "XDG_STATE_HOME": r + "/state",
                "XDG_RUNTIME_DIR": r + "/runtime", "TMPDIR": r + "/tmp", "DISPLAY": display,
                "QT_QPA_PLATFORM": "xcb", "QT_SCALE_FACTOR": "1", "LANG": "C.UTF-8"}


class Driver:
    """bridge: the program serves its accessibility tree, through which boxes are read back;
    without it they are read through the clipboard."""

    def __init__(self, reporter, session, program, pace=0.05, bridge=True):
        self.report, self.s, self.p, self.pace = reporter, session, program, pace
        self.bridge = bridge
        self.boxes = self.links = 0

    def expect(self, step, box, text=None, pattern=None):
        if self.bridge:
            self.p.expect_box(step, box, text, pattern)
        elif text != "":
            self.p.expect_copied(step, box, text, pattern)

    def click(self, name):
        x, y = self.p.centre(name)
        self.p.move(x, y)
        self.p.xdotool("mousemove_relative", "--sync", 1, 0)
        self.p.xdotool("click", 1)
        time.sleep(self.pace)

    def key(self, *keys):
        self.p.key(*keys)

    def type_into(self, box, text, shown=None):
        """Replaces the box's text by TEXT and waits until the box reads SHOWN (TEXT)."""
        self.click(box)
        self.key("ctrl+a")
        if text:
            self.p.type(text)
        else:
            self.key("BackSpace")
        self.expect("typing '%s' into %s" % (text, box), box, text if shown is None else shown)

    def windows(self, pattern="^orvalen$", by="--class"):
        """The program's visible windows: the main window, and a message box or the combo
        box's list while one is open."""
        return self.p.x("xdotool", "search", "--onlyvisible", by, pattern, check=False).split()

    def parent_of(self, window):
        """The X window WINDOW stands in, as xwininfo reads it (a decimal id, as xdotool's)."""
        tree = self.p.x("xwininfo", "-tree", "-id", window, check=False)
        for line in tree.splitlines():
            if "Parent window id:" in line:
                return str(int(line.split()[3], 16))
        return None

    def await_windows(self, step, count):
        """Waits until the program shows COUNT windows; fails at once when its controls show
        up as windows of their own inside the main window, which no wait mends."""
        seen = {"n": None}

        def shown():
            self.p.expect_no_windows_inside(step)
            seen["n"] = len(self.windows())
            return seen["n"] == count
        try:
            wait_for(step, shown, alive=self.p.alive)
        except CheckFailed:
            if not self.p.alive():
                fail("%s: the program ended" % step)
            raise

    def click_and_close_box(self, name):
        """A click that opens a message box: waits for the box, reads back the hints it gives
        the window manager, closes it with Enter, waits until it has gone and gives the
        keyboard back to the window."""
        self.click(name)
        box = wait_for("a message box after %s" % name, self.p.box_window, alive=self.p.alive)
        self.p.expect_box_hints(box, "the box after %s" % name)
        self.p.x("xdotool", "windowfocus", "--sync", box, check=False)
        self.key("Return")
        self.await_windows("closing the box after %s with Enter" % name, 1)
        self.p.x("xdotool", "windowfocus", "--sync", self.p.window, check=False)
        self.boxes += 1

    def show_month(self, year, month, heading=None):
        """Types both and clicks Go; with HEADING (a pattern), waits until the month heading
        matches it."""
        self.type_into("txtYear", year)
        self.type_into("cboMonths", month)
        self.click("cmdGo")
        if heading:
            self.expect("Go to %s/%s" % (month, year), "FirstDate", pattern=heading)

    def every_control(self):
        """Every control the window has, by pointer and by keyboard."""
        click = self.click
        # July 2005 (the first is a Friday): cells 5 to 35 shown.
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
        # February 2009 (the first is a Sunday): cells 0 to 27; May 2010: cells 6 to 36.
        self.show_month("2009", "2", "February/2009")
        for i in range(5):
            click("D%d" % i)
        self.show_month("2010", "05", "May/2010")
        click("D36")
        click("cmdStartDate")
        for name in ("PrevMonth", "NextMonth", "PrevYear", "NextYear", "cmdToday"):
            click(name)
        # The edges of the range and what names no month.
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
        # The combo box's list, by keyboard: open it, walk down, choose; the box then holds a
        # month.
        click("cboMonths")
        self.key("alt+Down")
        self.await_windows("opening the month list with alt+Down", 2)
        self.key("Down", "Down", "Return")
        self.await_windows("choosing from the month list with Enter", 1)
        self.expect("choosing from the month list", "cboMonths", pattern="0[1-9]|1[0-2]")
        click("cmdGo")
        # The messages: Go without a year, Go with two digits, About.
        self.type_into("txtYear", "")
        self.click_and_close_box("cmdGo")
        self.type_into("txtYear", "05")
        self.click_and_close_box("cmdGo")
        self.click_and_close_box("cmdAbout")
        # The link, twice, slowly: a second click within the double-click time is a double
        # click, which the button takes for no Click.
        click("lblWeb")
        time.sleep(0.7)
        click("lblWeb")
        self.links += 2
        # The keyboard: Tab and Shift+Tab around, arrows on the day cells, Space on a Set Date.
        click("D12")
        self.key("Right", "Right", "Down", "Left", "Up")
        self.key("Tab", "Tab", "Tab", "shift+Tab")
        click("cmdStartDate")
        self.key("space", "Return")
        self.key("alt+x", "alt+o")
        # Leave and come back over every button, for the hot look and the hand.
        for name in ("PrevMonth", "cmdToday", "NextYear", "cmdAbout", "lblWeb", "cmdGo"):
            self.p.move(*self.p.centre(name))
            self.p.move(0, 0)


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
        p = Program(session, os.path.join(build, "app", "orvalen"), layout)
        p.start(clock=False, wrapper=wrapper, clean_env=env, log="program.out",
                err="program.err")
        p.log = os.path.join(work, "program.err")
        try:
            p.find_window()
        except Exception:
            fail("no window appeared: %s" % p.log_tail())
        p.take_origin()
        p.expect_bridge(bridge)
        p.x("xdotool", "windowfocus", "--sync", p.window, check=False)
        driver = Driver(reporter, session, p, pace, bridge)
        driver.every_control()
        # Exit is the last event in the program's queue: it ends a program that has handled
        # all the others, however far behind the watcher keeps it.
        driver.click("cmdExit")
        status = p.wait_exit()
        reporter.say("used every control (%d message boxes, %d link clicks), then Exit" %
                     (driver.boxes, driver.links))
        return after(session, driver, home, status) if after else status

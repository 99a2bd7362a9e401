"""Screen-reader check with the real screen reader: the program and Orca on a virtual X display,
on a private message bus with its accessibility bus. Keystrokes walk the whole tab order, open
Go's two messages and About twice each and press each Set Date button; each step waits for its
effect on the program. Orca's debug file records every phrase it speaks with a time stamp; once
Orca has ended, each phrase is matched to the step that caused it. One Orca runs at a time per
user (see desktop.orca).

It runs on a bare display, and again under GNOME's window manager on X11 and on Wayland
(desktops.DESKTOPS' gnome-x11 and gnome-wayland), where the window manager gives the focus and
activates each box; on Wayland the program draws its boxes' frames itself.

Usage: scripts/check orca-check [path/to/orvalen] [bare|DESKTOP...]
       (bare, gnome-x11 and gnome-wayland by default)
"""

import json
import os
import shutil
import subprocess
import sys
import time
from datetime import datetime, timezone

from .. import desktops as known
from ..check import Reporter, run
from ..orca import Orca
from ..program import TITLE, Program
from ..session import Session, fail, need, wait_for, wait_seconds

# The bare display's run; a desktop's goes to build/orca-DESKTOP.
WORK = "build/orca"
DEFAULT_SETUPS = ("bare", "gnome-x11", "gnome-wayland")
# Orca has dealt with a step once its debug file has stood still this long (seconds).
QUIET = float(os.environ.get("ORVALEN_ORCA_QUIET", "0.8"))

# The tab order of the window on Saturday 16 July 2005, as a screen reader names each stop.
JULY = ["%s %d July 2005" % ("Friday Saturday Sunday Monday Tuesday Wednesday Thursday".split()[
    (day - 1) % 7], day) for day in range(1, 32)]
TAB_ORDER = (["Month shown", "Selected date:", "Age Calculator: date of birth",
              "Add days to a date: result", "Add days to a date: number of days",
              "Add days to a date: start date", "Days between dates: number of days",
              "Days between dates: end date", "Days between dates: start date"] +
             [cell for cell in JULY if cell != "Sunday 3 July 2005"] +
             ["< Month", "< Year", "Today", "Month >", "Year >", "About", "Exit", "Set Date",
              "Set Date", "Set Date", "Set Date", "https://orvalen.example.org/", "Go to year",
              "07", "Go", "Sunday 3 July 2005"])
SET_DATE_PLACES = ["Days between dates: start date", "Days between dates: end date",
                   "Add days to a date: start date", "Age Calculator: date of birth"]

report = Reporter("orca-check")


class Tree:
    """The program's windows as the screen reader sees them."""

    def __init__(self):
        import pyatspi
        self.pyatspi = pyatspi

    def windows(self):
        from ..atspi import application
        app = application(name="orvalen")
        return [w for w in app if w is not None] if app is not None else []

    def focused(self):
        return self.first(lambda node: node.getState().contains(self.pyatspi.STATE_FOCUSED))

    def focused_name(self):
        node = self.focused()
        return node.name if node is not None else None

    def message_box(self):
        pyatspi = self.pyatspi
        for window in self.windows():
            if window.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG) and \
                    window.getState().contains(pyatspi.STATE_SHOWING):
                return window
        return None

    def box_text(self, box):
        pyatspi = self.pyatspi
        labels = pyatspi.findAllDescendants(box, lambda n: n.getRole() == pyatspi.ROLE_LABEL)
        return "\n".join(label.name for label in labels if label.name)

    def first(self, accept):
        """The first node of the program's windows that accept takes."""
        for window in self.windows():
            node = self.pyatspi.findDescendant(window, accept)
            if node is not None:
                return node
        return None

    def value_of(self, name):
        from ..atspi import text_of
        node = self.first(lambda n: n.name == name and n.getRole() == self.pyatspi.ROLE_TEXT)
        return text_of(node) if node is not None else None

    def label_text(self, description):
        node = self.first(lambda n: n.description == description and
                          n.getRole() == self.pyatspi.ROLE_LABEL)
        return node.name if node is not None else None


def drive(session, orca, program, work, running=None):
    tree = Tree()
    steps = []

    def settle():
        orca.settle(QUIET, wait_seconds())

    def step(name, keys, effect, what, seen, **expected):
        """Presses the keys, waits for their effect and for Orca to have spoken, notes it."""
        start = time.time()
        session.run(["xdotool", "key", "--delay", "60"] + keys.split())
        wait_for("%s: %s" % (name, what), effect, seen, alive=program.alive)
        settle()
        entry = {"name": name, "start": start}
        entry.update(expected)
        steps.append(entry)
        report.say(name)

    orca.wait_listening()
    start = time.time()
    env = {"QT_QPA_PLATFORM": "xcb"} if running is None else dict(running.program_env)
    env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    program.start(env=env, user=None if running is None else running.uid)
    wait_for("the Orvalen window on the accessibility bus",
             lambda: [w for w in tree.windows() if w.name == TITLE], alive=program.alive)
    if running is None or running.x_display is not None:
        session.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Orvalen- ",
                     "windowfocus", "--sync"])
    else:
        # A nested compositor hears the keys once the pointer is in its output; it gives the
        # new window the keyboard itself.
        session.run(["xdotool", "mousemove", "--sync", "8", "8"])
    wait_for("the focus on the month heading", lambda: tree.focused_name() == TAB_ORDER[0],
             tree.focused_name)
    settle()
    steps.append({"name": "start", "start": start, "stop": TAB_ORDER[0], "description": ""})
    report.say("started, focus on %r" % TAB_ORDER[0])

    # The whole tab order, and round to the first stop again.
    for k in range(1, len(TAB_ORDER) + 1):
        expected = TAB_ORDER[k % len(TAB_ORDER)]
        step("Tab to stop %d" % (k % len(TAB_ORDER) + 1), "Tab",
             lambda expected=expected: tree.focused_name() == expected,
             "focus on %r" % expected, tree.focused_name, stop=expected)
        steps[-1]["description"] = tree.focused().description

    def go_message(name, keys, text, back_to):
        step(name + ": Go", keys, tree.message_box, "a message box", lambda: None,
             box_title="Orvalen", box_text=text)
        opened = tree.message_box()
        if opened.name != "Orvalen" or tree.box_text(opened) != text:
            fail("%s: the box reads %r, %r" % (name, opened.name, tree.box_text(opened)))
        step(name + ": OK", "Return",
             lambda: tree.message_box() is None and tree.focused_name() == back_to,
             "the box to close and the focus on %r" % back_to, tree.focused_name)

    # Go with an empty year, twice: the focus stays on Go.
    step("to the year", "shift+Tab shift+Tab shift+Tab shift+Tab",
         lambda: tree.focused_name() == "Go to year", "focus on the year", tree.focused_name)
    step("empty the year", "ctrl+a BackSpace", lambda: tree.value_of("Go to year") == "",
         "the year box to empty", lambda: tree.value_of("Go to year"))
    step("to Go", "Tab Tab", lambda: tree.focused_name() == "Go", "focus on Go",
         tree.focused_name)
    for time_ in ("first", "second"):
        go_message("empty year, %s time" % time_, "Return", "Please enter a Year", "Go")

    # Go with "12", twice: the focus goes to the year each time.
    step("back to the year", "shift+Tab shift+Tab", lambda: tree.focused_name() == "Go to year",
         "focus on the year", tree.focused_name)
    step("type 12", "1 2", lambda: tree.value_of("Go to year") == "12", "the year to read 12",
         lambda: tree.value_of("Go to year"))
    for time_ in ("first", "second"):
        step("short year, %s time: to Go" % time_, "Tab Tab",
             lambda: tree.focused_name() == "Go", "focus on Go", tree.focused_name)
        go_message("short year, %s time" % time_, "Return", "Please enter a four digit year",
                   "Go to year")

    # About, twice.
    step("to About", " ".join(["shift+Tab"] * 7), lambda: tree.focused_name() == "About",
         "focus on About", tree.focused_name)
    for time_ in ("first", "second"):
        step("About, %s time" % time_, "Return", tree.message_box, "the About box",
             lambda: None)
        about = tree.box_text(tree.message_box())
        if not about.startswith("Orvalen from ") or "Please visit me" not in about:
            fail("About reads %r" % about)
        steps[-1].update(box_title="Orvalen", box_text=about)
        step("About, %s time: OK" % time_, "Return",
             lambda: tree.message_box() is None and tree.focused_name() == "About",
             "the box to close and the focus on About", tree.focused_name)

    # Each Set Date; the answer each brings is read out while the focus stays on the button.
    step("to the first Set Date", "Tab Tab",
         lambda: tree.focused() is not None and
         tree.focused().description == SET_DATE_PLACES[0],
         "focus on the start date's Set Date", tree.focused_name)
    step("Set Date: start date", "Return",
         lambda: tree.value_of("Days between dates: start date") == "16-Jul-2005",
         "the start date to read 16-Jul-2005",
         lambda: tree.value_of("Days between dates: start date"), answer="")
    answers = [("Days between dates: end date", "Days between dates: end date",
                "Days between dates: number of days"),
               ("Add days to a date: start date", "Add days to a date: start date",
                "Add days to a date: result"),
               ("Age Calculator: date of birth", "Age Calculator: date of birth", None)]
    for place, target, answer_box in answers:
        step("to Set Date for %s" % place, "Tab",
             lambda place=place: tree.focused().description == place,
             "focus on the Set Date for %s" % place, tree.focused_name)
        step("Set Date: %s" % place, "Return",
             lambda target=target, place=place: tree.value_of(target) == "16-Jul-2005" and
             tree.focused().description == place,
             "%s to read 16-Jul-2005 with the focus kept" % target,
             lambda target=target: (tree.value_of(target), tree.focused_name()))
        if answer_box is not None:
            answer = "%s, %s" % (answer_box, tree.value_of(answer_box))
        else:
            answer = "Age Calculator: age, %s" % tree.label_text("Age Calculator: age")
        steps[-1]["answer"] = answer

    session.end(program.process)
    with open(os.path.join(work, "steps.json"), "w") as out:
        json.dump(steps, out, indent=1)
    return steps


def judge(steps, spoken, work):
    """What was heard at each step, against what each step should have said."""
    heard_file = os.path.join(work, "heard.txt")
    if not spoken:
        fail("Orca's debug file holds no speech (see %s)" % os.path.join(work, "orca.log"))

    def second_of_day(t):
        moment = datetime.fromtimestamp(t, timezone.utc)
        return moment.hour * 3600 + moment.minute * 60 + moment.second + moment.microsecond / 1e6
    base = second_of_day(steps[0]["start"]) - 60

    def ahead(seconds):  # past midnight, the clock starts again
        return seconds + 86400 if seconds < base else seconds
    starts = [ahead(second_of_day(s["start"])) for s in steps] + [float("inf")]
    heard = [[] for _ in steps]
    for when, text in spoken:
        when = ahead(when)
        for k in range(len(steps)):
            if starts[k] <= when < starts[k + 1]:
                heard[k].append(text)
    with open(heard_file, "w") as out:
        for s, said in zip(steps, heard):
            out.write("%s: %s\n" % (s["name"], " | ".join(said)))

    problems = []
    set_dates = []
    for s, said in zip(steps, heard):
        whole = " ".join(said)
        name = s["name"]
        if "stop" in s:
            if not said:
                problems.append("%s (%s): nothing was spoken" % (name, s["stop"]))
            elif s["stop"] not in whole:
                problems.append("%s: %r was not spoken, only %r" % (name, s["stop"], whole))
            if s["description"] and s["description"] not in whole:
                problems.append("%s: its description %r was not spoken, only %r" %
                                (name, s["description"], whole))
            if s["stop"] == "Set Date":
                set_dates.append(whole)
        if "box_text" in s:
            button = whole.find("OK push button")
            if button < 0:
                problems.append("%s: the box's button was not spoken: %r" % (name, whole))
            for part in [s["box_title"]] + s["box_text"].split("\n"):
                at = whole.find(part)
                if at < 0:
                    problems.append("%s: %r was not spoken, only %r" % (name, part, whole))
                elif button >= 0 and at > button:
                    problems.append("%s: %r came after the button: %r" % (name, part, whole))
        if "answer" in s:
            if s["answer"] and "notification " + s["answer"] not in whole:
                problems.append("%s: the answer %r was not spoken, only %r" %
                                (name, s["answer"], whole))
            if not s["answer"] and "notification" in whole:
                problems.append("%s: no answer yet, but Orca said %r" % (name, whole))
    if len(set_dates) != 4 or len(set(set_dates)) != 4:
        problems.append("the four Set Date buttons were not told apart: %r" % set_dates)
    for problem in problems:
        report.warn(problem)
    if problems:
        fail("%d steps were not heard as they should be (all phrases in %s)" %
             (len(problems), heard_file))
    report.say("every step was heard (phrases in %s)" % heard_file)


def run_on(program_path, setup):
    """The walk on a bare display, or on a desktop of desktops.DESKTOPS."""
    work = WORK if setup == "bare" else "%s-%s" % (WORK, setup)
    report.part = setup
    shutil.rmtree(work, ignore_errors=True)
    with Session(work) as session:
        program = Program(session, program_path)
        if setup == "bare":
            session.start_display()
            session.start_bus()
            running = None
        else:
            running = known.start(session, known.DESKTOPS[setup], setup)
            if session.bus_socket is None:
                session.start_bus()
        session.use_for_atspi()
        orca = Orca(session, say=report.say)
        orca.start()
        try:
            steps = drive(session, orca, program, work, running)
        except Exception:
            report.warn("program output in %s" % os.path.join(work, "program.log"))
            raise
        orca.stop()
    judge(steps, Orca.phrases(orca), work)
    report.say("every check passed")


def main(argv):
    program_path = os.path.abspath(argv[0] if argv else "build/default/app/orvalen")
    setups = argv[1:] or list(DEFAULT_SETUPS)
    need("Xvfb", "xdotool", "dbus-daemon", "orca")
    unknown = [s for s in setups if s != "bare" and s not in known.DESKTOPS]
    if unknown:
        fail("no desktop named %s (known: bare %s)" % (", ".join(unknown),
                                                       " ".join(known.DESKTOPS)))
    os.environ.setdefault("ORVALEN_WAIT_SECONDS", "30")
    if len(setups) == 1:
        return run_on(program_path, setups[0])
    # Each walk in a process of its own: the accessibility library keeps the first session's
    # bus for as long as the process runs, and the environment names that bus.
    for setup in setups:
        report.part = setup
        done = subprocess.run([sys.executable, "-m", __spec__.name, program_path, setup])
        if done.returncode != 0:
            fail("the walk %s failed (its lines above)" %
                 ("on a bare display" if setup == "bare" else "under " + setup))


if __name__ == "__main__":
    run(report, main, sys.argv[1:], limit=1800)

"""End-to-end check: the real program on a virtual X display with the system date fixed to
Saturday 16 July 2005, driven with xdotool as a person would, its window captured and checked
pixel by pixel where the image is exact, and its boxes read back through its accessibility
tree. Where each control stands comes from the program's own layout table.

Usage: scripts/check e2e [path/to/orvalen]   (BUILD/app/orvalen; default build/default)
"""

import glob
import os
import sys

from ..check import Reporter, run
from ..frames import CELL_H, CELL_W, cell_frame
from ..pixels import Image, mismatches
from ..program import TITLE, Program, build_of, read_layout
from ..session import Session, fail, need, wait_for

WORK = "build/e2e"
report = Reporter("e2e")


def main(argv):
    path = argv[0] if argv else "build/default/app/orvalen"
    need("Xvfb", "xdotool", "import", "convert", "dbus-daemon")
    layout = read_layout(build_of(path))
    os.makedirs(WORK, exist_ok=True)
    for old in glob.glob(os.path.join(WORK, "*", "*.png")) + glob.glob(os.path.join(WORK, "*.png")):
        os.remove(old)
    # With the accessibility bridge on, the boxes are read through it, and what they then show
    # is kept; with it off, as on a desktop without a screen reader, the program takes its other
    # path through a month step, and each box must come to show what it showed before.
    on = run_once(path, layout, Boxes(layout, None))
    off = run_once(path, layout, Boxes(layout, on.pictures))
    for name, shot in on.shots.items():
        if shot.digest() != off.shots[name].digest():
            fail("shot %s differs with the bridge off: compare %s and %s" %
                 (name, shot.path, off.shots[name].path))
    report.say("the same pixels with the bridge on and off")
    report.say("passed")


class Boxes:
    """Boxes read through the accessibility tree, each kept as the screen then shows it
    (pictures None), or, where the program serves no tree, waited for until each shows what
    the same step showed before (pictures: the kept ones)."""

    def __init__(self, layout, pictures):
        self.layout = layout
        self.reading = pictures is None
        self.pictures = {} if pictures is None else pictures
        self.program = None

    def drawn(self, name):
        program = self.program
        shot = program.screenshot(os.path.join(program.session.work, "box.png"), program.window)
        return Image(shot).region_digest(*self.layout[name])

    def expect(self, step, name, text):
        key = (step, name)
        if self.reading:
            self.program.expect_box(step, name, text)
            # As drawn once the text is there: two pictures in a row alike.
            seen = {"last": None}

            def steady():
                now = self.drawn(name)
                same, seen["last"] = now == seen["last"], now
                return now if same else None
            self.pictures[key] = wait_for("%s: %s drawn" % (step, name), steady)
        else:
            wait_for("%s: %s showing '%s' as it did with the bridge on" % (step, name, text),
                     lambda: self.drawn(name) == self.pictures[key], alive=self.program.alive)


def run_once(path, layout, boxes):
    bridge = boxes.reading
    shots = os.path.join(WORK, "bridge-on" if bridge else "bridge-off")
    with Session(shots) as session:
        program = Program(session, path, layout)
        boxes.program = program
        session.start_display("1024x768x24")
        session.start_bus(default_settings=not bridge)
        env = {"QT_QPA_PLATFORM": "xcb"}
        if bridge:
            session.use_for_atspi()
            env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        program.start(env=env)
        program.find_window()
        window_checked(program)
        program.take_origin()
        program.focus()
        program.expect_bridge(bridge)
        report.say("the accessibility bridge %s" % ("on" if bridge else "off"))
        return Run(boxes, Steps(program, layout, boxes, shots).run())


def window_checked(program):
    """The window's title, its size and its place in the centre of the screen."""
    name = program.window_name()
    if name != TITLE:
        fail("window title is '%s', expected '%s'" % (name, TITLE))
    report.say("window title '%s'" % name)
    x, y, w, h = program.geometry()
    if (w, h) != (576, 333):
        fail("window is %dx%d pixels, expected 576x333 (8640 x 4995 twips)" % (w, h))
    # Centred on the 1024 x 768 screen, within a pixel either way.
    if (2 * x + w - 1024) ** 2 > 4 or (2 * y + h - 768) ** 2 > 4:
        fail("window stands at (%d, %d), not in the centre of the screen" % (x, y))
    report.say("window %dx%d centred at (%d, %d)" % (w, h, x, y))


class Run:
    def __init__(self, boxes, shots):
        self.pictures, self.shots = boxes.pictures, shots


class Steps:
    """The day cells, both Set Date buttons and Exit, with the window's pictures after each
    step; returns the pictures by name."""

    def __init__(self, program, layout, boxes, folder):
        self.program, self.layout, self.boxes, self.folder = program, layout, boxes, folder
        self.shots = {}
        os.makedirs(folder, exist_ok=True)
        # D13 and D34 stand in the last column, so no later cell covers their right edge.
        self.frames = cell_frame(*layout["D13"][:2]) + cell_frame(*layout["D34"][:2])

    def run(self):
        self.cells_of_the_layout()
        self.start()
        self.start_date_set()
        self.end_date_set()
        self.exit()
        return self.shots

    # --- what each step looks at ---------------------------------------------------------------

    def rest(self):
        """A place on the window that no control covers, so no button looks hot."""
        self.program.move(300, 255)

    def shoot(self, name):
        self.shots[name] = self.program.settled_shot(os.path.join(self.folder, name + ".png"))
        return self.shots[name]

    def expect_pixels(self, shot, expected):
        problems = mismatches(self.shots[shot], expected)
        for problem in problems:
            report.say("%s %s" % (shot, problem))
        if problems:
            fail("pixels of %s differ (see above)" % shot)

    def expect_plain(self, shot, x, y, w, h, colour):
        image = self.shots[shot]
        bad = sum(1 for j in range(y, y + h) for i in range(x, x + w)
                  if image.pixel(i, j) != colour.lstrip("#"))
        if bad:
            report.say("%s: %d of %d pixels at (%d,%d) %dx%d are not %s" %
                       (shot, bad, w * h, x, y, w, h, colour))
            fail("the place at (%d, %d) is not plain %s" % (x, y, colour))

    def region(self, shot, name):
        return self.shots[shot].region_digest(*self.layout[name])

    def changed(self, before, after, name):
        return self.region(before, name) != self.region(after, name)

    # --- the steps ------------------------------------------------------------------------------

    def cells_of_the_layout(self):
        for cell in ("D1", "D13", "D34", "D37"):
            if self.layout[cell][2:] != (CELL_W, CELL_H):
                fail("%s is %dx%d in the layout, expected %dx%d" %
                     ((cell,) + self.layout[cell][2:] + (CELL_W, CELL_H)))

    def start(self):
        """July 2005: cells 5 to 35 are shown, their frames exact; the hidden cells D1 (26 June)
        and D37 (2 August) leave the white window background."""
        self.rest()
        self.shoot("start")
        self.expect_pixels("start", self.frames)
        self.expect_plain("start", *self.layout["D1"][:2], CELL_W, CELL_H, "#FFFFFF")
        self.expect_plain("start", *self.layout["D37"][:2], CELL_W, CELL_H, "#FFFFFF")
        report.say("day cell frames and hidden cells are exact")
        self.boxes.expect("the start", "FullDate", "16-Jul-2005")
        self.boxes.expect("the start", "StartDate", "--/---/----")
        self.boxes.expect("the start", "DayCount", "0")

    def start_date_set(self):
        """Cell D5 is 1 July; Set Date of the start copies it."""
        self.program.click("D5")
        self.boxes.expect("clicking day cell D5", "FullDate", "1-Jul-2005")
        self.program.click("cmdStartDate")
        self.boxes.expect("clicking cmdStartDate", "StartDate", "01-Jul-2005")
        self.rest()
        self.shoot("start-set")
        self.boxes.expect("setting only the start date", "DayCount", "0")
        if not self.changed("start", "start-set", "FullDate"):
            fail("clicking day cell D5 did not change the selected date")
        if not self.changed("start", "start-set", "StartDate"):
            fail("cmdStartDate did not fill the start date")
        if self.changed("start", "start-set", "DayCount"):
            fail("the day count changed while the end date was still empty")

    def end_date_set(self):
        """Cell D20 is 16 July; Set Date of the end copies it and the count (15) appears."""
        self.program.click("D20")
        self.boxes.expect("clicking day cell D20", "FullDate", "16-Jul-2005")
        self.program.click("cmdEndDate")
        self.boxes.expect("clicking cmdEndDate", "EndDate", "16-Jul-2005")
        self.boxes.expect("setting both dates", "DayCount", "15")
        self.rest()
        self.shoot("end-set")
        if not self.changed("start-set", "end-set", "EndDate"):
            fail("cmdEndDate did not fill the end date")
        if not self.changed("start-set", "end-set", "DayCount"):
            fail("the day count did not change when both dates were set")
        self.expect_pixels("end-set", self.frames)
        report.say("day cells and both Set Date buttons work")

    def exit(self):
        """Exit ends the process at once, with success."""
        self.program.click("cmdExit", ends=True)
        status = self.program.wait_exit()
        if status != 0:
            fail("the program ended with status %d after Exit" % status)
        report.say("Exit ended the program; screenshots in %s/" % self.folder)


if __name__ == "__main__":
    run(report, main, sys.argv[1:])

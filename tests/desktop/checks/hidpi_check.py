"""High-density check: the real program on a virtual X display at a device pixel ratio of 2
(QT_SCALE_FACTOR=2). A day cell's frame must show each of its pixels as a sharp 2 x 2 block of
the frame's colour, while its caption is drawn at device resolution (not in 2 x 2 blocks).

Usage: scripts/check hidpi-check [path/to/orvalen]
"""

import os
import sys

from ..check import Reporter, run
from ..frames import cell_frame
from ..pixels import mismatches
from ..program import Program
from ..session import Session, fail, need

WORK = "build/hidpi"
report = Reporter("hidpi-check")
# D13 (9 July 2005) stands in the last column, so no later cell covers its right edge. Its
# place in logical pixels, 15 twips each: 33 x 28 at (16 + 32 * 6, 56 + 32 * 1).
X, Y, W, H = 208, 88, 33, 28


def main(argv):
    path = argv[0] if argv else "build/default/app/orvalen"
    need("Xvfb", "xdotool", "import", "convert")
    with Session(WORK) as session:
        program = Program(session, path)
        session.start_display("1600x1200x24")
        program.start(env={"QT_QPA_PLATFORM": "xcb", "QT_SCALE_FACTOR": "2"})
        program.find_window()
        image = window_at_twice_the_size(program)
        frame_in_sharp_blocks(image)
        caption_at_device_resolution(image)
        if not program.alive():
            fail("the program ended during the check")
        report.say("every check passed")


def window_at_twice_the_size(program):
    """The window is twice its logical size in device pixels; its picture once the day cell
    checked below has settled, with the pointer off the window, so that no button looks hot."""
    _, _, w, h = program.geometry()
    if (w, h) != (1152, 666):
        fail("window is %dx%d device pixels, expected 1152x666 (576x333 at ratio 2)" % (w, h))
    program.pointer.move(1590, 1190)
    return program.settled_shot(os.path.join(WORK, "window.png"),
                                region=(2 * X, 2 * Y, 2 * W, 2 * H))


def frame_in_sharp_blocks(image):
    """Each logical pixel of D13's frame is the 2 x 2 block of device pixels at twice its
    coordinates, all of the frame's colour."""
    logical = cell_frame(X, Y, W, H, corners="top-left")
    device = [(2 * x + dx, 2 * y + dy, colour) for x, y, colour in logical
              for dx, dy in ((0, 0), (1, 0), (0, 1), (1, 1))]
    problems = mismatches(image, device)
    for problem in problems:
        report.say("device %s" % problem)
    if problems:
        fail("the frame of D13 is not drawn in sharp 2 x 2 blocks (see above)")
    report.say("the frame of D13 is %d logical pixels, each a sharp 2 x 2 block" % len(logical))


def caption_at_device_resolution(image):
    """The caption "9" lies inside the face, away from the frame: logical (x + 4 .. r - 4,
    y + 4 .. b - 4). Text at device resolution has blocks of 2 x 2 device pixels that are not
    one colour, and shows more than the face colour."""
    x0, y0 = 2 * (X + 4), 2 * (Y + 4)
    x1, y1 = 2 * (X + W - 1 - 4) + 1, 2 * (Y + H - 1 - 4) + 1
    colours, mixed = set(), 0
    for by in range(y0, y1, 2):
        for bx in range(x0, x1, 2):
            block = {image.pixel(bx + dx, by + dy) for dx in (0, 1) for dy in (0, 1)}
            colours |= block
            mixed += len(block) > 1
    report.say("caption area: %d colours, %d of its 2 x 2 blocks mixed" % (len(colours), mixed))
    if not (len(colours) > 2 and mixed > 0):
        fail("the caption of D13 is missing or drawn in 2 x 2 blocks, not at device "
             "resolution")


if __name__ == "__main__":
    run(report, main, sys.argv[1:])

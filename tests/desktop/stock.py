"""A stock window of the toolkit beside the program, as any other program of the user's stands on
the desktop: how the desktop frames it and where it places its message box, for the program's
to be compared with (tests/stock_window.cpp is the window).

Where an X11 window manager states its frame's extents, the rows of the title bar are those;
elsewhere the frame is told from the desktop by a picture of the bare desktop taken before
either window came: a pixel of the strip above a client area is the frame's where it differs
from the bare desktop there. So the comparison holds wherever each window stands.
"""

import os

# How far above the client area a title bar may reach.
STRIP = 48


def stock_program(program):
    """The stock window beside BUILD/app/orvalen: BUILD/tests/orvalen_stock_window."""
    build = os.path.dirname(os.path.dirname(os.path.abspath(program)))
    return os.path.join(build, "tests", "orvalen_stock_window")


class Frame:
    """The frame above a client area at (x, y) of width w in a picture: {(i, j): colour} for the
    pixels of the frame, j from -height to -1. With the height the window system states (an X11
    window manager's frame extents), every pixel of those rows; else the pixels of the strip
    above that differ from the bare desktop there (a compositor's frame without shadows)."""

    def __init__(self, picture, bare, x, y, w, height=None):
        self.pixels = {}
        for j in range(-min(STRIP if height is None else height, y), 0):
            for i in range(w):
                colour = picture.rgb(x + i, y + j)
                if height is not None or colour != bare.rgb(x + i, y + j):
                    self.pixels[(i, j)] = colour
        self.height = -min((j for _, j in self.pixels), default=0)

    def alike(self, other):
        """The share of the two frames' pixels that are the same pixel in both."""
        union = set(self.pixels) | set(other.pixels)
        if not union:
            return 1.0
        same = sum(1 for at in union if self.pixels.get(at) == other.pixels.get(at))
        return same / len(union)


# How far a pixel's channel may move between two pictures of the same thing: a compositor that
# draws the desktop's background anew may dither it otherwise, one level up or down.
REDRAWN = 2


def changed_box(before, after, masks=()):
    """(x, y, w, h) of the pixels that differ between two pictures, outside the masks (x, y, w,
    h) and beyond a background drawn anew: where a window that opened between them stands. None
    where nothing else changed."""
    left, top, right, bottom = after.width, after.height, -1, -1
    for y in range(after.height):
        start = 3 * y * after.width
        row_before = before.data[start:start + 3 * after.width]
        row_after = after.data[start:start + 3 * after.width]
        if row_before == row_after:
            continue
        for x in range(after.width):
            if all(abs(row_before[3 * x + c] - row_after[3 * x + c]) <= REDRAWN
                   for c in range(3)):
                continue
            if any(mx <= x < mx + mw and my <= y < my + mh for mx, my, mw, mh in masks):
                continue
            left, right = min(left, x), max(right, x)
            top, bottom = min(top, y), max(bottom, y)
    if right < 0:
        return None
    return left, top, right - left + 1, bottom - top + 1


def placed_alike(box, client, stock_box, stock_client):
    """Whether two boxes stand alike over their windows: their centres as far from the centres
    of the client areas (x, y, w, h), give or take half the boxes' difference in size (a box
    placed by its corner moves its centre by that much) and a few pixels of shadow."""
    def offset(b, c):
        return (b[0] + b[2] / 2 - (c[0] + c[2] / 2), b[1] + b[3] / 2 - (c[1] + c[3] / 2))
    (dx, dy), (sx, sy) = offset(box, client), offset(stock_box, stock_client)
    return (abs(dx - sx) <= abs(box[2] - stock_box[2]) / 2 + 12 and
            abs(dy - sy) <= abs(box[3] - stock_box[3]) / 2 + 12)

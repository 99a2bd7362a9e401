"""What a day cell's frame looks like, pixel by pixel: the same in every enabled state."""

# Border (0,60,116), corner outer (123,150,173), mid (33,85,132) and inner (82,125,165); the
# four corner pixels lie outside the button's shape and show the white window.
B, O, M, I, W = "#003C74", "#7B96AD", "#215584", "#527DA5", "#FFFFFF"
CELL_W, CELL_H = 33, 28


def cell_frame(x, y, w=CELL_W, h=CELL_H, corners="all"):
    """(x, y, colour) of every frame pixel of a day cell at (x, y): its four edges and corner
    pixels, and the shading of all four corners; corners="top-left" keeps of the shading only
    the top edge's ends, the top-left corner's and the bottom-right's inner pixel."""
    r, b = x + w - 1, y + h - 1
    if corners == "all":
        px = [(x, y, W), (r, y, W), (x, b, W), (r, b, W),
              (x + 1, y, O), (x + 2, y, M), (r - 2, y, M), (r - 1, y, O),
              (x + 1, b, O), (x + 2, b, M), (r - 2, b, M), (r - 1, b, O),
              (x, y + 1, O), (x, y + 2, M), (r, y + 1, O), (r, y + 2, M),
              (x, b - 1, O), (x, b - 2, M), (r, b - 1, O), (r, b - 2, M),
              (x + 1, y + 1, I), (r - 1, y + 1, I), (x + 1, b - 1, I), (r - 1, b - 1, I)]
    else:
        px = [(x, y, W), (r, y, W), (x, b, W), (r, b, W),
              (x + 1, y, O), (x + 2, y, M), (r - 1, y, O), (r - 2, y, M),
              (x, y + 1, O), (x, y + 2, M), (x + 1, y + 1, I), (r - 1, b - 1, I)]
    px += [(i, y, B) for i in range(x + 3, r - 2)] + [(i, b, B) for i in range(x + 3, r - 2)]
    px += [(x, i, B) for i in range(y + 3, b - 2)] + [(r, i, B) for i in range(y + 3, b - 2)]
    return px

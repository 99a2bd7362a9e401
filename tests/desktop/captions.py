"""The captions the program draws on its owner-drawn buttons, read back from a screenshot.

What should show comes from here, not from the program: the day numbers of a month from the
standard library's calendar, the other captions from the window's design. What does show is
judged without pictures of one font version's glyphs:
- every button's caption area (the face inside the frame, less the line where the focus
  rectangle may go) is a picture of its own; the same caption drawn on buttons of one size over
  the same face comes out pixel for pixel the same, wherever and whenever it is drawn, and two
  different captions never do;
- each distinct picture is read once with OCR (tesseract), from a crop enlarged and made black
  and white, and must read the caption it stands for;
- a pressed button's caption, drawn over the flat face, has its ink where the same caption has
  it over the gradient face, give or take the glyphs' edges: the text does not move when the
  button is pressed;
- a hidden day cell shows the window's background and nothing else.
"""

import calendar
import hashlib
import os
import subprocess

from .session import fail

# Captions that never change; lblWeb's is the author's page, which the build sets.
FIXED = {
    "PrevMonth": "< Month", "NextMonth": "Month >", "cmdToday": "Today", "PrevYear": "< Year",
    "NextYear": "Year >", "cmdStartDate": "Set Date", "cmdEndDate": "Set Date",
    "cmdStartDate2": "Set Date", "cmdBDate": "Set Date", "cmdGo": "Go", "cmdAbout": "About",
    "cmdExit": "Exit",
}
CELLS = ["D%d" % i for i in range(42)]

# The colour of a button's second row in the middle names its look (the top line of the face
# in the states that draw one, the flat face in the others).
LOOKS = {"FFFFFF": "normal", "CEE7FF": "focused", "FFF3CE": "hot", "E7E3DE": "pressed",
         "F5F4EA": "disabled"}

# How a crop is made ready for OCR: the area inside the focus rectangle's line, or the whole
# caption rectangle (a descender may reach its last line), grey, enlarged smoothly (by so much
# at 1x, half that at 2x), cut black and white at a grey; the ways tried one after the other.
OCR_ATTEMPTS = ((False, 600, "60%"), (True, 600, "60%"), (False, 300, "60%"),
                (True, 300, "60%"), (False, 400, "50%"), (True, 400, "50%"))


def month_of_cells(year, month):
    """{cell: day number as text, or None for a hidden cell} for the month: cell i holds the day
    i days after the Sunday on or before the first; only the month's own days are shown."""
    monday_first, days = calendar.monthrange(year, month)
    column = (monday_first + 1) % 7  # Sunday first
    cells = {}
    for i, name in enumerate(CELLS):
        day = i - column + 1
        cells[name] = str(day) if 1 <= day <= days else None
    return cells


def expected_captions(year, month, page):
    """What all 55 buttons should show with that month on the calendar."""
    wanted = dict(FIXED, lblWeb=page)
    wanted.update(month_of_cells(year, month))
    return wanted


def web_page(build):
    """The author's page the build was configured with, which lblWeb shows."""
    with open(os.path.join(build, "CMakeCache.txt")) as cache:
        for line in cache:
            if line.startswith("ORVALEN_AUTHOR_WEB_PAGE:"):
                return line.split("=", 1)[1].strip()
    fail("no ORVALEN_AUTHOR_WEB_PAGE in %s" % os.path.join(build, "CMakeCache.txt"))


class Picture:
    """One button's caption area in one screenshot."""

    def __init__(self, image, origin, rect, scale):
        x, y, w, h = rect
        s = scale
        self.size = (w, h, s)
        # The caption's rectangle is (3, 3, w - 3, h - 3); its outermost line is where the
        # focus rectangle is drawn, so the area starts one pixel further in.
        self.left, self.top = origin[0] + (x + 4) * s, origin[1] + (y + 4) * s
        self.width, self.height = (w - 8) * s, (h - 8) * s
        self.rows = _rows(image, self.left, self.top, self.width, self.height)
        self.digest = hashlib.md5(b"".join(self.rows)).hexdigest()
        # OCR reads the whole caption rectangle: a descender may reach its last line.
        self.whole = (origin[0] + (x + 3) * s, origin[1] + (y + 3) * s, (w - 6) * s,
                      (h - 6) * s)
        self.whole_rows = _rows(image, *self.whole)
        self.look = LOOKS.get(image.pixel(origin[0] + (x + w // 2) * s, origin[1] + (y + 1) * s),
                              "other")
        self.face = "flat" if self.look in ("pressed", "disabled") else "gradient"
        self.ink = self._ink()

    def _ink(self):
        """The pixels at least half as dark as the face behind them, which is the most common
        colour of their row (the face is a gradient of one colour a row)."""
        ink = set()
        for j, row in enumerate(self.rows):
            pixels = [row[i:i + 3] for i in range(0, len(row), 3)]
            ground = max(set(pixels), key=pixels.count)
            bright = _luma(ground)
            for i, p in enumerate(pixels):
                if bright and _luma(p) < 0.5 * bright:
                    ink.add((i, j))
        return frozenset(ink)

    def ppm(self, whole=False):
        """The area for OCR, or the whole caption rectangle, focus rectangle and all."""
        if whole:
            return b"P6\n%d %d\n255\n" % self.whole[2:] + b"".join(self.whole_rows)
        return b"P6\n%d %d\n255\n" % (self.width, self.height) + b"".join(self.rows)


def _rows(image, left, top, width, height):
    return [image.data[3 * ((top + j) * image.width + left):
                       3 * ((top + j) * image.width + left + width)] for j in range(height)]


def _luma(rgb):
    return 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2]


class CaptionReader:
    """Reads the captions of every button in a series of screenshots of one program at one
    scale, remembering what each caption looked like so far.

    check(image, origin, wanted, step) gives a list of problems, empty when each button shows
    what `wanted` says (a caption, or None for a hidden cell)."""

    def __init__(self, work, layout, scale=1):
        self.work = os.path.join(work, "captions")
        os.makedirs(self.work, exist_ok=True)
        self.layout = layout
        self.scale = scale
        self.shown_as = {}    # (size, face, caption) -> (digest, where first seen)
        self.stands_for = {}  # (size, digest) -> (caption, where first seen)
        self.ink_of = {}      # (size, caption) -> the ink on the gradient face
        self.read = {}        # digest -> what OCR read
        self.batches = 0
        self.checked = 0

    def check(self, image, origin, wanted, step):
        problems, unread = [], {}
        # Between the month heading and the first panel's title: the window's background.
        background = image.pixel(origin[0] + 250 * self.scale, origin[1] + 20 * self.scale)
        for name, caption in wanted.items():
            where = "%s at %s" % (name, step)
            if caption is None:
                problems.extend(self._hidden(image, origin, name, background, step))
                continue
            picture = Picture(image, origin, self.layout[name], self.scale)
            self.checked += 1
            if not picture.ink:
                problems.append("%s shows no caption, expected '%s' (%s look)" %
                                (where, caption, picture.look))
                continue
            drawn = self.shown_as.setdefault((picture.size, picture.face, caption),
                                             (picture.digest, where))
            if drawn[0] != picture.digest:
                problems.append("%s draws '%s' other than %s drew it" % (where, caption, drawn[1]))
            owner = self.stands_for.setdefault((picture.size, picture.digest), (caption, where))
            if owner[0] != caption:
                problems.append("%s shows the same picture as %s, which read '%s'; expected "
                                "'%s'" % (where, owner[1], owner[0], caption))
            if picture.face == "gradient":
                self.ink_of.setdefault((picture.size, caption), picture.ink)
            elif picture.digest not in self.read:
                problems.extend(self._like_gradient(picture, caption, where))
            if picture.digest not in self.read:
                unread.setdefault(picture.digest, (picture, caption, where, name))
        problems.extend(self._ocr(unread))
        for digest, (_, caption, where, _) in unread.items():
            if digest in self.read and self.read[digest] != caption:
                problems.append("%s reads '%s' on the screen, expected '%s'" %
                                (where, self.read[digest], caption))
        return problems

    def _hidden(self, image, origin, name, background, step):
        x, y, w, h = self.layout[name]
        s = self.scale
        # A cell's first and last columns are its neighbours' last and first.
        left, right = origin[0] + (x + 1) * s, origin[0] + (x + w - 1) * s
        for j in range(origin[1] + y * s, origin[1] + (y + h) * s):
            row = image.data[3 * (j * image.width + left):3 * (j * image.width + right)]
            if row != bytes.fromhex(background) * (right - left):
                return ["%s at %s should be hidden, but its place is not the plain window "
                        "background #%s" % (name, step, background)]
        return []

    def _like_gradient(self, picture, caption, where):
        """A caption over the flat face is read as the same caption over the gradient face
        where its ink is that ink, give or take the edges of the glyphs, which blend with
        another colour (OCR is not asked: a descender on the focus rectangle's line would be
        lost to it)."""
        ink = self.ink_of.get((picture.size, caption))
        if ink is None:
            return []
        differ = len(ink ^ picture.ink)
        if differ <= max(3, len(ink) // 10):
            self.read[picture.digest] = caption
            return []
        return ["%s (%s) differs in %d of its %d pixels of ink from '%s' unpressed: the caption "
                "moved or changed" % (where, picture.look, differ, len(picture.ink), caption)]

    def _ocr(self, unread):
        """Reads each new picture with OCR, day numbers as digits alone. A picture OCR does not
        read as its caption is read again, enlarged another way: OCR is unsure of a lone
        glyph or two, but no way of reading turns one caption into another."""
        pending = dict(unread)
        readings = {digest: [] for digest in pending}
        problems = []
        for whole, enlarge, threshold in OCR_ATTEMPTS:
            if not pending:
                break
            read, trouble = self._tesseract(pending, whole, enlarge, threshold)
            problems.extend(trouble)
            for digest, text in read.items():
                readings[digest].append(text)
                if text == pending[digest][1]:
                    self.read[digest] = text
                    del pending[digest]
        for digest in pending:
            self.read[digest] = "' or '".join(readings[digest])
        return problems

    def _tesseract(self, pending, whole, enlarge, threshold):
        """{digest: text} for the pictures, each enlarged ENLARGE per cent (at 1x) and cut at
        THRESHOLD; one run of the converter and one of tesseract for each kind of caption."""
        self.batches += 1
        stem = os.path.join(self.work, "ocr-%d" % self.batches)
        members = sorted(pending.items(), key=lambda item: item[1][3])
        sources = []
        for digest, (picture, _, _, name) in members:
            sources.append("%s-%s.ppm" % (stem, name))
            with open(sources[-1], "wb") as out:
                out.write(picture.ppm(whole))
        # One convert makes every enlarged crop: %d in the output name numbers them in order.
        subprocess.run(["convert"] + sources +
                       ["-colorspace", "gray", "-filter", "Triangle", "-resize",
                        "%d%%" % (enlarge // self.scale), "-threshold", threshold,
                        "-bordercolor", "white", "-border", "30", stem + "-%d.png"],
                       check=True, capture_output=True, timeout=120)
        groups = {"digits": [], "text": []}
        for n, (source, (digest, (_, _, _, name))) in enumerate(zip(sources, members)):
            os.remove(source)
            target = source[:-len(".ppm")] + ".png"
            os.replace("%s-%d.png" % (stem, n), target)
            groups["digits" if name in CELLS else "text"].append((digest, target))
        read, problems = {}, []
        for kind, group in groups.items():
            if not group:
                continue
            listing = "%s-%s.txt" % (stem, kind)
            with open(listing, "w") as out:
                out.write("".join(path + "\n" for _, path in group))
            argv = ["tesseract", listing, "stdout", "--psm", "7"]
            if kind == "digits":
                argv += ["-c", "tessedit_char_whitelist=0123456789"]
            done = subprocess.run(argv, capture_output=True, text=True, timeout=300)
            pages = done.stdout.split("\f")
            if done.returncode != 0 or len(pages) < len(group):
                problems.append("tesseract read %d of %d pictures (status %d): %s" %
                                (len(pages) - 1, len(group), done.returncode,
                                 done.stderr.strip()[-300:]))
                continue
            for (digest, _), page in zip(group, pages):
                read[digest] = " ".join(page.split())
        return read, problems

"""Driving the real program on a desktop of its own, for the whole-program checks.

    session.py   a session: processes that end with the check, Xvfb (-displayfd), a private
                 message bus with its accessibility bus (waited for until it answers), bounded
                 waits (ORVALEN_WAIT_SECONDS) that raise a Timeout naming the step and what
                 was seen
    program.py   the program: started with the clock fixed, controls found by the window's
                 layout table (printed by the build's tests/orvalen_reliability_test), click,
                 type, boxes read back through AT-SPI, screenshots, exit status
    pointer.py   the one way to point and click: a nudge, a pace, two clicks at one place kept
                 apart by more than the double-click time, a nested output entered anew
    atspi.py     the one way to look up over AT-SPI: by role and accessible name, as a screen
                 reader finds its way
    pixels.py    screenshots and their pixels
    orca.py      the screen reader on the session's bus, one at a time per user, and what it
                 spoke
    desktops.py  window managers and compositors as data
    checks/      the checks, each run as `scripts/check NAME [ARGUMENTS]`

Where a new check or a new desktop goes, with the shortest example of each: HACKING.md's
"A new whole-program check or desktop".
"""

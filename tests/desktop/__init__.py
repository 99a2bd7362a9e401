"""Driving the real program on a desktop of its own, for the whole-program checks.

    session.py   a session: processes that end with the check, Xvfb (-displayfd), a private
                 message bus with its accessibility bus (waited for until it answers), bounded
                 waits (ORVALEN_WAIT_SECONDS) that fail naming the step and what was seen
    program.py   the program: started with the clock fixed, controls found by the layout the
                 program reports, click, type, boxes read back through AT-SPI, screenshots,
                 exit status
    pixels.py    screenshots and their pixels
    orca.py      the screen reader on the session's bus, one at a time per user, and what it
                 spoke
    desktops.py  window managers and compositors as data
    checks/      the checks, each run as `scripts/check NAME [ARGUMENTS]`

A new check is a module checks/NAME.py (NAME with "_" for "-") that scripts/check runs and
scripts/test lists; the shortest one:

    import sys

    from ..check import Reporter, run
    from ..program import Program, build_of, read_layout
    from ..session import Session, fail

    report = Reporter("my-check")

    def main(argv):
        with Session("build/my-check") as session:
            session.start_display()
            p = Program(session, argv[0], read_layout(build_of(argv[0])))
            p.start(env={"QT_QPA_PLATFORM": "xcb"})
            p.find_window()
            p.take_origin()
            p.click("cmdExit", ends=True)
            if p.wait_exit() != 0:
                fail("Exit ended the program with a failure")

    if __name__ == "__main__":
        run(report, main, sys.argv[1:])

A new desktop is one entry of desktops.DESKTOPS; the desktop matrix runs every entry:

    "fluxbox": Desktop("fluxbox", "xcb", ("fluxbox",),
                       routes=(WM_MAXIMISE, WM_FULL_SCREEN)),

A compositor names its platform "wayland", waits for its socket (ready=("socket",)), runs
nested=True in a window of the outer display and, without frames drawn by the server,
frames="program". One that must run as an unprivileged user names it (user="nobody": it gets a
runtime folder of its own and X access), and one that needs more than a command to start names
a prepare function (it gets the session and the Running, and may change running.command).
"""

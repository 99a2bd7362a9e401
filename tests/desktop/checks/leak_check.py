"""The real program under valgrind's memcheck: started on a virtual display, every control used,
ended with Exit; once with the accessibility bridge on and once with it off, side by side. Fails on any invalid access or use of uninitialised memory, and on any block
definitely or indirectly lost, unless tests/valgrind.supp names it as the libraries' own.

Usage: scripts/check leak-check [build folder, default build/default]
"""

import os
import re
import shutil
import sys
import time

from ..check import Reporter, run, side_by_side
from ..drive import run_program
from ..session import CheckFailed, fail, need

report = Reporter("leak-check")
# The program's own code, by the namespaces and modules of its frames.
OWN_FRAME = re.compile(r"(platform|button|main_window|dates|ModAgeCalc|OpenBrowser|"
                       r"ModMouseCurser)::")
ALLOCATOR = re.compile(r"(malloc|calloc|realloc|memalign|operator new)")
FRAME = re.compile(r"^==\d+==    (at|by) ")


def possibly_lost_by_program(log):
    """Blocks only possibly lost are reached through interior or tagged pointers, which the
    toolkit keeps (its connection lists, its threads' stacks at the end). They are no failure
    as long as the code that allocated each of them is a library's: the first frame after the
    allocator. Returns (records, the frames of the program's own that allocated some)."""
    records, ours, open_record = 0, [], False
    for line in log.splitlines():
        if "possibly lost in loss record" in line:
            records += 1
            open_record = True
            continue
        if open_record and FRAME.match(line):
            if ALLOCATOR.search(line):
                continue
            if OWN_FRAME.search(line):
                ours.append(line)
            open_record = False
    return records, ours


def main(argv):
    build = os.path.abspath(argv[0] if argv else "build/default")
    need("valgrind", "Xvfb", "xdotool", "xclip", "dbus-daemon")
    if not os.access(os.path.join(build, "app", "orvalen"), os.X_OK):
        fail("no program in %s (build it first)" % build)
    shutil.rmtree(os.path.join(build, "leak-check"), ignore_errors=True)
    # With the accessibility bridge on, as with a screen reader listening, and off, as on a
    # desktop without one: the program takes other paths, side by side.
    side_by_side(report, one_path, [(build, True), (build, False)])
    report.part = None
    report.say("passed")


def one_path(build, bridge):
    report.part = "bridge on" if bridge else "bridge off"
    try:
        check_path(build, bridge)
    except CheckFailed as failure:
        fail("%s: %s" % (report.part, failure))


def check_path(build, bridge):
    work = os.path.join(build, "leak-check", "bridge-on" if bridge else "bridge-off")
    os.makedirs(work)
    valgrind_log = os.path.join(work, "valgrind.log")
    wrapper = ["valgrind", "--tool=memcheck", "--leak-check=full",
               "--show-leak-kinds=definite,indirect,possible",
               "--errors-for-leak-kinds=definite,indirect", "--track-origins=yes",
               "--num-callers=40", "--child-silent-after-fork=yes",
               "--suppressions=" + os.path.abspath("tests/valgrind.supp"),
               "--gen-suppressions=all", "--error-exitcode=99", "--log-file=" + valgrind_log]
    started = time.monotonic()
    status = run_program(report, work, build, wrapper, pace=0.15, bridge=bridge)
    report.say("%d s under valgrind; exit status %d" % (time.monotonic() - started, status))

    with open(valgrind_log, errors="replace") as text:
        log = text.read()
    for line in log.splitlines():
        if re.search(r"ERROR SUMMARY|definitely lost:|indirectly lost:|possibly lost:|"
                     r"suppressed:", line):
            report.say("  " + re.sub(r"^==\d+== *", "", line))
    records, ours = possibly_lost_by_program(log)
    report.say("  %d possibly lost records, allocated by the libraries themselves" % records)
    if ours:
        fail("possibly lost blocks allocated by the program itself:\n" + "\n".join(ours))
    if status != 0:
        fail("valgrind found errors (exit status %d); see %s" % (status, valgrind_log))
    if "ERROR SUMMARY: 0 errors" not in log:
        fail("valgrind reported errors; see %s" % valgrind_log)
    for stream in ("out", "err"):
        path = os.path.join(work, "program." + stream)
        if os.path.getsize(path):
            with open(path, errors="replace") as text:
                fail("the program wrote on std%s: %s" % (stream, text.read(300)))


if __name__ == "__main__":
    run(report, main, sys.argv[1:])

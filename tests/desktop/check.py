"""What every check does around its steps: its name before each line, the failure message
"NAME: [PART: ]FAILED: step: what was seen" once and status 1, clean-up however it ends."""

import multiprocessing
import signal
import subprocess
import sys
import traceback
from concurrent.futures import ProcessPoolExecutor
from contextlib import contextmanager

from . import pixels

from .session import CheckFailed, Fault, fail, install_signal_handlers


class Reporter:
    def __init__(self, name):
        self.name = name
        self.part = None  # the desktop, say, that the lines are about

    def prefix(self):
        return self.name + ("" if self.part is None else ": " + self.part)

    def say(self, message):
        print("%s: %s" % (self.prefix(), message), flush=True)

    def warn(self, message):
        print("%s: %s" % (self.prefix(), message), file=sys.stderr, flush=True)


def run(reporter, main, *args, limit=None):
    """Runs main(*args) as the check's body and exits with its status; a check that has not
    ended after `limit` seconds fails, with the step it was at. A failure is told here, once
    (side_by_side tells those of the runs it started)."""
    install_signal_handlers()
    if limit:
        def overdue(_number, _frame):
            signal.alarm(0)
            # A Fault, so that a wait that is under way when the alarm comes ends with it.
            raise Fault("the check did not end within %d seconds" % limit)
        signal.signal(signal.SIGALRM, overdue)
        signal.alarm(int(limit))
    try:
        main(*args)
    except CheckFailed as failure:
        print("%s: FAILED: %s" % (reporter.prefix(), failure), file=sys.stderr, flush=True)
        sys.exit(1)
    sys.exit(0)


@contextmanager
def picture_on_failure(reporter, session, path, note="the screen at the failure"):
    """A failure inside takes a picture of the session's screen before the session ends, and
    goes on to whoever reports it (run, or side_by_side for a run of several)."""
    try:
        yield
    except CheckFailed:
        if session.display:
            try:
                pixels.capture(dict(session.env), path)
                reporter.warn("%s: %s" % (note, path))
            except (OSError, subprocess.SubprocessError) as error:
                # The failure is what counts; a screen that cannot be taken is told beside it.
                reporter.warn("(no picture of the screen: %s)" % error)
        raise


def _in_child(job):
    function, arguments = job
    try:
        return "ok", function(*arguments)
    except CheckFailed as failure:
        return "failed", str(failure)
    except BaseException:  # noqa: BLE001 - a fault of the harness is reported, not lost
        return "failed", traceback.format_exc()


def side_by_side(reporter, function, runs):
    """function(*arguments) for each arguments of runs, each in a process of its own (forked:
    each on a display and buses of its own, with an AT-SPI client of its own), all at once.
    Returns their results in order; fails naming each run that failed."""
    jobs = [(function, arguments) for arguments in runs]
    with ProcessPoolExecutor(len(jobs), mp_context=multiprocessing.get_context("fork")) as pool:
        results = list(pool.map(_in_child, jobs))
    failures = [message for status, message in results if status == "failed"]
    for message in failures:
        reporter.warn(message)
    if failures:
        fail("%d of %d runs side by side failed (see above)" % (len(failures), len(jobs)))
    return [value for _, value in results]

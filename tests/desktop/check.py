"""What every check does around its steps: its name before each line, the failure message
"NAME: [PART: ]FAILED: step: what was seen" and status 1, clean-up however it ends."""

import multiprocessing
import signal
import sys
import traceback
from concurrent.futures import ProcessPoolExecutor
from contextlib import contextmanager

from . import pixels

from .session import CheckFailed, fail, install_signal_handlers


class Reporter:
    def __init__(self, name):
        self.name = name
        self.part = None  # the desktop, say, that the lines are about
        self.on_failure = []  # callables run after a failure message (a screenshot)

    def prefix(self):
        return self.name + ("" if self.part is None else ": " + self.part)

    def say(self, message):
        print("%s: %s" % (self.prefix(), message), flush=True)

    def warn(self, message):
        print("%s: %s" % (self.prefix(), message), file=sys.stderr, flush=True)


def run(reporter, main, *args, limit=None):
    """Runs main(*args) as the check's body and exits with its status; a check that has not
    ended after `limit` seconds fails, with the step it was at."""
    install_signal_handlers()
    if limit:
        def overdue(_number, _frame):
            signal.alarm(0)
            fail("the check did not end within %d seconds" % limit)
        signal.signal(signal.SIGALRM, overdue)
        signal.alarm(int(limit))
    try:
        main(*args)
    except CheckFailed as failure:
        print("%s: FAILED: %s" % (reporter.prefix(), failure), file=sys.stderr, flush=True)
        for hook in reporter.on_failure:
            try:
                hook()
            except Exception as error:  # noqa: BLE001 - the failure above is what counts
                reporter.warn("(after the failure: %s)" % error)
        sys.exit(1)
    sys.exit(0)


@contextmanager
def picture_on_failure(reporter, session, path, note="the screen at the failure"):
    """A failure inside takes a picture of the session's screen before the session ends."""
    try:
        yield
    except CheckFailed as failure:
        print("%s: FAILED: %s" % (reporter.prefix(), failure), file=sys.stderr, flush=True)
        if session.display:
            try:
                pixels.capture(dict(session.env), path)
                reporter.warn("%s: %s" % (note, path))
            except Exception as error:  # noqa: BLE001 - the failure above is what counts
                reporter.warn("(no picture of the screen: %s)" % error)
        sys.exit(1)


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

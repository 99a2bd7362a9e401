"""What the real program sends out of itself, watched by strace: started on a virtual display
with empty per-user folders, every control used, ended with Exit. It may start one process
only, the desktop's opener with the author's page as its one argument (never a command shell),
connect nowhere but to its display and its session's message and accessibility buses, and
create, write, rename or remove no file. Once with the accessibility bridge on and once with
it off, side by side.

Usage: scripts/check syscall-check [build folder, default build/default]
"""

import os
import re
import shutil
import subprocess
import sys

from ..captions import web_page
from ..check import Reporter, run, side_by_side
from ..drive import Home, run_program
from ..session import CheckFailed, fail, need

report = Reporter("syscall-check")
TRACED = ("execve,execveat,connect,sendto,sendmsg,bind,open,openat,creat,mkdir,mkdirat,rename,"
          "renameat,renameat2,unlink,unlinkat,rmdir,link,linkat,symlink,symlinkat,truncate,"
          "chmod,fchmodat")
EXEC = re.compile(r"^(\d+) +(execve(at)?\(.*)$")
CHANGES = re.compile(r" (creat|mkdir|mkdirat|rename|renameat|renameat2|unlink|unlinkat|rmdir|"
                     r"link|linkat|symlink|symlinkat|truncate|chmod|fchmodat)\(")
WRITE_OPEN = re.compile(r" (open|openat)\(.*(O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND)")
HARMLESS_WRITE = re.compile(r'"/dev/(null|tty|dri/[^"]*)"')
FAILED_CALL = re.compile(r" = -1 E")


def socket_of(address):
    return address.split("=", 1)[1].split(",", 1)[0] if address else ""


def connects_to(line, path):
    return ('sun_path="%s"' % path) in line or ('sun_path=@"%s"' % path) in line


def findings(trace, opener, page, links, display, bus_socket, a11y_socket, home):
    """Every way the trace breaks the rules above, and the counts it reports."""
    problems, notes = [], []
    lines = trace.splitlines()
    execs = [line for line in lines if EXEC.match(line) and " = -1 " not in line]
    # Attempts that failed started nothing, but say what was tried (without a session bus,
    # the bus library's attempt to start one).
    attempts = sorted({re.sub(r", 0x[0-9a-f]* .*= -1", " = -1", line) for line in lines
                       if EXEC.match(line) and " = -1 " in line})
    # Processes: the program itself, then only the opener with the page.
    openers = []
    expected = ('execve("%s", ["%s", "%s"],' % (opener, opener, page),
                'execve("%s", ["xdg-open", "%s"],' % (opener, page))
    for line in execs[1:]:
        pid, call = EXEC.match(line).group(1, 2)
        if call.startswith(expected):
            openers.append(pid)
        else:
            problems.append("a process started that is not the opener with the page: " + line)
    if len(openers) != links:
        problems.append("%d openers started for %d clicks on the link" % (len(openers), links))
    if any(re.search(r'"/bin/(ba|da)?sh"|"-c"', line) for line in lines if EXEC.match(line)):
        problems.append("a command shell was started")

    # Everything below is about the program's own processes: the opener's are the desktop's.
    own = [line for line in lines if line.split(" ", 1)[0] not in openers]
    counts = {"bus": 0, "a11y": 0}
    x_socket = re.compile(r'sun_path=@?"/tmp/\.X11-unix/X%s"' % re.escape(display))
    for line in own:
        if " connect(" not in line or FAILED_CALL.search(line):
            continue
        if x_socket.search(line):
            continue
        if connects_to(line, bus_socket):
            counts["bus"] += 1
        elif a11y_socket and connects_to(line, a11y_socket):
            counts["a11y"] += 1
        else:
            problems.append("a connection other than to the display, the session bus or its "
                            "accessibility bus: " + line)
    if any(re.search(r" (sendto|sendmsg)\(.*(AF_INET|AF_INET6)", line) for line in own):
        problems.append("datagrams sent to the network")

    # Files: nothing opened for writing or created, renamed, linked or removed, and nothing
    # new in the program's empty folders.
    writes = [line for line in own if WRITE_OPEN.search(line) and not FAILED_CALL.search(line)
              and not HARMLESS_WRITE.search(line)]
    if writes:
        problems.append("files opened for writing:\n" + "\n".join(writes))
    changes = [line for line in own if CHANGES.search(line) and not FAILED_CALL.search(line)]
    if changes:
        problems.append("the file system changed:\n" + "\n".join(changes))
    left = []
    for folder, _, files in os.walk(home):
        for name in [os.path.join(folder, f) for f in files] + [folder]:
            rel = os.path.relpath(name, home)
            if rel.count(os.sep) >= 1 and not rel.startswith("bin"):
                left.append(name)
    if left:
        problems.append("files appeared in the program's folders:\n" + "\n".join(left[:20]))
    for attempt in attempts:
        notes.append("note: an attempt that started nothing: " + attempt)
    pids = {line.split(" ", 1)[0] for line in lines if line.strip()}
    notes.append("%d system calls watched in %d processes" %
                 (sum(1 for line in lines if line), len(pids)))
    notes.append('%d openers for %d link clicks, each with "%s" alone' %
                 (len(openers), links, page))
    notes.append("connections to the display, %d to the session bus and %d to its "
                 "accessibility bus, none else" % (counts["bus"], counts["a11y"]))
    return problems, notes


def main(argv):
    build = os.path.abspath(argv[0] if argv else "build/default")
    need("strace", "Xvfb", "xdotool", "xclip", "fc-cache", "dbus-daemon")
    if not os.access(os.path.join(build, "app", "orvalen"), os.X_OK):
        fail("no program in %s (build it first)" % build)
    shutil.rmtree(os.path.join(build, "syscall-check"), ignore_errors=True)
    page = web_page(build)
    # With the accessibility bridge on, as with a screen reader listening, and off, as on a
    # desktop without one: the program takes other paths, side by side.
    side_by_side(report, one_path, [(build, page, True), (build, page, False)])
    report.part = None
    report.say("passed")


def one_path(build, page, bridge):
    report.part = "bridge on" if bridge else "bridge off"
    try:
        check_path(build, page, bridge)
    except CheckFailed as failure:
        fail("%s: %s" % (report.part, failure))


def check_path(build, page, bridge):
    work = os.path.join(build, "syscall-check", "bridge-on" if bridge else "bridge-off")
    os.makedirs(work)
    # The font library keeps a cache of the fonts it has seen; on a machine where a font
    # package was installed since the system cache was last brought up to date, its first user
    # rewrites the cache. That upkeep is the library's, not the program's: the traced run gets
    # a cache of its own, made complete beforehand, in which it finds every font up to date.
    # fc-cache makes it with the program's own home and folders: with those of the user
    # running the check, it would take that user's caches for up to date, which the traced
    # program, with a home of its own, cannot see. A file the program itself writes is still
    # seen, in that folder as anywhere else.
    fonts_conf = os.path.join(work, "fonts.conf")
    with open(fonts_conf, "w") as conf:
        conf.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n'
                   "<fontconfig>\n  <cachedir>%s/font-cache</cachedir>\n"
                   '  <include ignore_missing="no">/etc/fonts/fonts.conf</include>\n'
                   "</fontconfig>\n" % work)
    home = Home(work).env(os.environ.get("DISPLAY", ""))
    if subprocess.run(["fc-cache"], env=dict(home, FONTCONFIG_FILE=fonts_conf)).returncode:
        fail("fc-cache could not fill %s/font-cache" % work)

    trace_path = os.path.join(work, "trace.txt")
    wrapper = ["strace", "-f", "-qq", "-s", "512", "-o", trace_path, "-e", "trace=" + TRACED]

    def judge(session, driver, home, status):
        with open(trace_path, errors="replace") as text:
            trace = text.read()
        display = session.display.lstrip(":").split(".")[0]
        problems, notes = findings(trace, home.opener, page, driver.links, display,
                                   session.bus_socket, socket_of(session.a11y_address),
                                   home.root)
        return status, problems, notes

    status, problems, notes = run_program(report, work, build, wrapper,
                                          extra_env={"FONTCONFIG_FILE": fonts_conf},
                                          after=judge, bridge=bridge)
    if status != 0:
        fail("the program ended with status %d after Exit" % status)
    for note in notes:
        report.say(note)
    for stream in ("err", "out"):
        path = os.path.join(work, "program." + stream)
        if os.path.getsize(path):
            with open(path, errors="replace") as text:
                problems.append("the program wrote on std%s:\n%s" %
                                (stream, "".join(text.readlines()[:20])))
    for problem in problems:
        report.warn(problem)
    if problems:
        fail("%d findings above; the trace is %s" % (len(problems), trace_path))


if __name__ == "__main__":
    run(report, main, sys.argv[1:])

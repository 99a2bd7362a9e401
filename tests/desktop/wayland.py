"""What a Wayland client's protocol log (WAYLAND_DEBUG=client) tells of its windows: each
toplevel's title, the size it last committed, whether the compositor frames it, and which one
has the keyboard. A Wayland client cannot learn where its windows stand, but it hears all that.

Object ids are taken again once their objects are destroyed, so the log is read in order and
each line is taken against the objects alive at that moment.
"""

import re

LINE = re.compile(r"^\[[ 0-9.]+\] (?P<out> -> )?(?P<object>\w+@\d+)\.(?P<call>\w+)\((?P<args>.*)\)$")
NEW_ID = re.compile(r"new id (\w+@\d+)")
OBJECT = re.compile(r"\b(\w+@\d+)\b")
# zxdg_toplevel_decoration_v1's modes
SERVER_SIDE = 2


class Toplevel:
    def __init__(self, surface):
        self.surface = surface
        self.title = None
        self.geometry = None  # (x, y, width, height) of the latest set_window_geometry
        self.decoration = None  # the mode the compositor configured, where it was asked
        self.alive = True

    @property
    def framed_by_compositor(self):
        return self.decoration == SERVER_SIDE


class ProtocolLog:
    """The state of one client's windows after the whole log."""

    def __init__(self, text):
        self.toplevels = []
        self.keyboard = None  # the Toplevel with the keyboard, if any
        by_object = {}  # xdg_surface@N, xdg_toplevel@N, zxdg_toplevel_decoration_v1@N -> Toplevel
        by_surface = {}  # wl_surface@N -> Toplevel
        for line in text.splitlines():
            found = LINE.match(line)
            if not found:
                continue
            obj, call, args = found.group("object", "call", "args")
            new = NEW_ID.search(args)
            if call == "get_xdg_surface" and new:
                surface = OBJECT.findall(args.replace(new.group(0), ""))[0]
                top = Toplevel(surface)
                by_object[new.group(1)] = top
                by_surface[surface] = top
            elif call == "get_toplevel" and new and obj in by_object:
                by_object[new.group(1)] = by_object[obj]
                self.toplevels.append(by_object[obj])
            elif call == "get_toplevel_decoration" and new:
                owner = OBJECT.findall(args.replace(new.group(0), ""))[0]
                if owner in by_object:
                    by_object[new.group(1)] = by_object[owner]
            elif call == "set_title" and obj in by_object:
                by_object[obj].title = args.strip('"')
            elif call == "set_window_geometry" and obj in by_object:
                by_object[obj].geometry = tuple(int(v) for v in args.split(","))
            elif call == "configure" and obj.startswith("zxdg_toplevel_decoration_v1@"):
                if obj in by_object:
                    by_object[obj].decoration = int(args)
            elif call == "enter" and obj.startswith("wl_keyboard@"):
                self.keyboard = by_surface.get(OBJECT.findall(args)[0])
            elif call == "leave" and obj.startswith("wl_keyboard@"):
                self.keyboard = None
            elif call == "destroy":
                top = by_object.pop(obj, None)
                if obj.startswith("xdg_toplevel@") and top is not None:
                    top.alive = False
                    if self.keyboard is top:
                        self.keyboard = None
                if obj.startswith("wl_surface@"):
                    by_surface.pop(obj, None)

    def open(self, title):
        """The latest toplevel with this title that is still there, or None."""
        for top in reversed(self.toplevels):
            if top.title == title and top.alive:
                return top
        return None

    def titled(self, title):
        """How many toplevels have had this title."""
        return sum(1 for top in self.toplevels if top.title == title)

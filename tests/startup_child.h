// The child process of the start-up tests: the program's own start-up (application, button
// class, window, Show) with a report on stdout of what the start-up tests look at.
#pragma once

namespace reliability {

// Role "fonts": starts the window and prints, one line each, "family <requested> <resolved>"
// for every control's widget, "general <family>" for the desktop's general font and
// "took <milliseconds>" for the whole start-up and "notice <text>" for each notice of the
// offscreen plugin (see WarningLog). Role "layout": prints "name left top width height" in the
// window's pixels for every control of the layout, without starting anything. Returns the
// process's exit status.
int RunStartupChild(const char* role, int argc, char** argv);

}  // namespace reliability

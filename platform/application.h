// The application object and the services that belong to the program as a whole: the event
// loop, message boxes, keystroke injection, processing pending events, ending at once.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace platform {

class Application {
 public:
  // NotAvailable when there is no display to open windows on (and no platform forced through
  // the toolkit's own setting). Of the command line only the program's name (argv[0]) is read;
  // the rest is left alone, for the toolkit as for everyone else. desktopEntry is the ID of the
  // program's desktop entry (its file name without ".desktop"): a Wayland window's app_id, by
  // which a desktop finds the program's name and icon.
  static Result<std::unique_ptr<Application>> Create(int& argc, char** argv, std::string title,
                                                     std::string_view desktopEntry = {});
  virtual ~Application() = default;
  virtual int Run() = 0;  // the event loop, until the program ends
};

// The application title ("Orvalen"), the default title of message boxes.
std::string AppTitle();

// Processes every pending event (painting, queued input) and returns.
void DoEvents();

// Ends the program at once: no further event or handler runs, nothing is released.
[[noreturn]] void EndProgram();

// The folder that holds the program's executable file.
std::string ProgramFolder();

// A modal message box. Style 0 (vbOKOnly): the OK button alone, no icon. "\r\n" breaks lines.
// An empty title means AppTitle(). Returns the button pressed (vbOK).
inline constexpr int vbOKOnly = 0;
inline constexpr int vbOK = 1;
int MsgBox(std::string_view prompt, int buttons = vbOKOnly, std::string_view title = {});
// Tests replace the modal box with a handler that sees each request; null restores it.
using MessageBoxHandler =
    std::function<int(std::string_view prompt, int buttons, std::string_view title)>;
void SetMessageBoxHandler(MessageBoxHandler handler);

// Keystrokes into the control that has the focus: "{BS}", "{TAB}", "+{TAB}" (Shift+Tab),
// "{ENTER}" and plain characters. With wait, each is processed before the call returns;
// without, they are queued.
void SendKeys(std::string_view keys, bool wait = false);

}  // namespace platform

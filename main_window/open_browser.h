// The one request the program sends out of itself: asking the desktop to open a web page in the
// default browser. The platform hands it to the desktop, never to a command shell.
#pragma once

#include <string_view>

#include "platform/win32.h"

namespace OpenBrowser {

using platform::ShellExecuteA;

// Opens `page` on behalf of window `owner`, from the folder of the program's executable. The
// outcome is not reported: when no browser takes the page, nothing visible happens.
void OpenWebPage(platform::HWND owner, std::string_view page);

}  // namespace OpenBrowser

#include "main_window/open_browser.h"

#include <string>

#include "platform/application.h"

namespace OpenBrowser {

void OpenWebPage(platform::HWND owner, std::string_view page) {
  const std::string file(page);
  const std::string folder = platform::ProgramFolder();
  // No parameters: a null pointer, not an empty text.
  ShellExecuteA(owner, "Open", file.c_str(), nullptr, folder.c_str(), platform::SW_SHOWNORMAL);
}

}  // namespace OpenBrowser

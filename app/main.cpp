// The program: opens the calculator window and runs until Exit ends the process. The window,
// its controls and everything they do belong to main_window/, button/ and platform/.
#include <cstdio>

#include "main_window/frm_calendar.h"
#include "platform/application.h"

int main(int argc, char** argv) {
  auto application = platform::Application::Create(argc, argv, "Orvalen", ORVALEN_APP_ID);
  if (!application) {
    std::fputs(application.error() == platform::Error::NotAvailable
                   ? "orvalen: cannot open a window: no display\n"
                   : "orvalen: cannot start the window system\n",
               stderr);
    return 1;
  }
  auto window = main_window::frmCalendar::Create();
  if (!window) {
    std::fputs("orvalen: cannot build the calculator window\n", stderr);
    return 1;
  }
  (*window)->Show();
  return (*application)->Run();
}

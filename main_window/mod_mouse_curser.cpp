#include "main_window/mod_mouse_curser.h"

#include "platform/win32.h"

namespace ModMouseCurser {

void SetHandCursor(std::int32_t cursorId) {
  // Neither the handle nor the cursor shown before matters: a failure leaves the cursor as it was.
  platform::SetCursor(platform::LoadCursorA(nullptr, cursorId));
}

}  // namespace ModMouseCurser

// The hand pointer over the window's command buttons. The platform puts the window's own cursor
// back when the pointer moves on, so nothing here restores anything.
#pragma once

#include <cstdint>

namespace ModMouseCurser {

// Makes the system cursor `cursorId` (the program passes only IDC_HAND) the current one. System
// cursors are shared: loading one on every call leaves nothing behind, and nothing is freed.
void SetHandCursor(std::int32_t cursorId);

}  // namespace ModMouseCurser

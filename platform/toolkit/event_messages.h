// Toolkit events of the platform's own windows as window messages: the message an event stands
// for, and the key and modifier readings it takes. Sending it through a window's procedures is
// platform_window.h's. Toolkit types inside; included by platform's sources only.
#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <cstdint>
#include <optional>

#include "platform/win32.h"

namespace platform::internal {

std::int16_t ShiftMask(Qt::KeyboardModifiers modifiers);
// The modifiers held with a key. A modifier key itself counts as held while it is down and as
// released with its release, as the desktop reports it, whatever the event source put in.
Qt::KeyboardModifiers KeyModifiers(const QKeyEvent* key);
bool IsInput(const QEvent* event);
bool IsTabKey(const QKeyEvent* key);

// Bit 29 of a key message's lParam, its context code: Alt is held.
inline constexpr LPARAM kAltContext = LPARAM{1} << 29;

struct Message {
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// The message of a toolkit event on one of the platform's windows, if it has one. Tab and
// Shift+Tab stay the toolkit's focus navigation.
std::optional<Message> MessageFor(const QEvent* event, bool isForm, bool mdiChild);

}  // namespace platform::internal

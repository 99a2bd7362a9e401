// Text on a surface through the toolkit's painter, in the surface's font and text colour, copied
// from a picture of the same call over the same pixels where one is known (text_pictures.h).
// Toolkit types inside; included by platform's sources only.
#pragma once

#include <QRgb>
#include <cstdint>
#include <string_view>

#include "platform/font.h"
#include "platform/toolkit/surface.h"
#include "platform/win32.h"

namespace platform::internal {

// Draws text at once and returns its height, as DrawTextA does; `font` and `colour` are the
// call's own, since a kept call may come from before a change of either.
int TextNow(Surface& surface, std::string_view text, const RECT& rect, std::uint32_t format,
            const FontDesc& font, QRgb colour);

}  // namespace platform::internal

// The platform's values as the toolkit's: a colour reference, system colours included, as a
// colour, and UTF-8 text as a string. Toolkit types inside; included by platform's sources only.
#pragma once

#include <QColor>
#include <QString>
#include <string_view>

#include "platform/toolkit/system_colours.h"
#include "platform/win32.h"

namespace platform::internal {

inline QColor ToQColor(COLORREF color) {
  return QColor::fromRgb(ToPixel(color));
}

inline QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace platform::internal

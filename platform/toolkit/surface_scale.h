// Dense screens: beside its pixels, a control's surface keeps the picture shown, `scale` device
// pixels to each of its pixels each way. Every call but text writes whole blocks of it, so that
// lines and pixels stay sharp blocks; text is drawn into it at device resolution. At scale 1
// there is no such picture and these do nothing. Toolkit types inside; included by platform's
// sources only.
#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <QRgb>
#include <QString>

#include "platform/toolkit/surface.h"

namespace platform::internal {

// What a call wrote to the pixels x = left .. right-1, y = top .. bottom-1, written again to the
// shown picture of a dense screen, one block of device pixels for each pixel.
void FillDevice(Surface& surface, int left, int top, int right, int bottom, QRgb colour);

// The shown picture of `image` at `scale`, all `fill`.
QImage NewDeviceImage(const QImage& image, int scale, QRgb fill);

// Text just drawn on the surface's pixels, drawn again on the shown picture: the same text in
// the same place and size, in the device's finer pixels.
void DeviceText(Surface& surface, const QFont& font, QRgb colour, const QRect& box, int flags,
                const QString& content);

}  // namespace platform::internal

// The region of a rounded rectangle, remembered for the last few shapes asked for, since a
// button sets the same outline at every painting (docs/performance.md, "Remembered outlines").
// Toolkit types inside; included by platform's sources only.
#pragma once

#include <QRegion>

namespace platform::internal {

// The pixels left .. right-2 and top .. bottom-2 less, at each corner, those whose centres lie
// outside an ellipse of ellipseWidth x ellipseHeight.
QRegion RoundRectRegion(int left, int top, int right, int bottom, int ellipseWidth,
                        int ellipseHeight);

}  // namespace platform::internal

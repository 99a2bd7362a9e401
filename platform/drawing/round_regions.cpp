#include "platform/toolkit/round_regions.h"

#include <QRect>
#include <algorithm>
#include <array>

#include "platform/toolkit/kept_ring.h"

namespace platform::internal {
namespace {

struct Shape {
  std::array<int, 6> arguments{};
  QRegion region;
};

QRegion Build(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
  const int width = std::max(right - 1 - left, 0);
  const int height = std::max(bottom - 1 - top, 0);
  const int rx = std::clamp(ellipseWidth / 2, 0, width / 2);
  const int ry = std::clamp(ellipseHeight / 2, 0, height / 2);
  QRegion region;
  for (int row = 0; row < height; ++row) {
    // Rows within ry of the top or bottom lose, at both ends, the pixels whose centres lie
    // outside the corner ellipse of radii (rx, ry) centred ry rows and rx columns inside.
    const int fromEdge = std::min(row, height - 1 - row);
    int inset = 0;
    if (rx > 0 && ry > 0 && fromEdge < ry) {
      const double dy = static_cast<double>(fromEdge - ry) / ry;
      while (inset < rx) {
        const double dx = static_cast<double>(inset - rx) / rx;
        if (dx * dx + dy * dy <= 1.0) break;
        ++inset;
      }
    }
    if (width - 2 * inset > 0) {
      region += QRect(left + inset, top + row, width - 2 * inset, 1);
    }
  }
  return region;
}

}  // namespace

QRegion RoundRectRegion(int left, int top, int right, int bottom, int ellipseWidth,
                        int ellipseHeight) {
  static KeptRing<Shape, 8> remembered;
  const std::array<int, 6> arguments{left, top, right, bottom, ellipseWidth, ellipseHeight};
  for (const Shape& shape : remembered) {
    if (shape.arguments == arguments) return shape.region;
  }
  QRegion region = Build(left, top, right, bottom, ellipseWidth, ellipseHeight);
  remembered.Keep({arguments, region});
  return region;
}

}  // namespace platform::internal

// Lines, fills, pixels and the focus rectangle write pixels directly, so that every covered pixel
// is exactly the one the calls promise. What of that the other drawing sources share: a
// surface's pixels taken for writing, new pixels, and the steps that kept calls replay. Toolkit
// types inside; included by platform's sources only.
#pragma once

#include <QImage>
#include <QRgb>
#include <algorithm>

#include "platform/toolkit/surface.h"
#include "platform/win32.h"

namespace platform::internal {

// A surface's pixels for writing. Taking them once per call, not once per pixel, keeps the
// image's sharing check and size reads out of the drawing loops.
class Canvas {
 public:
  explicit Canvas(QImage& image)
      : bits_(reinterpret_cast<QRgb*>(image.bits())),
        width_(image.width()),
        height_(image.height()),
        stride_(image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb))) {}

  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  QRgb* Row(int y) const { return bits_ + y * stride_; }
  void Plot(int x, int y, QRgb colour) const {
    if (Inside(x, y)) Row(y)[x] = colour;
  }
  // x = left .. right-1, y = top .. bottom-1, clipped to the image.
  void Fill(int left, int top, int right, int bottom, QRgb colour) const {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width_);
    bottom = std::min(bottom, height_);
    if (left >= right) return;
    for (int y = top; y < bottom; ++y) std::fill(Row(y) + left, Row(y) + right, colour);
  }

 private:
  QRgb* bits_;
  int width_;
  int height_;
  qsizetype stride_;
};

// width x height pixels (none for a negative size), all `fill`.
QImage NewImage(int width, int height, QRgb fill);

// The steps that a kept call replays as the call itself would have drawn: the whole surface in
// one colour, and the focus rectangle's outline inverted.
void ClearNow(Surface& surface, QRgb colour);
void FocusRectNow(Surface& surface, const RECT& rect);

}  // namespace platform::internal

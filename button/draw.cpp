#include "button/draw.h"

#include <cmath>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace button {
namespace {

using platform::COLORREF;

struct Components {
  int R, G, B;  // each [0, 255]
};

constexpr Components Split(COLORREF c) {
  return {static_cast<int>(c & 0xFF), static_cast<int>((c / 256) & 0xFF),
          static_cast<int>((c & 0xFF0000) / 65536)};
}

constexpr COLORREF Compose(int r, int g, int b) {
  return static_cast<COLORREF>(r + 256 * g + 65536 * b);
}

// Bottom + i * step, rounded to the nearest integer with halves to even (the default rounding
// mode, which the program never changes). The step is the single-precision quotient, widened
// exactly; for i <= n the value stays within half a unit of [0, 255].
int GradientComponent(int bottom, int i, float step) {
  const double value = bottom + i * static_cast<double>(step);
#if defined(__SSE2__)
  // The processor's conversion rounds in the current mode, as nearbyint does, without a call
  // (docs/performance.md, "A gradient line in one loop").
  return _mm_cvtsd_si32(_mm_set_sd(value));
#else
  return static_cast<int>(std::nearbyint(value));
#endif
}

}  // namespace

// Flattened, as the gradient below: a line's drawing calls become one piece of code in a build
// optimised across sources (docs/performance.md, "A gradient line in one loop").
[[gnu::flatten]] void DrawLine(platform::HDC hdc, int X1, int Y1, int X2, int Y2, COLORREF Color) {
  const platform::ScopedObject pen(platform::CreatePen(platform::PS_SOLID, 1, Color));
  if (pen.get() == 0) return;
  const platform::HGDIOBJ previous = platform::SelectObject(hdc, pen.get());
  platform::MoveToEx(hdc, X1, Y1, nullptr);
  platform::LineTo(hdc, X2, Y2);
  if (previous != 0) platform::SelectObject(hdc, previous);
}

void FillArea(platform::HDC hdc, const platform::RECT& Rect, COLORREF Color) {
  const platform::ScopedObject brush(platform::CreateSolidBrush(Color));
  if (brush.get() == 0) return;
  platform::FillRect(hdc, &Rect, brush.get());
}

[[gnu::flatten]] void DrawGradient(platform::HDC hdc, const platform::RECT& Rect, COLORREF TopColor,
                                   COLORREF BottomColor) {
  const int n = Rect.bottom - Rect.top;
  // The step is a division by n: over a zero height it fails and nothing is drawn.
  if (n == 0) return;
  const Components top = Split(TopColor);
  const Components bottom = Split(BottomColor);
  const auto step = [n](int t, int b) {
    return static_cast<float>(static_cast<double>(t - b) / n);
  };
  const float stepR = step(top.R, bottom.R);
  const float stepG = step(top.G, bottom.G);
  const float stepB = step(top.B, bottom.B);
  for (int i = 0; i <= n; ++i) {
    const int y = Rect.top + n - i;
    DrawLine(hdc, Rect.left, y, Rect.right, y,
             Compose(GradientComponent(bottom.R, i, stepR), GradientComponent(bottom.G, i, stepG),
                     GradientComponent(bottom.B, i, stepB)));
  }
}

}  // namespace button

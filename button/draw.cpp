#include "button/draw.h"

#include <cmath>
#include <cstdint>

#include "button/cc_xp_button.h"

namespace button {
namespace {

using platform::COLORREF;

constexpr COLORREF FaceTopColor = 0x00FBFCFC;
constexpr COLORREF FaceBottomColor = 0x00E6EBEC;
constexpr COLORREF DisabledFaceColor = 0x00EAF4F5;
constexpr COLORREF PressedFaceColor = 0x00DEE3E7;
constexpr COLORREF DisabledTextColor = 0x0092A1A1;
constexpr COLORREF Black = 0x00000000;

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
  return static_cast<int>(std::nearbyint(bottom + i * static_cast<double>(step)));
}

}  // namespace

void DrawLine(platform::HDC hdc, int X1, int Y1, int X2, int Y2, COLORREF Color) {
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

void DrawGradient(platform::HDC hdc, const platform::RECT& Rect, COLORREF TopColor,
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

void ccXPButton::DrawButton(ButtonState NewState) {
  if (NoRedraw) return;
  if (!HasBase() || NewState < StateDisabled || NewState > StatePressed) return;
  const int s = NewState;
  CurState_ = NewState;

  const platform::HDC hdc = Base().hDC();
  const int W = Base().ScaleWidth();
  const int H = Base().ScaleHeight();
  Base().Cls();

  DrawLine(hdc, 3, 0, W - 3, 0, BorderColors[s]);
  DrawLine(hdc, 0, 3, 0, H - 3, BorderColors[s]);
  DrawLine(hdc, 3, H - 1, W - 3, H - 1, BorderColors[s]);
  DrawLine(hdc, W - 1, 3, W - 1, H - 3, BorderColors[s]);

  if (s >= StateNormal && s <= StateHot) {
    DrawGradient(hdc, {1, 3, W - 1, H - 2}, SideTopColors[s - 1], SideBottomColors[s - 1]);
    DrawGradient(hdc, {3, 3, W - 3, H - 3}, FaceTopColor, FaceBottomColor);
    DrawLine(hdc, 1, 1, W, 1, TopLine1Colors[s]);
    DrawLine(hdc, 1, 2, W, 2, TopLine2Colors[s]);
    DrawLine(hdc, 1, H - 3, W, H - 3, BottomLine1Colors[s]);
    DrawLine(hdc, 2, H - 2, W - 1, H - 2, BottomLine2Colors[s]);
  } else {
    FillArea(hdc, {1, 1, W - 1, H - 1}, s == StateDisabled ? DisabledFaceColor : PressedFaceColor);
  }

  const COLORREF O = CornerOuterColors[s];
  const COLORREF M = CornerMidColors[s];
  const COLORREF I = CornerInnerColors[s];
  const struct {
    int x, y;
    COLORREF color;
  } corners[] = {
      {0, 1, O},         {0, 2, M},         {1, 0, O},         {1, 1, I},         {2, 0, M},
      {W - 1, 1, O},     {W - 1, 2, M},     {W - 2, 0, O},     {W - 2, 1, I},     {W - 3, 0, M},
      {0, H - 2, O},     {0, H - 3, M},     {1, H - 1, O},     {1, H - 2, I},     {2, H - 1, M},
      {W - 1, H - 2, O}, {W - 1, H - 3, M}, {W - 2, H - 1, O}, {W - 2, H - 2, I}, {W - 3, H - 1, M},
  };
  for (const auto& corner : corners) platform::SetPixel(hdc, corner.x, corner.y, corner.color);

  // The window owns the region once it takes it; one it refuses is ours to release.
  if (const platform::HRGN shape = platform::CreateRoundRectRgn(0, 0, W + 1, H + 1, 3, 3);
      shape != 0 && platform::SetWindowRgn(hWnd_, shape, true) == 0) {
    platform::DeleteObject(shape);
  }

  NoRedraw = true;
  platform::RECT textRect{3, 3, W - 3, H - 3};
  platform::SetTextColor(hdc, platform::ResolveColor(Enabled_ ? ForeColor_ : DisabledTextColor));
  platform::DrawTextA(hdc, Caption_, &textRect,
                      platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE);
  if (HasFocus && FocusRect_ && s >= StateFocused) {
    platform::SetTextColor(hdc, Black);
    platform::DrawFocusRect(hdc, &textRect);
  }
  NoRedraw = false;
}

}  // namespace button

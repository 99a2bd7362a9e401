// The button's painting: DrawButton, declared in cc_xp_button.h, draws the whole control from
// its state with the routines of draw.h and the colours of colors.h.
#include <array>

#include "button/cc_xp_button.h"
#include "button/colors.h"
#include "button/draw.h"

namespace button {

using platform::COLORREF;

void ccXPButton::DrawButton(ButtonState NewState) {
  if (NoRedraw) return;
  if (!HasBase() || NewState < StateDisabled || NewState > StatePressed) return;
  const int s = NewState;
  const auto i = static_cast<std::size_t>(s);  // the colour tables' index, checked above
  CurState_ = NewState;

  const platform::HDC hdc = Base().hDC();
  const int W = Base().ScaleWidth();
  const int H = Base().ScaleHeight();
  Base().Cls();

  DrawLine(hdc, 3, 0, W - 3, 0, BorderColors[i]);
  DrawLine(hdc, 0, 3, 0, H - 3, BorderColors[i]);
  DrawLine(hdc, 3, H - 1, W - 3, H - 1, BorderColors[i]);
  DrawLine(hdc, W - 1, 3, W - 1, H - 3, BorderColors[i]);

  if (s >= StateNormal && s <= StateHot) {
    DrawGradient(hdc, {1, 3, W - 1, H - 2}, SideTopColors[i - 1], SideBottomColors[i - 1]);
    DrawGradient(hdc, {3, 3, W - 3, H - 3}, colors::kFaceTop, colors::kFaceBottom);
    DrawLine(hdc, 1, 1, W, 1, TopLine1Colors[i]);
    DrawLine(hdc, 1, 2, W, 2, TopLine2Colors[i]);
    DrawLine(hdc, 1, H - 3, W, H - 3, BottomLine1Colors[i]);
    DrawLine(hdc, 2, H - 2, W - 1, H - 2, BottomLine2Colors[i]);
  } else {
    FillArea(hdc, {1, 1, W - 1, H - 1},
             s == StateDisabled ? colors::kDisabledFace : colors::kPressedFace);
  }

  const COLORREF O = CornerOuterColors[i];
  const COLORREF M = CornerMidColors[i];
  const COLORREF I = CornerInnerColors[i];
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

  // Held while the caption and the focus rectangle go on, so that a DrawButton reached from inside
  // the text or focus services cannot clear and repaint an image that is only half finished.
  NoRedraw = true;
  platform::RECT textRect{3, 3, W - 3, H - 3};
  platform::SetTextColor(hdc,
                         platform::ResolveColor(Enabled_ ? ForeColor_ : colors::kDisabledText));
  platform::DrawTextA(hdc, Caption_, &textRect,
                      platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE);
  if (Flags.HasFocus && FocusRect_ && s >= StateFocused) {
    // Black first, so that a focus rectangle drawn with the text colour never takes the caption's
    // colour (the disabled grey, a ForeColor of the user's): the dots then look the same on every
    // button. This platform's outline inverts the pixels and reads no colour at all.
    platform::SetTextColor(hdc, colors::kFocusRectText);
    platform::DrawFocusRect(hdc, &textRect);
  }
  NoRedraw = false;
}

}  // namespace button

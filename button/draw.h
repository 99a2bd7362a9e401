// The three small drawing routines the button is painted with, on any surface. They make and
// release their own pen or brush and hold nothing between calls; what to draw is DrawButton's.
#pragma once

#include "platform/gdi.h"
#include "platform/win32.h"

namespace button {

// One pixel wide, horizontal or vertical: from (X1, Y1) up to one pixel before (X2, Y2).
void DrawLine(platform::HDC hdc, int X1, int Y1, int X2, int Y2, platform::COLORREF Color);
// x = left .. right - 1, y = top .. bottom - 1.
void FillArea(platform::HDC hdc, const platform::RECT& Rect, platform::COLORREF Color);
// Horizontal lines from the row y = bottom (BottomColor) up to the row y = top (TopColor):
// n + 1 rows for n = bottom - top. A zero height draws nothing at all.
void DrawGradient(platform::HDC hdc, const platform::RECT& Rect, platform::COLORREF TopColor,
                  platform::COLORREF BottomColor);

}  // namespace button

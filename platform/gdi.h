// Drawing on a control's persistent pixel surface with the classic drawing calls, and the
// window shape. Everything is in pixels of the client area, origin top left. Pens, brushes
// and regions are handles; whoever creates one releases it (ScopedObject does so on scope
// exit) unless it hands a region to a window.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/win32.h"

namespace platform {

using HDC = std::uint32_t;      // a control's surface; 0 is none
using HGDIOBJ = std::uint32_t;  // a pen, brush or region; 0 is none
using HPEN = HGDIOBJ;
using HBRUSH = HGDIOBJ;
using HRGN = HGDIOBJ;

inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// A surface of its own, not shown anywhere (initially white), e.g. to draw into for a test.
HDC CreateMemoryDC(int width, int height);
bool DeleteDC(HDC hdc);

// A system colour reference &H800000nn resolves through a fixed table (window background,
// window text, button face, ...); any other value is an &H00BBGGRR colour.
COLORREF ResolveColor(COLORREF color);

inline constexpr int PS_SOLID = 0;
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
// Selects a pen into the surface and returns the one selected before (0 on failure).
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
bool DeleteObject(HGDIOBJ object);

class ScopedObject {
 public:
  explicit ScopedObject(HGDIOBJ object) : object_(object) {}
  ScopedObject(const ScopedObject&) = delete;
  ScopedObject& operator=(const ScopedObject&) = delete;
  ~ScopedObject() {
    if (object_ != 0) DeleteObject(object_);
  }
  HGDIOBJ get() const { return object_; }
  HGDIOBJ release() {
    const HGDIOBJ object = object_;
    object_ = 0;
    return object;
  }

 private:
  HGDIOBJ object_;
};

// A one-pixel line with the selected pen from the current position towards (x, y); the end
// pixel is not drawn and becomes the current position.
bool MoveToEx(HDC hdc, int x, int y, POINT* previous);
bool LineTo(HDC hdc, int x, int y);

// Fills x = left .. right-1, y = top .. bottom-1.
bool FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC hdc, int x, int y);  // CLR_INVALID outside the surface

// Text is 8-bit text in the system code page (UTF-8 here), drawn with the surface's font and
// text colour, glyphs only (no background box).
COLORREF SetTextColor(HDC hdc, COLORREF color);  // returns the previous colour
// Left aligned unless DT_CENTER or DT_RIGHT says otherwise.
inline constexpr std::uint32_t DT_CENTER = 0x0001;
inline constexpr std::uint32_t DT_RIGHT = 0x0002;
inline constexpr std::uint32_t DT_VCENTER = 0x0004;
inline constexpr std::uint32_t DT_SINGLELINE = 0x0020;
inline constexpr std::uint32_t DT_NOPREFIX = 0x0800;
// Draws text clipped to rect. Unless DT_NOPREFIX is given, a single "&" is not drawn and
// underlines the character after it, and "&&" draws one "&". Returns the text height, 0 on
// failure.
int DrawTextA(HDC hdc, std::string_view text, RECT* rect, std::uint32_t format);
// A dotted one-pixel outline of rect drawn by exclusive-or: drawing it twice restores the
// image.
bool DrawFocusRect(HDC hdc, const RECT* rect);

// A rounded rectangle from (left, top) to (right - 1, bottom - 1) with corner ellipses of the
// given size; an ellipse 3 by 3 leaves out exactly the four corner pixels.
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth,
                        int ellipseHeight);
// Makes region the window's shape; the window owns the region afterwards (the caller must not
// delete it). A null region removes the shape. Pixels outside the shape show what lies under
// the window.
int SetWindowRgn(HWND hWnd, HRGN region, bool redraw);
// Whether client pixel (x, y) lies in the window's shape (the whole client area when it has
// none).
bool WindowShapeContains(HWND hWnd, int x, int y);

}  // namespace platform

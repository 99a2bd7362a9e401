// The desktop services the program calls by their classic names: window handles and
// procedures, window messages, cursors, pointer tracking and the shell. Plain C++ over the
// toolkit; a stale or unknown handle makes a call fail quietly, it never crashes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

using HWND = std::uint32_t;  // 0 is no window
using UINT = std::uint32_t;
using WPARAM = std::int32_t;
using LPARAM = std::int32_t;
using LRESULT = std::int32_t;
using COLORREF = std::uint32_t;  // &H00BBGGRR, or a system colour reference &H800000nn
using HCURSOR = std::uint32_t;   // 0 is no cursor

inline constexpr COLORREF RGB(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
inline constexpr int GetRValue(COLORREF color) {
  return static_cast<int>(color & 0xFF);
}
inline constexpr int GetGValue(COLORREF color) {
  return static_cast<int>((color >> 8) & 0xFF);
}
inline constexpr int GetBValue(COLORREF color) {
  return static_cast<int>((color >> 16) & 0xFF);
}

// System colour references, resolved to the desktop's colours when drawn (ResolveColor).
inline constexpr COLORREF kSystemWindowBackground = 0x80000005;
inline constexpr COLORREF kSystemWindowText = 0x80000008;
inline constexpr COLORREF kSystemButtonText = 0x80000012;
inline constexpr COLORREF kSystemInactiveCaptionText = 0x80000013;

// Messages. Mouse messages carry the client position in lParam (x in the low, y in the high
// 16 bits, both signed) and the held buttons and modifiers in wParam (MK_*); key messages
// carry the virtual-key code in wParam.
inline constexpr UINT WM_ACTIVATE = 0x0006;  // wParam non-zero: active; 0: inactive
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_NCACTIVATE = 0x0086;  // a form that is an MDI child
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;  // a key pressed with Alt
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
inline constexpr UINT WM_MOUSELEAVE = 0x02A3;  // once per TrackMouseEvent request

inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;
inline constexpr WPARAM MK_MBUTTON = 0x0010;

inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_DELETE = 0x2E;
// Digits and letters are their ASCII codes ('0'..'9', 'A'..'Z'); other keys map to 0.

constexpr LPARAM MakeLParam(int low, int high) {
  return static_cast<LPARAM>((static_cast<std::uint32_t>(high & 0xFFFF) << 16) |
                             static_cast<std::uint32_t>(low & 0xFFFF));
}
constexpr int LowWordSigned(LPARAM v) {
  return static_cast<std::int16_t>(v & 0xFFFF);
}
constexpr int HighWordSigned(LPARAM v) {
  return static_cast<std::int16_t>((v >> 16) & 0xFFFF);
}

// A window procedure is an ordinary object. Every window has one current procedure; the
// platform sends each message of the window through it. The innermost procedure of every
// window is the toolkit's own handling, and its result is the message's result.
class WindowProcedure {
 public:
  virtual ~WindowProcedure() = default;
  virtual LRESULT operator()(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) = 0;
};
using WNDPROC = std::shared_ptr<WindowProcedure>;
// A procedure made from a function, for callers that need no class of their own; null for an
// empty function.
WNDPROC MakeWindowProc(std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> function);

inline constexpr int GWL_WNDPROC = -4;

// Installs newProc as the window's procedure and returns the one it replaced; a null
// result means nothing was installed (unknown handle, other index, null procedure).
WNDPROC SetWindowLongA(HWND hWnd, int nIndex, WNDPROC newProc);
// The window's current procedure, or null.
WNDPROC GetWindowLongA(HWND hWnd, int nIndex);
// Calls proc with the message; 0 when proc is null.
LRESULT CallWindowProcA(const WNDPROC& proc, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Sends the message through the window's current procedure and returns its result; 0 for an
// unknown window.
LRESULT SendMessageA(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
bool IsWindow(HWND hWnd);

struct POINT {
  std::int32_t x = 0;
  std::int32_t y = 0;
};
struct RECT {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

// Pointer tracking: one WM_MOUSELEAVE to hwndTrack when the pointer next leaves it.
inline constexpr std::uint32_t TME_LEAVE = 0x00000002;
struct TRACKMOUSEEVENT {
  std::uint32_t cbSize = sizeof(TRACKMOUSEEVENT);
  std::uint32_t dwFlags = 0;
  HWND hwndTrack = 0;
  std::uint32_t dwHoverTime = 0;
};
bool TrackMouseEvent(TRACKMOUSEEVENT* request);

// Client coordinates of hWnd to screen coordinates, in logical pixels.
bool ClientToScreen(HWND hWnd, POINT* point);
bool SetCursorPos(int x, int y);

// System cursors are shared and never released. SetCursor shows the cursor over the window
// under the pointer until the pointer moves on to a place where nobody sets one; it returns the
// cursor shown before.
inline constexpr int IDC_ARROW = 32512;
inline constexpr int IDC_HAND = 32649;
HCURSOR LoadCursorA(std::nullptr_t hInstance, int cursorId);
HCURSOR SetCursor(HCURSOR cursor);

// Opens a web address in the desktop's default browser. Only the operation "open" (any
// case) with an http, https or mailto address is carried out, through the toolkit and never
// through a command shell; the result is above 32 when the request was handed on.
inline constexpr int SW_SHOWNORMAL = 1;
std::intptr_t ShellExecuteA(HWND hWnd, const char* lpOperation, const char* lpFile,
                            const char* lpParameters, const char* lpDirectory, int nShowCmd);

}  // namespace platform

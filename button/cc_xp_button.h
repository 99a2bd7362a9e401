// ccXPButton: the owner-drawn push button that every button of the window is. It keeps its own
// state and colours, paints itself from them alone and raises Click and its other events; where
// it sits, what its captions say and what a click means are its container's business.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "button/subclass.h"
#include "platform/font.h"
#include "platform/gdi.h"
#include "platform/property_bag.h"
#include "platform/result.h"
#include "platform/user_control.h"
#include "platform/win32.h"

namespace button {

enum ButtonState : std::int16_t {
  StateDisabled = 0,
  StateNormal = 1,
  StateFocused = 2,  // holds the focus or is the default button, mouse not over it
  StateHot = 3,      // mouse over it, not held down
  StatePressed = 4,
};

// What the button knows of the keyboard, the mouse and its form; the state it shows follows from
// these and Enabled.
struct ButtonFlags {
  bool Pressed = false;       // a left-button or Space press is under way that may yet click
  bool HasFocus = false;      // the control holds the keyboard focus
  bool MouseOver = false;     // the pointer was last seen over the control
  bool ParentActive = false;  // the form the control sits on is the active window
  bool SpaceHeld = false;     // a press of the space bar is under way
  bool MouseHeld = false;     // a press of the left button is under way
  bool IsDefault = false;     // the container shows the control as its default button
  bool operator==(const ButtonFlags&) const = default;
};

class ccXPButton final : public platform::UserControl {
 public:
  // Interception call-back: the stubs of SubclassData hand it the watched messages of the
  // control's own window and of its form's window.
  void zSubclass_Proc(bool bBefore, bool& bHandled, platform::LRESULT& lReturn,
                      platform::HWND& lng_hWnd, platform::UINT& uMsg, platform::WPARAM& wParam,
                      platform::LPARAM& lParam);
  // Moves the mouse pointer to the centre of the button.
  void SnapMouseTo();
  platform::HWND hWnd() const;
  const std::string& Caption() const;
  platform::Status SetCaption(std::string_view caption);
  bool Enabled() const;
  platform::Status SetEnabled(bool enabled);
  platform::FontRef Font() const;
  platform::Status SetFont(platform::FontRef font);
  platform::COLORREF ForeColor() const;
  platform::Status SetForeColor(platform::COLORREF color);
  // Whether a dotted rectangle inside the border shows while the control has the focus.
  bool FocusRect() const;
  platform::Status SetFocusRect(bool focusRect);

  // Events, raised synchronously; arguments by reference, what a handler writes is ignored.
  std::function<void()> Click;
  std::function<void()> DblClick;
  std::function<void(std::int16_t& Button, std::int16_t& Shift, float& x, float& y)> MouseMove;
  std::function<void(std::int32_t& State)> FormActivate;

  ButtonState CurState() const;  // for tests and accessibility

  ccXPButton() = default;
  ccXPButton(const ccXPButton&) = delete;
  ccXPButton& operator=(const ccXPButton&) = delete;
  ~ccXPButton() override;

  void UserControl_Initialize() override;
  void UserControl_InitProperties() override;
  platform::Status UserControl_ReadProperties(const platform::PropertyBag& bag) override;
  platform::Status UserControl_WriteProperties(platform::PropertyBag& bag) override;
  void UserControl_Resize() override;
  void UserControl_Terminate() override;
  void UserControl_MouseDown(std::int16_t Button, std::int16_t Shift, float x, float y) override;
  void UserControl_MouseUp(std::int16_t Button, std::int16_t Shift, float x, float y) override;
  void UserControl_MouseMove(std::int16_t Button, std::int16_t Shift, float x, float y) override;
  void UserControl_DblClick() override;
  void UserControl_KeyDown(std::int16_t KeyCode, std::int16_t Shift) override;
  void UserControl_KeyUp(std::int16_t KeyCode, std::int16_t Shift) override;
  void UserControl_GotFocus() override;
  void UserControl_LostFocus() override;
  void UserControl_AccessKeyPress(std::int16_t KeyAscii) override;
  void UserControl_AmbientChanged(std::string_view PropertyName) override;
  // A screen reader reads the caption and hears whether the button looks pressed.
  std::string UserControl_AccessibleText() const override;
  bool UserControl_AccessiblePressed() const override;

 private:
  friend struct ButtonInspector;  // the tests' and the benchmark's view of the private state

  void InitColors();
  // Paints the whole button in NewState and records it in CurState, unless NoRedraw holds.
  void DrawButton(ButtonState NewState);
  // DrawButton only when the state shown differs; the look is kept otherwise.
  void ShowState(ButtonState state);
  // Each returns whether this object still exists: a handler may destroy it.
  bool RaiseClick();
  bool RaiseFormActivate(std::int32_t State);
  void ParentActivated();
  void ParentDeactivated();
  void MouseLeft();
  void TrackMouseLeave(platform::HWND window);
  std::string GetAccessKey() const;
  void pFONT_FontChanged(std::string_view PropertyName);
  void ListenToFont();
  void StopListeningToFont();
  platform::Status RequireBase() const;

  // Fields that share a name with a public property carry a trailing underscore.
  platform::HWND hWnd_ = 0;
  platform::HWND hWndParent = 0;
  std::string Caption_;
  bool Enabled_ = false;
  platform::COLORREF ForeColor_ = 0;
  bool FocusRect_ = false;
  platform::FontRef pFONT;
  int fontListener_ = 0;
  ButtonState CurState_ = StateDisabled;
  bool NoRedraw = false;
  std::int16_t LastButton = 0;
  ButtonFlags Flags;
  // Expires with this object; events check it before touching any state again.
  std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);

  // Per-state colours, copied once by InitColors from the tables of colors.h. The side band has
  // colours for the states 1 to 3 only, at index state - 1.
  std::array<platform::COLORREF, 5> BorderColors{};
  std::array<platform::COLORREF, 5> TopLine1Colors{};
  std::array<platform::COLORREF, 5> TopLine2Colors{};
  std::array<platform::COLORREF, 5> BottomLine1Colors{};
  std::array<platform::COLORREF, 5> BottomLine2Colors{};
  std::array<platform::COLORREF, 5> CornerMidColors{};
  std::array<platform::COLORREF, 5> CornerOuterColors{};
  std::array<platform::COLORREF, 5> CornerInnerColors{};
  std::array<platform::COLORREF, 3> SideTopColors{};
  std::array<platform::COLORREF, 3> SideBottomColors{};

  // Declared last so that it is destroyed first: its stubs call back into this object.
  Subclasser SubclassData{[this](bool bBefore, bool& bHandled, platform::LRESULT& lReturn,
                                 platform::HWND& lng_hWnd, platform::UINT& uMsg,
                                 platform::WPARAM& wParam, platform::LPARAM& lParam) {
    zSubclass_Proc(bBefore, bHandled, lReturn, lng_hWnd, uMsg, wParam, lParam);
  }};
};

inline constexpr const char* ClassName = "ccXPButton";
// Registers the class with the platform's form host under ClassName.
void RegisterClass();

}  // namespace button

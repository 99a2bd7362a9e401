// What a user control (a control class written on the platform, such as the program's push
// button) gets from its host: the control base with its window, surface and ambient values,
// and the notifications the host raises on it. User-control classes register a factory under
// their class name so that the form host can create them from a layout.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/font.h"
#include "platform/gdi.h"
#include "platform/property_bag.h"
#include "platform/result.h"
#include "platform/win32.h"

namespace platform {

class Form;

// Services of the control base. All sizes of the client area are pixels; the outer size is
// twips (15 twips to the pixel).
class ControlBase {
 public:
  virtual ~ControlBase() = default;

  virtual HWND hWnd() const = 0;
  virtual int ScaleWidth() const = 0;
  virtual int ScaleHeight() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Assigning a size raises Resize again before returning.
  virtual void SetWidth(int twips) = 0;
  virtual void SetHeight(int twips) = 0;

  // The persistent surface of the client area: what is drawn stays and is shown whenever the
  // window is repainted. Text drawn on it uses Font() and ForeColor().
  virtual HDC hDC() const = 0;
  virtual void Cls() = 0;  // clears the surface to BackColor()
  virtual COLORREF BackColor() const = 0;

  virtual FontRef Font() const = 0;
  virtual void SetFont(FontRef font) = 0;
  virtual COLORREF ForeColor() const = 0;
  virtual void SetForeColor(COLORREF color) = 0;

  // A disabled window gets no mouse, keyboard or focus notifications.
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;

  // Characters typed with Alt that raise AccessKeyPress; empty for none. Case is ignored.
  virtual void SetAccessKeys(std::string_view keys) = 0;
  virtual std::string AccessKeys() const = 0;

  // Tells the container that a property changed, so that it renews the saved settings.
  virtual void PropertyChanged(std::string_view propertyName) = 0;

  virtual bool AmbientUserMode() const = 0;
  virtual bool AmbientDisplayAsDefault() const = 0;

  // Extender: the control as its container sees it.
  virtual std::string ExtenderName() const = 0;
  virtual bool Visible() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual Form& Parent() const = 0;
};

// Base class of every user control. The host attaches the base before Initialize and keeps it
// until after Terminate; the notifications run on the user-interface thread, one at a time,
// except where a handler itself lets events through (a modal message box, DoEvents). They are
// named after the base object and the event (UserControl_MouseMove), so that a control class
// can raise events of its own under the plain names (MouseMove).
class UserControl {
 public:
  virtual ~UserControl() = default;

  ControlBase& Base() const { return *base_; }
  bool HasBase() const { return base_ != nullptr; }

  // Lifecycle. A failure of ReadProperties or WriteProperties goes to the host, which keeps
  // the control as far as it got and carries on.
  virtual void UserControl_Initialize() {}
  virtual void UserControl_InitProperties() {}
  virtual Status UserControl_ReadProperties(const PropertyBag& /*bag*/) { return {}; }
  virtual Status UserControl_WriteProperties(PropertyBag& /*bag*/) { return {}; }
  virtual void UserControl_Resize() {}
  virtual void UserControl_Terminate() {}

  // Input. Button is 1 left, 2 right, 4 middle (for MouseMove: the held buttons); Shift is
  // 1 Shift, 2 Ctrl, 4 Alt; x and y are client pixels. Moves keep arriving while a button is
  // held, also outside the window. DblClick comes in place of the second press of a double
  // click, for any button.
  virtual void UserControl_MouseDown(std::int16_t /*Button*/, std::int16_t /*Shift*/, float /*x*/,
                                     float /*y*/) {}
  virtual void UserControl_MouseUp(std::int16_t /*Button*/, std::int16_t /*Shift*/, float /*x*/,
                                   float /*y*/) {}
  virtual void UserControl_MouseMove(std::int16_t /*Button*/, std::int16_t /*Shift*/, float /*x*/,
                                     float /*y*/) {}
  virtual void UserControl_DblClick() {}
  // Windows virtual-key codes (see win32.h).
  virtual void UserControl_KeyDown(std::int16_t /*KeyCode*/, std::int16_t /*Shift*/) {}
  virtual void UserControl_KeyUp(std::int16_t /*KeyCode*/, std::int16_t /*Shift*/) {}
  virtual void UserControl_GotFocus() {}
  virtual void UserControl_LostFocus() {}
  virtual void UserControl_AccessKeyPress(std::int16_t /*KeyAscii*/) {}
  virtual void UserControl_AmbientChanged(std::string_view /*PropertyName*/) {}

  // What assistive technology (a screen reader) is told of the control: the text it shows, with
  // its "&" markers as drawn, and whether it looks pressed. The host strips the markers.
  virtual std::string UserControl_AccessibleText() const { return {}; }
  virtual bool UserControl_AccessiblePressed() const { return false; }

 private:
  friend class ControlBaseAccess;
  ControlBase* base_ = nullptr;
};

// Lets a host (the platform's own, or a test's) attach a base to a user control.
class ControlBaseAccess {
 public:
  static void Attach(UserControl& control, ControlBase* base) { control.base_ = base; }
};

using UserControlFactory = std::function<std::unique_ptr<UserControl>()>;
// Registering a class name again replaces its factory.
void RegisterUserControlClass(std::string className, UserControlFactory factory);
bool IsUserControlClassRegistered(std::string_view className);

}  // namespace platform

// Test host for the push button without the form host: a control base over a memory surface and
// a message window, a parent form with a window of its own, and a view of the button's private
// state. Every paint is logged with the state painted, so tests see how often and in which order
// the button drew.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "button/cc_xp_button.h"
#include "platform/form.h"
#include "platform/gdi.h"
#include "platform/user_control.h"
#include "platform/win32.h"

namespace button {

// The input and focus flags, written as letters in tests: P Pressed, F HasFocus, O MouseOver,
// A ParentActive, S SpaceHeld, M MouseHeld, D IsDefault.
using Flags = ButtonFlags;
Flags ParseFlags(std::string_view letters);
std::string FormatFlags(const Flags& flags);

const char* StateName(ButtonState state);

struct ButtonInspector {
  static Flags Get(const ccXPButton& b) { return b.Flags; }
  static void Set(ccXPButton& b, const Flags& flags) { b.Flags = flags; }
  static void SetCurState(ccXPButton& b, ButtonState state) { b.CurState_ = state; }
  static bool& NoRedraw(ccXPButton& b) { return b.NoRedraw; }
  static std::int16_t& LastButton(ccXPButton& b) { return b.LastButton; }
  static void DrawButton(ccXPButton& b, ButtonState state) { b.DrawButton(state); }
  // The caption changed without the property's repaint and notification.
  static void SetCaptionQuietly(ccXPButton& b, std::string caption) {
    b.Caption_ = std::move(caption);
  }
  static std::string GetAccessKey(const ccXPButton& b) { return b.GetAccessKey(); }
  static Subclasser& Interception(ccXPButton& b) { return b.SubclassData; }
  static platform::HWND hWndParent(const ccXPButton& b) { return b.hWndParent; }

  struct Colors {
    std::array<platform::COLORREF, 5> Border, TopLine1, TopLine2, BottomLine1, BottomLine2,
        CornerMid, CornerOuter, CornerInner;
    std::array<platform::COLORREF, 3> SideTop, SideBottom;
  };
  static Colors ColorTable(const ccXPButton& b) {
    return {b.BorderColors,      b.TopLine1Colors,  b.TopLine2Colors,    b.BottomLine1Colors,
            b.BottomLine2Colors, b.CornerMidColors, b.CornerOuterColors, b.CornerInnerColors,
            b.SideTopColors,     b.SideBottomColors};
  }
};

class FakeForm;

class FakeControl final : public platform::Control {
 public:
  FakeControl(std::string name, platform::UserControl* object)
      : name_(std::move(name)), object_(object) {}
  const std::string& Name() const override { return name_; }
  platform::ControlKind Kind() const override { return platform::ControlKind::UserControl; }
  platform::HWND hWnd() const override { return 0; }
  bool Visible() const override { return true; }
  void SetVisible(bool) override {}
  bool SetFocus() override { return false; }
  bool HasFocus() const override { return false; }
  std::string Text() const override { return {}; }
  void SetText(std::string_view) override {}
  void SetChangeHandler(std::function<void()>) override {}
  int SelStart() const override { return 0; }
  void SetSelStart(int) override {}
  platform::UserControl* Object() const override { return object_; }

 private:
  std::string name_;
  platform::UserControl* object_;
};

class FakeForm final : public platform::Form {
 public:
  FakeForm();
  ~FakeForm() override;
  platform::HWND hWnd() const override { return hWnd_; }
  std::string Caption() const override { return {}; }
  void SetCaption(std::string_view) override {}
  bool MDIChild() const override { return mdiChild; }
  const std::vector<platform::Control*>& Controls() const override { return controls_; }
  platform::Control* FindControl(std::string_view name) const override;
  platform::Control* ActiveControl() const override { return nullptr; }
  void SetLoadHandler(std::function<void()>) override {}
  void Show() override {}
  bool IsActive() const override { return false; }
  void Activate() override {}
  void Announce(std::string_view) override {}
  void SetDefaultControl(std::string_view) override {}
  platform::Result<platform::PropertyBag> SaveSettings(std::string_view) override {
    return std::unexpected(platform::Error::NotAvailable);
  }
  void UnloadControl(std::string_view) override {}

  void Add(std::string name, platform::UserControl* object);
  // Messages that reached the form window's own procedure, in order.
  std::vector<platform::UINT> received;
  bool mdiChild = false;

 private:
  platform::HWND hWnd_ = 0;
  std::vector<std::unique_ptr<FakeControl>> owned_;
  std::vector<platform::Control*> controls_;
};

class FakeBase final : public platform::ControlBase {
 public:
  FakeBase(FakeForm& parent, int widthPixels, int heightPixels);
  ~FakeBase() override;

  void Attach(ccXPButton& control);

  platform::HWND hWnd() const override { return hWnd_; }
  int ScaleWidth() const override { return platform::PixelsFromTwips(widthTwips_); }
  int ScaleHeight() const override { return platform::PixelsFromTwips(heightTwips_); }
  int Width() const override { return widthTwips_; }
  int Height() const override { return heightTwips_; }
  void SetWidth(int twips) override;
  void SetHeight(int twips) override;
  platform::HDC hDC() const override { return hdc_; }
  void Cls() override;
  platform::COLORREF BackColor() const override { return backColor; }
  platform::FontRef Font() const override { return font_; }
  void SetFont(platform::FontRef font) override { font_ = std::move(font); }
  platform::COLORREF ForeColor() const override { return foreColor_; }
  void SetForeColor(platform::COLORREF color) override { foreColor_ = color; }
  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  void SetAccessKeys(std::string_view keys) override { accessKeys_ = keys; }
  std::string AccessKeys() const override { return accessKeys_; }
  void PropertyChanged(std::string_view propertyName) override {
    log.push_back("notify " + std::string(propertyName));
  }
  bool AmbientUserMode() const override { return userMode; }
  bool AmbientDisplayAsDefault() const override { return displayAsDefault; }
  std::string ExtenderName() const override { return name; }
  bool Visible() const override { return true; }
  void SetVisible(bool) override {}
  platform::Form& Parent() const override { return parent_; }

  // Paints (the state name), change notifications ("notify Caption") and whatever the test adds,
  // in order.
  std::vector<std::string> log;
  int resizes = 0;
  platform::COLORREF backColor = 0x00FF00FF;  // magenta: shows every pixel no step drew
  bool userMode = true;
  bool displayAsDefault = false;
  std::string name = "cmdTest";
  // Messages that reached the control window's own procedure.
  std::vector<platform::UINT> received;

 private:
  FakeForm& parent_;
  ccXPButton* control_ = nullptr;
  platform::HWND hWnd_ = 0;
  platform::HDC hdc_ = 0;
  int widthTwips_;
  int heightTwips_;
  platform::FontRef font_ = std::make_shared<platform::FontObject>();
  platform::COLORREF foreColor_ = 0;
  bool enabled_ = true;
  std::string accessKeys_;
};

// A button on a fake form, created and loaded the way the form host does it: Initialize, then
// ReadProperties with the given settings. The log starts empty after loading.
struct LoadedButton {
  // Without `resize` the size floor is not applied, for images smaller than 100 twips.
  explicit LoadedButton(int widthPixels = 33, int heightPixels = 28,
                        const platform::PropertyBag& settings = {}, bool userMode = true,
                        bool resize = true);
  ~LoadedButton();
  FakeForm form;
  FakeBase base;
  ccXPButton button;
};

// A button of this class in a form's layout, placed in pixels (the layout takes twips), with the
// settings it was saved with.
platform::ControlLayout ButtonLayout(
    std::string name, int left, int top, int width, int height,
    std::vector<std::pair<std::string, platform::PropertyValue>> settings);

// Every pixel of the surface, row by row.
std::vector<platform::COLORREF> Snapshot(platform::HDC hdc, int width, int height);

}  // namespace button

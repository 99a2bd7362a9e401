// Internal to platform/'s form host: the toolkit-side classes and helpers that its source files
// share (the translation of events into messages, their routing, the standard controls, the
// user-control host, the form and its class registry). Unlike internal.h this header brings in
// the toolkit; only the form host's own files include it.
#pragma once

#include <QAccessible>
#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/accessibility.h"
#include "platform/application.h"
#include "platform/form.h"
#include "platform/internal.h"
#include "platform/toolkit/announcer.h"
#include "platform/toolkit/control_classes.h"
#include "platform/toolkit/control_impl.h"
#include "platform/toolkit/conversions.h"
#include "platform/toolkit/event_messages.h"
#include "platform/toolkit/platform_window.h"
#include "platform/toolkit/standard_controls.h"

namespace platform::internal {

class UserControlHost;

class UserControlWidget final : public QWidget,
                                public PlatformWindow,
                                public internal::AccessibleControl {
 public:
  explicit UserControlWidget(QWidget* parent) : QWidget(parent), PlatformWindow(this) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  void Attach(UserControlHost* host) { host_ = host; }
  bool ToolkitEvent(QEvent* event) { return QWidget::event(event); }

  HWND AccessibleHandle() const override { return host_ != nullptr ? Handle() : 0; }
  std::string AccessibleName() const override;
  std::string AccessibleText() const override;
  bool AccessiblePressed() const override;

 protected:
  bool event(QEvent* event) override;

 private:
  UserControlHost* host_ = nullptr;
};

class FormImpl;

// The control base under a user control, and the innermost procedure of its window.
class UserControlHost final : public ControlImpl, public ControlBase {
 public:
  UserControlHost(const ControlLayout& layout, FormImpl& form, UserControlWidget* widget,
                  std::unique_ptr<UserControl> object);
  ~UserControlHost() override;

  void Load(const ControlLayout& layout);
  void Terminate() {
    if (!terminated_) {
      terminated_ = true;
      object_->UserControl_Terminate();
    }
  }
  void Detach() override {
    widget_->Attach(nullptr);
    widget_->Unregister();
    ForgetHandle();
  }
  LRESULT InnermostProcedure(UINT msg, WPARAM wParam, LPARAM lParam);
  bool TakesAccessKey(char key) const {
    return widget_->isEnabled() && widget_->isVisible() &&
           accessKeys_.find(key) != std::string::npos;
  }
  void PressAccessKey(char key) { object_->UserControl_AccessKeyPress(key); }
  void AmbientChanged(std::string_view name) { object_->UserControl_AmbientChanged(name); }
  Status WriteProperties(PropertyBag& bag) { return object_->UserControl_WriteProperties(bag); }

  // Control
  UserControl* Object() const override { return object_.get(); }
  bool Visible() const override { return ControlImpl::Visible(); }
  void SetVisible(bool visible) override { ControlImpl::SetVisible(visible); }
  void SetVisibleAfresh(bool visible) override;
  // Kept here rather than in the widget, whose every change asks the toolkit for the widget's
  // accessibility interface even when no screen reader listens; the month grid renames up to
  // 31 cells at each step.
  void SetAccessibleName(std::string_view name) override {
    if (accessibleName_ == name) return;
    accessibleName_ = std::string(name);
    AnnounceName();
  }
  const std::string& AccessibleName() const { return accessibleName_; }

  // ControlBase
  HWND hWnd() const override { return ControlImpl::hWnd(); }
  int ScaleWidth() const override { return widget_->width(); }
  int ScaleHeight() const override { return widget_->height(); }
  int Width() const override { return widthTwips_; }
  int Height() const override { return heightTwips_; }
  void SetWidth(int twips) override {
    widthTwips_ = twips;
    ApplySize();
    object_->UserControl_Resize();
  }
  void SetHeight(int twips) override {
    heightTwips_ = twips;
    ApplySize();
    object_->UserControl_Resize();
  }
  HDC hDC() const override { return hdc_; }
  void Cls() override { internal::ClearSurface(hdc_, BackColor()); }
  COLORREF BackColor() const override;
  FontRef Font() const override { return font_; }
  void SetFont(FontRef font) override;
  COLORREF ForeColor() const override { return foreColor_; }
  void SetForeColor(COLORREF color) override {
    foreColor_ = color;
    SetTextColor(hdc_, color);
  }
  bool Enabled() const override { return widget_->isEnabled(); }
  void SetEnabled(bool enabled) override { widget_->setEnabled(enabled); }
  void SetAccessKeys(std::string_view keys) override {
    accessKeys_.clear();
    for (const char c : keys) {
      accessKeys_.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
  }
  std::string AccessKeys() const override { return accessKeys_; }
  // A running form keeps no settings to renew: its layout's settings are fixed. The caption may
  // have changed, and with it the name a screen reader reads.
  void PropertyChanged(std::string_view) override { AnnounceName(); }
  bool AmbientUserMode() const override;
  bool AmbientDisplayAsDefault() const override;
  std::string ExtenderName() const override { return Name(); }
  Form& Parent() const override;

  void PaintSurface(QPaintEvent* event);
  int DeviceScale() const;
  void AnnounceName() {
    if (!QAccessible::isActive()) return;
    QAccessibleEvent changed(widget_, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
  }

 private:
  void ApplySize() {
    const int width = std::max(PixelsFromTwips(widthTwips_), 0);
    const int height = std::max(PixelsFromTwips(heightTwips_), 0);
    if (width == widget_->width() && height == widget_->height()) return;
    widget_->resize(width, height);
    internal::ResizeSurface(hdc_, width, height, BackColor());
  }

  FormImpl& form_;
  UserControlWidget* widget_;
  std::unique_ptr<UserControl> object_;
  HDC hdc_ = 0;
  int widthTwips_ = 0;
  int heightTwips_ = 0;
  FontRef font_;
  int fontListener_ = 0;
  COLORREF foreColor_ = kSystemButtonText;
  std::string accessKeys_;
  std::string accessibleName_;
  bool terminated_ = false;
};

class FormWidget final : public QWidget, public PlatformWindow {
 public:
  FormWidget() : PlatformWindow(this) { setMouseTracking(true); }
  void Attach(FormImpl* form) { form_ = form; }
  bool ToolkitEvent(QEvent* event) { return QWidget::event(event); }

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent*) override {
    // The window has no close button; a close request from the window manager ends the
    // program as Exit does.
    EndProgram();
  }

 private:
  FormImpl* form_ = nullptr;
};

// Access keys are typed with Alt anywhere in the form, so the form watches all keys before
// they reach the focused control; it also hears first where the pointer is.
class AccessKeyFilter final : public QObject {
 public:
  explicit AccessKeyFilter(FormImpl& form) : form_(form) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  FormImpl& form_;
};

class FormImpl final : public Form {
 public:
  explicit FormImpl(const FormLayout& layout);
  ~FormImpl() override;

  Status Build(const FormLayout& layout);

  HWND hWnd() const override { return widget_->Handle(); }
  std::string Caption() const override { return widget_->windowTitle().toStdString(); }
  void SetCaption(std::string_view caption) override { widget_->setWindowTitle(FromUtf8(caption)); }
  bool MDIChild() const override { return mdiChild_; }
  const std::vector<Control*>& Controls() const override { return controlList_; }
  Control* FindControl(std::string_view name) const override {
    for (Control* control : controlList_) {
      if (EqualsIgnoringCase(control->Name(), name)) return control;
    }
    return nullptr;
  }
  Control* ActiveControl() const override {
    const QWidget* focus = widget_->focusWidget();
    if (focus == nullptr) return nullptr;
    for (const auto& control : controls_) {
      if (control->Widget() == focus || control->Widget()->isAncestorOf(focus)) {
        return control.get();
      }
    }
    return nullptr;
  }
  void SetLoadHandler(std::function<void()> handler) override { load_ = std::move(handler); }
  void Show() override;
  bool IsActive() const override { return widget_->isActiveWindow(); }
  void Activate() override {
    widget_->window()->raise();
    widget_->activateWindow();
  }
  void Announce(std::string_view message) override { announcer_->Announce(message); }
  void SetDefaultControl(std::string_view name) override;
  Result<PropertyBag> SaveSettings(std::string_view name) override;
  void UnloadControl(std::string_view name) override;

  // The form's own handling is the toolkit's, for the messages that stem from its events.
  LRESULT InnermostProcedure(UINT msg) {
    if (QEvent* event = widget_->TakePending(msg)) {
      widget_->ToolkitEvent(event);
      event->accept();
    }
    return 0;
  }
  bool PressAccessKey(char key) {
    if (!widget_->isActiveWindow()) return false;
    for (UserControlHost* host : userControls_) {
      if (host->TakesAccessKey(key)) {
        host->PressAccessKey(key);
        return true;
      }
    }
    return false;
  }
  FormWidget* Widget() const { return widget_; }
  COLORREF BackColor() const { return backColor_; }
  bool UserMode() const { return userMode_; }
  bool IsDefault(std::string_view name) const {
    return !defaultName_.empty() && EqualsIgnoringCase(defaultName_, name);
  }

 private:
  UserControlHost* FindUserControl(std::string_view name) const {
    for (UserControlHost* host : userControls_) {
      if (EqualsIgnoringCase(host->Name(), name)) return host;
    }
    return nullptr;
  }
  void Remove(ControlImpl* control);

  FormWidget* widget_;
  Announcer* announcer_;
  std::unique_ptr<AccessKeyFilter> filter_;
  std::vector<std::unique_ptr<ControlImpl>> controls_;
  std::vector<Control*> controlList_;
  std::vector<UserControlHost*> userControls_;
  std::vector<std::string> tabOrder_;
  std::function<void()> load_;
  bool loaded_ = false;
  bool mdiChild_ = false;
  bool userMode_ = true;
  COLORREF backColor_ = kSystemWindowBackground;
  std::string defaultName_;
};

}  // namespace platform::internal

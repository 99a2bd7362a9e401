// The form: its window built from a layout (controls, stacking, tab order, names for assistive
// technology, icon), its access keys typed with Alt, and creating it.
#include "platform/toolkit/form_impl.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QObject>
#include <QPixmap>
#include <QRgb>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/form.h"
#include "platform/forms/accessibility.h"
#include "platform/frames/window_frame.h"
#include "platform/property_bag.h"
#include "platform/result.h"
#include "platform/toolkit/announcer.h"
#include "platform/toolkit/control_classes.h"
#include "platform/toolkit/control_impl.h"
#include "platform/toolkit/conversions.h"
#include "platform/toolkit/default_font_scope.h"
#include "platform/toolkit/form_widget.h"
#include "platform/toolkit/platform_window.h"
#include "platform/toolkit/quiet_show.h"
#include "platform/toolkit/standard_controls.h"
#include "platform/toolkit/user_control_host.h"
#include "platform/user_control.h"
#include "platform/win32.h"
#include "platform/windows/internal.h"
#include "text/characters.h"

namespace platform::internal {

bool FormWidget::event(QEvent* event) {
  if (form_ != nullptr && Route(event, true, form_->MDIChild())) return true;
  return QWidget::event(event);
}

bool HeldLeaveFilter::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (!HeldLeaves().empty() && watched == form_.Widget()->windowHandle()) {
        SettleHeldLeaves(form_.Widget(), static_cast<QMouseEvent*>(event)->position().toPoint());
      }
      break;
    default:
      break;
  }
  return false;
}

bool AccessKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  if (static_cast<QWidget*>(watched)->window() != form_.Widget()->window()) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  const Qt::KeyboardModifiers modifiers = key->modifiers();
  if ((modifiers & Qt::AltModifier) == 0 || (modifiers & Qt::ControlModifier) != 0) return false;
  char typed = 0;
  if (key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z) {
    typed = static_cast<char>('a' + (key->key() - Qt::Key_A));
  } else if (key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9) {
    typed = static_cast<char>('0' + (key->key() - Qt::Key_0));
  } else if (key->text().size() == 1 && key->text()[0].unicode() < 0x80) {
    typed = text::LowerAscii(static_cast<char>(key->text()[0].unicode()));
  }
  return typed != 0 && form_.PressAccessKey(typed);
}

FormImpl::FormImpl(const FormLayout& layout)
    : widget_(new FormWidget),
      announcer_(new Announcer(widget_)),
      mdiChild_(layout.MDIChild),
      userMode_(layout.UserMode),
      backColor_(layout.BackColor) {
  internal::FixWindow(widget_, PixelsFromTwips(layout.ClientWidth),
                      PixelsFromTwips(layout.ClientHeight));
  widget_->setWindowTitle(FromUtf8(layout.Caption));
  widget_->setFont(internal::ToolkitFont(layout.Font));
  widget_->setAutoFillBackground(true);
  widget_->setPalette(SystemPalette(layout.BackColor));
  if (!layout.IconRows.empty()) {
    std::vector<std::uint32_t> pixels = IconPixels(layout);
    const QImage icon(reinterpret_cast<const uchar*>(pixels.data()),
                      static_cast<int>(layout.IconRows.front().size()),
                      static_cast<int>(layout.IconRows.size()), QImage::Format_ARGB32);
    widget_->setWindowIcon(QIcon(QPixmap::fromImage(icon)));
  }
  widget_->Register(std::make_shared<ToolkitProcedure>(
      [this](UINT msg, WPARAM, LPARAM) { return InnermostProcedure(msg); }));
  widget_->Attach(this);
  tabOrder_ = layout.TabOrder;
  // The last filter installed hears first: where the pointer is, then a held leave, then a key.
  watchers_.push_back(std::make_unique<AccessKeyFilter>(*this));
  watchers_.push_back(std::make_unique<HeldLeaveFilter>(*this));
  watchers_.push_back(std::make_unique<PointerRecord>());
  for (const auto& watcher : watchers_) QApplication::instance()->installEventFilter(watcher.get());
}

Status FormImpl::Build(const FormLayout& layout) {
  for (const ControlLayout& item : layout.Controls) {
    std::unique_ptr<ControlImpl> control;
    UserControlHost* host = nullptr;
    if (item.Kind == ControlKind::UserControl) {
      std::unique_ptr<UserControl> object = (*FindUserControlFactory(item.ClassName))();
      if (object == nullptr) return std::unexpected(Error::InvalidArgument);
      auto made = std::make_unique<UserControlHost>(item, *this, new UserControlWidget(widget_),
                                                    std::move(object));
      host = made.get();
      control = std::move(made);
    } else {
      control = MakeStandardControl(item, widget_, backColor_);
    }
    control->Widget()->setFocusPolicy(Qt::NoFocus);
    Add(std::move(control), host);
    // In the form's Controls already while it loads, as the controls before it are.
    if (host != nullptr) host->Load(item);
  }
  // Labels, lines and outlines lie under every control that has a window of its own.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    const ControlKind kind = it->control->Kind();
    if (kind == ControlKind::Label || kind == ControlKind::Line || kind == ControlKind::Shape) {
      it->control->Widget()->lower();
    }
  }
  QWidget* previous = nullptr;
  for (const std::string& name : layout.TabOrder) {
    auto* control = static_cast<ControlImpl*>(FindControl(name));
    if (control == nullptr) continue;
    const ControlKind kind = control->Kind();
    if (kind == ControlKind::Label || kind == ControlKind::Line || kind == ControlKind::Shape) {
      continue;
    }
    QWidget* widget = control->Widget();
    widget->setFocusPolicy(Qt::StrongFocus);
    if (previous != nullptr) QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
  // Names and descriptions for assistive technology.
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    const ControlLayout& item = layout.Controls[i];
    ControlImpl& control = *controls_[i].control;
    if (!item.AccessibleName.empty()) control.SetAccessibleName(item.AccessibleName);
    if (!item.AccessibleDescription.empty()) {
      control.Widget()->setAccessibleDescription(FromUtf8(item.AccessibleDescription));
    }
  }
  // A label's buddy is named after it (it has no access key of its own, so the buddy changes
  // nothing else). A box the layout names itself stays without: a screen reader reads the
  // label of a box before its name, and two boxes captioned alike would sound alike.
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    const ControlLayout& item = layout.Controls[i];
    if (item.Kind != ControlKind::Label || item.LabelFor.empty()) continue;
    auto* box = static_cast<ControlImpl*>(FindControl(item.LabelFor));
    if (box != nullptr && box->Widget()->accessibleName().isEmpty()) {
      static_cast<QLabel*>(controls_[i].control->Widget())->setBuddy(box->Widget());
    }
  }
  return {};
}

FormImpl::~FormImpl() {
  for (const auto& watcher : watchers_) QApplication::instance()->removeEventFilter(watcher.get());
  for (UserControlHost* host : UserControls()) host->Terminate();
  // From here on no event reaches a control or the form's procedures.
  for (const ControlEntry& entry : controls_) entry.control->Detach();
  widget_->Attach(nullptr);
  widget_->Unregister();
  controls_.clear();
  // The window may be a frame around the form's widget.
  QWidget* window = widget_->window();
  delete widget_;
  if (window != widget_) delete window;
}

void FormImpl::Show() {
  if (!loaded_) {
    loaded_ = true;
    if (const std::function<void()> load = load_) load();
  }
  QWidget* window = internal::ShowFixedWindow(widget_, internal::DrawsOwnFrames());
  window->raise();
  window->activateWindow();
  for (const std::string& name : tabOrder_) {
    if (Control* control = FindControl(name); control != nullptr && control->SetFocus()) break;
  }
}

void FormImpl::SetDefaultControl(std::string_view name) {
  const std::string old = std::exchange(defaultName_, std::string(name));
  for (UserControlHost* host : UserControls()) {
    const bool was = !old.empty() && EqualsIgnoringCase(old, host->Name());
    if (was != IsDefault(host->Name())) host->AmbientChanged("DisplayAsDefault");
  }
}

bool FormImpl::PressAccessKey(char key) {
  if (!widget_->isActiveWindow()) return false;
  for (UserControlHost* host : UserControls()) {
    if (host->TakesAccessKey(key)) {
      host->PressAccessKey(key);
      return true;
    }
  }
  return false;
}

Result<PropertyBag> FormImpl::SaveSettings(std::string_view name) {
  UserControlHost* host = FindUserControl(name);
  if (host == nullptr) return std::unexpected(Error::InvalidArgument);
  PropertyBag bag;
  if (Status written = host->WriteProperties(bag); !written) {
    return std::unexpected(written.error());
  }
  return bag;
}

void FormImpl::UnloadControl(std::string_view name) {
  UserControlHost* host = FindUserControl(name);
  if (host == nullptr) return;
  host->Terminate();
  host->Detach();
  Remove(host);
}

UserControlHost* FormImpl::FindUserControl(std::string_view name) const {
  for (UserControlHost* host : UserControls()) {
    if (EqualsIgnoringCase(host->Name(), name)) return host;
  }
  return nullptr;
}

void FormImpl::Add(std::unique_ptr<ControlImpl> control, UserControlHost* host) {
  controlList_.push_back(control.get());
  controls_.push_back({std::move(control), host});
}

void FormImpl::Remove(ControlImpl* control) {
  std::erase(controlList_, control);
  const auto it = std::ranges::find_if(
      controls_, [control](const ControlEntry& entry) { return entry.control.get() == control; });
  if (it == controls_.end()) return;
  std::shared_ptr<ControlImpl> retired(std::move(it->control));
  controls_.erase(it);
  QWidget* widget = retired->Widget();
  widget->hide();
  // The control may be unloading itself from one of its own handlers: both it and its widget
  // go only once the event loop is back.
  widget->deleteLater();
  QTimer::singleShot(0, QApplication::instance(), [retired] {});
}

}  // namespace platform::internal

namespace platform {

std::vector<std::uint32_t> IconPixels(const FormLayout& layout) {
  if (layout.IconRows.empty()) return {};
  const std::size_t width = layout.IconRows.front().size();
  std::vector<std::uint32_t> pixels(width * layout.IconRows.size(), 0);
  // The pixel of each key, the last entry for a key standing; a key without one stays clear.
  std::array<std::uint32_t, 256> pixelOf{};
  for (const auto& [key, colour] : layout.IconPalette) {
    pixelOf[static_cast<unsigned char>(key)] = internal::ToPixel(colour);
  }
  auto out = pixels.begin();
  for (const std::string& row : layout.IconRows) {
    const std::size_t n = std::min(width, row.size());
    for (std::size_t x = 0; x < n; ++x)
      out[static_cast<std::ptrdiff_t>(x)] = pixelOf[static_cast<unsigned char>(row[x])];
    out += static_cast<std::ptrdiff_t>(width);
  }
  return pixels;
}

Result<std::unique_ptr<Form>> CreateForm(const FormLayout& layout) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    return std::unexpected(Error::NotAvailable);
  }
  // Every class is checked first, so that a failing layout creates no control at all.
  for (const ControlLayout& item : layout.Controls) {
    if (item.Kind == ControlKind::UserControl && !IsUserControlClassRegistered(item.ClassName)) {
      return std::unexpected(Error::InvalidArgument);
    }
  }
  internal::InstallAccessibility();
  std::unique_ptr<internal::FormImpl> form;
  {
    // The controls are made in the form's font from the start.
    const internal::DefaultFontScope formFont(internal::ToolkitFont(layout.Font));
    form = std::make_unique<internal::FormImpl>(layout);
    if (Status built = form->Build(layout); !built) return std::unexpected(built.error());
  }
  return std::unique_ptr<Form>(std::move(form));
}

}  // namespace platform

// The form host on Qt Widgets: the form's window and its controls built from a layout, the
// control base under each user control, and the translation of the toolkit's events of the
// platform's own windows into window messages.
#include "platform/form.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "platform/accessibility.h"
#include "platform/application.h"
#include "platform/default_font_scope.h"
#include "platform/internal.h"
#include "platform/window_frame.h"

namespace platform {
namespace {

constexpr COLORREF kWindowBackground = 0x80000005;
constexpr COLORREF kWindowText = 0x80000008;
constexpr COLORREF kButtonText = 0x80000012;

std::map<std::string, UserControlFactory, std::less<>>& Classes() {
  static std::map<std::string, UserControlFactory, std::less<>> classes;
  return classes;
}

int Pixels(int twips) {
  return qRound(twips / 15.0);
}

QColor ToQColor(COLORREF color) {
  const COLORREF c = ResolveColor(color);
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool SameName(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

Qt::Alignment HorizontalAlignment(Alignment align) {
  switch (align) {
    case Alignment::Right:
      return Qt::AlignRight;
    case Alignment::Center:
      return Qt::AlignHCenter;
    case Alignment::Left:
      break;
  }
  return Qt::AlignLeft;
}

int VirtualKey(int key) {
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) return key;
  switch (key) {
    case Qt::Key_Backspace:
      return VK_BACK;
    case Qt::Key_Tab:
      return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Shift:
      return VK_SHIFT;
    case Qt::Key_Control:
      return VK_CONTROL;
    case Qt::Key_Alt:
      return VK_MENU;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Down:
      return VK_DOWN;
    case Qt::Key_Delete:
      return VK_DELETE;
    default:
      return 0;
  }
}

WPARAM MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  WPARAM keys = 0;
  if (buttons & Qt::LeftButton) keys |= MK_LBUTTON;
  if (buttons & Qt::RightButton) keys |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) keys |= MK_MBUTTON;
  if (modifiers & Qt::ShiftModifier) keys |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) keys |= MK_CONTROL;
  return keys;
}

std::int16_t ShiftMask(Qt::KeyboardModifiers modifiers) {
  std::int16_t mask = 0;
  if (modifiers & Qt::ShiftModifier) mask |= 1;
  if (modifiers & Qt::ControlModifier) mask |= 2;
  if (modifiers & Qt::AltModifier) mask |= 4;
  return mask;
}

// The modifiers held with a key. A modifier key itself counts as held while it is down and as
// released with its release, as the desktop reports it, whatever the event source put in.
Qt::KeyboardModifiers KeyModifiers(const QKeyEvent* key) {
  Qt::KeyboardModifiers modifiers = key->modifiers();
  Qt::KeyboardModifier own = Qt::NoModifier;
  if (key->key() == Qt::Key_Shift) own = Qt::ShiftModifier;
  if (key->key() == Qt::Key_Control) own = Qt::ControlModifier;
  if (key->key() == Qt::Key_Alt) own = Qt::AltModifier;
  if (own != Qt::NoModifier) modifiers.setFlag(own, key->type() == QEvent::KeyPress);
  return modifiers;
}

bool IsInput(const QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      return true;
    default:
      return false;
  }
}

bool IsTabKey(const QKeyEvent* key) {
  return key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
}

struct Message {
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// The message of a toolkit event on one of the platform's windows, if it has one. Tab and
// Shift+Tab stay the toolkit's focus navigation.
std::optional<Message> MessageFor(const QEvent* event, bool isForm, bool mdiChild) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      const auto* mouse = static_cast<const QMouseEvent*>(event);
      int which = 0;
      if (mouse->button() == Qt::LeftButton) {
        which = 0;
      } else if (mouse->button() == Qt::RightButton) {
        which = 1;
      } else if (mouse->button() == Qt::MiddleButton) {
        which = 2;
      } else {
        return std::nullopt;
      }
      // Down, up and double-click of each button are consecutive message numbers.
      const UINT base = WM_LBUTTONDOWN + 3 * static_cast<UINT>(which);
      const UINT offset = event->type() == QEvent::MouseButtonPress     ? 0
                          : event->type() == QEvent::MouseButtonRelease ? 1
                                                                        : 2;
      const QPoint at = mouse->position().toPoint();
      return Message{base + offset, MouseKeys(mouse->buttons(), mouse->modifiers()),
                     MakeLParam(at.x(), at.y())};
    }
    case QEvent::MouseMove: {
      const auto* mouse = static_cast<const QMouseEvent*>(event);
      const QPoint at = mouse->position().toPoint();
      return Message{WM_MOUSEMOVE, MouseKeys(mouse->buttons(), mouse->modifiers()),
                     MakeLParam(at.x(), at.y())};
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const auto* key = static_cast<const QKeyEvent*>(event);
      if (IsTabKey(key)) return std::nullopt;
      const bool alt = (KeyModifiers(key) & Qt::AltModifier) != 0;
      const bool down = event->type() == QEvent::KeyPress;
      const UINT msg = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
      // lParam as the desktop has it: repeat count 1, bit 29 with Alt, bit 30 for a repeat.
      LPARAM lParam = 1;
      if (alt) lParam |= 1 << 29;
      if (key->isAutoRepeat()) lParam |= 1 << 30;
      return Message{msg, VirtualKey(key->key()), lParam};
    }
    case QEvent::FocusIn:
      return Message{WM_SETFOCUS, 0, 0};
    case QEvent::FocusOut:
      return Message{WM_KILLFOCUS, 0, 0};
    case QEvent::Paint:
      return Message{WM_PAINT, 0, 0};
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
      if (!isForm) return std::nullopt;
      return Message{mdiChild ? WM_NCACTIVATE : WM_ACTIVATE,
                     event->type() == QEvent::WindowActivate ? 1 : 0, 0};
    default:
      return std::nullopt;
  }
}

// True while a modal window other than `top` keeps input from it. The toolkit tells the window
// under the pointer that the pointer left it as it brings a modal window up, before it counts
// the window as blocked, so it is the modal window on screen that shows it.
bool BlockedByModal(const QWidget* top) {
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == top || !other->isVisible() || !other->isModal()) continue;
    if (other->windowModality() == Qt::ApplicationModal) return true;
    for (const QWidget* owner = other->parentWidget(); owner != nullptr;
         owner = owner->parentWidget()) {
      if (owner->window() == top) return true;
    }
  }
  return false;
}

// Windows whose leave was held back: the toolkit said the pointer left them when a modal window
// came up, though the pointer never moved. Whether it left is settled when the pointer is next
// heard of on the form.
std::vector<HWND>& HeldLeaves() {
  static std::vector<HWND> held;
  return held;
}

// The pointer is at `at` on the form `top` (in its coordinates), or off it: every held window of
// that form that the pointer is not over any more gets its WM_MOUSELEAVE now; a window it is
// still over keeps its request for the real leave.
void SettleHeldLeaves(QWidget* top, std::optional<QPoint> at) {
  if (HeldLeaves().empty()) return;
  QWidget* under = at ? top->childAt(*at) : nullptr;
  std::vector<HWND> left;
  std::erase_if(HeldLeaves(), [&](HWND hWnd) {
    auto* window = dynamic_cast<QWidget*>(internal::HostOf(hWnd));
    if (window == nullptr) return true;
    if (window->window() != top) return false;
    const bool still = at && (window == top ? top->rect().contains(*at)
                                            : under != nullptr &&
                                                  (under == window || window->isAncestorOf(under)));
    if (!still) left.push_back(hWnd);
    return true;
  });
  for (const HWND hWnd : left) {
    if (internal::TakeLeaveRequest(hWnd)) SendMessageA(hWnd, WM_MOUSELEAVE, 0, 0);
  }
}

// What the platform's windows share: the handle, the toolkit event behind the message being
// sent (so that the innermost procedure can hand it to the toolkit), and the window services.
class PlatformWindow : public internal::WindowHost {
 public:
  explicit PlatformWindow(QWidget* widget) : widget_(widget) {}

  HWND Handle() const { return hWnd_; }
  void Register(WNDPROC innermost) { hWnd_ = internal::RegisterWindow(std::move(innermost), this); }
  void Unregister() {
    if (hWnd_ != 0) internal::UnregisterWindow(hWnd_);
    hWnd_ = 0;
  }

  bool ClientToScreen(POINT* point) const override {
    const QPoint global = widget_->mapToGlobal(QPoint(point->x, point->y));
    *point = {global.x(), global.y()};
    return true;
  }
  void ApplyShape(const std::vector<RECT>* rects, bool redraw) override {
    if (rects == nullptr) {
      widget_->clearMask();
    } else {
      QRegion shape;
      for (const RECT& r : *rects)
        shape += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
      widget_->setMask(shape);
    }
    if (redraw) widget_->update();
  }
  void Redraw() override { widget_->update(); }
  void ShowCursorShape(HCURSOR cursor) override {
    widget_->setCursor(QCursor(static_cast<Qt::CursorShape>(internal::CursorShapeFor(cursor))));
  }

  // Sends the message of a toolkit event through the window's procedures. Returns false when
  // the event has no message, so that the toolkit handles it as usual.
  bool Route(QEvent* event, bool isForm, bool mdiChild) {
    // A disabled window gets no input: the toolkit's own handling drops it.
    if (hWnd_ == 0 || (IsInput(event) && !widget_->isEnabled())) return false;
    const HWND hWnd = hWnd_;
    switch (event->type()) {
      case QEvent::KeyRelease:
        // Auto-repeat shows as repeated key-downs only, as on the desktop.
        if (static_cast<QKeyEvent*>(event)->isAutoRepeat() &&
            !IsTabKey(static_cast<QKeyEvent*>(event))) {
          event->accept();
          return true;
        }
        break;
      case QEvent::MouseMove:
        // The desktop puts the window's own cursor back before each movement is handled, so
        // the cursor is the default wherever no handler sets another.
        widget_->unsetCursor();
        internal::NoteCursorRestored();
        internal::NotePointerWindow(hWnd);
        break;
      case QEvent::Enter:
        // The toolkit has the pointer on this window (again): a held leave was no leave.
        std::erase(HeldLeaves(), hWnd);
        return false;
      case QEvent::Leave:
        if (internal::PointerWindow() == hWnd) internal::NotePointerWindow(0);
        // A modal window over the form takes the pointer's events, but the pointer has not left.
        if (BlockedByModal(widget_->window())) {
          if (std::ranges::find(HeldLeaves(), hWnd) == HeldLeaves().end()) {
            HeldLeaves().push_back(hWnd);
          }
          return false;
        }
        if (isForm) SettleHeldLeaves(widget_, std::nullopt);
        if (internal::TakeLeaveRequest(hWnd)) SendMessageA(hWnd, WM_MOUSELEAVE, 0, 0);
        return false;
      default:
        break;
    }
    const std::optional<Message> message = MessageFor(event, isForm, mdiChild);
    if (!message) return false;
    const Pending outer = pending_;
    pending_ = {event, message->msg};
    SendMessageA(hWnd, message->msg, message->wParam, message->lParam);
    pending_ = outer;
    event->accept();
    return true;
  }

  // The toolkit event behind `msg`, once: a message sent from code, or sent again from inside
  // a procedure, has none.
  QEvent* TakePending(UINT msg) {
    if (pending_.event == nullptr || pending_.msg != msg) return nullptr;
    return std::exchange(pending_.event, nullptr);
  }
  // The keyboard state that comes with the message being handled.
  Qt::KeyboardModifiers Modifiers(const QEvent* event) const {
    if (event == nullptr) return QGuiApplication::keyboardModifiers();
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
      return KeyModifiers(static_cast<const QKeyEvent*>(event));
    }
    return static_cast<const QInputEvent*>(event)->modifiers();
  }

 protected:
  ~PlatformWindow() = default;

 private:
  struct Pending {
    QEvent* event = nullptr;
    UINT msg = 0;
  };
  QWidget* widget_;
  HWND hWnd_ = 0;
  Pending pending_;
};

class ToolkitProcedure final : public WindowProcedure {
 public:
  explicit ToolkitProcedure(std::function<LRESULT(UINT, WPARAM, LPARAM)> handle)
      : handle_(std::move(handle)) {}
  LRESULT operator()(HWND, UINT uMsg, WPARAM wParam, LPARAM lParam) override {
    return handle_(uMsg, wParam, lParam);
  }

 private:
  std::function<LRESULT(UINT, WPARAM, LPARAM)> handle_;
};

class FormImpl;

// A control of the layout; the form owns every one.
class ControlImpl : public Control {
 public:
  ControlImpl(const ControlLayout& layout, QWidget* widget)
      : name_(layout.Name), kind_(layout.Kind), widget_(widget) {
    // The standard controls' windows have a handle and a procedure chain too; the toolkit
    // handles their input itself.
    hWnd_ = internal::RegisterWindow(nullptr, nullptr);
  }
  ~ControlImpl() override { internal::UnregisterWindow(hWnd_); }

  const std::string& Name() const override { return name_; }
  ControlKind Kind() const override { return kind_; }
  HWND hWnd() const override { return hWnd_; }
  bool Visible() const override { return !widget_->isHidden(); }
  void SetVisible(bool visible) override { widget_->setHidden(!visible); }
  bool SetFocus() override {
    if (widget_->isHidden() || !widget_->isEnabled() || widget_->focusPolicy() == Qt::NoFocus) {
      return false;
    }
    widget_->setFocus(Qt::OtherFocusReason);
    return true;
  }
  bool HasFocus() const override {
    const QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && (focus == widget_ || widget_->isAncestorOf(focus));
  }
  std::string Text() const override { return {}; }
  void SetText(std::string_view) override {}
  void SetChangeHandler(std::function<void()> handler) override { change_ = std::move(handler); }
  int SelStart() const override { return 0; }
  void SetSelStart(int) override {}
  UserControl* Object() const override { return nullptr; }
  void SetAccessibleName(std::string_view name) override {
    // Unchanged names cost nothing: the toolkit announces every change to assistive technology.
    if (const QString value = FromUtf8(name); widget_->accessibleName() != value) {
      widget_->setAccessibleName(value);
    }
  }

  QWidget* Widget() const { return widget_; }
  virtual void Detach() {}

 protected:
  void RaiseChange() {
    // A copy, so that a handler may replace itself while it runs.
    if (const std::function<void()> handler = change_) handler();
  }
  void SetHandle(HWND hWnd) {
    internal::UnregisterWindow(hWnd_);
    hWnd_ = hWnd;
  }

  std::string name_;
  ControlKind kind_;
  QWidget* widget_;
  HWND hWnd_ = 0;
  std::function<void()> change_;
};

void Place(QWidget* widget, const ControlLayout& layout) {
  widget->setGeometry(Pixels(layout.Left), Pixels(layout.Top), Pixels(layout.Width),
                      Pixels(layout.Height));
}

// Every colour the form's standard controls are drawn with comes from the system colours, the
// form's background for its window colour; none from the desktop's theme, which may be dark
// while the form is not. Message boxes are windows of their own and follow the desktop.
QPalette SystemPalette(COLORREF back) {
  const auto colour = [](COLORREF index) { return ToQColor(0x80000000 | index); };
  QPalette palette;
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const bool disabled = group == QPalette::Disabled;
    const QColor greyText = colour(17);
    palette.setColor(group, QPalette::Window, ToQColor(back));
    palette.setColor(group, QPalette::WindowText, disabled ? greyText : colour(8));
    palette.setColor(group, QPalette::Base, colour(5));
    palette.setColor(group, QPalette::AlternateBase, colour(5));
    palette.setColor(group, QPalette::Text, disabled ? greyText : colour(8));
    palette.setColor(group, QPalette::PlaceholderText, greyText);
    palette.setColor(group, QPalette::Button, colour(15));
    palette.setColor(group, QPalette::ButtonText, disabled ? greyText : colour(18));
    palette.setColor(group, QPalette::BrightText, colour(14));
    palette.setColor(group, QPalette::Light, colour(20));
    palette.setColor(group, QPalette::Midlight, colour(22));
    palette.setColor(group, QPalette::Mid, colour(16));
    palette.setColor(group, QPalette::Dark, colour(16));
    palette.setColor(group, QPalette::Shadow, colour(21));
    palette.setColor(group, QPalette::Highlight, colour(13));
    palette.setColor(group, QPalette::HighlightedText, colour(14));
    palette.setColor(group, QPalette::ToolTipBase, colour(24));
    palette.setColor(group, QPalette::ToolTipText, colour(23));
    palette.setColor(group, QPalette::Link, QColor(0, 0, 255));
    palette.setColor(group, QPalette::LinkVisited, QColor(128, 0, 128));
  }
  return palette;
}

void SetColours(QWidget* widget, QPalette::ColorRole ground, COLORREF back, QPalette::ColorRole ink,
                COLORREF fore) {
  QPalette palette = widget->palette();
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, ground, ToQColor(back));
    palette.setColor(group, ink, ToQColor(fore));
  }
  widget->setPalette(palette);
}

class TextBoxImpl final : public ControlImpl {
 public:
  TextBoxImpl(const ControlLayout& layout, QWidget* parent)
      : ControlImpl(layout, new QLineEdit(parent)), edit_(static_cast<QLineEdit*>(widget_)) {
    Place(edit_, layout);
    edit_->setFrame(layout.Border);
    edit_->setAlignment(HorizontalAlignment(layout.Align) | Qt::AlignVCenter);
    edit_->setReadOnly(layout.Locked);
    if (layout.MaxLength > 0) edit_->setMaxLength(layout.MaxLength);
    SetColours(edit_, QPalette::Base, layout.BackColor.value_or(kWindowBackground), QPalette::Text,
               layout.ForeColor.value_or(kWindowText));
    if (layout.Font) edit_->setFont(internal::ToolkitFont(*layout.Font));
    edit_->setText(FromUtf8(layout.Text));
    // Connected after the layout's text, so that the handler sees changes from then on only.
    QObject::connect(edit_, &QLineEdit::textChanged, edit_, [this] { RaiseChange(); });
  }
  void Detach() override { QObject::disconnect(edit_, nullptr, edit_, nullptr); }

  std::string Text() const override { return edit_->text().toStdString(); }
  void SetText(std::string_view text) override {
    const QString value = FromUtf8(text);
    if (edit_->text() != value) edit_->setText(value);
  }
  int SelStart() const override { return edit_->cursorPosition(); }
  void SetSelStart(int position) override {
    edit_->setCursorPosition(std::clamp(position, 0, static_cast<int>(edit_->text().size())));
  }

 private:
  QLineEdit* edit_;
};

class ComboBoxImpl final : public ControlImpl {
 public:
  ComboBoxImpl(const ControlLayout& layout, QWidget* parent)
      : ControlImpl(layout, new QComboBox(parent)), combo_(static_cast<QComboBox*>(widget_)) {
    Place(combo_, layout);
    combo_->setEditable(true);
    // Typed text stays as typed: no completion from the list, nothing added to it.
    combo_->setCompleter(nullptr);
    combo_->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& item : layout.ListItems) combo_->addItem(FromUtf8(item));
    if (layout.Font) combo_->setFont(internal::ToolkitFont(*layout.Font));
    combo_->setEditText(FromUtf8(layout.Text));
    FollowText(combo_->currentText());
    QObject::connect(combo_, &QComboBox::editTextChanged, combo_, [this](const QString& text) {
      FollowText(text);
      RaiseChange();
    });
  }
  void Detach() override { QObject::disconnect(combo_, nullptr, combo_, nullptr); }

  std::string Text() const override { return combo_->currentText().toStdString(); }
  void SetText(std::string_view text) override {
    const QString value = FromUtf8(text);
    if (combo_->currentText() != value) combo_->setEditText(value);
  }
  int SelStart() const override { return combo_->lineEdit()->cursorPosition(); }
  void SetSelStart(int position) override {
    QLineEdit* edit = combo_->lineEdit();
    edit->setCursorPosition(std::clamp(position, 0, static_cast<int>(edit->text().size())));
  }

 private:
  // A text equal to an entry, from code or typed, makes that entry the current one, so that the
  // list opens on it and the arrow keys and the wheel go on from it. The box's text already is
  // the entry's, so the caret and the text stay as they are. Other texts leave the current
  // entry alone: there is no entry to show.
  void FollowText(const QString& text) {
    const int entry = combo_->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (entry >= 0 && entry != combo_->currentIndex()) combo_->setCurrentIndex(entry);
  }

  QComboBox* combo_;
};

class LabelImpl final : public ControlImpl {
 public:
  LabelImpl(const ControlLayout& layout, QWidget* parent, COLORREF formBack)
      : ControlImpl(layout, new QLabel(parent)), label_(static_cast<QLabel*>(widget_)) {
    Place(label_, layout);
    label_->setTextFormat(Qt::PlainText);
    // A text wider than the label breaks between words onto the next lines, as far as the
    // label's height shows them; a text that fits stays on its one line.
    label_->setWordWrap(true);
    // The text starts at the top-left of the area inside the border; the toolkit would indent
    // a framed label's text by half an "x" on the side it is aligned to, top included, which
    // pushed the descenders of one-line captions into the border below.
    label_->setIndent(0);
    label_->setAlignment(HorizontalAlignment(layout.Align) | Qt::AlignTop);
    if (layout.Border) {
      label_->setFrameShape(QFrame::Box);
      label_->setFrameShadow(QFrame::Plain);
      label_->setLineWidth(1);
    }
    label_->setAutoFillBackground(true);
    SetColours(label_, QPalette::Window, layout.BackColor.value_or(formBack), QPalette::WindowText,
               layout.ForeColor.value_or(kWindowText));
    if (layout.Font) label_->setFont(internal::ToolkitFont(*layout.Font));
    SetText(layout.Text);
  }
  std::string Text() const override { return caption_; }
  void SetAccessibleName(std::string_view name) override {
    label_->setAccessibleDescription(FromUtf8(name));
  }
  void SetText(std::string_view text) override {
    caption_ = std::string(text);
    label_->setText(FromUtf8(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  }

 private:
  QLabel* label_;
  std::string caption_;
};

// Lines and rectangle outlines: decoration that takes no input.
class Decoration final : public QWidget {
 public:
  Decoration(QWidget* parent, QColor colour, std::optional<QLine> line)
      : QWidget(parent), colour_(colour), line_(line) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(colour_);
    painter.setBrush(Qt::NoBrush);
    if (line_) {
      painter.drawLine(*line_);
    } else {
      painter.drawRect(0, 0, width() - 1, height() - 1);
    }
  }

 private:
  QColor colour_;
  std::optional<QLine> line_;
};

QWidget* MakeDecoration(const ControlLayout& layout, QWidget* parent) {
  const QColor colour = ToQColor(layout.BorderColor.value_or(kWindowText));
  if (layout.Kind == ControlKind::Shape) {
    auto* shape = new Decoration(parent, colour, std::nullopt);
    Place(shape, layout);
    return shape;
  }
  const QPoint a(Pixels(layout.Left), Pixels(layout.Top));
  const QPoint b(Pixels(layout.X2), Pixels(layout.Y2));
  const QRect box = QRect(a, b).normalized();
  auto* line = new Decoration(parent, colour, QLine(a - box.topLeft(), b - box.topLeft()));
  line->setGeometry(box);
  return line;
}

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

// Reads a form's messages out to assistive technology: an empty widget, which takes no room,
// no input and no focus, shown afresh for each message.
class Announcer final : public QWidget, public internal::AccessibleAnnouncer {
 public:
  explicit Announcer(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
    hide();
  }
  std::string AnnouncedText() const override { return text_; }
  void Announce(std::string_view message) {
    if (!parentWidget()->isVisible()) return;
    hide();
    text_ = std::string(message);
    show();
  }

 private:
  std::string text_;
};

class FormImpl;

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
    hWnd_ = 0;
  }
  LRESULT Toolkit(UINT msg, WPARAM wParam, LPARAM lParam);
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
  std::string ExtenderName() const override { return name_; }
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
    const int width = std::max(Pixels(widthTwips_), 0);
    const int height = std::max(Pixels(heightTwips_), 0);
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
  COLORREF foreColor_ = kButtonText;
  std::string accessKeys_;
  std::string accessibleName_;
  bool terminated_ = false;
};

bool UserControlWidget::event(QEvent* event) {
  if (host_ != nullptr && Route(event, false, false)) return true;
  return QWidget::event(event);
}

std::string UserControlWidget::AccessibleName() const {
  return host_ != nullptr ? host_->AccessibleName() : std::string();
}
std::string UserControlWidget::AccessibleText() const {
  return host_ != nullptr ? host_->Object()->UserControl_AccessibleText() : std::string();
}
bool UserControlWidget::AccessiblePressed() const {
  return host_ != nullptr && host_->Object()->UserControl_AccessiblePressed();
}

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
      if (SameName(control->Name(), name)) return control;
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
  LRESULT Toolkit(UINT msg) {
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
    return !defaultName_.empty() && SameName(defaultName_, name);
  }

 private:
  UserControlHost* FindUserControl(std::string_view name) const {
    for (UserControlHost* host : userControls_) {
      if (SameName(host->Name(), name)) return host;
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
  COLORREF backColor_ = kWindowBackground;
  std::string defaultName_;
};

bool FormWidget::event(QEvent* event) {
  if (form_ != nullptr && Route(event, true, form_->MDIChild())) return true;
  return QWidget::event(event);
}

bool AccessKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      // The form's window hears of the pointer before any of its controls does.
      if (!HeldLeaves().empty() && watched == form_.Widget()->windowHandle()) {
        SettleHeldLeaves(form_.Widget(), static_cast<QMouseEvent*>(event)->position().toPoint());
      }
      return false;
    default:
      break;
  }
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
    typed = static_cast<char>(std::tolower(key->text()[0].unicode()));
  }
  return typed != 0 && form_.PressAccessKey(typed);
}

UserControlHost::UserControlHost(const ControlLayout& layout, FormImpl& form,
                                 UserControlWidget* widget, std::unique_ptr<UserControl> object)
    : ControlImpl(layout, widget),
      form_(form),
      widget_(widget),
      object_(std::move(object)),
      widthTwips_(layout.Width),
      heightTwips_(layout.Height) {
  widget_->move(Pixels(layout.Left), Pixels(layout.Top));
  widget_->resize(std::max(Pixels(layout.Width), 0), std::max(Pixels(layout.Height), 0));
  widget_->Register(std::make_shared<ToolkitProcedure>(
      [this](UINT msg, WPARAM wParam, LPARAM lParam) { return Toolkit(msg, wParam, lParam); }));
  SetHandle(widget_->Handle());
  hdc_ = CreateMemoryDC(widget_->width(), widget_->height());
  // Drawn when first shown or read: loading paints most controls more than once.
  internal::DeferSurfaceDrawing(hdc_);
  internal::SetSurfaceScale(hdc_, DeviceScale());
  internal::ClearSurface(hdc_, BackColor());
  SetForeColor(foreColor_);
  SetFont(std::make_shared<FontObject>(layout.Font.value_or(FontDesc{})));
  widget_->Attach(this);
}

UserControlHost::~UserControlHost() {
  if (font_ != nullptr) font_->RemoveListener(fontListener_);
  DeleteDC(hdc_);
}

void UserControlHost::Load(const ControlLayout& layout) {
  ControlBaseAccess::Attach(*object_, this);
  object_->UserControl_Initialize();
  // The container sizes the control once, as one Resize.
  widthTwips_ = layout.Width;
  heightTwips_ = layout.Height;
  ApplySize();
  object_->UserControl_Resize();
  if (layout.Settings) {
    std::map<std::string, PropertyValue, std::less<>> values;
    for (const auto& [key, value] : *layout.Settings) values.insert_or_assign(key, value);
    // A failure leaves the control as far as it got; the form carries on.
    (void)object_->UserControl_ReadProperties(PropertyBag(std::move(values)));
  } else {
    object_->UserControl_InitProperties();
  }
}

COLORREF UserControlHost::BackColor() const {
  return form_.BackColor();
}

void UserControlHost::SetFont(FontRef font) {
  if (font == nullptr) return;
  if (font != font_) {
    if (font_ != nullptr) font_->RemoveListener(fontListener_);
    font_ = std::move(font);
    // Whoever changes the font object, text drawn on the surface follows it.
    fontListener_ = font_->AddListener([this](std::string_view) {
      if (font_ != nullptr) internal::SetSurfaceFont(hdc_, font_->Desc());
    });
  }
  internal::SetSurfaceFont(hdc_, font_->Desc());
}

bool UserControlHost::AmbientUserMode() const {
  return form_.UserMode();
}
bool UserControlHost::AmbientDisplayAsDefault() const {
  return form_.IsDefault(name_);
}
Form& UserControlHost::Parent() const {
  return form_;
}

// Whole device pixels to the pixel, so that every surface pixel is a block of equal ones.
int UserControlHost::DeviceScale() const {
  return std::max(1, static_cast<int>(std::ceil(widget_->devicePixelRatio())));
}

void UserControlHost::PaintSurface(QPaintEvent*) {
  // The window may have moved to a screen of another density.
  internal::SetSurfaceScale(hdc_, DeviceScale());
  int scale = 1;
  const internal::SurfaceView view = internal::ViewShownSurface(hdc_, &scale);
  if (view.pixels == nullptr) return;
  QImage image(reinterpret_cast<const uchar*>(view.pixels), view.width, view.height,
               static_cast<qsizetype>(view.stride) * 4, QImage::Format_RGB32);
  image.setDevicePixelRatio(scale);
  QPainter painter(widget_);
  // Nearest neighbour: where the screen's ratio is not a whole number, the surface's pixels
  // still show as sharp blocks.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(QRect(0, 0, view.width / scale, view.height / scale), image);
}

// The toolkit's own handling of a user control's window: the notifications of the control.
// Everything is decoded from the message, so a message sent from code has the same effect.
LRESULT UserControlHost::Toolkit(UINT msg, WPARAM wParam, LPARAM lParam) {
  QEvent* event = widget_->TakePending(msg);
  const float x = static_cast<float>(LowWordSigned(lParam));
  const float y = static_cast<float>(HighWordSigned(lParam));
  const auto mouseShift = [&] {
    std::int16_t shift = 0;
    if (wParam & MK_SHIFT) shift |= 1;
    if (wParam & MK_CONTROL) shift |= 2;
    if (widget_->Modifiers(event) & Qt::AltModifier) shift |= 4;
    return shift;
  };
  switch (msg) {
    case WM_PAINT:
      if (event != nullptr) {
        PaintSurface(static_cast<QPaintEvent*>(event));
      } else {
        widget_->update();
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      object_->UserControl_MouseDown(static_cast<std::int16_t>(msg == WM_LBUTTONDOWN   ? 1
                                                               : msg == WM_RBUTTONDOWN ? 2
                                                                                       : 4),
                                     mouseShift(), x, y);
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      object_->UserControl_MouseUp(static_cast<std::int16_t>(msg == WM_LBUTTONUP   ? 1
                                                             : msg == WM_RBUTTONUP ? 2
                                                                                   : 4),
                                   mouseShift(), x, y);
      return 0;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
      object_->UserControl_DblClick();
      return 0;
    case WM_MOUSEMOVE: {
      std::int16_t buttons = 0;
      if (wParam & MK_LBUTTON) buttons |= 1;
      if (wParam & MK_RBUTTON) buttons |= 2;
      if (wParam & MK_MBUTTON) buttons |= 4;
      object_->UserControl_MouseMove(buttons, mouseShift(), x, y);
      return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      std::int16_t shift = ShiftMask(widget_->Modifiers(event));
      if (msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP) shift |= 4;
      const auto key = static_cast<std::int16_t>(wParam);
      if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) {
        object_->UserControl_KeyDown(key, shift);
      } else {
        object_->UserControl_KeyUp(key, shift);
      }
      return 0;
    }
    case WM_SETFOCUS:
      if (event != nullptr) widget_->ToolkitEvent(event);
      object_->UserControl_GotFocus();
      return 0;
    case WM_KILLFOCUS:
      if (event != nullptr) widget_->ToolkitEvent(event);
      object_->UserControl_LostFocus();
      return 0;
    default:
      return 0;
  }
}

FormImpl::FormImpl(const FormLayout& layout)
    : widget_(new FormWidget),
      announcer_(new Announcer(widget_)),
      mdiChild_(layout.MDIChild),
      userMode_(layout.UserMode),
      backColor_(layout.BackColor) {
  internal::FixWindow(widget_, Pixels(layout.ClientWidth), Pixels(layout.ClientHeight));
  widget_->setWindowTitle(FromUtf8(layout.Caption));
  widget_->setFont(internal::ToolkitFont(layout.Font));
  widget_->setAutoFillBackground(true);
  widget_->setPalette(SystemPalette(layout.BackColor));
  if (!layout.IconRows.empty()) {
    QImage icon(static_cast<int>(layout.IconRows.front().size()),
                static_cast<int>(layout.IconRows.size()), QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    for (int y = 0; y < icon.height(); ++y) {
      const std::string& row = layout.IconRows[static_cast<std::size_t>(y)];
      for (int x = 0; x < icon.width() && x < static_cast<int>(row.size()); ++x) {
        for (const auto& [key, colour] : layout.IconPalette) {
          if (key == row[static_cast<std::size_t>(x)]) icon.setPixel(x, y, ToQColor(colour).rgb());
        }
      }
    }
    widget_->setWindowIcon(QIcon(QPixmap::fromImage(icon)));
  }
  widget_->Register(std::make_shared<ToolkitProcedure>(
      [this](UINT msg, WPARAM, LPARAM) { return Toolkit(msg); }));
  widget_->Attach(this);
  tabOrder_ = layout.TabOrder;
  filter_ = std::make_unique<AccessKeyFilter>(*this);
  QApplication::instance()->installEventFilter(filter_.get());
}

Status FormImpl::Build(const FormLayout& layout) {
  for (const ControlLayout& item : layout.Controls) {
    std::unique_ptr<ControlImpl> control;
    UserControlHost* host = nullptr;
    switch (item.Kind) {
      case ControlKind::TextBox:
        control = std::make_unique<TextBoxImpl>(item, widget_);
        break;
      case ControlKind::ComboBox:
        control = std::make_unique<ComboBoxImpl>(item, widget_);
        break;
      case ControlKind::Label:
        control = std::make_unique<LabelImpl>(item, widget_, backColor_);
        break;
      case ControlKind::Line:
      case ControlKind::Shape:
        control = std::make_unique<ControlImpl>(item, MakeDecoration(item, widget_));
        break;
      case ControlKind::UserControl: {
        const auto factory = Classes().find(item.ClassName);
        std::unique_ptr<UserControl> object = factory->second();
        if (object == nullptr) return std::unexpected(Error::InvalidArgument);
        auto made = std::make_unique<UserControlHost>(item, *this, new UserControlWidget(widget_),
                                                      std::move(object));
        host = made.get();
        control = std::move(made);
        break;
      }
    }
    control->Widget()->setFocusPolicy(Qt::NoFocus);
    controlList_.push_back(control.get());
    controls_.push_back(std::move(control));
    if (host != nullptr) {
      userControls_.push_back(host);
      // In the form's Controls already while it loads, as the controls before it are.
      host->Load(item);
    }
  }
  // Labels, lines and outlines lie under every control that has a window of its own.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    const ControlKind kind = (*it)->Kind();
    if (kind == ControlKind::Label || kind == ControlKind::Line || kind == ControlKind::Shape) {
      (*it)->Widget()->lower();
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
    if (!item.AccessibleName.empty()) controls_[i]->SetAccessibleName(item.AccessibleName);
    if (!item.AccessibleDescription.empty()) {
      controls_[i]->Widget()->setAccessibleDescription(FromUtf8(item.AccessibleDescription));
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
      static_cast<QLabel*>(controls_[i]->Widget())->setBuddy(box->Widget());
    }
  }
  return {};
}

FormImpl::~FormImpl() {
  QApplication::instance()->removeEventFilter(filter_.get());
  for (UserControlHost* host : userControls_) host->Terminate();
  // From here on no event reaches a control or the form's procedures.
  for (const auto& control : controls_) control->Detach();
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
  QWidget* window = internal::ShowFixedWindow(widget_);
  window->raise();
  window->activateWindow();
  for (const std::string& name : tabOrder_) {
    if (Control* control = FindControl(name); control != nullptr && control->SetFocus()) break;
  }
}

void FormImpl::SetDefaultControl(std::string_view name) {
  const std::string old = std::exchange(defaultName_, std::string(name));
  for (UserControlHost* host : userControls_) {
    const bool was = !old.empty() && SameName(old, host->Name());
    if (was != IsDefault(host->Name())) host->AmbientChanged("DisplayAsDefault");
  }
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

void FormImpl::Remove(ControlImpl* control) {
  std::erase(controlList_, control);
  std::erase(userControls_, control);
  const auto it =
      std::ranges::find_if(controls_, [control](const auto& c) { return c.get() == control; });
  if (it == controls_.end()) return;
  std::shared_ptr<ControlImpl> retired(std::move(*it));
  controls_.erase(it);
  QWidget* widget = retired->Widget();
  widget->hide();
  // The control may be unloading itself from one of its own handlers: both it and its widget
  // go only once the event loop is back.
  widget->deleteLater();
  QTimer::singleShot(0, QApplication::instance(), [retired] {});
}

}  // namespace

void RegisterUserControlClass(std::string className, UserControlFactory factory) {
  Classes().insert_or_assign(std::move(className), std::move(factory));
}

bool IsUserControlClassRegistered(std::string_view className) {
  const auto it = Classes().find(className);
  return it != Classes().end() && it->second != nullptr;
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
  std::unique_ptr<FormImpl> form;
  {
    // The controls are made in the form's font from the start.
    const internal::DefaultFontScope formFont(internal::ToolkitFont(layout.Font));
    form = std::make_unique<FormImpl>(layout);
    if (Status built = form->Build(layout); !built) return std::unexpected(built.error());
  }
  return std::unique_ptr<Form>(std::move(form));
}

}  // namespace platform

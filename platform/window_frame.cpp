// The form's window on X11 window managers, on Wayland compositors and on the offscreen
// platform: fixed size, a title bar without buttons, the frame centred, the size kept.
#include "platform/window_frame.h"

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

namespace platform::internal {
namespace {

constexpr Qt::WindowStates kOtherSizes = Qt::WindowMaximized | Qt::WindowFullScreen;

template <class Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;
template <class Reply>
Owned<Reply> Own(Reply* reply) {
  return Owned<Reply>(reply, &std::free);
}

// The two atoms the window needs: asked for when the window is made and answered by the time
// it is shown, so that start-up does not wait for the server.
struct WindowAtoms {
  xcb_connection_t* connection = nullptr;
  xcb_intern_atom_cookie_t motifCookie{};
  xcb_intern_atom_cookie_t extentsCookie{};
  bool answered = false;
  xcb_atom_t motif = XCB_ATOM_NONE;
  xcb_atom_t extents = XCB_ATOM_NONE;  // none while no client uses the name
};
WindowAtoms& Atoms() {
  static WindowAtoms atoms;
  return atoms;
}
xcb_connection_t* X11Connection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}
void AskForAtoms() {
  WindowAtoms& atoms = Atoms();
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr || atoms.connection == connection) return;
  atoms = {};
  atoms.connection = connection;
  static constexpr std::string_view kMotif = "_MOTIF_WM_HINTS";
  static constexpr std::string_view kExtents = "_NET_FRAME_EXTENTS";
  atoms.motifCookie = xcb_intern_atom(connection, 0, kMotif.size(), kMotif.data());
  atoms.extentsCookie = xcb_intern_atom(connection, 1, kExtents.size(), kExtents.data());
  xcb_flush(connection);
}
const WindowAtoms& TakeAtoms() {
  AskForAtoms();
  WindowAtoms& atoms = Atoms();
  if (atoms.connection != nullptr && !atoms.answered) {
    atoms.answered = true;
    if (auto reply = Own(xcb_intern_atom_reply(atoms.connection, atoms.motifCookie, nullptr))) {
      atoms.motif = reply->atom;
    }
    if (auto reply = Own(xcb_intern_atom_reply(atoms.connection, atoms.extentsCookie, nullptr))) {
      atoms.extents = reply->atom;
    }
  }
  return atoms;
}

// Window managers read the decorations and functions once the window is mapped, so the hints
// are written after the toolkit made the window and before it is shown. The toolkit's own hints
// for a title bar without buttons name functions only, which leaves some window managers to
// draw their default buttons.
void WriteMotifHints(QWidget* window, const MotifHints& hints) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return;
  const xcb_atom_t atom = TakeAtoms().motif;
  if (atom == XCB_ATOM_NONE) return;
  // The window must have been made already: winId() would make it here, and it marks the
  // widget native, which for a window with a parent (a message box) makes every control of the
  // parent an X window of its own as well.
  const auto id = static_cast<xcb_window_t>(window->internalWinId());
  if (id == 0) return;
  const std::array<std::uint32_t, 5> values = {hints.flags, hints.functions, hints.decorations,
                                               static_cast<std::uint32_t>(hints.inputMode),
                                               hints.status};
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom, atom, 32, values.size(),
                      values.data());
  xcb_flush(connection);
}

// The frame's extents as the window manager states them on the client (none before it has).
std::optional<FrameExtents> X11StatedExtents(xcb_connection_t* connection, xcb_window_t id) {
  const xcb_atom_t atom = TakeAtoms().extents;
  if (atom == XCB_ATOM_NONE) return std::nullopt;
  auto property = Own(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, id, atom, XCB_ATOM_CARDINAL, 0, 4), nullptr));
  if (property == nullptr || property->format != 32 || property->value_len != 4) {
    return std::nullopt;
  }
  const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(property.get()));
  return FrameExtents{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                      static_cast<int>(v[3])};
}

// The frame's extents from the window that the window manager put the client into (not every
// window manager states them). None while the window is not in a frame.
std::optional<FrameExtents> X11MeasuredExtents(xcb_connection_t* connection, xcb_window_t id) {
  // The root window's child that holds the client is its frame.
  xcb_window_t frame = id;
  for (;;) {
    auto tree = Own(xcb_query_tree_reply(connection, xcb_query_tree(connection, frame), nullptr));
    if (tree == nullptr) return std::nullopt;
    if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) break;
    frame = tree->parent;
  }
  if (frame == id) return std::nullopt;
  auto offset = Own(xcb_translate_coordinates_reply(
      connection, xcb_translate_coordinates(connection, id, frame, 0, 0), nullptr));
  auto outer =
      Own(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, frame), nullptr));
  auto inner = Own(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr));
  if (offset == nullptr || outer == nullptr || inner == nullptr) return std::nullopt;
  const int left = offset->dst_x + outer->border_width;
  const int top = offset->dst_y + outer->border_width;
  return FrameExtents{left, outer->width + 2 * outer->border_width - inner->width - left, top,
                      outer->height + 2 * outer->border_width - inner->height - top};
}

// Where the client area's corner stands on the screen, from the server itself.
std::optional<Point> X11ClientOrigin(QWidget* window) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return std::nullopt;
  const auto id = static_cast<xcb_window_t>(window->internalWinId());
  auto tree = Own(xcb_query_tree_reply(connection, xcb_query_tree(connection, id), nullptr));
  if (tree == nullptr) return std::nullopt;
  auto at = Own(xcb_translate_coordinates_reply(
      connection, xcb_translate_coordinates(connection, id, tree->root, 0, 0), nullptr));
  if (at == nullptr) return std::nullopt;
  return Point{at->dst_x, at->dst_y};
}

// The window's gravity is north-west: a window manager puts the frame's corner where the
// window is asked to stand. The toolkit's own move would take its own, older idea of the frame
// into account.
void X11MoveFrameTo(QWidget* window, Point corner) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return;
  const std::array<std::uint32_t, 2> place = {static_cast<std::uint32_t>(corner.x),
                                              static_cast<std::uint32_t>(corner.y)};
  xcb_configure_window(connection, static_cast<xcb_window_t>(window->internalWinId()),
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place.data());
  xcb_flush(connection);
}

// Back in the normal state and at its one size. With shown, a minimised window is shown again
// too, over the others. The widget's state is the window system's: the toolkit brings each state
// the window system gives the platform window into the widget, and takes the widget's back to it.
void PutBack(QWidget* window, QSize size, bool shown) {
  const Qt::WindowStates undone = shown ? kOtherSizes | Qt::WindowMinimized : kOtherSizes;
  const Qt::WindowStates was = window->windowState();
  if (was & undone) window->setWindowState(was & ~undone);
  if (window->size() != size) window->resize(size);
  if (shown && was & Qt::WindowMinimized && window->isVisible()) {
    window->raise();
    window->activateWindow();
  }
}

// Watches the top-level window: centres its frame once the window system has framed it, and
// undoes any state or size the window system gives it other than its own. The layout is laid
// out in twips for one size, so a larger window would only show it stuck in a corner.
class KeepFixed final : public QObject, public QAbstractNativeEventFilter {
 public:
  KeepFixed(QWidget* window, QSize size) : QObject(window), window_(window), size_(size) {
    // Some window managers frame the window without moving it: the toolkit then learns of the
    // frame without telling its widgets, so the X11 events that frame the window are watched
    // until the frame is centred.
    settle_.setSingleShot(true);
    connect(&settle_, &QTimer::timeout, this, [this] { Done(); });
    holding_.setSingleShot(true);
    connect(&holding_, &QTimer::timeout, this, [this] { StopHolding(); });
    connect(&checking_, &QTimer::timeout, this, [this] { CheckHeld(); });
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
      frameExtents_ = TakeAtoms().extents;
      QCoreApplication::instance()->installNativeEventFilter(this);
    }
  }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (centred_ || eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const xcb_window_t id = static_cast<xcb_window_t>(window_->internalWinId());
    bool framing = false;
    // Nothing is asked of the server before a window manager has framed the window, so that a
    // display without one costs nothing.
    switch (event->response_type & 0x7f) {
      case XCB_REPARENT_NOTIFY:
        framing = reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->window == id;
        framed_ = framed_ || framing;
        break;
      case XCB_CONFIGURE_NOTIFY:
        framing =
            framed_ && reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window == id;
        break;
      case XCB_PROPERTY_NOTIFY: {
        const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        framing = property->window == id && property->atom == frameExtents_ &&
                  frameExtents_ != XCB_ATOM_NONE;
        framed_ = framed_ || framing;
        break;
      }
      case XCB_BUTTON_PRESS:
      case XCB_KEY_PRESS:
        // The user is at the window: from now on it stands where the user leaves it.
        if (framed_) Done();
        break;
      default:
        break;
    }
    // After the toolkit has handled the event and knows the frame.
    if (framing) QTimer::singleShot(0, this, [this] { Centre(); });
    return false;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    switch (event->type()) {
      case QEvent::WindowStateChange:
        if (window_->windowState() & kOtherSizes) {
          HoldPlace();
          Restore();
        }
        break;
      case QEvent::Resize:
        if (window_->size() != size_) Restore();
        break;
      case QEvent::Move:
        Centre();
        NoteMove(static_cast<const QMoveEvent*>(event));
        break;
      case QEvent::Show:
      case QEvent::WindowActivate:
        Centre();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  // Later, not inside the window system's own event: the request it answers has to be done
  // before a new one makes sense to it.
  void Restore() {
    if (restoring_) return;
    restoring_ = true;
    QTimer::singleShot(0, this, [this] {
      restoring_ = false;
      PutBack(window_, size_, false);
    });
  }

  // A window manager that grants a maximise or full screen moves the frame into the screen's
  // corner, and not every one brings it back once the state is undone (KWin on X11 leaves a
  // window of one size there). Where the client area stood before is held until the window
  // has stood there for a while: the window manager also takes its frame away for the full
  // screen and puts it back later, so the place is checked every little while rather than
  // after each move. The move may come just before the state does. Places are the client
  // area's (a move event's are too), and the frame is moved by the extents as the server
  // has them now: the toolkit's idea of the frame may lag behind.
  void HoldPlace() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    if (!heldAt_) {
      const bool justMoved = lastMove_ && Clock::now() - lastMove_->at < kMoveWithState;
      heldAt_ = justMoved ? lastMove_->from : window_->geometry().topLeft();
      returns_ = 0;
    }
    holding_.start(kHold);
    checking_.start(kCheck);
  }
  void NoteMove(const QMoveEvent* event) { lastMove_ = MoveSeen{event->oldPos(), Clock::now()}; }
  void CheckHeld() {
    if (!heldAt_ || (window_->windowState() & kOtherSizes)) return;
    if (!MoveClientTo(*heldAt_)) return;
    // Held again from this move on; a window manager that never lets it stand has its way.
    if (++returns_ > kMaxMoves) return StopHolding();
    holding_.start(kHold);
  }
  void StopHolding() {
    heldAt_.reset();
    holding_.stop();
    checking_.stop();
  }
  // Whether the client area had to be moved.
  bool MoveClientTo(QPoint place) {
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr) return false;
    const auto id = static_cast<xcb_window_t>(window_->internalWinId());
    const std::optional<Point> now = X11ClientOrigin(window_);
    if (id == 0 || !now || (now->x == place.x() && now->y == place.y())) return false;
    std::optional<FrameExtents> extents = X11StatedExtents(connection, id);
    if (!extents) extents = X11MeasuredExtents(connection, id);
    const FrameExtents frame = extents.value_or(FrameExtents{});
    // Through the toolkit, which states the frame's corner as the reference point again: its
    // resize of the window made the client area's the reference point, and the frame's corner
    // asked for would then be taken for the client area's.
    if (QWindow* handle = window_->windowHandle()) {
      handle->setFramePosition(QPoint(place.x() - frame.left, place.y() - frame.top));
    }
    return true;
  }
  using Clock = std::chrono::steady_clock;
  struct MoveSeen {
    QPoint from;
    Clock::time_point at;
  };
  static constexpr std::chrono::milliseconds kMoveWithState{250};
  static constexpr std::chrono::milliseconds kHold{1500};
  static constexpr std::chrono::milliseconds kCheck{100};

  // The frame is known only once the window manager has put the window into it; without a
  // window manager there is none, and the client area stands centred from the start.
  void Centre() {
    if (centred_ || !window_->isVisible()) return;
    const QScreen* screen = window_->screen();
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    const QRect client = window_->geometry();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
      const QRect frame = window_->frameGeometry();
      const FrameExtents extents{client.left() - frame.left(), frame.right() - client.right(),
                                 client.top() - frame.top(), frame.bottom() - client.bottom()};
      if (frame == client) return;
      const Point origin = CentredClientOrigin(area.x(), area.y(), area.width(), area.height(),
                                               client.width(), client.height(), extents);
      // A window's position is its frame's.
      window_->move(origin.x - extents.left, origin.y - extents.top);
      return Done();
    }
    if (!framed_) return;
    // The toolkit's own idea of the frame lags behind the window manager's.
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr) return;
    const auto id = static_cast<xcb_window_t>(window_->internalWinId());
    const std::optional<Point> now = X11ClientOrigin(window_);
    if (id == 0 || !now) return;
    const FrameSeen seen{framed_, X11StatedExtents(connection, id),
                         X11MeasuredExtents(connection, id), *now};
    const FramePlan plan = PlanFrame(area.x(), area.y(), area.width(), area.height(),
                                     client.width(), client.height(), seen);
    switch (plan.step) {
      case FrameStep::kWait:
        return;
      case FrameStep::kMove:
        // A window manager that keeps putting the window elsewhere is left to have its way.
        if (++moves_ > kMaxMoves) return Done();
        settle_.stop();
        return X11MoveFrameTo(window_, plan.corner);
      case FrameStep::kSettle:
        return settle_.start(kQuietFramed);
      case FrameStep::kSettleLonger:
        return settle_.start(kQuietUnframed);
    }
  }
  // The place is checked again after each of the window manager's events until it has been
  // quiet for a while; the moves are a bound against one that never lets the window stand.
  static constexpr int kMaxMoves = 16;
  static constexpr std::chrono::milliseconds kQuietFramed{1500};
  static constexpr std::chrono::milliseconds kQuietUnframed{5000};
  void Done() {
    centred_ = true;
    settle_.stop();
    QCoreApplication::instance()->removeNativeEventFilter(this);
  }

  QWidget* window_;
  QSize size_;
  bool restoring_ = false;
  bool centred_ = false;
  bool framed_ = false;  // a window manager has put the window into a frame
  int moves_ = 0;
  QTimer settle_;  // runs while the frame stands centred; the watch ends when it fires
  xcb_atom_t frameExtents_ = XCB_ATOM_NONE;
  std::optional<MoveSeen> lastMove_;  // the latest move of the window
  std::optional<QPoint> heldAt_;      // where the frame stood before another size was granted
  int returns_ = 0;                   // moves taken back since
  QTimer holding_;                    // runs while heldAt_ is held
  QTimer checking_;                   // the held place checked meanwhile
};

// The own frame of a top-level window: a grey border and a title bar with the window's icon and
// title, no buttons, drawn over the window's top kTitleBarHeight + kFrameBorder pixels.
void PaintOwnFrame(QWidget* window) {
  QPainter painter(window);
  const bool active = window->isActiveWindow();
  const int width = window->width();
  const int height = window->height();
  const QColor border(0x80, 0x80, 0x80);
  painter.fillRect(0, 0, width, kFrameBorder, border);
  painter.fillRect(0, height - kFrameBorder, width, kFrameBorder, border);
  painter.fillRect(0, 0, kFrameBorder, height, border);
  painter.fillRect(width - kFrameBorder, 0, kFrameBorder, height, border);
  const QRect bar(kFrameBorder, kFrameBorder, width - 2 * kFrameBorder, kTitleBarHeight);
  painter.fillRect(bar, active ? QColor(0xE4, 0xE4, 0xE4) : QColor(0xF2, 0xF2, 0xF2));
  int textLeft = bar.left() + 6;
  if (const QIcon icon = window->windowIcon(); !icon.isNull()) {
    const int side = 16;
    icon.paint(&painter, QRect(textLeft, bar.top() + (bar.height() - side) / 2, side, side));
    textLeft += side + 6;
  }
  QFont font = painter.font();
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(active ? QColor(0x20, 0x20, 0x20) : QColor(0x80, 0x80, 0x80));
  // Centred on the whole bar where it fits, as title bars are; else after the icon.
  const QString title = window->windowTitle();
  const int textWidth = painter.fontMetrics().horizontalAdvance(title);
  QRect text = bar.adjusted(textLeft - bar.left(), 0, -6, 0);
  if (textWidth <= bar.width() - 2 * (textLeft - bar.left())) {
    text = bar;
  }
  painter.drawText(text, Qt::AlignCenter | Qt::TextSingleLine,
                   painter.fontMetrics().elidedText(title, Qt::ElideRight, text.width()));
}

// A press on the own title bar moves the window through the window system once the pointer is
// dragged with the button held, as on other title bars: a click alone, or a double click,
// leaves the window where it is. Each handler says whether the event was the title bar's.
class TitleBarDrag {
 public:
  bool Press(const QMouseEvent* event) {
    pressedAt_.reset();
    if (event->button() != Qt::LeftButton || !OnBar(event)) return false;
    pressedAt_ = event->position().toPoint();
    return true;
  }
  bool Move(QWidget* window, const QMouseEvent* event) {
    if (!pressedAt_ || !(event->buttons() & Qt::LeftButton)) return false;
    if ((event->position().toPoint() - *pressedAt_).manhattanLength() <
        QApplication::startDragDistance()) {
      return true;
    }
    pressedAt_.reset();
    if (QWindow* handle = window->windowHandle()) handle->startSystemMove();
    return true;
  }
  bool Release() {
    const bool pressed = pressedAt_.has_value();
    pressedAt_.reset();
    return pressed;
  }
  static bool OnBar(const QMouseEvent* event) {
    return event->position().y() < kFrameBorder + kTitleBarHeight;
  }

 private:
  std::optional<QPoint> pressedAt_;  // a left press on the title bar, until it is dragged
};

// The frame around the form's window: the form sits below the title bar, inside the border.
// A double click on the title bar does nothing, since the window has one size only.
class TitleFrame final : public QWidget {
 public:
  explicit TitleFrame(QWidget* form) : form_(form) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(form->windowTitle());
    setWindowIcon(form->windowIcon());
    form->setParent(this);
    form->move(kFrameBorder, kFrameBorder + kTitleBarHeight);
    setFixedSize(form->width() + 2 * kFrameBorder,
                 form->height() + kTitleBarHeight + 2 * kFrameBorder);
    form->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == form_) {
      if (event->type() == QEvent::WindowTitleChange) {
        setWindowTitle(form_->windowTitle());
        update();
      } else if (event->type() == QEvent::WindowIconChange) {
        setWindowIcon(form_->windowIcon());
        update();
      }
    }
    return false;
  }
  bool event(QEvent* event) override {
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
      update(0, 0, width(), kTitleBarHeight + kFrameBorder);
    }
    return QWidget::event(event);
  }
  void paintEvent(QPaintEvent*) override { PaintOwnFrame(this); }
  void mousePressEvent(QMouseEvent* event) override { drag_.Press(event); }
  void mouseMoveEvent(QMouseEvent* event) override { drag_.Move(this, event); }
  void mouseReleaseEvent(QMouseEvent*) override { drag_.Release(); }
  void mouseDoubleClickEvent(QMouseEvent*) override {}
  void closeEvent(QCloseEvent* event) override {
    // A close request for the window is the form's.
    QCloseEvent forwarded;
    QCoreApplication::sendEvent(form_, &forwarded);
    event->setAccepted(forwarded.isAccepted());
  }

 private:
  QPointer<QWidget> form_;
  TitleBarDrag drag_;
};

// Keeps an open message box where its window can be seen to be blocked by it: each minimise,
// maximise, full screen or other size the window system gives the box is put back, and with
// its own frame the box draws its border and title bar and moves by it.
class KeepBox final : public QObject {
 public:
  KeepBox(QWidget* box, bool ownFrame) : QObject(box), box_(box), ownFrame_(ownFrame) {
    box->installEventFilter(this);
    if (QWidget* parent = box->parentWidget()) {
      owner_ = parent->window();
      owner_->installEventFilter(this);
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == owner_) {
      // The window the box blocks has the activation while the box is open: the user went to
      // the blocked window, or the box was hidden where the program cannot see it (a Wayland
      // compositor tells a client nothing of a minimise). Either way the box is the one to
      // answer: it asks for the activation, and where that does not bring it back, it is shown
      // anew as a new window. An X11 window manager reports every minimise, which is put back
      // as it comes, so there the box is never shown anew: the activation may reach the box
      // later than the window's, and hiding it then would only make it flicker.
      if (event->type() == QEvent::WindowActivate && box_->isVisible()) {
        QTimer::singleShot(0, this, [this] {
          if (!Blocking()) return;
          box_->raise();
          box_->activateWindow();
          if (X11Connection() != nullptr) return;
          QTimer::singleShot(kActivationAnswer, this, [this] {
            if (!Blocking()) return;
            box_->hide();
            box_->show();
          });
        });
      }
      return false;
    }
    if (watched != box_) return false;
    switch (event->type()) {
      case QEvent::Show:
        // Made and not yet mapped, which is when a window manager wants the hints. The box is
        // not made earlier through winId(): see WriteMotifHints.
        WriteMotifHints(box_, MessageBoxHints());
        break;
      case QEvent::WindowStateChange:
        if (box_->windowState() & (kOtherSizes | Qt::WindowMinimized)) PutBackLater();
        break;
      case QEvent::Resize:
        if (box_->isVisible() && box_->size() != box_->minimumSize() &&
            box_->minimumSize() == box_->maximumSize()) {
          PutBackLater();
        }
        break;
      case QEvent::Paint:
        if (ownFrame_) PaintOwnFrame(box_);
        break;
      case QEvent::WindowActivate:
      case QEvent::WindowDeactivate:
      case QEvent::WindowTitleChange:
        if (ownFrame_) box_->update(0, 0, box_->width(), kTitleBarHeight + kFrameBorder);
        break;
      case QEvent::MouseButtonPress:
        return ownFrame_ && drag_.Press(static_cast<QMouseEvent*>(event));
      case QEvent::MouseMove:
        return ownFrame_ && drag_.Move(box_, static_cast<QMouseEvent*>(event));
      case QEvent::MouseButtonRelease:
        return ownFrame_ && drag_.Release();
      case QEvent::MouseButtonDblClick:
        // The box has one size: a double click on its title bar does nothing.
        return ownFrame_ && TitleBarDrag::OnBar(static_cast<QMouseEvent*>(event));
      default:
        break;
    }
    return false;
  }

 private:
  // The box is open while the window it blocks has the activation.
  bool Blocking() const {
    return box_->isVisible() && owner_ != nullptr && owner_->isActiveWindow() &&
           !box_->isActiveWindow();
  }
  static constexpr std::chrono::milliseconds kActivationAnswer{500};

  // Later, as for the window: the window system's own request is answered first.
  void PutBackLater() {
    if (putting_) return;
    putting_ = true;
    QTimer::singleShot(0, this, [this] {
      putting_ = false;
      if (box_->isVisible()) PutBack(box_, box_->minimumSize(), true);
    });
  }

  QWidget* box_;
  QPointer<QWidget> owner_;  // the window the box blocks
  bool ownFrame_;
  bool putting_ = false;
  TitleBarDrag drag_;
};

QWidget* Show(QWidget* form, bool ownFrame) {
  QWidget* window = ownFrame ? new TitleFrame(form) : form;
  if (ownFrame) form->show();
  const QSize size = window->size();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    const Point origin = CentredClientOrigin(area.x(), area.y(), area.width(), area.height(),
                                             size.width(), size.height(), {});
    window->move(origin.x, origin.y);
  }
  window->installEventFilter(new KeepFixed(window, size));
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    window->winId();
    WriteMotifHints(window, FixedDialogHints());
  }
  window->show();
  return window;
}

}  // namespace

MotifHints FixedDialogHints() {
  MotifHints hints;
  hints.flags = kMotifFunctions | kMotifDecorations;
  hints.functions = kMotifFuncMove;
  hints.decorations = kMotifDecorBorder | kMotifDecorTitle;
  return hints;
}

MotifHints MessageBoxHints() {
  MotifHints hints;
  hints.flags = kMotifFunctions | kMotifDecorations;
  hints.functions = kMotifFuncMove | kMotifFuncClose;
  hints.decorations = kMotifDecorBorder | kMotifDecorTitle;
  return hints;
}

Point CentredClientOrigin(int areaX, int areaY, int areaWidth, int areaHeight, int clientWidth,
                          int clientHeight, FrameExtents frame) {
  const int frameWidth = frame.left + clientWidth + frame.right;
  const int frameHeight = frame.top + clientHeight + frame.bottom;
  // A frame larger than the area keeps its title bar and left edge on the screen.
  const int frameX = areaX + std::max(0, (areaWidth - frameWidth) / 2);
  const int frameY = areaY + std::max(0, (areaHeight - frameHeight) / 2);
  return {frameX + frame.left, frameY + frame.top};
}

FramePlan PlanFrame(int areaX, int areaY, int areaWidth, int areaHeight, int clientWidth,
                    int clientHeight, const FrameSeen& seen) {
  if (!seen.framed) return {};
  const auto some = [](const std::optional<FrameExtents>& e) {
    return e && (e->left != 0 || e->right != 0 || e->top != 0 || e->bottom != 0);
  };
  // A window manager may state nothing, or nothing yet, while it is still sizing the frame
  // around the window: the frame as stated, else as measured, else none for now.
  FrameExtents extents;
  if (some(seen.stated)) {
    extents = *seen.stated;
  } else if (some(seen.measured)) {
    extents = *seen.measured;
  }
  const bool known = some(seen.stated) || some(seen.measured);
  const Point origin =
      CentredClientOrigin(areaX, areaY, areaWidth, areaHeight, clientWidth, clientHeight, extents);
  if (seen.client.x == origin.x && seen.client.y == origin.y) {
    return {known ? FrameStep::kSettle : FrameStep::kSettleLonger, {}};
  }
  return {FrameStep::kMove, {origin.x - extents.left, origin.y - extents.top}};
}

void FixWindow(QWidget* form, int width, int height) {
  form->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::MSWindowsFixedSizeDialogHint);
  form->setFixedSize(width, height);
  if (QGuiApplication::platformName() == QLatin1String("xcb")) AskForAtoms();
}

QWidget* ShowFixedWindow(QWidget* form) {
  if (form->isWindow() && !form->isVisible()) {
    // The toolkit's own title bar on Wayland draws minimise, maximise and close whatever the
    // window's flags, and a maximise there ends the program: the compositor insists on the
    // maximised size, which a window of fixed size cannot take.
    return Show(form, QGuiApplication::platformName().startsWith(QLatin1String("wayland")));
  }
  QWidget* window = form->window();
  window->show();
  return window;
}

QWidget* ShowInOwnFrame(QWidget* form) {
  if (form->isWindow() && !form->isVisible()) return Show(form, true);
  return form->window();
}

bool DrawsOwnFrames() {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void FixMessageBox(QWidget* box, bool ownFrame) {
  // Modal for the whole program. First: making a widget modal sets its flags anew.
  box->setWindowModality(Qt::ApplicationModal);
  // The toolkit's own title bar on Wayland offers minimise and maximise whatever the flags say.
  if (ownFrame) {
    box->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    box->setContentsMargins(kFrameBorder, kFrameBorder + kTitleBarHeight, kFrameBorder,
                            kFrameBorder);
  } else {
    box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  }
  new KeepBox(box, ownFrame);
}

}  // namespace platform::internal

// The frame the program draws around a window of its own where the window system leaves frames
// to its clients: a grey border and a title bar with the window's icon and title, no buttons,
// moved by a drag on the bar. Internal to platform/.
#pragma once

#include <QMouseEvent>
#include <QWidget>
#include <optional>

namespace platform::internal {

// Paints the own frame over the window's top kTitleBarHeight + kFrameBorder pixels and its
// border.
void PaintOwnFrame(QWidget* window);

// A press on the own title bar moves the window through the window system once the pointer is
// dragged with the button held, as on other title bars: a click alone, or a double click,
// leaves the window where it is. Each handler says whether the event was the title bar's.
class TitleBarDrag {
 public:
  bool Press(const QMouseEvent* event);
  bool Move(QWidget* window, const QMouseEvent* event);
  bool Release();
  static bool OnBar(const QMouseEvent* event);

 private:
  std::optional<QPoint> pressedAt_;  // a left press on the title bar, until it is dragged
};

// A top-level window holding the form below its own title bar, inside its border.
QWidget* FrameAround(QWidget* form);

}  // namespace platform::internal

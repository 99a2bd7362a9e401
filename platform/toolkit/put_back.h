// Putting a window back in the normal state and at its one size, for the form's window and its
// message boxes alike. Internal to platform/.
#pragma once

#include <QSize>
#include <QWidget>

namespace platform::internal {

inline constexpr Qt::WindowStates kOtherSizes = Qt::WindowMaximized | Qt::WindowFullScreen;

// Back in the normal state and at its one size. With shown, a minimised window is shown again
// too, over the others. The widget's state is the window system's: the toolkit brings each state
// the window system gives the platform window into the widget, and takes the widget's back to it.
void PutBack(QWidget* window, QSize size, bool shown);

}  // namespace platform::internal

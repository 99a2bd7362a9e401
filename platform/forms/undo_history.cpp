// A text box's undo history, bounded (docs/performance.md, "A text box's undo history").
//
// The toolkit records an edit as one step per character and lets the record go only when the
// text is written from code, which the boxes a person types into (the year, the number of days,
// the month) rarely or never are: a storm of pastes grew each of them without end. Writing the
// text the box already holds lets the record go, moves the caret to the end and tells the screen
// reader that the text was replaced; the caret and selection are put back at once, and the
// screen reader hears nothing of it, since nothing it reads has changed.
#include "platform/toolkit/undo_history.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QMetaObject>
#include <QString>
#include <algorithm>

namespace platform::internal {

UndoHistoryBound::UndoHistoryBound(QLineEdit* edit, QWidget* focused)
    : QObject(edit), edit_(edit), focused_(focused), size_(edit->text().size()) {
  // A person's edit comes as textEdited before textChanged; a write from code as textChanged
  // alone.
  QObject::connect(edit, &QLineEdit::textEdited, this,
                   [this](const QString& text) { Edited(text.size()); });
  QObject::connect(edit, &QLineEdit::textChanged, this,
                   [this](const QString& text) { size_ = text.size(); });
  QObject::connect(edit, &QLineEdit::selectionChanged, this,
                   [this] { selected_ = edit_->selectionLength(); });
  focused->installEventFilter(this);
}

void UndoHistoryBound::Edited(qsizetype size) {
  // A typed or pasted text takes the selection's place; without a selection an edit only puts
  // in or takes away.
  const qsizetype removed =
      selected_ > 0 ? std::min(selected_, size_) : std::max(size_ - size, qsizetype{0});
  const qsizetype inserted = std::max(size - (size_ - removed), qsizetype{0});
  steps_ += removed + inserted + 1;
  size_ = size;
  if (steps_ > kMostSteps && !letGoQueued_) {
    // After the edit under way has finished with the history.
    letGoQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          letGoQueued_ = false;
          if (steps_ > kMostSteps) LetGo();
        },
        Qt::QueuedConnection);
  }
}

bool UndoHistoryBound::eventFilter(QObject* watched, QEvent* event) {
  if (watched == focused_ && event->type() == QEvent::FocusOut && steps_ > kKeptSteps) {
    // A popup (the month list, a context menu) or another window taking the keyboard is no
    // leaving: the person comes back to the same edit.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) LetGo();
  }
  return false;
}

void UndoHistoryBound::LetGo() {
  steps_ = 0;
  if (!edit_->isUndoAvailable() && !edit_->isRedoAvailable()) return;
  const int caret = edit_->cursorPosition();
  const int selectionStart = edit_->selectionStart();
  const int selected = edit_->selectionLength();
  const int anchor =
      selected > 0 && caret == selectionStart ? selectionStart + selected : selectionStart;
  const QAccessible::UpdateHandler previous =
      QAccessible::installUpdateHandler([](QAccessibleEvent*) {});
  edit_->setText(edit_->text());
  if (selected > 0) {
    edit_->setSelection(anchor, caret - anchor);
  } else {
    edit_->setCursorPosition(caret);
  }
  QAccessible::installUpdateHandler(previous);
}

}  // namespace platform::internal

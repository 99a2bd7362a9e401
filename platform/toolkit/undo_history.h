// How far back a text box's undo goes: the toolkit keeps one step of 20 bytes for every
// character typed, pasted or taken away since the box's text was last written from code, without
// end (docs/performance.md, "A text box's undo history"). Toolkit types inside; included by
// platform's sources only.
#pragma once

#include <QEvent>
#include <QLineEdit>
#include <QObject>
#include <QWidget>
#include <QtGlobal>

namespace platform::internal {

// Watches one box and lets its history go (its text, caret and selection as they were) when the
// focus leaves it after more edits than a person takes back, or at once past a bound that no
// typing reaches. What a step costs is counted from the edits as the toolkit records them: each
// character an edit put in or took away (a replaced selection all of it) is one step.
class UndoHistoryBound final : public QObject {
 public:
  // Steps kept past the focus leaving: some forty dates typed over a box's date.
  static constexpr qsizetype kKeptSteps = 1024;
  // Steps at most, focus or none: a paste of the longest text a box takes over the longest.
  static constexpr qsizetype kMostSteps = 65536;

  // `focused` is the widget that takes the focus for the box: the box, or the combo box that
  // hands its focus events straight on to its text.
  UndoHistoryBound(QLineEdit* edit, QWidget* focused);

  // The box's text was written from code, which lets the toolkit's history go.
  void Written() { steps_ = 0; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Edited(qsizetype size);
  void LetGo();

  QLineEdit* edit_;
  QWidget* focused_;
  qsizetype steps_ = 0;
  qsizetype size_ = 0;      // the text's length before the edit under way
  qsizetype selected_ = 0;  // the selection's length before it
  bool letGoQueued_ = false;
};

}  // namespace platform::internal

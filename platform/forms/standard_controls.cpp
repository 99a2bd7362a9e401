// The form's standard controls on the toolkit's own widgets: text boxes, combo boxes, labels,
// lines and outlines, in the system colours.
#include "platform/toolkit/standard_controls.h"

#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLine>
#include <QLineEdit>
#include <QObject>
#include <QPainter>
#include <QPalette>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/form.h"
#include "platform/toolkit/control_impl.h"
#include "platform/toolkit/conversions.h"
#include "platform/toolkit/undo_history.h"
#include "platform/win32.h"
#include "platform/windows/internal.h"

namespace platform::internal {

namespace {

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

void ApplyGeometry(QWidget* widget, const ControlLayout& layout) {
  widget->setGeometry(PixelsFromTwips(layout.Left), PixelsFromTwips(layout.Top),
                      PixelsFromTwips(layout.Width), PixelsFromTwips(layout.Height));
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
      : ControlImpl(layout, new QLineEdit(parent)),
        edit_(static_cast<QLineEdit*>(Widget())),
        history_(new UndoHistoryBound(edit_, edit_)) {
    ApplyGeometry(edit_, layout);
    edit_->setFrame(layout.Border);
    edit_->setAlignment(HorizontalAlignment(layout.Align) | Qt::AlignVCenter);
    edit_->setReadOnly(layout.Locked);
    if (layout.MaxLength > 0) edit_->setMaxLength(layout.MaxLength);
    SetColours(edit_, QPalette::Base, layout.BackColor.value_or(kSystemWindowBackground),
               QPalette::Text, layout.ForeColor.value_or(kSystemWindowText));
    if (layout.Font) edit_->setFont(internal::ToolkitFont(*layout.Font));
    edit_->setText(FromUtf8(layout.Text));
    // Connected after the layout's text, so that the handler sees changes from then on only.
    QObject::connect(edit_, &QLineEdit::textChanged, edit_, [this] { RaiseChange(); });
  }
  void Detach() override { QObject::disconnect(edit_, nullptr, edit_, nullptr); }

  std::string Text() const override { return edit_->text().toStdString(); }
  void SetText(std::string_view text) override {
    const QString value = FromUtf8(text);
    if (edit_->text() != value) {
      edit_->setText(value);
      history_->Written();
    }
  }
  int SelStart() const override { return edit_->cursorPosition(); }
  void SetSelStart(int position) override {
    edit_->setCursorPosition(std::clamp(position, 0, static_cast<int>(edit_->text().size())));
  }

 private:
  QLineEdit* edit_;
  UndoHistoryBound* history_;  // the box's child
};

class ComboBoxImpl final : public ControlImpl {
 public:
  ComboBoxImpl(const ControlLayout& layout, QWidget* parent)
      : ControlImpl(layout, new QComboBox(parent)), combo_(static_cast<QComboBox*>(Widget())) {
    ApplyGeometry(combo_, layout);
    combo_->setEditable(true);
    history_ = new UndoHistoryBound(combo_->lineEdit(), combo_);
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
    if (combo_->currentText() != value) {
      combo_->setEditText(value);
      history_->Written();
    }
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
  UndoHistoryBound* history_;  // the box's child
};

class LabelImpl final : public ControlImpl {
 public:
  LabelImpl(const ControlLayout& layout, QWidget* parent, COLORREF formBack)
      : ControlImpl(layout, new QLabel(parent)), label_(static_cast<QLabel*>(Widget())) {
    ApplyGeometry(label_, layout);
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
               layout.ForeColor.value_or(kSystemWindowText));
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
  const QColor colour = ToQColor(layout.BorderColor.value_or(kSystemWindowText));
  if (layout.Kind == ControlKind::Shape) {
    auto* shape = new Decoration(parent, colour, std::nullopt);
    ApplyGeometry(shape, layout);
    return shape;
  }
  const QPoint a(PixelsFromTwips(layout.Left), PixelsFromTwips(layout.Top));
  const QPoint b(PixelsFromTwips(layout.X2), PixelsFromTwips(layout.Y2));
  const QRect box = QRect(a, b).normalized();
  auto* line = new Decoration(parent, colour, QLine(a - box.topLeft(), b - box.topLeft()));
  line->setGeometry(box);
  return line;
}

}  // namespace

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

QPalette UnthemedPalette() {
  // Each role's colour when active or inactive, and when disabled: the toolkit's light grey
  // ground with black text, as its widgets have without a theme.
  struct RoleColours {
    QPalette::ColorRole role;
    QRgb enabled;
    QRgb disabled;
  };
  static constexpr RoleColours kRoles[] = {
      {QPalette::WindowText, 0xFF000000, 0xFFBEBEBE},
      {QPalette::Button, 0xFFEFEFEF, 0xFFEFEFEF},
      {QPalette::Light, 0xFFFFFFFF, 0xFFFFFFFF},
      {QPalette::Midlight, 0xFFCACACA, 0xFFCACACA},
      {QPalette::Dark, 0xFF9F9F9F, 0xFFBEBEBE},
      {QPalette::Mid, 0xFFB8B8B8, 0xFFB8B8B8},
      {QPalette::Text, 0xFF000000, 0xFFBEBEBE},
      {QPalette::BrightText, 0xFFFFFFFF, 0xFFFFFFFF},
      {QPalette::ButtonText, 0xFF000000, 0xFFBEBEBE},
      {QPalette::Base, 0xFFFFFFFF, 0xFFEFEFEF},
      {QPalette::Window, 0xFFEFEFEF, 0xFFEFEFEF},
      {QPalette::Shadow, 0xFF767676, 0xFFB1B1B1},
      {QPalette::Highlight, 0xFF308CC6, 0xFF919191},
      {QPalette::HighlightedText, 0xFFFFFFFF, 0xFFFFFFFF},
      {QPalette::Link, 0xFF0000FF, 0xFF0000FF},
      {QPalette::LinkVisited, 0xFFFF00FF, 0xFFFF00FF},
      {QPalette::AlternateBase, 0xFFF7F7F7, 0xFFF7F7F7},
      {QPalette::ToolTipBase, 0xFFFFFFDC, 0xFFFFFFDC},
      {QPalette::ToolTipText, 0xFF000000, 0xFF000000},
      {QPalette::PlaceholderText, 0x80000000, 0x80000000},
  };
  QPalette palette;
  for (const RoleColours& colours : kRoles) {
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
      palette.setColor(group, colours.role, QColor::fromRgba(colours.enabled));
    }
    palette.setColor(QPalette::Disabled, colours.role, QColor::fromRgba(colours.disabled));
  }
  return palette;
}

std::unique_ptr<ControlImpl> MakeStandardControl(const ControlLayout& layout, QWidget* parent,
                                                 COLORREF formBack) {
  switch (layout.Kind) {
    case ControlKind::TextBox:
      return std::make_unique<TextBoxImpl>(layout, parent);
    case ControlKind::ComboBox:
      return std::make_unique<ComboBoxImpl>(layout, parent);
    case ControlKind::Label:
      return std::make_unique<LabelImpl>(layout, parent, formBack);
    case ControlKind::Line:
    case ControlKind::Shape:
      return std::make_unique<ControlImpl>(layout, MakeDecoration(layout, parent));
    case ControlKind::UserControl:
      break;
  }
  return nullptr;
}

}  // namespace platform::internal

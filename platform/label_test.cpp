// The form's labels as they show: the text starts at the top-left of the area inside the border,
// with every glyph of a one-line caption inside that area. The checks run at the screen's scale,
// which the test command sets to 1, 1.5 and 2 in turn.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/form.h"
#include "platform/internal.h"
#include "platform/test_probe.h"

namespace platform {
namespace {

using testing_support::Place;

constexpr COLORREF kInactiveCaptionText = 0x80000013;
const FontDesc kFormFont{"Verdana", 9};

class LabelFixture : public testing::Test {
 protected:
  void TearDown() override {
    form_.reset();
    DoEvents();
  }

  // One label on a form of its own, shown; returns the label's widget.
  QWidget* Show(const ControlLayout& label) {
    FormLayout layout;
    layout.Name = "frmLabels";
    layout.Caption = "Label test";
    layout.ClientWidth = 300 * 15;
    layout.ClientHeight = 100 * 15;
    layout.Font = kFormFont;
    layout.Controls = {label};
    Result<std::unique_ptr<Form>> made = CreateForm(layout);
    EXPECT_TRUE(made.has_value());
    if (!made) return nullptr;
    form_ = std::move(*made);
    form_->Show();
    for (int i = 0; i < 100 && !form_->IsActive(); ++i) DoEvents();
    DoEvents();
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (!top->isVisible() || top->windowTitle() != "Label test") continue;
      for (QWidget* child : top->findChildren<QWidget*>()) {
        if (child->parentWidget() == top &&
            child->geometry() ==
                QRect(label.Left / 15, label.Top / 15, label.Width / 15, label.Height / 15)) {
          return child;
        }
      }
    }
    ADD_FAILURE() << "no label shown";
    return nullptr;
  }

  std::unique_ptr<Form> form_;
};

// One-line captions in their borders at the screen's scale, written in red so that their ink
// shows apart from the background: the line starts at the top of the area inside the border (the
// ink begins where the font's capitals begin below the line's top), and the whole line, its
// descenders included, fits inside that area.
struct GlyphCase {
  const char* name;
  const char* caption;
  int width, height;  // pixels
  Alignment align;
  bool border;
  COLORREF back;
};

void PrintTo(const GlyphCase& c, std::ostream* out) {
  *out << c.name;
}

class LabelGlyphsTest : public LabelFixture, public testing::WithParamInterface<GlyphCase> {};

bool Ink(QRgb pixel) {
  return qRed(pixel) - std::max(qGreen(pixel), qBlue(pixel)) > 60;
}

TEST_P(LabelGlyphsTest, OneLineCaptionStartsAtTheTopInsideItsBorder) {
  const GlyphCase& c = GetParam();
  ControlLayout layout = Place(ControlKind::Label, "Label10", 20, 10, c.width, c.height);
  layout.Text = c.caption;
  layout.Align = c.align;
  layout.Border = c.border;
  layout.BackColor = c.back;
  layout.ForeColor = 0x000000FF;  // red
  QWidget* label = Show(layout);
  ASSERT_NE(label, nullptr);
  const double scale = label->devicePixelRatioF();
  const QImage shown = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.height(), static_cast<int>(std::lround(c.height * scale)));

  // The inner area in device pixels: whole pixels only, none that the border touches. The
  // border is drawn in the text's colour, so ink is looked for inside it only.
  const double frame = c.border ? 1.0 : 0.0;
  const int left = static_cast<int>(std::ceil(frame * scale));
  const int top = left;
  const int right = static_cast<int>(std::floor((c.width - frame) * scale));  // exclusive
  const int bottom = static_cast<int>(std::floor((c.height - frame) * scale));
  std::optional<int> firstInkRow;
  for (int y = top; y < bottom && !firstInkRow; ++y) {
    for (int x = left; x < right; ++x) {
      if (Ink(shown.pixel(x, y))) firstInkRow = y;
    }
  }
  ASSERT_TRUE(firstInkRow.has_value()) << "no caption shown";

  // The line's top lies where its capitals begin less the room the font keeps above them; its
  // bottom, the font's descent below the baseline, is where the lowest glyph can reach.
  const QFontMetricsF metrics(internal::ToolkitFont(kFormFont));
  const double lineTop = *firstInkRow - (metrics.ascent() - metrics.capHeight()) * scale;
  const double lineBottom = lineTop + (metrics.ascent() + metrics.descent()) * scale;
  EXPECT_NEAR(lineTop, top, 1.5) << "the caption does not start at the top at scale " << scale;
  EXPECT_LE(lineBottom, bottom + 1.0) << "descenders reach the border below at scale " << scale;
}

INSTANTIATE_TEST_SUITE_P(
    Labels, LabelGlyphsTest,
    testing::Values(
        // Label10, Label8, Label9: 2175 x 255 twips, two leading blanks.
        GlyphCase{"panel_title_with_descenders", "  Days between dates", 145, 17, Alignment::Left,
                  true, kInactiveCaptionText},
        GlyphCase{"panel_title_with_capitals_and_descenders", "  Age Calculator", 145, 17,
                  Alignment::Left, true, kInactiveCaptionText},
        // Label1 to Label7: 495 x 255 twips, centred.
        GlyphCase{"weekday_name", "Wed", 33, 17, Alignment::Center, true, kInactiveCaptionText},
        GlyphCase{"weekday_name_with_a_descender", "Sun", 33, 17, Alignment::Center, true,
                  kInactiveCaptionText},
        // Label12: 1335 x 255 twips, no border.
        GlyphCase{"caption_without_border", "Day(s)", 89, 17, Alignment::Center, false,
                  0x80000005}),
    [](const testing::TestParamInfo<GlyphCase>& info) { return info.param.name; });

}  // namespace
}  // namespace platform

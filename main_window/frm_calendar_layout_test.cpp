#include "main_window/frm_calendar_layout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace main_window {
namespace {

using platform::Alignment;
using platform::ControlKind;
using platform::ControlLayout;
using platform::FontDesc;
using testing::ElementsAreArray;

constexpr platform::COLORREF kBack = 0x80000005;       // window background
constexpr platform::COLORREF kText = 0x80000008;       // window text
constexpr platform::COLORREF kTitleBack = 0x80000013;  // inactive caption text
constexpr platform::COLORREF kFrame = 0x00404040;

FontDesc Verdana(double points, bool bold = false) {
  FontDesc font;
  font.Name = "Verdana";
  font.Size = points;
  font.Bold = bold;
  return font;
}

const ControlLayout* Find(const platform::FormLayout& layout, const std::string& name) {
  const auto it = std::find_if(layout.Controls.begin(), layout.Controls.end(),
                               [&](const ControlLayout& c) { return c.Name == name; });
  return it == layout.Controls.end() ? nullptr : &*it;
}

TEST(FrmCalendarLayout, WindowSettings) {
  const platform::FormLayout layout = frmCalendarLayout();
  EXPECT_EQ(layout.Name, "frmCalendar");
  EXPECT_EQ(layout.Caption, "Orvalen");
  EXPECT_EQ(layout.ClientWidth, 8640);
  EXPECT_EQ(layout.ClientHeight, 4995);
  EXPECT_EQ(layout.Font, Verdana(9));
  EXPECT_EQ(layout.BackColor, kBack);
  EXPECT_FALSE(layout.MDIChild);
  EXPECT_TRUE(layout.UserMode);
}

TEST(FrmCalendarLayout, IconIs32By32InAtMost16Colours) {
  const platform::FormLayout layout = frmCalendarLayout();
  ASSERT_EQ(layout.IconRows.size(), 32u);
  std::set<char> palette;
  for (const auto& [key, colour] : layout.IconPalette) {
    EXPECT_TRUE(palette.insert(key).second) << "palette character '" << key << "' twice";
    EXPECT_EQ(colour & 0xFF000000u, 0u) << "icon colours are plain RGB";
  }
  std::set<platform::COLORREF> colours;
  for (const auto& [key, colour] : layout.IconPalette) colours.insert(colour);
  EXPECT_LE(colours.size(), 16u);
  for (const std::string& row : layout.IconRows) {
    EXPECT_EQ(row.size(), 32u);
    for (char c : row) EXPECT_TRUE(palette.count(c)) << "'" << c << "' is not in the palette";
  }
}

// Every control but the 42 day cells and the seven weekday labels, as the window's tables give it.
struct Row {
  const char* name;
  ControlKind kind;
  int left, top, width, height;
  const char* text;
  Alignment align;
  bool border;
  bool locked;
  std::optional<FontDesc> font;
  std::optional<platform::COLORREF> back;
  std::optional<platform::COLORREF> fore;
  std::optional<platform::COLORREF> frame;
};

constexpr auto TB = ControlKind::TextBox;
constexpr auto LB = ControlKind::Label;
constexpr auto SH = ControlKind::Shape;
constexpr auto L = Alignment::Left;
constexpr auto R = Alignment::Right;
constexpr auto C = Alignment::Center;
const FontDesc kFirstDateFont = Verdana(12, true);
const FontDesc kFullDateFont = Verdana(9.75, true);

const Row kRows[] = {
    {"FirstDate", TB, 240, 120, 3375, 375, "", C, false, false, kFirstDateFont, kBack, kText, {}},
    {"Label13", LB, 240, 3720, 1455, 255, "Selected date:", R, false, false, {}, kBack, {}, {}},
    {"FullDate", TB, 1800, 3720, 1815, 270, "", C, false, false, kFullDateFont, kBack, kText, {}},
    {"Label10",
     LB,
     3960,
     120,
     2175,
     255,
     "  Days between dates",
     L,
     true,
     false,
     {},
     kTitleBack,
     kText,
     {}},
    {"Shape3", SH, 3960, 360, 4455, 855, "", L, false, false, {}, {}, {}, kFrame},
    {"Label12", LB, 6840, 480, 1335, 255, "Day(s)", C, false, false, {}, kBack, {}, {}},
    {"StartDate", TB, 4200, 840, 1300, 300, "--/---/----", L, false, true, {}, kBack, kText, {}},
    {"EndDate", TB, 5520, 840, 1300, 300, "--/---/----", L, false, true, {}, kBack, kText, {}},
    {"DayCount", TB, 6840, 840, 1335, 300, "0", C, false, true, {}, kBack, kText, {}},
    {"Label8",
     LB,
     3960,
     1200,
     2175,
     255,
     "  Add days to a date",
     L,
     true,
     false,
     {},
     kTitleBack,
     kText,
     {}},
    {"Shape2", SH, 3960, 1440, 4455, 975, "", L, false, false, {}, {}, {}, kFrame},
    {"Label11", LB, 5520, 1560, 1095, 255, "Day(s)", L, false, false, {}, kBack, {}, {}},
    {"StartDate2", TB, 4200, 1920, 1300, 375, "--/---/----", L, false, true, {}, kBack, kText, {}},
    {"txtDaysCount", TB, 5520, 1920, 1095, 375, "0", R, true, false, {}, kBack, kText, {}},
    {"EndDate2", TB, 6720, 1920, 1455, 375, "--/---/----", L, false, true, {}, kBack, kText, {}},
    {"Label9",
     LB,
     3960,
     2400,
     2175,
     255,
     "  Age Calculator",
     L,
     true,
     false,
     {},
     kTitleBack,
     kText,
     {}},
    {"Shape4", SH, 3960, 2640, 4455, 975, "", L, false, false, {}, {}, {}, kFrame},
    {"TxtBdate", TB, 4200, 3120, 1300, 375, "--/---/----", L, false, true, {}, kBack, kText, {}},
    {"TxtAge", LB, 5640, 2880, 2655, 495, "", C, false, false, {}, kBack, {}, {}},
    {"Label14", LB, 3960, 3720, 1095, 255, "Go to year", R, false, false, {}, kBack, {}, {}},
    {"txtYear", TB, 5160, 3720, 855, 315, "", L, true, false, {}, kBack, kText, {}},
    {"Label15", LB, 6120, 3720, 615, 255, "Month", R, false, false, {}, kBack, {}, {}},
};

class LayoutRow : public testing::TestWithParam<Row> {};

TEST_P(LayoutRow, MatchesTheWindowTable) {
  const Row& row = GetParam();
  const platform::FormLayout layout = frmCalendarLayout();
  const ControlLayout* c = Find(layout, row.name);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Kind, row.kind);
  EXPECT_EQ(c->Left, row.left);
  EXPECT_EQ(c->Top, row.top);
  EXPECT_EQ(c->Width, row.width);
  EXPECT_EQ(c->Height, row.height);
  EXPECT_EQ(c->Text, row.text);
  EXPECT_EQ(c->Align, row.align);
  EXPECT_EQ(c->Border, row.border);
  EXPECT_EQ(c->Locked, row.locked);
  EXPECT_EQ(c->MaxLength, std::string(row.name) == "txtYear" ? 4 : 0);
  EXPECT_EQ(c->Font, row.font);
  EXPECT_EQ(c->BackColor, row.back);
  EXPECT_EQ(c->ForeColor, row.fore);
  EXPECT_EQ(c->BorderColor, row.frame);
  EXPECT_TRUE(c->ListItems.empty());
  EXPECT_FALSE(c->Settings.has_value());
}

INSTANTIATE_TEST_SUITE_P(Controls, LayoutRow, testing::ValuesIn(kRows),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(FrmCalendarLayout, WeekdayHeaderOverTheColumns) {
  const platform::FormLayout layout = frmCalendarLayout();
  const char* names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  for (int k = 0; k < 7; ++k) {
    SCOPED_TRACE(k);
    const ControlLayout* c = Find(layout, "Label" + std::to_string(k + 1));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Kind, ControlKind::Label);
    EXPECT_EQ(c->Text, names[k]);
    EXPECT_EQ(c->Left, 240 + 480 * k);
    EXPECT_EQ(c->Top, 520);
    EXPECT_EQ(c->Width, 495);
    EXPECT_EQ(c->Height, 255);
    EXPECT_EQ(c->Align, Alignment::Center);
    EXPECT_TRUE(c->Border);
    EXPECT_EQ(c->BackColor, kTitleBack);
    EXPECT_EQ(c->ForeColor, kText);
  }
}

TEST(FrmCalendarLayout, LineUnderTheGrid) {
  const platform::FormLayout layout = frmCalendarLayout();
  const ControlLayout* c = Find(layout, "Line1");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Kind, ControlKind::Line);
  EXPECT_EQ(std::vector<int>({c->Left, c->Top, c->X2, c->Y2}),
            std::vector<int>({240, 4080, 3600, 4080}));
  EXPECT_EQ(c->BorderColor, kText);
}

TEST(FrmCalendarLayout, MonthComboListsTheTwelveMonthNumbers) {
  const platform::FormLayout layout = frmCalendarLayout();
  const ControlLayout* c = Find(layout, "cboMonths");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Kind, ControlKind::ComboBox);
  EXPECT_EQ(std::vector<int>({c->Left, c->Top, c->Width, c->Height}),
            std::vector<int>({6840, 3720, 855, 330}));
  EXPECT_EQ(c->Text, "01");
  EXPECT_THAT(c->ListItems, ElementsAreArray({"01", "02", "03", "04", "05", "06", "07", "08", "09",
                                              "10", "11", "12"}));
}

std::vector<std::pair<std::string, platform::PropertyValue>> ButtonSettings(const char* caption) {
  std::vector<std::pair<std::string, platform::PropertyValue>> settings;
  if (caption != nullptr) settings.emplace_back("Caption", std::string(caption));
  settings.emplace_back("Font", Verdana(8.25));
  return settings;
}

TEST(FrmCalendarLayout, DayCellsStandInSixRowsOfSevenAndStoreOnlyTheirFont) {
  const platform::FormLayout layout = frmCalendarLayout();
  for (int i = 0; i < 42; ++i) {
    SCOPED_TRACE(i);
    const ControlLayout* c = Find(layout, "D" + std::to_string(i));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Kind, ControlKind::UserControl);
    EXPECT_EQ(c->ClassName, "ccXPButton");
    EXPECT_EQ(c->Left, 240 + 480 * (i % 7));
    EXPECT_EQ(c->Top, 840 + 480 * (i / 7));
    EXPECT_EQ(c->Width, i == 0 ? 500 : 495);
    EXPECT_EQ(c->Height, i == 0 ? 425 : 420);
    EXPECT_EQ(c->Settings, ButtonSettings(nullptr));
  }
}

struct ButtonRow {
  const char* name;
  int left, top, width, height;
  const char* caption;
};

const ButtonRow kButtons[] = {
    {"PrevMonth", 240, 4200, 975, 375, "< Month"},
    {"NextMonth", 2640, 4200, 975, 375, "Month >"},
    {"cmdToday", 1440, 4320, 975, 375, "Today"},
    {"PrevYear", 240, 4560, 975, 375, "< Year"},
    {"NextYear", 2640, 4560, 975, 375, "Year >"},
    {"cmdStartDate", 4080, 480, 1095, 255, "Set Date"},
    {"cmdEndDate", 5400, 480, 1095, 255, "Set Date"},
    {"cmdStartDate2", 4080, 1560, 1095, 255, "Set Date"},
    {"cmdBDate", 4080, 2760, 1095, 255, "Set Date"},
    {"cmdGo", 7800, 3720, 495, 375, "Go"},
    {"lblWeb", 3960, 4200, 4455, 255, ORVALEN_AUTHOR_WEB_PAGE},
    {"cmdAbout", 6240, 4560, 1095, 375, "About"},
    {"cmdExit", 7320, 4560, 1095, 375, "Exit"},
};

class LayoutButton : public testing::TestWithParam<ButtonRow> {};

TEST_P(LayoutButton, StoresItsCaptionAndFont) {
  const ButtonRow& row = GetParam();
  const platform::FormLayout layout = frmCalendarLayout();
  const ControlLayout* c = Find(layout, row.name);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Kind, ControlKind::UserControl);
  EXPECT_EQ(c->ClassName, "ccXPButton");
  EXPECT_EQ(std::vector<int>({c->Left, c->Top, c->Width, c->Height}),
            std::vector<int>({row.left, row.top, row.width, row.height}));
  EXPECT_EQ(c->Settings, ButtonSettings(row.caption));
}

INSTANTIATE_TEST_SUITE_P(Commands, LayoutButton, testing::ValuesIn(kButtons),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(FrmCalendarLayout, EveryControlOnceAndNoOthers) {
  const platform::FormLayout layout = frmCalendarLayout();
  std::set<std::string> names;
  for (const ControlLayout& c : layout.Controls) {
    EXPECT_TRUE(names.insert(c.Name).second) << c.Name << " twice";
  }
  // 42 cells, 13 other buttons, 7 weekday labels and the 24 other controls of the tables.
  EXPECT_EQ(layout.Controls.size(), 42u + 13u + 7u + std::size(kRows) + 2u);
}

TEST(FrmCalendarLayout, TabOrderAsListedWithD7Last) {
  std::vector<std::string> expected = {"FirstDate",    "FullDate",   "TxtBdate", "EndDate2",
                                       "txtDaysCount", "StartDate2", "DayCount", "EndDate",
                                       "StartDate",    "D0",         "D1",       "D2",
                                       "D3",           "D4",         "D5",       "D6"};
  for (int i = 8; i <= 41; ++i) expected.push_back("D" + std::to_string(i));
  for (const char* name : {"PrevMonth", "PrevYear", "cmdToday", "NextMonth", "NextYear", "cmdAbout",
                           "cmdExit", "cmdStartDate", "cmdEndDate", "cmdStartDate2", "cmdBDate",
                           "lblWeb", "txtYear", "cboMonths", "cmdGo", "D7"}) {
    expected.emplace_back(name);
  }
  EXPECT_THAT(frmCalendarLayout().TabOrder, ElementsAreArray(expected));
}

TEST(FrmCalendarLayout, TabOrderHoldsEveryBoxAndButtonButNoDecoration) {
  const platform::FormLayout layout = frmCalendarLayout();
  const std::set<std::string> order(layout.TabOrder.begin(), layout.TabOrder.end());
  for (const ControlLayout& c : layout.Controls) {
    const bool focusable = c.Kind == ControlKind::TextBox || c.Kind == ControlKind::ComboBox ||
                           c.Kind == ControlKind::UserControl;
    EXPECT_EQ(order.count(c.Name), focusable ? 1u : 0u) << c.Name;
  }
}

}  // namespace
}  // namespace main_window

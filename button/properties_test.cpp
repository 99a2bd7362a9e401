// Properties, access keys, saved settings and the lifecycle of the button: what each assignment
// stores, paints and notifies, and what the settings give back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "button/button_testing.h"

namespace button {
namespace {

using Log = std::vector<std::string>;
using platform::PropertyBag;

TEST(AccessKey, CharacterAfterTheFirstSingleMarkerFoundWhileTheLoopRuns) {
  struct Case {
    const char* caption;
    const char* key;
  };
  const Case cases[] = {
      {"&OK", "o"},
      {"E&xit", "x"},
      {"A&B", "b"},
      {"a&&b", ""},
      {"&", ""},
      {"", ""},
      {"&a", ""},    // two characters never have one
      {"&&&a", ""},  // P moves to 3, and 3 + 1 < 4 fails
      {"x&a", "a"},
      {"&&x&Y", "y"},  // a doubled marker is skipped
      {"Go&", ""},     // a marker in last place
      {"Save &As", "a"},
      {"No marker", ""},
      {"x&\xC3\x89t\xC3\xA9", "\xC3\x89"},  // a multi-byte character is one character
      // A stray continuation byte is one character, as it shows: one mark, drawn underlined.
      {"x&\xA9", "\xA9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    LoadedButton host;
    ASSERT_TRUE(host.button.SetCaption(c.caption));
    EXPECT_EQ(ButtonInspector::GetAccessKey(host.button), c.key);
    EXPECT_EQ(host.base.AccessKeys(), c.key);
  }
}

// A button placed anew on a fake form that already holds buttons with the given captions.
struct NewButton {
  explicit NewButton(const std::vector<std::string>& captions) : base(form, 82, 27) {
    for (const std::string& caption : captions) {
      others.push_back(std::make_unique<LoadedButton>());
      EXPECT_TRUE(others.back()->button.SetCaption(caption));
      form.Add("other", &others.back()->button);
    }
    form.Add("Label1", nullptr);  // a control that is no button
    form.Add(base.name, &button);
    base.name = "Command7";
    base.Attach(button);
    button.UserControl_Initialize();
    button.UserControl_InitProperties();
  }
  std::vector<std::unique_ptr<LoadedButton>> others;
  FakeForm form;
  FakeBase base;
  ccXPButton button;
};

TEST(InitProperties, ChoosesTheFirstFreeStandardCaptionOrTheName) {
  struct Case {
    const char* name;
    std::vector<std::string> captions;
    const char* chosen;
  };
  const Case cases[] = {
      {"first button", {}, "&OK"},
      {"&OK taken", {"&OK"}, "&Cancel"},
      {"&OK and &Cancel taken", {"&Cancel", "&OK"}, "&Apply"},
      {"all three taken: the extender name", {"&OK", "&Apply", "&Cancel"}, "Command7"},
      {"&ok does not count as &OK", {"&ok"}, "&OK"},
      {"a caption that only contains &OK does not count", {"&OK!"}, "&OK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewButton fresh(c.captions);
    EXPECT_EQ(fresh.button.Caption(), c.chosen);
    EXPECT_EQ(fresh.button.ForeColor(), 0u);
    EXPECT_TRUE(fresh.button.Enabled());
    EXPECT_TRUE(fresh.button.FocusRect());
    // Drawing stays suppressed until Enabled is assigned; FocusRect repaints only with focus.
    EXPECT_EQ(fresh.base.log, (Log{"notify Caption", "notify ForeColor", "Normal", "notify Enabled",
                                   "notify FocusRect"}));
    EXPECT_TRUE(ButtonInspector::Interception(fresh.button).SubclassData().empty());
  }
}

TEST(ReadProperties, AbsentKeysGiveTheirDefaults) {
  FakeForm form;
  FakeBase base(form, 33, 28);
  ccXPButton button;
  base.Attach(button);
  button.UserControl_Initialize();
  const platform::FontRef creationFont = base.Font();
  ASSERT_TRUE(button.UserControl_ReadProperties(PropertyBag{}));
  EXPECT_EQ(button.Caption(), "&OK");
  EXPECT_EQ(base.AccessKeys(), "o");
  EXPECT_EQ(button.ForeColor(), 0u);
  EXPECT_EQ(button.Font(), creationFont);
  EXPECT_TRUE(button.FocusRect());
  EXPECT_TRUE(button.Enabled());
  EXPECT_TRUE(base.Enabled());
  EXPECT_EQ(button.CurState(), StateNormal);
  // Nothing is drawn before Enabled; ReadProperties ends with one more paint.
  EXPECT_EQ(base.log, (Log{"notify Caption", "notify ForeColor", "notify Font", "notify FocusRect",
                           "Normal", "notify Enabled", "Normal"}));
}

TEST(ReadProperties, StoredSettingsAreApplied) {
  const platform::FontDesc bold{"Verdana", 12, true};
  PropertyBag bag({{"Caption", std::string("E&xit")},
                   {"ForeColor", std::int32_t{0x000000FF}},
                   {"Font", bold},
                   {"FocusRect", false},
                   {"Enabled", false}});
  LoadedButton host(33, 28, bag);
  EXPECT_EQ(host.button.Caption(), "E&xit");
  EXPECT_EQ(host.base.AccessKeys(), "x");
  EXPECT_EQ(host.button.ForeColor(), 0x000000FFu);
  EXPECT_EQ(host.base.ForeColor(), 0x000000FFu);
  ASSERT_NE(host.button.Font(), nullptr);
  EXPECT_EQ(host.button.Font()->Desc(), bold);
  EXPECT_EQ(host.base.Font(), host.button.Font());
  EXPECT_FALSE(host.button.FocusRect());
  EXPECT_FALSE(host.button.Enabled());
  EXPECT_FALSE(host.base.Enabled());
  EXPECT_EQ(host.button.CurState(), StateDisabled);
}

TEST(ReadProperties, FailingStepEndsTheRoutineAndKeepsWhatWasAssigned) {
  struct Case {
    const char* name;
    PropertyBag bag;
    platform::Error error;
    Log log;
  };
  const Case cases[] = {
      {"ForeColor that is no number",
       PropertyBag({{"ForeColor", std::string("blue")}}),
       platform::Error::TypeMismatch,
       {"notify Caption"}},
      {"Font that is no font",
       PropertyBag({{"Font", std::string("Verdana")}}),
       platform::Error::TypeMismatch,
       {"notify Caption", "notify ForeColor"}},
      {"Enabled that is no Boolean",
       PropertyBag({{"Enabled", std::string("perhaps")}}),
       platform::Error::TypeMismatch,
       {"notify Caption", "notify ForeColor", "notify Font", "notify FocusRect"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeForm form;
    FakeBase base(form, 33, 28);
    ccXPButton button;
    base.Attach(button);
    button.UserControl_Initialize();
    const platform::Status status = button.UserControl_ReadProperties(c.bag);
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error(), c.error);
    EXPECT_EQ(button.Caption(), "&OK");
    EXPECT_EQ(base.log, c.log);
    EXPECT_TRUE(ButtonInspector::Interception(button).SubclassData().empty());
    EXPECT_TRUE(ButtonInspector::NoRedraw(button));
  }
}

TEST(WriteProperties, DefaultsStoreNothingButTheFontAndEverythingElseRoundTrips) {
  LoadedButton plain;
  PropertyBag defaults;
  ASSERT_TRUE(plain.button.UserControl_WriteProperties(defaults));
  ASSERT_EQ(defaults.Values().size(), 1u);
  ASSERT_NE(defaults.Find("Font"), nullptr);
  EXPECT_EQ(std::get<platform::FontDesc>(*defaults.Find("Font")), platform::FontDesc{});

  LoadedButton changed;
  ASSERT_TRUE(changed.button.SetCaption("&Go"));
  ASSERT_TRUE(changed.button.SetForeColor(0x80000012));
  ASSERT_TRUE(changed.button.SetFocusRect(false));
  ASSERT_TRUE(changed.button.SetEnabled(false));
  changed.button.Font()->SetItalic(true);
  PropertyBag saved;
  ASSERT_TRUE(changed.button.UserControl_WriteProperties(saved));
  EXPECT_EQ(saved.Values().size(), 5u);
  LoadedButton restored(33, 28, saved);
  EXPECT_EQ(restored.button.Caption(), "&Go");
  EXPECT_EQ(restored.button.ForeColor(), 0x80000012u);
  EXPECT_FALSE(restored.button.FocusRect());
  EXPECT_FALSE(restored.button.Enabled());
  EXPECT_TRUE(restored.button.Font()->Italic());
}

TEST(Resize, SizeFloorOfOneHundredTwipsAndTheCorrectedButtonIsRedrawnAtOnce) {
  struct Case {
    const char* name;
    bool height;
    int twips;
    bool suppressed;  // NoRedraw before, as while the button is being created
    int expected;
    Log log;
  };
  const Case cases[] = {
      {"height 99 becomes 100, one paint", true, 99, false, 100, {"Normal"}},
      {"height 100 is left alone, repainted as any resize", true, 100, false, 100, {"Normal"}},
      {"width 99 becomes 100", false, 99, false, 100, {"Normal"}},
      {"width 100 is left alone", false, 100, false, 100, {"Normal"}},
      {"during creation nothing is drawn", true, 99, true, 100, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadedButton host;
    ButtonInspector::NoRedraw(host.button) = c.suppressed;
    const int resizesBefore = host.base.resizes;
    if (c.height) {
      host.base.SetHeight(c.twips);
    } else {
      host.base.SetWidth(c.twips);
    }
    EXPECT_EQ(c.height ? host.base.Height() : host.base.Width(), c.expected);
    EXPECT_EQ(host.base.resizes - resizesBefore, c.twips < 100 ? 2 : 1);
    EXPECT_EQ(host.base.log, c.log);
    EXPECT_EQ(ButtonInspector::NoRedraw(host.button), c.suppressed);
  }
}

TEST(Properties, AssignmentsStoreRepaintAndNotifyAsEachOneShould) {
  LoadedButton host;
  ccXPButton& b = host.button;

  ASSERT_TRUE(b.SetCaption("Same"));
  ASSERT_TRUE(b.SetCaption("Same"));
  EXPECT_EQ(host.base.log, (Log{"Normal", "notify Caption", "Normal", "notify Caption"}))
      << "Caption always repaints and notifies";
  host.base.log.clear();

  ASSERT_TRUE(b.SetFocusRect(false));
  EXPECT_EQ(host.base.log, (Log{"notify FocusRect"})) << "no repaint without focus";
  host.base.log.clear();
  ButtonInspector::Set(b, ParseFlags("F"));
  ASSERT_TRUE(b.SetFocusRect(true));
  EXPECT_EQ(host.base.log, (Log{"Normal", "notify FocusRect"})) << "repaint with focus";
  host.base.log.clear();

  ASSERT_TRUE(b.SetForeColor(0x00123456));
  EXPECT_EQ(b.ForeColor(), 0x00123456u);
  EXPECT_EQ(host.base.ForeColor(), 0x00123456u);
  EXPECT_EQ(host.base.log, (Log{"Normal", "notify ForeColor"}));
  host.base.log.clear();

  ButtonInspector::NoRedraw(b) = true;
  ASSERT_TRUE(b.SetCaption("Quiet"));
  EXPECT_EQ(host.base.log, (Log{"notify Caption"})) << "no paint while NoRedraw";
  ButtonInspector::NoRedraw(b) = false;
}

TEST(Properties, FontIsTheObjectItselfAndEveryChangeToItRepaints) {
  LoadedButton host;
  ccXPButton& b = host.button;
  const platform::FontRef old = b.Font();
  auto font = std::make_shared<platform::FontObject>(platform::FontDesc{"Verdana", 10});
  ASSERT_TRUE(b.SetFont(font));
  EXPECT_EQ(b.Font(), font);
  EXPECT_EQ(host.base.Font(), font);
  EXPECT_EQ(host.base.log, (Log{"Normal", "notify Font"}));
  host.base.log.clear();

  font->SetBold(true);  // through another reference
  EXPECT_EQ(host.base.log, (Log{"Normal", "notify Font"}));
  host.base.log.clear();
  old->SetBold(true);  // the font it no longer uses
  EXPECT_TRUE(host.base.log.empty());

  EXPECT_FALSE(b.SetFont(nullptr));
  EXPECT_EQ(b.Font(), font);
}

TEST(Properties, AssigningEnabledPaintsFromMouseDefaultAndNewValue) {
  struct Case {
    const char* name;
    const char* flags;
    ButtonState shown;
    bool value;
    ButtonState shows;
    Log log;
  };
  const Case cases[] = {
      {"True with the mouse over: Hot, even if shown",
       "OA",
       StateHot,
       true,
       StateHot,
       {"Hot", "notify Enabled"}},
      {"True for the default button, mouse elsewhere: Focused",
       "AD",
       StateNormal,
       true,
       StateFocused,
       {"Focused", "notify Enabled"}},
      {"True with focus only: Normal (and so no focus rectangle)",
       "FA",
       StateFocused,
       true,
       StateNormal,
       {"Normal", "notify Enabled"}},
      {"True when already Normal: no paint",
       "A",
       StateNormal,
       true,
       StateNormal,
       {"notify Enabled"}},
      {"False, mouse elsewhere: Disabled",
       "A",
       StateNormal,
       false,
       StateDisabled,
       {"Disabled", "notify Enabled"}},
      {"False when already Disabled: no paint",
       "A",
       StateDisabled,
       false,
       StateDisabled,
       {"notify Enabled"}},
      {"False with the mouse over, default button: Disabled",
       "OAD",
       StateHot,
       false,
       StateDisabled,
       {"Disabled", "notify Enabled"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadedButton host;
    ButtonInspector::Set(host.button, ParseFlags(c.flags));
    ButtonInspector::SetCurState(host.button, c.shown);
    // Enabled releases suppressed drawing.
    ButtonInspector::NoRedraw(host.button) = true;
    ASSERT_TRUE(host.button.SetEnabled(c.value));
    EXPECT_EQ(host.button.Enabled(), c.value);
    EXPECT_EQ(host.base.Enabled(), c.value);
    EXPECT_EQ(host.button.CurState(), c.shows);
    EXPECT_EQ(host.base.log, c.log);
    EXPECT_FALSE(ButtonInspector::NoRedraw(host.button));
  }
}

TEST(Lifecycle, InitializeTakesTheBaseFontAndWindowAndFillsTheColourTable) {
  FakeForm form;
  FakeBase base(form, 33, 28);
  ccXPButton first, second;
  base.Attach(first);
  first.UserControl_Initialize();
  EXPECT_EQ(first.Font(), base.Font());
  EXPECT_EQ(first.hWnd(), base.hWnd());
  EXPECT_EQ(first.CurState(), StateDisabled);
  EXPECT_TRUE(ButtonInspector::NoRedraw(first));
  base.Attach(second);
  second.UserControl_Initialize();

  const auto table = ButtonInspector::ColorTable(first);
  const auto other = ButtonInspector::ColorTable(second);
  EXPECT_EQ(table.Border, other.Border);
  EXPECT_EQ(table.SideTop, other.SideTop);
  EXPECT_EQ(table.CornerInner, other.CornerInner);
  EXPECT_EQ(table.Border, (std::array<platform::COLORREF, 5>{0x00BAC7C9, 0x00743C00, 0x00743C00,
                                                             0x00743C00, 0x00743C00}));
  // The normal side band runs between the two face colours.
  EXPECT_EQ(table.SideTop[0], 0x00FBFCFCu);
  EXPECT_EQ(table.SideBottom[0], 0x00E6EBECu);
  EXPECT_EQ(table.TopLine1[2], 0x00FFE7CEu);
  EXPECT_EQ(table.BottomLine2[3], 0x000096E6u);
  EXPECT_EQ(table.CornerOuter[0], 0x00BDC7CEu);
  EXPECT_EQ(table.CornerMid[4], 0x00845521u);
}

TEST(Lifecycle, TerminateReleasesTheFontAndUnhooksInUserModeOnly) {
  for (const bool userMode : {true, false}) {
    SCOPED_TRACE(userMode ? "running form" : "design surface");
    LoadedButton host(33, 28, {}, userMode);
    const platform::FontRef font = host.button.Font();
    const platform::WNDPROC own = platform::GetWindowLongA(host.base.hWnd(), platform::GWL_WNDPROC);
    host.button.UserControl_Terminate();
    EXPECT_EQ(host.button.Font(), nullptr);
    font->SetSize(20);
    EXPECT_TRUE(host.base.log.empty()) << "no longer listening to the font";
    const auto records = ButtonInspector::Interception(host.button).SubclassData();
    EXPECT_EQ(records.size(), userMode ? 2u : 0u);
    for (const SubclassRecord& record : records) EXPECT_EQ(record.HookedWnd, 0u);
    if (userMode) {
      EXPECT_NE(platform::GetWindowLongA(host.base.hWnd(), platform::GWL_WNDPROC), own);
    }
  }
}

}  // namespace
}  // namespace button

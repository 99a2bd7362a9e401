// Input, focus and activation: every row of the button's transition table as one table of
// cases (starting flags and look, a notification, the flags, look, paints and events after),
// then the sequences where rows meet.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "button/button_testing.h"

namespace button {
namespace {

using Log = std::vector<std::string>;

enum class Kind {
  Down,
  Up,
  Move,
  DblClick,
  KeyDown,
  KeyUp,
  GotFocus,
  LostFocus,
  AccessKey,
  Ambient,
  Activate,
  Leave
};

struct Input {
  Kind kind;
  std::int16_t button = 0;
  float x = 10;
  float y = 10;
  std::int16_t key = 0;
  const char* property = "";
  std::int32_t wParam = 0;
};

Input Down(std::int16_t b, float x = 10, float y = 10) {
  return {Kind::Down, b, x, y};
}
Input Up(std::int16_t b, float x = 10, float y = 10) {
  return {Kind::Up, b, x, y};
}
Input Move(std::int16_t b, float x, float y) {
  return {Kind::Move, b, x, y};
}
Input KeyDown(std::int16_t key) {
  return {.kind = Kind::KeyDown, .key = key};
}
Input KeyUp(std::int16_t key) {
  return {.kind = Kind::KeyUp, .key = key};
}
Input Ambient(const char* property) {
  return {.kind = Kind::Ambient, .property = property};
}
Input Activate(std::int32_t wParam) {
  return {.kind = Kind::Activate, .wParam = wParam};
}
const Input DblClick{Kind::DblClick};
const Input GotFocus{Kind::GotFocus};
const Input LostFocus{Kind::LostFocus};
const Input AccessKey{Kind::AccessKey};
const Input Leave{Kind::Leave};

// A loaded 33 x 28 button on a running fake form, in the given starting condition; its events
// are logged after the paints, in the order they happen.
class ButtonFixture {
 public:
  ButtonFixture(std::string_view flags, ButtonState shown, bool enabled, std::int16_t lastButton,
                bool displayAsDefault) {
    ccXPButton& b = host_.button;
    b.Click = [this] { Events().push_back("Click"); };
    b.DblClick = [this] { Events().push_back("DblClick"); };
    b.MouseMove = [this](std::int16_t& Button, std::int16_t& Shift, float& x, float& y) {
      std::ostringstream out;
      out << "MouseMove " << Button << " " << Shift << " " << x << " " << y;
      Events().push_back(out.str());
    };
    b.FormActivate = [this](std::int32_t& State) {
      Events().push_back("FormActivate " + std::to_string(State));
    };
    if (!enabled) {
      EXPECT_TRUE(b.SetEnabled(false));
    }
    ButtonInspector::Set(b, ParseFlags(flags));
    ButtonInspector::SetCurState(b, shown);
    ButtonInspector::LastButton(b) = lastButton;
    host_.base.displayAsDefault = displayAsDefault;
    Events().clear();
  }

  void Deliver(const Input& in) {
    ccXPButton& b = host_.button;
    switch (in.kind) {
      case Kind::Down:
        b.UserControl_MouseDown(in.button, 0, in.x, in.y);
        break;
      case Kind::Up:
        b.UserControl_MouseUp(in.button, 0, in.x, in.y);
        break;
      case Kind::Move:
        b.UserControl_MouseMove(in.button, 0, in.x, in.y);
        break;
      case Kind::DblClick:
        b.UserControl_DblClick();
        break;
      case Kind::KeyDown:
        b.UserControl_KeyDown(in.key, 0);
        break;
      case Kind::KeyUp:
        b.UserControl_KeyUp(in.key, 0);
        break;
      case Kind::GotFocus:
        b.UserControl_GotFocus();
        break;
      case Kind::LostFocus:
        b.UserControl_LostFocus();
        break;
      case Kind::AccessKey:
        b.UserControl_AccessKeyPress('o');
        break;
      case Kind::Ambient:
        b.UserControl_AmbientChanged(in.property);
        break;
      // These two come through the interception of the form's and the button's own window.
      case Kind::Activate:
        platform::SendMessageA(host_.form.hWnd(), platform::WM_ACTIVATE, in.wParam, 0);
        break;
      case Kind::Leave:
        platform::SendMessageA(host_.base.hWnd(), platform::WM_MOUSELEAVE, 0, 0);
        break;
    }
  }

  Log& Events() { return host_.base.log; }
  ccXPButton& Button() { return host_.button; }

 private:
  LoadedButton host_;
};

struct Row {
  const char* name;
  const char* before;  // flags: P Pressed, F HasFocus, O MouseOver, A ParentActive, S SpaceHeld,
                       // M MouseHeld, D IsDefault
  ButtonState shown;
  Input input;
  const char* after;
  ButtonState shows;
  Log log;  // paints (state names) and events, in order
  bool enabled = true;
  std::int16_t lastButton = 0;
  std::int16_t lastButtonAfter = -1;  // -1: same as before
  bool displayAsDefault = false;
};

const Row kRows[] = {
    // MouseDown
    {"MouseDown: left press: focus, pressed, held",
     "A",
     StateNormal,
     Down(1),
     "PFMA",
     StatePressed,
     {"Pressed"},
     true,
     0,
     1},
    {"MouseDown: left press already showing Pressed: no repaint",
     "OA",
     StatePressed,
     Down(1),
     "PFOMA",
     StatePressed,
     {},
     true,
     0,
     1},
    {"MouseDown: right press: only LastButton",
     "OA",
     StateHot,
     Down(2),
     "OA",
     StateHot,
     {},
     true,
     1,
     2},
    {"MouseDown: middle press", "A", StateNormal, Down(4), "A", StateNormal, {}, true, 1, 4},
    {"MouseDown: left and right together is not the left button",
     "A",
     StateNormal,
     Down(3),
     "A",
     StateNormal,
     {},
     true,
     1,
     3},
    // MouseUp
    {"MouseUp: right release leaves every flag",
     "PFOAM",
     StatePressed,
     Up(2),
     "PFOAM",
     StatePressed,
     {}},
    {"MouseUp: left release over the button: Hot, then Click",
     "PFOAM",
     StatePressed,
     Up(1),
     "FOA",
     StateHot,
     {"Hot", "Click"}},
    {"MouseUp: release of a Space press over the button clicks too",
     "SPFOA",
     StatePressed,
     Up(1),
     "SFOA",
     StateHot,
     {"Hot", "Click"}},
    {"MouseUp: no Click without focus", "POAM", StatePressed, Up(1), "OA", StateHot, {"Hot"}},
    {"MouseUp: no Click when not pressed", "FOA", StatePressed, Up(1), "FOA", StateHot, {"Hot"}},
    {"MouseUp: already Hot: Click without repaint",
     "PFOAM",
     StateHot,
     Up(1),
     "FOA",
     StateHot,
     {"Click"}},
    {"MouseUp: release outside with focus: Focused forced",
     "PFAM",
     StateFocused,
     Up(1),
     "FA",
     StateFocused,
     {"Focused"}},
    {"MouseUp: parent inactive: nothing painted or raised",
     "PFOM",
     StatePressed,
     Up(1),
     "FO",
     StatePressed,
     {}},
    {"MouseUp: outside without focus", "PAM", StatePressed, Up(1), "A", StatePressed, {}},
    // MouseMove
    {"MouseMove: move inside: MouseOver, Hot, MouseMove",
     "A",
     StateNormal,
     Move(0, 10, 10),
     "OA",
     StateHot,
     {"Hot", "MouseMove 0 0 10 10"}},
    {"MouseMove: x exactly the client width counts as inside",
     "A",
     StateNormal,
     Move(0, 33, 5),
     "OA",
     StateHot,
     {"Hot", "MouseMove 0 0 33 5"}},
    {"MouseMove: y exactly the client height counts as inside",
     "A",
     StateNormal,
     Move(0, 5, 28),
     "OA",
     StateHot,
     {"Hot", "MouseMove 0 0 5 28"}},
    {"MouseMove: the origin counts as inside",
     "A",
     StateNormal,
     Move(0, 0, 0),
     "OA",
     StateHot,
     {"Hot", "MouseMove 0 0 0 0"}},
    {"MouseMove: just past the right edge is outside",
     "OA",
     StateHot,
     Move(0, 33.5f, 5),
     "A",
     StateNormal,
     {"Normal", "MouseMove 0 0 33.5 5"}},
    {"MouseMove: left of the origin is outside",
     "OA",
     StateHot,
     Move(0, -1, 5),
     "A",
     StateNormal,
     {"Normal", "MouseMove 0 0 -1 5"}},
    {"MouseMove: parent inactive: MouseOver only",
     "",
     StateNormal,
     Move(0, 10, 10),
     "O",
     StateNormal,
     {}},
    {"MouseMove: Space held: MouseOver only",
     "SPFA",
     StatePressed,
     Move(0, 10, 10),
     "SPFOA",
     StatePressed,
     {}},
    {"MouseMove: dragged back in while pressed: Pressed",
     "PFAM",
     StateFocused,
     Move(1, 10, 10),
     "PFOAM",
     StatePressed,
     {"Pressed", "MouseMove 1 0 10 10"}},
    {"MouseMove: dragged out with focus: Focused",
     "PFOAM",
     StatePressed,
     Move(1, 40, 10),
     "PFAM",
     StateFocused,
     {"Focused", "MouseMove 1 0 40 10"}},
    {"MouseMove: outside without focus: Normal",
     "OA",
     StateHot,
     Move(0, 5, 29),
     "A",
     StateNormal,
     {"Normal", "MouseMove 0 0 5 29"}},
    {"MouseMove: already Hot: no repaint, MouseMove still raised",
     "OA",
     StateHot,
     Move(0, 11, 12),
     "OA",
     StateHot,
     {"MouseMove 0 0 11 12"}},
    // DblClick
    {"DblClick: after a left press: Pressed forced, DblClick, no flags",
     "FOA",
     StatePressed,
     DblClick,
     "FOA",
     StatePressed,
     {"Pressed", "DblClick"},
     true,
     1},
    {"DblClick: after a right press: nothing",
     "FOA",
     StateHot,
     DblClick,
     "FOA",
     StateHot,
     {},
     true,
     2},
    // KeyDown
    {"KeyDown: Enter clicks, whatever the flags",
     "",
     StateNormal,
     KeyDown(13),
     "",
     StateNormal,
     {"Click"}},
    {"KeyDown: Space while the left button is held: ignored",
     "PFOAM",
     StatePressed,
     KeyDown(32),
     "PFOAM",
     StatePressed,
     {}},
    {"KeyDown: Space: held and pressed, Pressed",
     "FA",
     StateFocused,
     KeyDown(32),
     "SPFA",
     StatePressed,
     {"Pressed"}},
    {"KeyDown: auto-repeated Space changes nothing more",
     "SPFA",
     StatePressed,
     KeyDown(32),
     "SPFA",
     StatePressed,
     {}},
    {"KeyDown: Left arrow: no change of state",
     "FA",
     StateFocused,
     KeyDown(37),
     "FA",
     StateFocused,
     {}},
    {"KeyDown: Up arrow: no change of state",
     "FA",
     StateFocused,
     KeyDown(38),
     "FA",
     StateFocused,
     {}},
    {"KeyDown: Right arrow: no change of state",
     "FA",
     StateFocused,
     KeyDown(39),
     "FA",
     StateFocused,
     {}},
    {"KeyDown: Down arrow: no change of state",
     "FA",
     StateFocused,
     KeyDown(40),
     "FA",
     StateFocused,
     {}},
    {"KeyDown: any other key", "FA", StateFocused, KeyDown('A'), "FA", StateFocused, {}},
    // KeyUp
    {"KeyUp: a key other than Space", "SPFA", StatePressed, KeyUp(13), "SPFA", StatePressed, {}},
    {"KeyUp: Space released while the left button is held",
     "SPFOAM",
     StatePressed,
     KeyUp(32),
     "SPFOAM",
     StatePressed,
     {}},
    {"KeyUp: Space released over the button: Hot, Click",
     "SPFOA",
     StatePressed,
     KeyUp(32),
     "FOA",
     StateHot,
     {"Hot", "Click"}},
    {"KeyUp: parent inactive does not matter",
     "SPFO",
     StatePressed,
     KeyUp(32),
     "FO",
     StateHot,
     {"Hot", "Click"}},
    {"KeyUp: Space released outside: Focused forced, Click",
     "SPFA",
     StatePressed,
     KeyUp(32),
     "FA",
     StateFocused,
     {"Focused", "Click"}},
    {"KeyUp: not pressed (cancelled): repaint only",
     "FA",
     StateFocused,
     KeyUp(32),
     "FA",
     StateFocused,
     {"Focused"}},
    // GotFocus
    {"GotFocus: over the button showing Hot: nothing",
     "OA",
     StateHot,
     GotFocus,
     "FOA",
     StateHot,
     {}},
    {"GotFocus: over the button showing Pressed: nothing",
     "OA",
     StatePressed,
     GotFocus,
     "FOA",
     StatePressed,
     {}},
    {"GotFocus: over the button showing Normal: Hot",
     "OA",
     StateNormal,
     GotFocus,
     "FOA",
     StateHot,
     {"Hot"}},
    {"GotFocus: elsewhere, not pressed: Focused forced",
     "A",
     StateFocused,
     GotFocus,
     "FA",
     StateFocused,
     {"Focused"}},
    {"GotFocus: elsewhere, pressed: nothing",
     "SPA",
     StatePressed,
     GotFocus,
     "SPFA",
     StatePressed,
     {}},
    // LostFocus
    {"LostFocus: disabled: flags cleared, nothing painted",
     "SPFA",
     StateDisabled,
     LostFocus,
     "A",
     StateDisabled,
     {},
     false},
    {"LostFocus: active and over: Hot", "SPFOA", StatePressed, LostFocus, "OA", StateHot, {"Hot"}},
    {"LostFocus: a left press survives losing focus",
     "PFOAM",
     StatePressed,
     LostFocus,
     "OAM",
     StateHot,
     {"Hot"}},
    {"LostFocus: active default button: Focused forced",
     "FAD",
     StateFocused,
     LostFocus,
     "AD",
     StateFocused,
     {"Focused"}},
    {"LostFocus: otherwise: Normal", "FA", StateFocused, LostFocus, "A", StateNormal, {"Normal"}},
    {"LostFocus: inactive and over: Normal",
     "FO",
     StateHot,
     LostFocus,
     "O",
     StateNormal,
     {"Normal"}},
    // AccessKeyPress
    {"AccessKeyPress: disabled: nothing",
     "A",
     StateDisabled,
     AccessKey,
     "A",
     StateDisabled,
     {},
     false},
    {"AccessKeyPress: during Space, over: cancelled, Hot, no Click",
     "SPFOA",
     StatePressed,
     AccessKey,
     "FOA",
     StateHot,
     {"Hot"}},
    {"AccessKeyPress: during Space, elsewhere: cancelled, Focused forced",
     "SPFA",
     StatePressed,
     AccessKey,
     "FA",
     StateFocused,
     {"Focused"}},
    {"AccessKeyPress: otherwise: Click", "", StateNormal, AccessKey, "", StateNormal, {"Click"}},
    // Ambient change
    {"AmbientChanged: became the default button: Focused forced",
     "A",
     StateFocused,
     Ambient("DisplayAsDefault"),
     "AD",
     StateFocused,
     {"Focused"},
     true,
     0,
     -1,
     true},
    {"AmbientChanged: no longer the default button: Normal",
     "AD",
     StateFocused,
     Ambient("DisplayAsDefault"),
     "A",
     StateNormal,
     {"Normal"}},
    {"AmbientChanged: another property refreshes IsDefault only",
     "A",
     StateNormal,
     Ambient("BackColor"),
     "AD",
     StateNormal,
     {},
     true,
     0,
     -1,
     true},
    {"AmbientChanged: the name is compared case-sensitively",
     "A",
     StateNormal,
     Ambient("displayasdefault"),
     "AD",
     StateNormal,
     {},
     true,
     0,
     -1,
     true},
    {"AmbientChanged: mouse over: nothing painted",
     "OA",
     StateHot,
     Ambient("DisplayAsDefault"),
     "OAD",
     StateHot,
     {},
     true,
     0,
     -1,
     true},
    {"AmbientChanged: disabled: nothing painted",
     "",
     StateDisabled,
     Ambient("DisplayAsDefault"),
     "D",
     StateDisabled,
     {},
     false,
     0,
     -1,
     true},
    // Parent activation
    {"Form activation: disabled: ParentActive and FormActivate, no painting",
     "",
     StateDisabled,
     Activate(1),
     "A",
     StateDisabled,
     {"FormActivate 1"},
     false},
    {"Form activation: over: Hot",
     "O",
     StateNormal,
     Activate(1),
     "OA",
     StateHot,
     {"Hot", "FormActivate 1"}},
    {"Form activation: focus: Focused forced",
     "F",
     StateFocused,
     Activate(1),
     "FA",
     StateFocused,
     {"Focused", "FormActivate 1"}},
    {"Form activation: default button: Focused",
     "D",
     StateNormal,
     Activate(1),
     "AD",
     StateFocused,
     {"Focused", "FormActivate 1"}},
    {"Form activation: otherwise: no painting",
     "",
     StateNormal,
     Activate(1),
     "A",
     StateNormal,
     {"FormActivate 1"}},
    {"Form activation: wParam is tested as a whole 32-bit value",
     "",
     StateNormal,
     Activate(0x10000),
     "A",
     StateNormal,
     {"FormActivate 1"}},
    {"Form activation: deactivated during a press: cancelled, Normal",
     "PFOAM",
     StatePressed,
     Activate(0),
     "FO",
     StateNormal,
     {"Normal", "FormActivate 0"}},
    {"Form activation: deactivated during a Space press",
     "SPFA",
     StatePressed,
     Activate(0),
     "F",
     StateNormal,
     {"Normal", "FormActivate 0"}},
    {"Form activation: already Normal: no repaint",
     "A",
     StateNormal,
     Activate(0),
     "",
     StateNormal,
     {"FormActivate 0"}},
    {"Form activation: disabled: flags cleared, no painting",
     "PA",
     StateDisabled,
     Activate(0),
     "",
     StateDisabled,
     {"FormActivate 0"},
     false},
    // Mouse leave
    {"Mouse leave: Space held: MouseOver only",
     "SPFOA",
     StatePressed,
     Leave,
     "SPFA",
     StatePressed,
     {}},
    {"Mouse leave: showing Disabled: MouseOver only",
     "OA",
     StateDisabled,
     Leave,
     "A",
     StateDisabled,
     {},
     false},
    {"Mouse leave: focus, showing Pressed, pressed: Focused",
     "PFOAM",
     StatePressed,
     Leave,
     "PFAM",
     StateFocused,
     {"Focused"}},
    {"Mouse leave: focus, showing Pressed, not pressed: Normal",
     "FOA",
     StatePressed,
     Leave,
     "FA",
     StateNormal,
     {"Normal"}},
    {"Mouse leave: focus, showing Hot, parent active: Focused",
     "FOA",
     StateHot,
     Leave,
     "FA",
     StateFocused,
     {"Focused"}},
    {"Mouse leave: default button showing Hot: Focused",
     "OAD",
     StateHot,
     Leave,
     "AD",
     StateFocused,
     {"Focused"}},
    {"Mouse leave: focus, showing Focused already: nothing",
     "FOA",
     StateFocused,
     Leave,
     "FA",
     StateFocused,
     {}},
    {"Mouse leave: focus, parent inactive: nothing", "FO", StateHot, Leave, "F", StateHot, {}},
    {"Mouse leave: otherwise: Normal", "OA", StateHot, Leave, "A", StateNormal, {"Normal"}},
    {"Mouse leave: already Normal: no repaint", "O", StateNormal, Leave, "", StateNormal, {}},
};

TEST(ButtonInput, EveryRowOfTheTransitionTable) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    ButtonFixture fixture(row.before, row.shown, row.enabled, row.lastButton, row.displayAsDefault);
    fixture.Deliver(row.input);
    EXPECT_EQ(FormatFlags(ButtonInspector::Get(fixture.Button())),
              FormatFlags(ParseFlags(row.after)));
    EXPECT_EQ(StateName(fixture.Button().CurState()), std::string(StateName(row.shows)));
    EXPECT_EQ(fixture.Events(), row.log);
    EXPECT_EQ(ButtonInspector::LastButton(fixture.Button()),
              row.lastButtonAfter < 0 ? row.lastButton : row.lastButtonAfter);
  }
}

struct Scenario {
  const char* name;
  const char* before;
  ButtonState shown;
  std::vector<Input> inputs;
  const char* after;
  ButtonState shows;
  Log log;
  bool enabled = true;
};

const Scenario kScenarios[] = {
    {"left press, drag out, release outside: no Click, ends Focused",
     "OA",
     StateHot,
     {Down(1), Move(1, 40, 10), Up(1, 40, 10)},
     "FA",
     StateFocused,
     {"Pressed", "Focused", "MouseMove 1 0 40 10", "Focused"}},
    {"left press, drag out and back in, release inside: Click",
     "OA",
     StateHot,
     {Down(1), Move(1, 40, 10), Move(1, 10, 10), Up(1)},
     "FOA",
     StateHot,
     {"Pressed", "Focused", "MouseMove 1 0 40 10", "Pressed", "MouseMove 1 0 10 10", "Hot",
      "Click"}},
    {"right press, release and double click: nothing at all",
     "OA",
     StateHot,
     {Down(2), Up(2), DblClick, Up(2)},
     "OA",
     StateHot,
     {}},
    {"double click after a left click: Pressed and DblClick; the release paints Hot, no Click",
     "OA",
     StateHot,
     {Down(1), Up(1), DblClick, Up(1)},
     "FOA",
     StateHot,
     {"Pressed", "Hot", "Click", "Pressed", "DblClick", "Hot"}},
    {"Space down with repeats, released outside: one Click, Focused",
     "FA",
     StateFocused,
     {KeyDown(32), KeyDown(32), KeyDown(32), KeyUp(32)},
     "FA",
     StateFocused,
     {"Pressed", "Focused", "Click"}},
    {"Space during a left press is ignored; released after the left release it only repaints",
     "OA",
     StateHot,
     {Down(1), KeyDown(32), Up(1), KeyUp(32)},
     "FOA",
     StateHot,
     {"Pressed", "Hot", "Click"}},
    {"Space pressed and released during a left press: both ignored",
     "OA",
     StateHot,
     {Down(1), KeyDown(32), KeyUp(32), Up(1)},
     "FOA",
     StateHot,
     {"Pressed", "Hot", "Click"}},
    {"Space, then the access key: no Click at all",
     "FA",
     StateFocused,
     {KeyDown(32), AccessKey, KeyUp(32)},
     "FA",
     StateFocused,
     {"Pressed", "Focused", "Focused"}},
    {"Enter held: one Click per key-down",
     "FA",
     StateFocused,
     {KeyDown(13), KeyDown(13), KeyDown(13)},
     "FA",
     StateFocused,
     {"Click", "Click", "Click"}},
    {"parent deactivated during a press: cancelled, no Click on release",
     "OA",
     StateHot,
     {Down(1), Activate(0), Up(1)},
     "FO",
     StateNormal,
     {"Pressed", "Normal", "FormActivate 0"}},
    {"mouse leaves while Space is held: the release paints Focused and clicks",
     "FOA",
     StateHot,
     {KeyDown(32), Leave, KeyUp(32)},
     "FA",
     StateFocused,
     {"Pressed", "Focused", "Click"}},
    {"disabled: activation and deactivation are raised without painting; leave paints nothing",
     "O",
     StateDisabled,
     {Activate(1), Leave, Activate(0)},
     "",
     StateDisabled,
     {"FormActivate 1", "FormActivate 0"},
     false},
    {"before the first activation: moves and releases do nothing, keyboard still clicks",
     "",
     StateNormal,
     {Move(0, 10, 10), Down(1), Up(1), KeyDown(13)},
     "FO",
     StatePressed,
     {"Pressed", "Click"}},
};

TEST(ButtonInput, SequencesWhereRowsMeet) {
  for (const Scenario& scenario : kScenarios) {
    SCOPED_TRACE(scenario.name);
    ButtonFixture fixture(scenario.before, scenario.shown, scenario.enabled, 0, false);
    for (const Input& input : scenario.inputs) fixture.Deliver(input);
    EXPECT_EQ(FormatFlags(ButtonInspector::Get(fixture.Button())),
              FormatFlags(ParseFlags(scenario.after)));
    EXPECT_EQ(StateName(fixture.Button().CurState()), std::string(StateName(scenario.shows)));
    EXPECT_EQ(fixture.Events(), scenario.log);
  }
}

// A Click handler that opens a modal box lets the form's deactivation and activation through
// before it returns; the flags still end False.
TEST(ButtonInput, HandlerThatDeactivatesTheFormDuringClick) {
  for (const bool bySpace : {false, true}) {
    SCOPED_TRACE(bySpace ? "Space release" : "mouse release");
    ButtonFixture fixture(bySpace ? "SPFOA" : "PFOAM", StatePressed, true, 1, false);
    fixture.Button().Click = [&] {
      fixture.Events().push_back("Click");
      fixture.Deliver(Activate(0));
      fixture.Deliver(Activate(1));
    };
    fixture.Deliver(bySpace ? KeyUp(32) : Up(1));
    EXPECT_EQ(FormatFlags(ButtonInspector::Get(fixture.Button())), "FOA");
    EXPECT_EQ(fixture.Events(),
              (Log{"Hot", "Click", "Normal", "FormActivate 0", "Hot", "FormActivate 1"}));
  }
}

TEST(ButtonInput, HandlerMayDestroyTheButtonDuringClick) {
  auto host = std::make_unique<LoadedButton>();
  ButtonInspector::Set(host->button, ParseFlags("PFOAM"));
  int clicks = 0;
  host->button.Click = [&] {
    ++clicks;
    host.reset();
  };
  host->button.UserControl_MouseUp(1, 0, 10, 10);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(host, nullptr);
}

}  // namespace
}  // namespace button

// The form host: building from a layout, the control base and its notifications, window
// messages of the form and of user controls, text boxes, focus and tab order.
//
// Input goes through the toolkit's window-system path (the QWindow overloads of Qt Test), the
// way a real pointer and keyboard arrive: that path makes the toolkit synthesise the pointer's
// enter and leave events, its implicit grab during a press, and double clicks, which events
// sent straight to a widget would not. The offscreen platform delivers window activation
// itself once the event loop runs.
#include "platform/form.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegion>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/gdi.h"
#include "platform/testing/test_probe.h"
#include "platform/testing/win32_testing.h"
#include "platform/windows/internal.h"

namespace platform {
namespace {

using testing_support::ControlAtPixels;
using testing_support::Probe;
using testing_support::ProbeLog;
using Log = std::vector<std::string>;

QWidget* WidgetOf(HWND hWnd) {
  return dynamic_cast<QWidget*>(internal::HostOf(hWnd));
}

ControlLayout ProbeAt(std::string name, int left, int top,
                      std::optional<std::vector<std::pair<std::string, PropertyValue>>> settings =
                          std::vector<std::pair<std::string, PropertyValue>>{}) {
  ControlLayout control =
      ControlAtPixels(ControlKind::UserControl, std::move(name), left, top, 33, 28);
  control.ClassName = Probe::kClass;
  control.Settings = std::move(settings);
  return control;
}

FormLayout SmallForm(std::vector<ControlLayout> controls, std::vector<std::string> tabOrder = {}) {
  FormLayout layout;
  layout.Name = "frmTest";
  layout.Caption = "Platform test";
  layout.ClientWidth = 300 * 15;
  layout.ClientHeight = 200 * 15;
  layout.Font = FontDesc{"Verdana", 9};
  layout.Controls = std::move(controls);
  layout.TabOrder = std::move(tabOrder);
  return layout;
}

// Hooks the control's window so that each WM_MOUSELEAVE it receives adds one to `leaves`;
// returns the procedure it replaced, for the test to put back.
std::shared_ptr<WNDPROC> CountMouseLeaves(HWND control, int& leaves) {
  auto previous = std::make_shared<WNDPROC>();
  *previous = SetWindowLongA(
      control, GWL_WNDPROC, MakeWindowProc([&leaves, previous](HWND h, UINT m, WPARAM w, LPARAM l) {
        if (m == WM_MOUSELEAVE) ++leaves;
        return CallWindowProcA(*previous, h, m, w, l);
      }));
  return previous;
}

class FormTest : public testing::Test {
 protected:
  void SetUp() override {
    Probe::Register();
    ProbeLog().clear();
  }
  void TearDown() override {
    form_.reset();
    DoEvents();
    ProbeLog().clear();
  }

  Form& Make(const FormLayout& layout) {
    Result<std::unique_ptr<Form>> made = CreateForm(layout);
    EXPECT_TRUE(made.has_value());
    form_ = std::move(*made);
    return *form_;
  }
  void ShowActive() {
    form_->Show();
    for (int i = 0; i < 100 && !form_->IsActive(); ++i) DoEvents();
    ASSERT_TRUE(form_->IsActive());
    DoEvents();
  }
  Log TakeLog() { return std::exchange(ProbeLog(), {}); }

  QWidget* Top() const { return WidgetOf(form_->hWnd()); }
  QWindow* Window() const { return Top()->windowHandle(); }
  QWidget* Widget(std::string_view name) const {
    const Control* control = form_->FindControl(name);
    if (control == nullptr) return nullptr;
    if (QWidget* own = WidgetOf(control->hWnd())) return own;
    // The standard controls are the toolkit's own widgets, found by place.
    for (QWidget* child : Top()->findChildren<QWidget*>()) {
      if (child->parentWidget() == Top() && child->isVisibleTo(Top()) &&
          child->geometry().contains(ControlCentre(name))) {
        return child;
      }
    }
    return nullptr;
  }
  QPoint ControlCentre(std::string_view name) const {
    for (const ControlLayout& c : layout_.Controls) {
      if (c.Name == name) {
        return QPoint(c.Left / 15 + c.Width / 30, c.Top / 15 + c.Height / 30);
      }
    }
    return {};
  }
  // A point of a control, in the form window's coordinates.
  QPoint At(std::string_view name, QPoint inside) const {
    return WidgetOf(form_->FindControl(name)->hWnd())->mapTo(Top(), inside);
  }

  FormLayout layout_;
  std::unique_ptr<Form> form_;
};

TEST_F(FormTest, UserControlIsCreatedByClassNameAndLoadedWithItsSettings) {
  ControlLayout label = ControlAtPixels(ControlKind::Label, "Label1", 0, 0, 40, 17);
  label.Text = "Sun";
  layout_ = SmallForm({ProbeAt("A", 10, 10, {{{"Caption", std::string("Go")}, {"Enabled", false}}}),
                       label, ProbeAt("B", 50, 10, std::nullopt), ProbeAt("C", 90, 10)});
  Form& form = Make(layout_);
  EXPECT_EQ(TakeLog(), (Log{
                           "A Initialize",
                           "A Resize 33x28 px 495x420 twips",
                           "A ReadProperties Caption=Go Enabled=False",
                           "B Initialize",
                           "B Resize 33x28 px 495x420 twips",
                           "B InitProperties, controls: A Label1 B",
                           "C Initialize",
                           "C Resize 33x28 px 495x420 twips",
                           "C ReadProperties Caption=&OK Enabled=True",
                       }));
  ASSERT_EQ(form.Controls().size(), 4u);
  EXPECT_EQ(form.Controls()[1]->Name(), "Label1");
  EXPECT_EQ(form.Controls()[1]->Kind(), ControlKind::Label);
  EXPECT_EQ(form.Controls()[1]->Object(), nullptr);
  Probe* a = form.FindObject<Probe>("A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(form.FindObject<Probe>("a"), a);  // names are found in any case
  EXPECT_EQ(form.FindControl("D7"), nullptr);

  ControlBase& base = a->Base();
  EXPECT_EQ(base.hWnd(), form.FindControl("A")->hWnd());
  EXPECT_TRUE(IsWindow(base.hWnd()));
  EXPECT_NE(base.hWnd(), form.hWnd());
  EXPECT_EQ(base.Parent().hWnd(), form.hWnd());
  EXPECT_FALSE(base.Parent().MDIChild());
  EXPECT_EQ(base.ExtenderName(), "A");
  EXPECT_TRUE(base.AmbientUserMode());
  EXPECT_FALSE(base.AmbientDisplayAsDefault());
  EXPECT_EQ(base.Font()->Desc(), FontDesc{});
  EXPECT_EQ(base.BackColor(), 0x80000005u);
  EXPECT_NE(base.hDC(), 0u);
  EXPECT_EQ(GetPixel(base.hDC(), 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(base.hDC(), 32, 27), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(base.hDC(), 33, 0), CLR_INVALID);

  // Assigning a size raises Resize before the assignment returns; the twips stay as given.
  base.SetHeight(99);
  EXPECT_EQ(TakeLog(), Log{"A Resize 33x7 px 495x99 twips"});
  EXPECT_EQ(base.Height(), 99);
  base.SetHeight(100);
  EXPECT_EQ(base.Height(), 100);
  EXPECT_EQ(base.ScaleHeight(), 7);
  base.SetWidth(1230);
  EXPECT_EQ(TakeLog(), (Log{"A Resize 33x7 px 495x100 twips", "A Resize 82x7 px 1230x100 twips"}));
  EXPECT_EQ(GetPixel(base.hDC(), 81, 6), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(base.hDC(), 82, 6), CLR_INVALID);

  const HWND handle = base.hWnd();
  form_.reset();
  EXPECT_EQ(TakeLog(), (Log{"A Terminate", "B Terminate", "C Terminate"}));
  EXPECT_FALSE(IsWindow(handle));
}

TEST_F(FormTest, LayoutWithAnUnregisteredClassCreatesNothing) {
  ControlLayout unknown = ProbeAt("X", 50, 10);
  unknown.ClassName = "NoSuchControl";
  const Result<std::unique_ptr<Form>> made = CreateForm(SmallForm({ProbeAt("A", 10, 10), unknown}));
  EXPECT_EQ(made.error(), Error::InvalidArgument);
  EXPECT_TRUE(ProbeLog().empty());
  EXPECT_FALSE(IsUserControlClassRegistered("NoSuchControl"));
  EXPECT_TRUE(IsUserControlClassRegistered(Probe::kClass));
}

TEST_F(FormTest, FailingReadPropertiesLeavesTheControlAndTheFormGoesOn) {
  layout_ = SmallForm(
      {ProbeAt("A", 10, 10, {{{"Enabled", std::string("maybe")}}}), ProbeAt("B", 50, 10)});
  Form& form = Make(layout_);
  const Log log = TakeLog();
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(log[2], "A ReadProperties failed");
  EXPECT_EQ(log[5], "B ReadProperties Caption=&OK Enabled=True");
  EXPECT_NE(form.FindObject<Probe>("A"), nullptr);
}

TEST_F(FormTest, SavedSettingsComeFromWriteProperties) {
  layout_ = SmallForm({ProbeAt("A", 10, 10, {{{"Caption", std::string("Go")}}}),
                       ProbeAt("B", 50, 10, {{{"Caption", std::string("fail to save")}}})});
  Form& form = Make(layout_);
  const Result<PropertyBag> saved = form.SaveSettings("A");
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->ReadText("Caption", "&OK"), "Go");
  EXPECT_EQ(form.SaveSettings("B").error(), Error::InvalidArgument);
  EXPECT_FALSE(form.SaveSettings("Nobody").has_value());
}

struct ActivationCase {
  const char* name;
  bool mdiChild;
  UINT expected;
};

void PrintTo(const ActivationCase& c, std::ostream* out) {
  *out << c.name;
}

class ActivationTest : public FormTest, public testing::WithParamInterface<ActivationCase> {};

TEST_P(ActivationTest, FormActivationReachesItsProcedureWithTheStateInWParam) {
  layout_ = SmallForm({ProbeAt("A", 10, 10)});
  layout_.MDIChild = GetParam().mdiChild;
  Form& form = Make(layout_);
  std::vector<std::pair<UINT, WPARAM>> seen;
  std::vector<LRESULT> results;
  auto previous = std::make_shared<WNDPROC>();
  *previous = SetWindowLongA(form.hWnd(), GWL_WNDPROC,
                             MakeWindowProc([&, previous](HWND h, UINT m, WPARAM w, LPARAM l) {
                               const LRESULT result = CallWindowProcA(*previous, h, m, w, l);
                               if (m == WM_ACTIVATE || m == WM_NCACTIVATE) {
                                 seen.emplace_back(m, w);
                                 results.push_back(result);
                               }
                               return result;
                             }));
  ShowActive();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), std::make_pair(GetParam().expected, WPARAM{1}));

  QWidget other;
  other.setWindowTitle("another window");
  other.show();
  other.activateWindow();
  for (int i = 0; i < 100 && form.IsActive(); ++i) DoEvents();
  EXPECT_FALSE(form.IsActive());
  EXPECT_EQ(seen.back(), std::make_pair(GetParam().expected, WPARAM{0}));

  form.Activate();
  for (int i = 0; i < 100 && !form.IsActive(); ++i) DoEvents();
  EXPECT_EQ(seen.back(), std::make_pair(GetParam().expected, WPARAM{1}));
  for (const auto& [msg, wParam] : seen) EXPECT_EQ(msg, GetParam().expected);
  for (const LRESULT result : results) EXPECT_EQ(result, 0);
  SetWindowLongA(form.hWnd(), GWL_WNDPROC, *previous);
  *previous = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ActivationTest,
    testing::Values(ActivationCase{"top_level_form_gets_WM_ACTIVATE", false, WM_ACTIVATE},
                    ActivationCase{"MDI_child_gets_WM_NCACTIVATE", true, WM_NCACTIVATE}),
    [](const testing::TestParamInfo<ActivationCase>& row) { return row.param.name; });

TEST_F(FormTest, MouseLeaveComesOncePerTrackMouseEventRequest) {
  layout_ = SmallForm({ProbeAt("A", 10, 10), ProbeAt("B", 100, 10)});
  Form& form = Make(layout_);
  ShowActive();
  const HWND a = form.FindControl("A")->hWnd();
  int leaves = 0;
  const auto previous = CountMouseLeaves(a, leaves);
  const QPoint insideA = At("A", {5, 5});
  const QPoint insideB = At("B", {5, 5});
  const QPoint background(200, 150);

  QTest::mouseMove(Window(), insideA);
  QTest::mouseMove(Window(), background);
  EXPECT_EQ(leaves, 0) << "no request, no notification";

  QTest::mouseMove(Window(), insideA);
  TRACKMOUSEEVENT request{sizeof(TRACKMOUSEEVENT), TME_LEAVE, a, 0};
  ASSERT_TRUE(TrackMouseEvent(&request));
  ASSERT_TRUE(TrackMouseEvent(&request));
  QTest::mouseMove(Window(), At("A", {20, 20}));
  EXPECT_EQ(leaves, 0) << "moving inside is no leave";
  QTest::mouseMove(Window(), insideB);
  EXPECT_EQ(leaves, 1);
  QTest::mouseMove(Window(), insideA);
  QTest::mouseMove(Window(), background);
  EXPECT_EQ(leaves, 1) << "the request was used up";

  // A press dragged outside keeps the pointer with the control until the release.
  QTest::mouseMove(Window(), insideA);
  ASSERT_TRUE(TrackMouseEvent(&request));
  QTest::mousePress(Window(), Qt::LeftButton, {}, insideA);
  QTest::mouseMove(Window(), background);
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, background);
  EXPECT_EQ(leaves, 2);
  SetWindowLongA(a, GWL_WNDPROC, *previous);
  *previous = nullptr;
}

// A modal box over a control under a pointer that does not move: the toolkit says the pointer
// left the control, but it is still there, so WM_MOUSELEAVE waits for a real leave. Where the
// pointer is while the box is open, and where it is first heard of on the form afterwards,
// decide whether the request made before the box is answered.
struct ModalLeaveCase {
  const char* name;
  const char* whileOpen;       // control the pointer is put on while the box is open; null: stays
  const char* afterwards;      // control of the first movement on the form after the box
  int leavesOnceTheBoxIsGone;  // WM_MOUSELEAVE of A, once the form is active again
  int leavesAfterTheMove;      // and after that first movement
};

void PrintTo(const ModalLeaveCase& c, std::ostream* out) {
  *out << c.name;
}

class ModalLeaveTest : public FormTest, public testing::WithParamInterface<ModalLeaveCase> {
 protected:
  // Puts the pointer on a control the way the desktop does: the form's window hears that the
  // pointer came in, then the movement.
  void PointerTo(std::string_view name) {
    const QPoint at = At(name, {5, 5});
    QCursor::setPos(Top()->mapToGlobal(at));
    QTest::mouseMove(Window(), at);
  }
};

TEST_P(ModalLeaveTest, ModalBoxOverAControlIsNoLeave) {
  layout_ = SmallForm({ProbeAt("A", 10, 10), ProbeAt("B", 100, 10)});
  Form& form = Make(layout_);
  ShowActive();
  const HWND a = form.FindControl("A")->hWnd();
  int leaves = 0;
  const auto previous = CountMouseLeaves(a, leaves);
  PointerTo("A");
  TRACKMOUSEEVENT request{sizeof(TRACKMOUSEEVENT), TME_LEAVE, a, 0};
  ASSERT_TRUE(TrackMouseEvent(&request));

  bool opened = false;
  const char* whileOpen = GetParam().whileOpen;
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    opened = box != nullptr;
    if (whileOpen != nullptr) QCursor::setPos(Top()->mapToGlobal(At(whileOpen, {5, 5})));
    if (box != nullptr) QTest::keyClick(box, Qt::Key_Return);
  });
  MsgBox("About");
  ASSERT_TRUE(opened);
  for (int i = 0; i < 100 && !form.IsActive(); ++i) DoEvents();
  EXPECT_TRUE(form.IsActive()) << "the form is active again once its box is gone";
  EXPECT_EQ(leaves, GetParam().leavesOnceTheBoxIsGone);

  const QPoint next = At(GetParam().afterwards, {6, 6});
  QTest::mouseMove(Window(), next);
  EXPECT_EQ(leaves, GetParam().leavesAfterTheMove);
  QTest::mouseMove(Window(), QPoint(200, 150));
  EXPECT_EQ(leaves, 1) << "one notification for the one request";
  SetWindowLongA(a, GWL_WNDPROC, *previous);
  *previous = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Pointer, ModalLeaveTest,
    testing::Values(
        ModalLeaveCase{"pointer_stays_on_the_control", nullptr, "A", 0, 0},
        ModalLeaveCase{"pointer_stays_then_moves_to_another_control", nullptr, "B", 0, 1},
        ModalLeaveCase{"pointer_put_on_another_control_while_the_box_is_open", "B", "B", 1, 1}),
    [](const testing::TestParamInfo<ModalLeaveCase>& row) { return row.param.name; });

TEST_F(FormTest, MouseMessagesBecomeNotificationsWithButtonShiftAndClientPosition) {
  layout_ = SmallForm({ProbeAt("A", 10, 10)});
  Form& form = Make(layout_);
  ShowActive();
  TakeLog();
  QTest::mouseMove(Window(), At("A", {4, 6}));
  QTest::mousePress(Window(), Qt::LeftButton, {}, At("A", {4, 6}));
  QTest::mouseMove(Window(), At("A", {-3, 40}));
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, At("A", {-3, 40}));
  QTest::mouseMove(Window(), At("A", {10, 2}));
  QTest::mouseClick(Window(), Qt::RightButton, Qt::ShiftModifier, At("A", {10, 2}));
  QTest::mouseClick(Window(), Qt::MiddleButton, Qt::ControlModifier, At("A", {10, 2}));
  EXPECT_EQ(TakeLog(), (Log{
                           "A MouseMove 0 0 4 6",
                           "A MouseDown 1 0 4 6",
                           "A MouseMove 1 0 -3 40",  // outside, still with the pressed control
                           "A MouseUp 1 0 -3 40",
                           "A MouseMove 0 0 10 2",
                           "A MouseDown 2 1 10 2",
                           "A MouseUp 2 1 10 2",
                           "A MouseDown 4 2 10 2",
                           "A MouseUp 4 2 10 2",
                       }));

  QTest::mouseDClick(Window(), Qt::LeftButton, {}, At("A", {8, 8}));
  EXPECT_EQ(TakeLog(), (Log{"A MouseMove 0 0 8 8", "A MouseDown 1 0 8 8", "A MouseUp 1 0 8 8",
                            "A DblClick", "A MouseUp 1 0 8 8"}));

  // From code, without any toolkit event: the same notifications, from the parameters.
  const HWND a = form.FindControl("A")->hWnd();
  SendMessageA(a, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MakeLParam(12, -2));
  SendMessageA(a, WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, MakeLParam(1, 2));
  SendMessageA(a, WM_RBUTTONDBLCLK, MK_RBUTTON, MakeLParam(1, 2));
  EXPECT_EQ(TakeLog(), (Log{"A MouseDown 1 1 12 -2", "A MouseMove 3 0 1 2", "A DblClick"}));
}

// Sent from code, a message has the effect of the event it stands for: the modifiers that the
// message carries count, whatever the keyboard holds.
TEST_F(FormTest, MessageFromCodeTakesItsModifiersFromItsParameters) {
  layout_ = SmallForm({ProbeAt("A", 10, 10)});
  Form& form = Make(layout_);
  ShowActive();
  TakeLog();
  const HWND a = form.FindControl("A")->hWnd();
  constexpr LPARAM kAlt = LPARAM{1} << 29;
  struct Row {
    const char* name;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    const char* seen;
  };
  const Row rows[] = {
      {"control with a click", WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MakeLParam(3, 4),
       "A MouseDown 1 2 3 4"},
      {"shift and control with a release", WM_RBUTTONUP, MK_SHIFT | MK_CONTROL, MakeLParam(5, 6),
       "A MouseUp 2 3 5 6"},
      {"control with a move", WM_MOUSEMOVE, MK_CONTROL, MakeLParam(7, 8), "A MouseMove 0 2 7 8"},
      {"a key alone", WM_KEYDOWN, 'A', 1, "A KeyDown 65 0"},
      {"Alt in the context code of a key down", WM_KEYDOWN, 'A', 1 | kAlt, "A KeyDown 65 4"},
      {"a system key down", WM_SYSKEYDOWN, 'A', 1 | kAlt, "A KeyDown 65 4"},
      {"a system key up", WM_SYSKEYUP, 'A', 1 | kAlt, "A KeyUp 65 4"},
      {"a key up alone", WM_KEYUP, VK_SPACE, 1, "A KeyUp 32 0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SendMessageA(a, row.msg, row.wParam, row.lParam);
    EXPECT_EQ(TakeLog(), (Log{row.seen}));
  }
}

TEST_F(FormTest, SwallowedMessageNeverReachesTheControl) {
  layout_ = SmallForm({ProbeAt("A", 10, 10)});
  Form& form = Make(layout_);
  ShowActive();
  TakeLog();
  const HWND a = form.FindControl("A")->hWnd();
  auto previous = std::make_shared<WNDPROC>();
  *previous =
      SetWindowLongA(a, GWL_WNDPROC, MakeWindowProc([previous](HWND h, UINT m, WPARAM w, LPARAM l) {
                       if (m == WM_LBUTTONDOWN) return LRESULT{0};
                       return CallWindowProcA(*previous, h, m, w, l);
                     }));
  QTest::mouseMove(Window(), At("A", {3, 3}));
  QTest::mouseClick(Window(), Qt::LeftButton, {}, At("A", {3, 3}));
  EXPECT_EQ(TakeLog(), (Log{"A MouseMove 0 0 3 3", "A MouseUp 1 0 3 3"}));
  SetWindowLongA(a, GWL_WNDPROC, *previous);
  *previous = nullptr;
}

TEST_F(FormTest, DisabledControlGetsNoInputNotifications) {
  layout_ = SmallForm({ProbeAt("A", 10, 10), ProbeAt("B", 100, 10)}, {"A", "B"});
  Form& form = Make(layout_);
  ShowActive();
  ControlBase& a = form.FindObject<Probe>("A")->Base();
  form.FindControl("B")->SetFocus();
  DoEvents();
  a.SetEnabled(false);
  EXPECT_FALSE(a.Enabled());
  TakeLog();
  QTest::mouseMove(Window(), At("A", {3, 3}));
  QTest::mouseClick(Window(), Qt::LeftButton, {}, At("A", {3, 3}));
  EXPECT_FALSE(form.FindControl("A")->SetFocus());
  for (const std::string& line : TakeLog()) EXPECT_NE(line.rfind("A ", 0), 0u) << line;
  a.SetEnabled(true);
  QTest::mouseMove(Window(), At("A", {4, 4}));
  EXPECT_EQ(TakeLog(), Log{"A MouseMove 0 0 4 4"});
}

TEST_F(FormTest, KeysBecomeKeyNotificationsAndTabStaysFocusNavigation) {
  layout_ = SmallForm({ProbeAt("A", 10, 10), ProbeAt("B", 100, 10)}, {"A", "B"});
  Form& form = Make(layout_);
  ShowActive();
  ASSERT_TRUE(form.FindControl("A")->HasFocus());
  QWidget* a = Widget("A");
  TakeLog();
  QTest::keyClick(Window(), Qt::Key_Space);
  QTest::keyClick(Window(), Qt::Key_Return);
  QTest::keyClick(Window(), Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(Window(), Qt::Key_X, Qt::ControlModifier);
  QTest::keyClick(Window(), Qt::Key_F5);
  // The modifier keys are keys too, held from their own press to their own release.
  EXPECT_EQ(TakeLog(), (Log{"A KeyDown 32 0", "A KeyUp 32 0", "A KeyDown 13 0", "A KeyUp 13 0",
                            "A KeyDown 16 1", "A KeyDown 37 1", "A KeyUp 37 1", "A KeyUp 16 0",
                            "A KeyDown 17 2", "A KeyDown 88 2", "A KeyUp 88 2", "A KeyUp 17 0",
                            "A KeyDown 0 0", "A KeyUp 0 0"}));

  // Holding a key: the repeats are key-downs, and only the last release is a key-up.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
  QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QString(), true);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
  for (QKeyEvent* event : {&press, &repeatRelease, &repeat, &repeatRelease, &repeat, &release}) {
    QApplication::sendEvent(a, event);
  }
  EXPECT_EQ(TakeLog(), (Log{"A KeyDown 13 0", "A KeyDown 13 0", "A KeyDown 13 0", "A KeyUp 13 0"}));

  QTest::keyClick(Window(), Qt::Key_Tab);
  EXPECT_TRUE(form.FindControl("B")->HasFocus());
  EXPECT_EQ(TakeLog(), (Log{"A LostFocus", "B GotFocus"}));
  QTest::keyClick(Window(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(form.FindControl("A")->HasFocus());
  EXPECT_EQ(TakeLog(), (Log{"B KeyDown 16 1", "B LostFocus", "A GotFocus", "A KeyUp 16 0"}));
}

TEST_F(FormTest, AccessKeyTypedWithAltRaisesAccessKeyPressOnItsControl) {
  layout_ = SmallForm({ProbeAt("A", 10, 10), ProbeAt("B", 100, 10)}, {"A", "B"});
  Form& form = Make(layout_);
  ShowActive();
  form.FindObject<Probe>("B")->Base().SetAccessKeys("O");
  EXPECT_EQ(form.FindObject<Probe>("B")->Base().AccessKeys(), "o");
  TakeLog();
  QTest::keyClick(Window(), Qt::Key_O, Qt::AltModifier);
  QTest::keyClick(Window(), Qt::Key_O, Qt::AltModifier | Qt::ShiftModifier);
  // The focus stays where it was; an Alt key nobody registered is an ordinary key.
  QTest::keyClick(Window(), Qt::Key_Q, Qt::AltModifier);
  EXPECT_EQ(TakeLog(), (Log{"A KeyDown 18 4", "B AccessKeyPress 111", "A KeyUp 79 4",
                            "A KeyUp 18 0", "A KeyDown 16 1", "A KeyDown 18 5",
                            "B AccessKeyPress 111", "A KeyUp 79 5", "A KeyUp 18 1", "A KeyUp 16 0",
                            "A KeyDown 18 4", "A KeyDown 81 4", "A KeyUp 81 4", "A KeyUp 18 0"}));
  EXPECT_TRUE(form.FindControl("A")->HasFocus());

  form.FindObject<Probe>("B")->Base().SetEnabled(false);
  QTest::keyClick(Window(), Qt::Key_O, Qt::AltModifier);
  form.FindObject<Probe>("B")->Base().SetEnabled(true);
  form.FindControl("B")->SetVisible(false);
  QTest::keyClick(Window(), Qt::Key_O, Qt::AltModifier);
  for (const std::string& line : TakeLog())
    EXPECT_EQ(line.find("AccessKeyPress"), std::string::npos);
}

TEST_F(FormTest, TextBoxChangeRunsInsideTheWritingCallAndNestsThroughInjectedBackspaces) {
  ControlLayout box = ControlAtPixels(ControlKind::TextBox, "txtDaysCount", 10, 10, 73, 25);
  box.Text = "0";
  box.Border = true;
  box.Align = Alignment::Right;
  layout_ = SmallForm({box}, {"txtDaysCount"});
  Form& form = Make(layout_);
  ShowActive();
  Control& count = *form.FindControl("txtDaysCount");
  ASSERT_TRUE(count.HasFocus());
  EXPECT_EQ(count.Text(), "0");

  Log log;
  bool writing = false;
  // As the add-days box does: more than 6 characters are cut back with a Backspace sent to
  // the focused box and processed before the handler goes on.
  count.SetChangeHandler([&] {
    const std::string text = count.Text();
    log.push_back((writing ? "inside SetText: " : "") + text);
    if (text.size() > 6) {
      SendKeys("{BS}", true);
      log.push_back("back in " + text);
    }
  });
  writing = true;
  count.SetText("12345678");
  writing = false;
  EXPECT_EQ(log, (Log{"inside SetText: 12345678", "inside SetText: 1234567",
                      "inside SetText: 123456", "back in 1234567", "back in 12345678"}));
  EXPECT_EQ(count.Text(), "123456");

  log.clear();
  count.SetText("123456");
  EXPECT_TRUE(log.empty()) << "writing the text it holds is no change";

  count.SetSelStart(6);
  EXPECT_EQ(count.SelStart(), 6);
  QTest::keyClick(Window(), Qt::Key_9);
  EXPECT_EQ(log, (Log{"1234569", "123456", "back in 1234569"}));
  EXPECT_EQ(count.Text(), "123456");

  log.clear();
  count.SetSelStart(2);
  QTest::keyClick(Window(), Qt::Key_Backspace);
  EXPECT_EQ(log, Log{"13456"});
  EXPECT_EQ(count.SelStart(), 1);
}

TEST_F(FormTest, LockedBoxTakesNoTypingAndMaximumLengthHolds) {
  ControlLayout locked = ControlAtPixels(ControlKind::TextBox, "StartDate", 10, 10, 87, 20);
  locked.Text = "--/---/----";
  locked.Locked = true;
  ControlLayout year = ControlAtPixels(ControlKind::TextBox, "txtYear", 10, 40, 57, 21);
  year.MaxLength = 4;
  year.Border = true;
  layout_ = SmallForm({locked, year}, {"StartDate", "txtYear"});
  Form& form = Make(layout_);
  ShowActive();
  int changes = 0;
  form.FindControl("StartDate")->SetChangeHandler([&] { ++changes; });
  QTest::keyClicks(Widget("StartDate"), "12");
  EXPECT_EQ(form.FindControl("StartDate")->Text(), "--/---/----");
  EXPECT_EQ(changes, 0);
  form.FindControl("StartDate")->SetText("05-Mar-2005");
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(form.FindControl("txtYear")->SetFocus());
  QTest::keyClicks(Widget("txtYear"), "200567");
  EXPECT_EQ(form.FindControl("txtYear")->Text(), "2005");
  EXPECT_TRUE(static_cast<QLineEdit*>(Widget("StartDate"))->isReadOnly());
  EXPECT_FALSE(static_cast<QLineEdit*>(Widget("StartDate"))->hasFrame());
  EXPECT_TRUE(static_cast<QLineEdit*>(Widget("txtYear"))->hasFrame());
}

// A box's undo history goes back over what a person takes back, also once the focus has left
// and come back, and no further: the toolkit would keep a step of every character ever pasted.
struct UndoHistoryCase {
  const char* name;
  ControlKind kind;
  int pasted;  // characters of each paste, over the whole text
  int pastes;
  bool writtenBetween;  // the program writes the box's text after the first paste
  bool undoAfterLeaving;
};

const UndoHistoryCase kUndoHistoryCases[] = {
    {"date_pasted_over_the_date_left_and_come_back_to_undo_takes_it_back", ControlKind::TextBox, 11,
     1, false, true},
    {"two_long_pastes_left_nothing_to_take_back", ControlKind::TextBox, 600, 2, false, false},
    {"two_long_pastes_written_by_the_program_between_the_second_taken_back", ControlKind::TextBox,
     600, 2, true, true},
    {"combo_box_date_pasted_undo_takes_it_back", ControlKind::ComboBox, 11, 1, false, true},
    {"combo_box_two_long_pastes_nothing_to_take_back", ControlKind::ComboBox, 600, 2, false, false},
};

class UndoHistoryTest : public FormTest, public testing::WithParamInterface<UndoHistoryCase> {
 protected:
  QLineEdit* EditOf(std::string_view name) const {
    QWidget* widget = Widget(name);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->lineEdit();
    return qobject_cast<QLineEdit*>(widget);
  }
};

TEST_P(UndoHistoryTest, GoesBackAsFarAsAPersonTakesBack) {
  const UndoHistoryCase& row = GetParam();
  ControlLayout box = ControlAtPixels(row.kind, "A", 10, 10, 87, 25);
  box.Text = "--/---/----";
  ControlLayout other = ControlAtPixels(ControlKind::TextBox, "B", 10, 50, 87, 25);
  layout_ = SmallForm({box, other}, {"A", "B"});
  Form& form = Make(layout_);
  ShowActive();
  Control& edited = *form.FindControl("A");
  ASSERT_TRUE(edited.HasFocus());
  QLineEdit* edit = EditOf("A");
  ASSERT_NE(edit, nullptr);

  std::string before;
  for (int i = 0; i < row.pastes; ++i) {
    if (i == 1 && row.writtenBetween) edited.SetText("01-Jan-2000");
    before = edited.Text();
    QGuiApplication::clipboard()->setText(QString(row.pasted, QChar(u'0' + i)));
    QTest::keyClick(Window(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Window(), Qt::Key_V, Qt::ControlModifier);
  }
  const std::string pasted = edited.Text();
  ASSERT_EQ(pasted, std::string(static_cast<std::size_t>(row.pasted),
                                static_cast<char>('0' + row.pastes - 1)));
  const int caret = edited.SelStart();

  // That a screen reader hears nothing of it is a11y-check's to see: no bridge listens here.
  QTest::keyClick(Window(), Qt::Key_Tab);
  ASSERT_TRUE(form.FindControl("B")->HasFocus());
  EXPECT_EQ(edited.Text(), pasted);
  EXPECT_EQ(edited.SelStart(), caret);

  ASSERT_TRUE(edited.SetFocus());
  EXPECT_EQ(edit->isUndoAvailable(), row.undoAfterLeaving);
  QTest::keyClick(Window(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(edited.Text(), row.undoAfterLeaving ? before : pasted);
}

INSTANTIATE_TEST_SUITE_P(Rows, UndoHistoryTest, testing::ValuesIn(kUndoHistoryCases),
                         [](const testing::TestParamInfo<UndoHistoryCase>& row) {
                           return row.param.name;
                         });

// A popup or another window taking the keyboard is no leaving: the person comes back to the same
// box, and its long history is still there; a Tab away lets it go.
TEST_F(UndoHistoryTest, APopupOrAnotherWindowTakingTheKeyboardKeepsTheHistory) {
  ControlLayout box = ControlAtPixels(ControlKind::TextBox, "A", 10, 10, 87, 25);
  ControlLayout other = ControlAtPixels(ControlKind::TextBox, "B", 10, 50, 87, 25);
  layout_ = SmallForm({box, other}, {"A", "B"});
  Make(layout_);
  ShowActive();
  QLineEdit* edit = EditOf("A");
  ASSERT_NE(edit, nullptr);
  QGuiApplication::clipboard()->setText(QString(600, QChar(u'7')));
  for (int i = 0; i < 2; ++i) {
    QTest::keyClick(Window(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Window(), Qt::Key_V, Qt::ControlModifier);
  }
  for (const Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
    QFocusEvent out(QEvent::FocusOut, reason);
    QApplication::sendEvent(edit, &out);
    EXPECT_TRUE(edit->isUndoAvailable()) << "focus reason " << reason;
  }
  QTest::keyClick(Window(), Qt::Key_Tab);
  EXPECT_FALSE(edit->isUndoAvailable());
}

// Past the most steps a box keeps, its history goes at once, though it keeps the focus: the
// text, the caret and a selection made backwards stay as they were.
TEST_F(UndoHistoryTest, GoesAtOnceWherePastingNeverStops) {
  ControlLayout box = ControlAtPixels(ControlKind::TextBox, "A", 10, 10, 87, 25);
  layout_ = SmallForm({box}, {"A"});
  Form& form = Make(layout_);
  ShowActive();
  QLineEdit* edit = EditOf("A");
  ASSERT_NE(edit, nullptr);
  const QString longest(edit->maxLength(), QChar(u'7'));
  QGuiApplication::clipboard()->setText(longest);
  // Pasted as the keys paste, without the events between them being handled.
  for (int i = 0; i < 2; ++i) {
    edit->selectAll();
    edit->paste();
  }
  edit->setSelection(20, -15);
  ASSERT_TRUE(edit->isUndoAvailable());
  DoEvents();
  EXPECT_FALSE(edit->isUndoAvailable());
  EXPECT_TRUE(form.FindControl("A")->HasFocus());
  EXPECT_EQ(edit->text(), longest);
  EXPECT_EQ(edit->selectionStart(), 5);
  EXPECT_EQ(edit->selectionLength(), 15);
  EXPECT_EQ(edit->cursorPosition(), 5);
}

TEST_F(FormTest, TabOrderFollowsTheLayoutsListAndSkipsHiddenControls) {
  layout_ = SmallForm(
      {ProbeAt("D0", 10, 10), ProbeAt("D1", 50, 10), ProbeAt("D2", 90, 10), ProbeAt("D3", 130, 10),
       ControlAtPixels(ControlKind::Label, "Label1", 10, 60, 40, 17)},
      {"D2", "D0", "D3", "D1"});
  Form& form = Make(layout_);
  ShowActive();
  EXPECT_TRUE(form.FindControl("D2")->HasFocus()) << "the first of the tab order";
  EXPECT_EQ(form.ActiveControl(), form.FindControl("D2"));
  form.FindControl("D0")->SetVisible(false);
  EXPECT_FALSE(form.FindControl("D0")->Visible());
  EXPECT_FALSE(form.FindControl("D0")->SetFocus());
  EXPECT_FALSE(form.FindControl("Label1")->SetFocus());

  SendKeys("{TAB}");
  EXPECT_TRUE(form.FindControl("D2")->HasFocus()) << "posted, not yet processed";
  DoEvents();
  EXPECT_TRUE(form.FindControl("D3")->HasFocus());
  SendKeys("{TAB}");
  DoEvents();
  EXPECT_TRUE(form.FindControl("D1")->HasFocus());
  SendKeys("+{TAB}");
  DoEvents();
  EXPECT_TRUE(form.FindControl("D3")->HasFocus());
  SendKeys("+{TAB}");
  DoEvents();
  EXPECT_TRUE(form.FindControl("D2")->HasFocus()) << "hidden D0 skipped";
  form.FindControl("D0")->SetVisible(true);
  SendKeys("{TAB}", true);
  EXPECT_TRUE(form.FindControl("D0")->HasFocus());
}

// A control shown where the pointer rests has the pointer on it, as the toolkit finds by asking
// where the pointer is; shown elsewhere, it leaves the pointer on whatever had it.
TEST_F(FormTest, ControlShownUnderThePointerHasThePointerOnIt) {
  struct Row {
    const char* pointerOn;
    bool onA;
    bool onB;
  };
  for (const Row row : {Row{"A", true, false}, Row{"B", false, true}}) {
    SCOPED_TRACE(row.pointerOn);
    layout_ = SmallForm({ProbeAt("A", 10, 10), ProbeAt("B", 100, 10)}, {"B", "A"});
    Form& form = Make(layout_);
    ShowActive();
    form.FindControl("A")->SetVisible(false);
    DoEvents();
    const QPoint at = At(row.pointerOn, {5, 5});
    QCursor::setPos(Top()->mapToGlobal(at));
    QTest::mouseMove(Window(), at);
    DoEvents();
    form.FindControl("A")->SetVisible(true);
    EXPECT_EQ(Widget("A")->underMouse(), row.onA);
    EXPECT_EQ(Widget("B")->underMouse(), row.onB);
    form_.reset();
    DoEvents();
  }
}

TEST_F(FormTest, WindowIconIsDrawnFromItsRowsWithTheLastColourGivenForEachKey) {
  layout_ = SmallForm({});
  // Four pixels wide: the second row is short, and '?' has no colour.
  layout_.IconRows = {"ab?a", "b.", "..a.", "bbbb"};
  layout_.IconPalette = {{'a', RGB(255, 0, 0)}, {'b', RGB(0, 0, 255)}, {'a', RGB(0, 128, 0)}};
  Make(layout_);
  const QImage icon =
      Top()->windowIcon().pixmap(QSize(4, 4)).toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(icon.size(), QSize(4, 4));
  const QRgb clear = 0x00000000;
  const QRgb green = qRgb(0, 128, 0);
  const QRgb blue = qRgb(0, 0, 255);
  const QRgb expected[4][4] = {{green, blue, clear, green},
                               {blue, clear, clear, clear},
                               {clear, clear, green, clear},
                               {blue, blue, blue, blue}};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const QRgb got = icon.pixel(x, y);
      // A clear pixel's colour channels mean nothing.
      EXPECT_EQ(qAlpha(expected[y][x]) == 0 ? got & 0xFF000000 : got, expected[y][x])
          << "pixel " << x << "," << y;
    }
  }
}

TEST_F(FormTest, LoadRunsOnceBeforeTheWindowAppearsCentredAndFixed) {
  layout_ = SmallForm({ProbeAt("A", 10, 10)});
  Form& form = Make(layout_);
  int loads = 0;
  bool visibleDuringLoad = true;
  form.SetLoadHandler([&] {
    ++loads;
    visibleDuringLoad = Top()->isVisible();
    form.SetCaption("Orvalen- Saturday ,16, July, 2005");
  });
  ShowActive();
  form.Show();
  EXPECT_EQ(loads, 1);
  EXPECT_FALSE(visibleDuringLoad);
  EXPECT_EQ(form.Caption(), "Orvalen- Saturday ,16, July, 2005");
  EXPECT_EQ(Top()->windowTitle().toStdString(), form.Caption());
  QWidget* top = Top();
  EXPECT_EQ(top->size(), QSize(300, 200));
  EXPECT_EQ(top->minimumSize(), QSize(300, 200));
  EXPECT_EQ(top->maximumSize(), QSize(300, 200));
  const Qt::WindowFlags flags = top->windowFlags();
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_LE(std::abs(top->geometry().center().x() - screen.center().x()), 1);
  EXPECT_LE(std::abs(top->geometry().center().y() - screen.center().y()), 1);
}

TEST_F(FormTest, SurfaceIsShownAndItsShapeLetsTheFormShowThrough) {
  layout_ = SmallForm({ProbeAt("A", 10, 10)});
  layout_.BackColor = RGB(10, 20, 30);
  Form& form = Make(layout_);
  ShowActive();
  ControlBase& base = form.FindObject<Probe>("A")->Base();
  ScopedObject brush(CreateSolidBrush(RGB(200, 0, 0)));
  const RECT all{0, 0, 33, 28};
  FillRect(base.hDC(), &all, brush.get());
  SetPixel(base.hDC(), 5, 6, RGB(0, 0, 255));
  ASSERT_NE(SetWindowRgn(base.hWnd(), CreateRoundRectRgn(0, 0, 34, 29, 3, 3), true), 0);
  DoEvents();
  const QImage shown = Top()->grab().toImage();
  const QPoint origin = At("A", {0, 0});
  const auto pixel = [&](int x, int y) { return shown.pixel(origin + QPoint(x, y)) & 0xFFFFFF; };
  for (const QPoint corner : {QPoint(0, 0), QPoint(32, 0), QPoint(0, 27), QPoint(32, 27)}) {
    EXPECT_EQ(pixel(corner.x(), corner.y()), 0x0A141Eu) << corner.x() << "," << corner.y();
  }
  for (const QPoint inside : {QPoint(1, 0), QPoint(0, 1), QPoint(31, 27), QPoint(16, 14)}) {
    EXPECT_EQ(pixel(inside.x(), inside.y()), 0xC80000u) << inside.x() << "," << inside.y();
  }
  EXPECT_EQ(pixel(5, 6), 0x0000FFu);
  EXPECT_EQ(pixel(33, 5), 0x0A141Eu) << "the form beside the control";

  base.Cls();
  EXPECT_EQ(GetPixel(base.hDC(), 16, 14), RGB(10, 20, 30));
}

// Setting a window's shape again: the window keeps its shape and is redrawn exactly when asked,
// whether the shape is new, the one it has already, or none.
TEST_F(FormTest, WindowShapeSetAgainStaysAndRedrawsWhenAsked) {
  layout_ = SmallForm({ProbeAt("A", 10, 10)});
  Form& form = Make(layout_);
  ShowActive();
  const HWND hWnd = form.FindObject<Probe>("A")->Base().hWnd();
  int paints = 0;
  auto below = std::make_shared<WNDPROC>();
  *below = SetWindowLongA(hWnd, GWL_WNDPROC,
                          MakeWindowProc([&paints, below](HWND h, UINT m, WPARAM w, LPARAM l) {
                            if (m == WM_PAINT) ++paints;
                            return CallWindowProcA(*below, h, m, w, l);
                          }));
  DoEvents();
  // A shape that changes without a redraw may still make the toolkit paint the pixels it
  // uncovers; only the others have a fixed answer.
  struct Step {
    const char* name;
    bool shaped;
    bool redraw;
    std::optional<bool> painted;
  };
  const Step steps[] = {
      {"a new shape, redrawn", true, true, true},
      {"the same shape, not redrawn", true, false, false},
      {"the same shape, redrawn", true, true, true},
      {"no shape, not redrawn", false, false, std::nullopt},
      {"no shape again, redrawn", false, true, true},
      {"no shape again, not redrawn", false, false, false},
      {"a shape again, not redrawn", true, false, std::nullopt},
      {"that shape once more, not redrawn", true, false, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    paints = 0;
    const HRGN region = step.shaped ? CreateRoundRectRgn(0, 0, 34, 29, 3, 3) : 0;
    ASSERT_NE(SetWindowRgn(hWnd, region, step.redraw), 0);
    DoEvents();
    if (step.painted) {
      EXPECT_EQ(paints > 0, *step.painted);
    }
    const QRegion mask = WidgetOf(hWnd)->mask();
    EXPECT_EQ(mask.isEmpty(), !step.shaped);
    EXPECT_EQ(WindowShapeContains(hWnd, 0, 0), !step.shaped);
    if (step.shaped) {
      EXPECT_FALSE(mask.contains(QPoint(0, 0)));
      EXPECT_FALSE(mask.contains(QPoint(32, 27)));
      EXPECT_TRUE(mask.contains(QPoint(1, 0)));
      EXPECT_TRUE(mask.contains(QPoint(16, 14)));
    }
  }
  SetWindowLongA(hWnd, GWL_WNDPROC, *below);
  *below = nullptr;
}

TEST_F(FormTest, BaseFontAndTextColourDriveTextOnTheSurface) {
  layout_ = SmallForm({ProbeAt("A", 10, 10)});
  Form& form = Make(layout_);
  ControlBase& base = form.FindObject<Probe>("A")->Base();
  base.SetWidth(100 * 15);
  base.SetHeight(40 * 15);
  const auto inkHeight = [&] {
    base.Cls();
    RECT rect{0, 0, 100, 40};
    DrawTextA(base.hDC(), "H", &rect, DT_SINGLELINE);
    int top = 40;
    int bottom = -1;
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 100; ++x) {
        if (GetPixel(base.hDC(), x, y) != RGB(255, 255, 255)) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
    }
    return bottom - top;
  };
  const int small = inkHeight();
  const FontRef large = std::make_shared<FontObject>(FontDesc{"Verdana", 20});
  base.SetFont(large);
  EXPECT_EQ(base.Font(), large);
  const int big = inkHeight();
  EXPECT_GT(big, small + 5);
  large->SetSize(8.25);  // changed through the object: the surface follows
  EXPECT_EQ(inkHeight(), small);

  base.SetForeColor(RGB(0, 0, 255));
  EXPECT_EQ(base.ForeColor(), RGB(0, 0, 255));
  base.Cls();
  RECT rect{0, 0, 100, 40};
  large->SetSize(20);
  DrawTextA(base.hDC(), "H", &rect, DT_SINGLELINE);
  bool blue = false;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 100; ++x) blue = blue || GetPixel(base.hDC(), x, y) == RGB(0, 0, 255);
  }
  EXPECT_TRUE(blue);
}

TEST_F(FormTest, DefaultControlIsAnAmbientPropertyWithANotification) {
  layout_ = SmallForm({ProbeAt("A", 10, 10), ProbeAt("B", 50, 10)});
  Form& form = Make(layout_);
  TakeLog();
  form.SetDefaultControl("A");
  form.SetDefaultControl("B");
  form.SetDefaultControl("B");
  form.SetDefaultControl("");
  EXPECT_EQ(TakeLog(), (Log{"A AmbientChanged DisplayAsDefault default",
                            "A AmbientChanged DisplayAsDefault not default",
                            "B AmbientChanged DisplayAsDefault default",
                            "B AmbientChanged DisplayAsDefault not default"}));
}

TEST_F(FormTest, UnloadingAControlTerminatesItAndRetiresItsWindow) {
  layout_ = SmallForm({ProbeAt("A", 10, 10), ProbeAt("B", 50, 10)});
  Form& form = Make(layout_);
  Control* unloaded = form.FindControl("A");
  const HWND a = unloaded->hWnd();
  TakeLog();
  form.UnloadControl("A");
  EXPECT_EQ(TakeLog(), Log{"A Terminate"});
  EXPECT_FALSE(IsWindow(a));
  // Retired only once the event loop is back, and without a handle until then.
  EXPECT_EQ(unloaded->hWnd(), 0u);
  EXPECT_EQ(form.FindControl("A"), nullptr);
  ASSERT_EQ(form.Controls().size(), 1u);
  EXPECT_EQ(form.Controls()[0]->Name(), "B");
  form.UnloadControl("A");
  DoEvents();
  form_.reset();
  EXPECT_EQ(TakeLog(), Log{"B Terminate"});
}

TEST_F(FormTest, StandardControlsShowTheirLayout) {
  ControlLayout combo = ControlAtPixels(ControlKind::ComboBox, "cboMonths", 10, 10, 57, 22);
  combo.ListItems = {"01", "02", "03"};
  combo.Text = "01";
  ControlLayout label = ControlAtPixels(ControlKind::Label, "Label13", 10, 40, 97, 17);
  label.Text = "Selected date:";
  label.Align = Alignment::Right;
  label.Border = true;
  label.BackColor = 0x80000013;
  ControlLayout shape = ControlAtPixels(ControlKind::Shape, "Shape3", 150, 20, 60, 30);
  shape.BorderColor = 0x00404040;
  ControlLayout line = ControlAtPixels(ControlKind::Line, "Line1", 0, 0, 0, 0);
  line.Left = 150 * 15;
  line.Top = 100 * 15;
  line.X2 = 200 * 15;
  line.Y2 = 100 * 15;
  layout_ = SmallForm({combo, label, shape, line}, {"cboMonths"});
  Form& form = Make(layout_);
  ShowActive();
  auto* box = static_cast<QComboBox*>(Widget("cboMonths"));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isEditable());
  ASSERT_EQ(box->count(), 3);
  EXPECT_EQ(box->itemText(2), "03");
  Control& months = *form.FindControl("cboMonths");
  months.SetText("07");
  EXPECT_EQ(months.Text(), "07");
  QTest::keyClicks(box, "x");
  EXPECT_EQ(months.Text(), "07x") << "typed text stays as typed";

  Control& caption = *form.FindControl("Label13");
  caption.SetText("line one\r\nline two");
  EXPECT_EQ(caption.Text(), "line one\r\nline two");
  auto* shown = static_cast<QLabel*>(Widget("Label13"));
  EXPECT_EQ(shown->text(), "line one\nline two");
  EXPECT_EQ(shown->textFormat(), Qt::PlainText);
  EXPECT_EQ(shown->palette().color(QPalette::Window), QColor(216, 228, 248));

  const QImage image = Top()->grab().toImage();
  EXPECT_EQ(image.pixel(150, 20) & 0xFFFFFF, 0x404040u);
  EXPECT_EQ(image.pixel(209, 49) & 0xFFFFFF, 0x404040u);
  EXPECT_EQ(image.pixel(180, 35) & 0xFFFFFF, 0xFFFFFFu) << "an outline, not a fill";
  EXPECT_EQ(image.pixel(170, 100) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(image.pixel(170, 101) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(form.FindControl("Shape3")->Text(), "");
}

// A combo box whose text equals one of its entries, set from code or typed, has that entry as
// the current one: the keys, the wheel and the list go on from the entry shown.
struct ComboEntryCase {
  const char* name;
  const char* before;  // set from code first
  const char* typed;   // then typed after clearing the box; null: nothing typed
  int wheel;           // wheel steps away from the user (up); 0 for none
  int key;             // then this key; 0 for none
  const char* shown;   // the text afterwards
  int listRow;         // the row the list opens on
};

void PrintTo(const ComboEntryCase& c, std::ostream* out) {
  *out << c.name;
}

class ComboEntryTest : public FormTest, public testing::WithParamInterface<ComboEntryCase> {};

TEST_P(ComboEntryTest, EntryEqualToTheTextIsTheCurrentOne) {
  ControlLayout combo = ControlAtPixels(ControlKind::ComboBox, "cboMonths", 10, 10, 57, 22);
  for (int month = 1; month <= 12; ++month) {
    combo.ListItems.push_back((month < 10 ? "0" : "") + std::to_string(month));
  }
  combo.Text = "01";
  layout_ = SmallForm({combo}, {"cboMonths"});
  Form& form = Make(layout_);
  ShowActive();
  auto* box = static_cast<QComboBox*>(Widget("cboMonths"));
  ASSERT_NE(box, nullptr);
  Control& months = *form.FindControl("cboMonths");
  int changes = 0;
  months.SetChangeHandler([&] { ++changes; });
  months.SetText(GetParam().before);
  EXPECT_EQ(changes, 1);
  if (const char* typed = GetParam().typed) {
    box->lineEdit()->clear();
    changes = 0;
    QTest::keyClicks(box->lineEdit(), typed);
    EXPECT_EQ(changes, static_cast<int>(std::string_view(typed).size())) << "one per keystroke";
    EXPECT_EQ(months.SelStart(), static_cast<int>(std::string_view(typed).size()));
  }
  for (int step = 0; step < GetParam().wheel; ++step) {
    QWheelEvent wheel(QPointF(10, 10), box->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box, &wheel);
  }
  if (GetParam().key != 0) QTest::keyClick(box, static_cast<Qt::Key>(GetParam().key));
  EXPECT_EQ(months.Text(), GetParam().shown);
  box->showPopup();
  EXPECT_EQ(box->view()->currentIndex().row(), GetParam().listRow);
  box->hidePopup();
}

INSTANTIATE_TEST_SUITE_P(
    Combo, ComboEntryTest,
    testing::Values(
        ComboEntryCase{"set_from_code_list_opens_on_it", "07", nullptr, 0, 0, "07", 6},
        ComboEntryCase{"set_from_code_up_gives_the_entry_before", "12", nullptr, 0, Qt::Key_Up,
                       "11", 10},
        ComboEntryCase{"set_from_code_down_from_the_last_stays", "12", nullptr, 0, Qt::Key_Down,
                       "12", 11},
        ComboEntryCase{"typed_up_gives_the_entry_before", "03", "12", 0, Qt::Key_Up, "11", 10},
        ComboEntryCase{"typed_down_gives_the_entry_after", "03", "05", 0, Qt::Key_Down, "06", 5},
        ComboEntryCase{"wheel_moves_from_the_entry_shown", "12", nullptr, 2, 0, "10", 9},
        ComboEntryCase{"text_of_no_entry_keeps_the_entry_before", "05", "5", 0, Qt::Key_Down, "06",
                       5}),
    [](const testing::TestParamInfo<ComboEntryCase>& row) { return row.param.name; });

// A dark desktop theme, before the form is made or while it is shown, changes no colour of the
// form's standard controls, the combo box's list included: they are drawn with the system
// colours, exactly as under a light theme.
struct DarkThemeCase {
  const char* name;
  bool whileShown;  // the theme changes after the form is shown
};

void PrintTo(const DarkThemeCase& c, std::ostream* out) {
  *out << c.name;
}

class DarkThemeTest : public FormTest, public testing::WithParamInterface<DarkThemeCase> {
 protected:
  void TearDown() override {
    QApplication::setPalette(light_);
    FormTest::TearDown();
  }
  // The form's picture and its month list's, open.
  std::pair<QImage, QImage> Pictures() {
    auto* box = static_cast<QComboBox*>(Widget("cboMonths"));
    box->showPopup();
    DoEvents();
    std::pair<QImage, QImage> shown{Top()->grab().toImage(), box->view()->grab().toImage()};
    const QPalette list = box->view()->palette();
    EXPECT_EQ(list.color(QPalette::Base).name().toStdString(), "#ffffff") << "window background";
    EXPECT_EQ(list.color(QPalette::Text).name().toStdString(), "#000000") << "window text";
    EXPECT_EQ(list.color(QPalette::Highlight).name().toStdString(), "#316ac5") << "highlight";
    box->hidePopup();
    return shown;
  }
  void MakeAndShow() {
    ControlLayout combo = ControlAtPixels(ControlKind::ComboBox, "cboMonths", 10, 10, 57, 22);
    combo.ListItems = {"01", "02", "03"};
    combo.Text = "02";
    ControlLayout box = ControlAtPixels(ControlKind::TextBox, "txtYear", 10, 40, 57, 21);
    box.Border = true;
    box.Text = "2005";
    ControlLayout plain = ControlAtPixels(ControlKind::TextBox, "StartDate", 80, 40, 87, 20);
    plain.Text = "--/---/----";
    plain.Locked = true;
    ControlLayout title = ControlAtPixels(ControlKind::Label, "Label10", 80, 10, 145, 17);
    title.Text = "  Days between dates";
    title.Border = true;
    title.BackColor = 0x80000013;
    ControlLayout caption = ControlAtPixels(ControlKind::Label, "Label14", 10, 70, 73, 17);
    caption.Text = "Go to year";
    ControlLayout shape = ControlAtPixels(ControlKind::Shape, "Shape3", 80, 26, 150, 60);
    shape.BorderColor = 0x00404040;
    layout_ = SmallForm({combo, box, plain, title, caption, shape}, {"txtYear", "cboMonths"});
    Make(layout_);
    ShowActive();
  }

  const QPalette light_ = QApplication::palette();
  const QPalette dark_ = [] {
    QPalette dark(QColor(230, 230, 230), QColor(50, 50, 50));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(240, 240, 240));
    dark.setColor(QPalette::Highlight, QColor(200, 80, 0));
    return dark;
  }();
};

TEST_P(DarkThemeTest, StandardControlsKeepTheSystemColours) {
  MakeAndShow();
  const auto [lightForm, lightList] = Pictures();
  form_.reset();
  DoEvents();

  if (!GetParam().whileShown) QApplication::setPalette(dark_);
  MakeAndShow();
  if (GetParam().whileShown) {
    QApplication::setPalette(dark_);
    DoEvents();
  }
  ASSERT_EQ(QApplication::palette().color(QPalette::Base), QColor(30, 30, 30));
  const auto [darkForm, darkList] = Pictures();
  EXPECT_TRUE(darkForm == lightForm) << "the form's controls took colours from the theme";
  EXPECT_TRUE(darkList == lightList) << "the month list took colours from the theme";
}

// A message box keeps the light look a box has where no theme gives colours, beside a window
// whose colours are fixed: the same picture before and under a dark theme.
TEST_P(DarkThemeTest, MessageBoxKeepsTheLookItHasWithoutATheme) {
  MakeAndShow();
  const auto boxPicture = [this](bool darkenWhileOpen) {
    QImage picture;
    QTimer::singleShot(0, [&] {
      if (QWidget* box = QApplication::activeModalWidget()) {
        if (darkenWhileOpen) {
          QApplication::setPalette(dark_);
          DoEvents();
        }
        picture = box->grab().toImage();
        QTest::keyClick(box, Qt::Key_Return);
      }
    });
    MsgBox("Please enter a four digit year");
    return picture;
  };
  const QImage light = boxPicture(false);
  ASSERT_FALSE(light.isNull());
  // The toolkit's own light grey ground and black text, as a stock box has on this platform.
  EXPECT_EQ(light.pixelColor(2, 2), light_.color(QPalette::Window));
  if (!GetParam().whileShown) QApplication::setPalette(dark_);
  const QImage themed = boxPicture(GetParam().whileShown);
  ASSERT_EQ(QApplication::palette().color(QPalette::Window), dark_.color(QPalette::Window));
  EXPECT_TRUE(themed == light) << "the box took colours from the theme";
}

INSTANTIATE_TEST_SUITE_P(Theme, DarkThemeTest,
                         testing::Values(DarkThemeCase{"dark_before_the_form_is_made", false},
                                         DarkThemeCase{"dark_while_the_form_is_shown", true}),
                         [](const testing::TestParamInfo<DarkThemeCase>& row) {
                           return row.param.name;
                         });

TEST_F(FormTest, TextBoxHasItsOwnFontAndTheApplicationsDefaultFontStaysAsItWas) {
  const QFont before = QApplication::font();
  ControlLayout box = ControlAtPixels(ControlKind::TextBox, "FirstDate", 10, 10, 225, 25);
  box.Font = FontDesc{"Verdana", 12, true};
  ControlLayout plain = ControlAtPixels(ControlKind::TextBox, "txtYear", 10, 50, 60, 20);
  layout_ = SmallForm({box, plain});
  Make(layout_);
  const QFont own = Widget("FirstDate")->font();
  EXPECT_TRUE(own.bold());
  EXPECT_EQ(own.pixelSize(), 16);
  EXPECT_EQ(Widget("txtYear")->font(), Top()->font()) << "a box without a font has the form's";
  EXPECT_EQ(QApplication::font(), before);
  EXPECT_EQ(QApplication::font().resolveMask(), before.resolveMask());
}

TEST_F(FormTest, MouseMoveStartsWithTheDefaultCursorAndAHandlerMaySetTheHand) {
  layout_ = SmallForm({ProbeAt("A", 10, 10), ProbeAt("B", 100, 10)});
  Form& form = Make(layout_);
  ShowActive();
  form.FindObject<Probe>("A")->onMouseMove = [] { SetCursor(LoadCursorA(nullptr, IDC_HAND)); };
  QTest::mouseMove(Window(), At("A", {5, 5}));
  EXPECT_EQ(Widget("A")->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(GetCursor(), static_cast<HCURSOR>(IDC_HAND));
  QTest::mouseMove(Window(), At("A", {6, 5}));
  EXPECT_EQ(Widget("A")->cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseMove(Window(), At("B", {5, 5}));
  EXPECT_EQ(Widget("B")->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(GetCursor(), static_cast<HCURSOR>(IDC_ARROW));
  form.FindObject<Probe>("A")->onMouseMove = nullptr;
  QTest::mouseMove(Window(), At("A", {5, 5}));
  EXPECT_EQ(Widget("A")->cursor().shape(), Qt::ArrowCursor) << "back to the default by itself";
}

TEST_F(FormTest, ClientToScreenAddsTheControlsPlaceOnTheScreen) {
  layout_ = SmallForm({ProbeAt("A", 10, 20)});
  Form& form = Make(layout_);
  ShowActive();
  POINT point{3, 4};
  ASSERT_TRUE(ClientToScreen(form.FindControl("A")->hWnd(), &point));
  const QPoint formOrigin = Top()->mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(point.x, formOrigin.x() + 10 + 3);
  EXPECT_EQ(point.y, formOrigin.y() + 20 + 4);
  EXPECT_FALSE(ClientToScreen(form.FindControl("A")->hWnd(), nullptr));
  ASSERT_TRUE(SetCursorPos(point.x, point.y));
  EXPECT_EQ(QCursor::pos(), QPoint(point.x, point.y));
}

}  // namespace
}  // namespace platform

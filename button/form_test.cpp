// Buttons on a real form, created from a layout by class name and driven with simulated mouse
// and keyboard input: Click comes in exactly the four ways, and in no other.
#include <gtest/gtest.h>
#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "button/cc_xp_button.h"
#include "platform/application.h"
#include "platform/form.h"

namespace button {
namespace {

using Settings = std::vector<std::pair<std::string, platform::PropertyValue>>;

platform::ControlLayout ButtonAt(std::string name, int left, int top, Settings settings) {
  platform::ControlLayout control;
  control.Kind = platform::ControlKind::UserControl;
  control.ClassName = ClassName;
  control.Name = std::move(name);
  control.Left = left * 15;
  control.Top = top * 15;
  control.Width = 73 * 15;
  control.Height = 25 * 15;
  control.Settings = std::move(settings);
  return control;
}

const platform::FontDesc kVerdana{"Verdana", 8.25};

class ButtonForm : public testing::Test {
 protected:
  void SetUp() override {
    RegisterClass();
    layout_.Name = "frmButtons";
    layout_.Caption = "Button form test";
    layout_.ClientWidth = 300 * 15;
    layout_.ClientHeight = 120 * 15;
    layout_.Controls = {
        ButtonAt("cmdGo", 10, 10, {{"Caption", std::string("&Go")}, {"Font", kVerdana}}),
        ButtonAt("cmdNext", 100, 10, {{"Caption", std::string("&Next")}, {"Font", kVerdana}}),
        ButtonAt("cmdOff", 190, 10,
                 {{"Caption", std::string("O&ff")}, {"Font", kVerdana}, {"Enabled", false}}),
        ButtonAt("D0", 10, 60, {{"Font", kVerdana}}),
    };
    layout_.TabOrder = {"cmdGo", "cmdNext", "cmdOff", "D0"};
    auto made = platform::CreateForm(layout_);
    ASSERT_TRUE(made.has_value());
    form_ = std::move(*made);
    for (const char* name : {"cmdGo", "cmdNext", "cmdOff", "D0"}) {
      ccXPButton* b = form_->FindObject<ccXPButton>(name);
      ASSERT_NE(b, nullptr) << name;
      b->Click = [this, name] { ++clicks_[name]; };
    }
    form_->Show();
    for (int i = 0; i < 100 && !form_->IsActive(); ++i) platform::DoEvents();
    ASSERT_TRUE(form_->IsActive());
    platform::DoEvents();
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->isVisible() && top->windowTitle() == "Button form test") top_ = top;
    }
    ASSERT_NE(top_, nullptr);
  }
  void TearDown() override {
    form_.reset();
    platform::DoEvents();
  }

  ccXPButton& Button(const char* name) { return *form_->FindObject<ccXPButton>(name); }
  // A point of a button, in the form window's coordinates.
  QPoint At(const char* name, QPoint inside) const {
    for (const platform::ControlLayout& c : layout_.Controls) {
      if (c.Name == name) return QPoint(c.Left / 15, c.Top / 15) + inside;
    }
    return {};
  }
  QWindow* Window() const { return top_->windowHandle(); }
  QWidget* WidgetOf(const char* name) const { return top_->childAt(At(name, {5, 5})); }
  void Focus(const char* name) {
    ASSERT_TRUE(form_->FindControl(name)->SetFocus());
    platform::DoEvents();
  }
  int Clicks() const {
    int all = 0;
    for (const auto& [name, count] : clicks_) all += count;
    return all;
  }

  platform::FormLayout layout_;
  std::unique_ptr<platform::Form> form_;
  QWidget* top_ = nullptr;
  std::map<std::string, int> clicks_;
};

TEST_F(ButtonForm, LoadedFromTheLayoutActiveAndPainted) {
  EXPECT_EQ(Button("cmdGo").Caption(), "&Go");
  EXPECT_EQ(Button("D0").Caption(), "&OK") << "no stored caption";
  EXPECT_FALSE(Button("cmdOff").Enabled());
  EXPECT_EQ(Button("cmdOff").CurState(), StateDisabled);
  EXPECT_EQ(Button("D0").CurState(), StateNormal);
  // The form's activation reached every button through the interception.
  int activations = 0;
  Button("D0").FormActivate = [&](std::int32_t& State) { activations += State == 1 ? 1 : 100; };
  QWidget other;
  other.show();
  other.activateWindow();
  for (int i = 0; i < 100 && form_->IsActive(); ++i) platform::DoEvents();
  form_->Activate();
  for (int i = 0; i < 100 && !form_->IsActive(); ++i) platform::DoEvents();
  EXPECT_EQ(activations, 101);
  // The window's shape leaves out the four corner pixels.
  const platform::HWND hWnd = Button("D0").hWnd();
  EXPECT_FALSE(platform::WindowShapeContains(hWnd, 0, 0));
  EXPECT_FALSE(platform::WindowShapeContains(hWnd, 72, 24));
  EXPECT_TRUE(platform::WindowShapeContains(hWnd, 1, 0));
  EXPECT_TRUE(platform::WindowShapeContains(hWnd, 72, 23));
}

TEST_F(ButtonForm, ClickFiresExactlyInTheFourWays) {
  // 1. Left release over the button after a left press.
  QTest::mouseMove(Window(), At("cmdGo", {20, 10}));
  EXPECT_EQ(Button("cmdGo").CurState(), StateHot);
  QTest::mousePress(Window(), Qt::LeftButton, {}, At("cmdGo", {20, 10}));
  EXPECT_EQ(Button("cmdGo").CurState(), StatePressed);
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, At("cmdGo", {20, 10}));
  EXPECT_EQ(clicks_["cmdGo"], 1);
  EXPECT_EQ(Button("cmdGo").CurState(), StateHot);

  // 2. Enter, at every key-down.
  Focus("cmdNext");
  QTest::keyClick(Window(), Qt::Key_Return);
  QTest::keyClick(Window(), Qt::Key_Enter);
  EXPECT_EQ(clicks_["cmdNext"], 2);

  // 3. Space released.
  QTest::keyPress(Window(), Qt::Key_Space);
  EXPECT_EQ(Button("cmdNext").CurState(), StatePressed);
  EXPECT_EQ(clicks_["cmdNext"], 2);
  QTest::keyRelease(Window(), Qt::Key_Space);
  EXPECT_EQ(clicks_["cmdNext"], 3);

  // 4. The access key, with Alt, wherever the focus is.
  QTest::keyClick(Window(), Qt::Key_G, Qt::AltModifier);
  EXPECT_EQ(clicks_["cmdGo"], 2);
  EXPECT_EQ(Clicks(), 5);
}

TEST_F(ButtonForm, NoClickInAnyOtherWay) {
  // Pressed, dragged out and released outside.
  QTest::mouseMove(Window(), At("cmdGo", {20, 10}));
  QTest::mousePress(Window(), Qt::LeftButton, {}, At("cmdGo", {20, 10}));
  QTest::mouseMove(Window(), At("cmdGo", {20, 60}));
  EXPECT_EQ(Button("cmdGo").CurState(), StateFocused);
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, At("cmdGo", {20, 60}));
  EXPECT_EQ(Button("cmdGo").CurState(), StateFocused);
  // Right and middle buttons, and the double click after a right click.
  QTest::mouseMove(Window(), At("cmdGo", {20, 10}));
  QTest::mouseClick(Window(), Qt::RightButton, {}, At("cmdGo", {20, 10}));
  QTest::mouseClick(Window(), Qt::MiddleButton, {}, At("cmdGo", {20, 10}));
  QTest::mouseDClick(Window(), Qt::RightButton, {}, At("cmdGo", {20, 10}));
  // A disabled button.
  QTest::mouseMove(Window(), At("cmdOff", {20, 10}));
  QTest::mouseClick(Window(), Qt::LeftButton, {}, At("cmdOff", {20, 10}));
  QTest::keyClick(Window(), Qt::Key_F, Qt::AltModifier);
  // Space, then the access key of the same button, then Space released.
  Focus("cmdNext");
  QTest::keyPress(Window(), Qt::Key_Space);
  QTest::keyClick(Window(), Qt::Key_N, Qt::AltModifier);
  QTest::keyRelease(Window(), Qt::Key_Space);
  // Alt with a letter that is no access key, and other keys.
  QTest::keyClick(Window(), Qt::Key_Q, Qt::AltModifier);
  QTest::keyClick(Window(), Qt::Key_X);
  EXPECT_EQ(Clicks(), 0);
}

TEST_F(ButtonForm, MouseLeavingRepaintsAndDoubleClickPaintsPressedWithoutClick) {
  int doubles = 0;
  Button("D0").DblClick = [&] { ++doubles; };
  QTest::mouseMove(Window(), At("D0", {30, 12}));
  EXPECT_EQ(Button("D0").CurState(), StateHot);
  QTest::mouseMove(Window(), At("D0", {30, 40}));
  platform::DoEvents();
  EXPECT_EQ(Button("D0").CurState(), StateNormal);

  QTest::mouseMove(Window(), At("D0", {30, 12}));
  QTest::mouseDClick(Window(), Qt::LeftButton, {}, At("D0", {30, 12}));
  EXPECT_EQ(doubles, 1);
  // The first click of the double click clicked; the second press came as DblClick.
  EXPECT_EQ(clicks_["D0"], 1);
  EXPECT_EQ(Button("D0").CurState(), StateHot);
}

// The About case: the pointer rests on a button whose Click opens a modal box; the box is closed
// with Enter and the button clicked again without a movement. The box took the pointer's events
// but the pointer never left the button, so the form's activation finds it hot and the second
// click is a Click.
TEST_F(ButtonForm, ClickAfterAModalBoxWithoutMovingIsAClick) {
  const QPoint on = At("cmdGo", {20, 10});
  // As the desktop does: the form's window hears that the pointer came in, then the movement.
  QCursor::setPos(top_->mapToGlobal(on));
  QTest::mouseMove(Window(), on);
  ASSERT_EQ(Button("cmdGo").CurState(), StateHot);
  int boxes = 0;
  Button("cmdGo").Click = [&] {
    ++clicks_["cmdGo"];
    if (boxes > 0) return;
    ++boxes;
    QTimer::singleShot(0, [&] {
      if (QWidget* box = QApplication::activeModalWidget()) QTest::keyClick(box, Qt::Key_Return);
    });
    platform::MsgBox("About");
  };
  QTest::mouseClick(Window(), Qt::LeftButton, {}, on);
  ASSERT_EQ(boxes, 1);
  for (int i = 0; i < 100 && !form_->IsActive(); ++i) platform::DoEvents();
  ASSERT_TRUE(form_->IsActive());
  EXPECT_EQ(Button("cmdGo").CurState(), StateHot);

  QTest::mouseClick(Window(), Qt::LeftButton, {}, on);
  EXPECT_EQ(clicks_["cmdGo"], 2);
  EXPECT_EQ(Button("cmdGo").CurState(), StateHot);
}

TEST_F(ButtonForm, ArrowKeysMoveTheFocusAlongTheTabOrder) {
  Focus("cmdGo");
  QTest::keyClick(Window(), Qt::Key_Right);
  platform::DoEvents();
  ASSERT_NE(form_->ActiveControl(), nullptr);
  EXPECT_EQ(form_->ActiveControl()->Name(), "cmdNext");
  QTest::keyClick(Window(), Qt::Key_Down);
  platform::DoEvents();
  // The disabled button takes no focus.
  EXPECT_EQ(form_->ActiveControl()->Name(), "D0");
  QTest::keyClick(Window(), Qt::Key_Left);
  platform::DoEvents();
  EXPECT_EQ(form_->ActiveControl()->Name(), "cmdNext");
  QTest::keyClick(Window(), Qt::Key_Up);
  platform::DoEvents();
  EXPECT_EQ(form_->ActiveControl()->Name(), "cmdGo");
  EXPECT_EQ(Button("cmdGo").CurState(), StateFocused);
  EXPECT_EQ(Button("cmdNext").CurState(), StateNormal);
  EXPECT_EQ(Clicks(), 0);
}

TEST_F(ButtonForm, SnapMouseToPutsThePointerOnTheCentre) {
  Button("cmdNext").SnapMouseTo();
  platform::POINT origin{0, 0};
  ASSERT_TRUE(platform::ClientToScreen(Button("cmdNext").hWnd(), &origin));
  // origin + 73 / 2 and origin + 25 / 2 lie on halves, which go to the even neighbour.
  const auto even = [](int below) { return below % 2 == 0 ? below : below + 1; };
  EXPECT_EQ(QCursor::pos().x(), even(origin.x + 36));
  EXPECT_EQ(QCursor::pos().y(), even(origin.y + 12));
}

// The form's window is hooked by every button; unloading them in any order leaves it whole.
TEST_F(ButtonForm, UnloadingButtonsInAnyOrderKeepsTheFormWindowWhole) {
  std::vector<std::string> names = {"cmdGo", "cmdNext", "cmdOff", "D0"};
  std::vector<std::string> removed;
  std::map<std::string, int> activations;
  for (const std::string& name : names) {
    Button(name.c_str()).FormActivate = [&activations, name](std::int32_t&) {
      ++activations[name];
    };
  }
  for (const char* name : {"cmdNext", "D0", "cmdGo"}) {
    form_->UnloadControl(name);
    removed.push_back(name);
    activations.clear();
    platform::SendMessageA(form_->hWnd(), platform::WM_ACTIVATE, 1, 0);
    for (const std::string& other : names) {
      const bool gone = std::ranges::find(removed, other) != removed.end();
      EXPECT_EQ(activations[other], gone ? 0 : 1) << other << " after unloading " << name;
    }
  }
}

}  // namespace
}  // namespace button

// Forms of buttons made and destroyed over and over, their buttons unloaded in every kind of
// order, from outside and from their own Click: each time the form's procedure chain holds
// exactly the buttons still there, and once the form is gone nothing of it is left (no font, no
// window, no widget; under AddressSanitizer, no leaked block).
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "button/button_testing.h"
#include "button/cc_xp_button.h"
#include "button/subclass.h"
#include "platform/application.h"
#include "platform/form.h"
#include "platform/win32.h"
#include "tests/window_driver.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace reliability {
namespace {

constexpr int kButtons = 8;
constexpr int kCycles = 600;

std::string ButtonName(int i) {
  return "B" + std::to_string(i);
}

platform::FormLayout ButtonForm() {
  platform::FormLayout layout;
  layout.Name = "frmLifetime";
  layout.Caption = "Lifetime";
  layout.ClientWidth = 4 * 80 * 15;
  layout.ClientHeight = 2 * 40 * 15;
  for (int i = 0; i < kButtons; ++i) {
    // Half of them as the day cells are stored: with a font and nothing else.
    platform::ControlLayout b =
        button::ButtonLayout(ButtonName(i), (i % 4) * 80 + 4, (i / 4) * 40 + 4, 70, 30,
                             {{"Font", platform::FontDesc{"Verdana", 8.25}}});
    if (i % 2 == 0) b.Settings->push_back({"Caption", std::string("Button &") + char('a' + i)});
    layout.Controls.push_back(b);
    layout.TabOrder.push_back(b.Name);
  }
  return layout;
}

// The buttons whose stubs stand in the form's procedure chain, outermost first.
int StubsInChain(platform::HWND form) {
  int stubs = 0;
  platform::WNDPROC proc = platform::GetWindowLongA(form, platform::GWL_WNDPROC);
  while (const auto* stub = dynamic_cast<const button::SubclassStub*>(proc.get())) {
    ++stubs;
    proc = stub->PrevWndProc();
  }
  return stubs;
}

// How the buttons leave: unloaded one by one in some order (some from inside their own Click,
// some from another button's), then the rest with the form.
enum class Order { Layout, Reverse, Shuffled, OwnClick, OtherClick, FormOnly };

const char* OrderName(Order order) {
  switch (order) {
    case Order::Layout:
      return "layout order";
    case Order::Reverse:
      return "reverse order";
    case Order::Shuffled:
      return "shuffled";
    case Order::OwnClick:
      return "from their own Click";
    case Order::OtherClick:
      return "from another button's Click";
    case Order::FormOnly:
      return "with the form";
  }
  return "?";
}

class Lifetime : public testing::Test {
 protected:
  void SetUp() override {
    button::RegisterClass();
    Drain();
    widgets_ = QApplication::allWidgets().size();
  }

  static void Drain() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QApplication::processEvents();
    }
  }

  // Sends the form an activation and counts who heard it.
  std::map<std::string, int> Activate(platform::HWND form, bool active) {
    heard_.clear();
    platform::SendMessageA(form, platform::WM_ACTIVATE, active ? 1 : 0, 0);
    return heard_;
  }

  void Cycle(Order order, std::mt19937& rng) {
    SCOPED_TRACE(OrderName(order));
    auto made = platform::CreateForm(ButtonForm());
    ASSERT_TRUE(made.has_value());
    std::unique_ptr<platform::Form> form = std::move(*made);
    const platform::HWND formWindow = form->hWnd();
    std::vector<std::weak_ptr<platform::FontObject>> fonts;
    std::vector<platform::HWND> windows;
    std::vector<std::string> present;
    for (int i = 0; i < kButtons; ++i) {
      auto* b = form->FindObject<button::ccXPButton>(ButtonName(i));
      ASSERT_NE(b, nullptr);
      fonts.push_back(b->Font());
      windows.push_back(b->hWnd());
      present.push_back(ButtonName(i));
      b->FormActivate = [this, name = ButtonName(i)](std::int32_t&) { ++heard_[name]; };
    }
    form->Show();
    Drain();
    ASSERT_EQ(StubsInChain(formWindow), kButtons);

    std::vector<int> leaving(kButtons);
    std::iota(leaving.begin(), leaving.end(), 0);
    if (order == Order::Reverse) std::reverse(leaving.begin(), leaving.end());
    if (order != Order::Layout && order != Order::Reverse) {
      std::shuffle(leaving.begin(), leaving.end(), rng);
    }
    // Some buttons stay for the form to end.
    const int unloaded =
        order == Order::FormOnly ? 0 : std::uniform_int_distribution<int>(1, kButtons)(rng);
    leaving.resize(static_cast<std::size_t>(unloaded));

    for (const int i : leaving) {
      const std::string name = ButtonName(i);
      if (order == Order::OwnClick || order == Order::OtherClick) {
        // Enter on the focused button raises its Click; the handler unloads a button.
        auto* b = form->FindObject<button::ccXPButton>(name);
        const std::string other =
            order == Order::OtherClick && present.size() > 1
                ? *std::find_if(present.begin(), present.end(),
                                [&](const std::string& p) { return p != name; })
                : name;
        auto* clicked = form->FindObject<button::ccXPButton>(other);
        ASSERT_NE(b, nullptr);
        clicked->Click = [&form, name] { form->UnloadControl(name); };
        platform::SendMessageA(clicked->hWnd(), platform::WM_KEYDOWN, platform::VK_RETURN, 1);
        clicked->Click = nullptr;
      } else {
        form->UnloadControl(name);
      }
      present.erase(std::find(present.begin(), present.end(), name));
      ++unloads_;
      Drain();
      EXPECT_EQ(form->FindControl(name), nullptr) << name;
      EXPECT_FALSE(platform::IsWindow(windows[static_cast<std::size_t>(i)])) << name;
      EXPECT_TRUE(fonts[static_cast<std::size_t>(i)].expired()) << name << "'s font outlived it";
      // The chain holds the buttons still there, and every one of them hears the form.
      EXPECT_EQ(StubsInChain(formWindow), static_cast<int>(present.size()));
      std::map<std::string, int> once;
      for (const std::string& p : present) once[p] = 1;
      EXPECT_EQ(Activate(formWindow, false), once);
      EXPECT_EQ(Activate(formWindow, true), once);
    }
    form.reset();
    Drain();
    EXPECT_FALSE(platform::IsWindow(formWindow));
    for (int i = 0; i < kButtons; ++i) {
      EXPECT_FALSE(platform::IsWindow(windows[static_cast<std::size_t>(i)])) << ButtonName(i);
      EXPECT_TRUE(fonts[static_cast<std::size_t>(i)].expired()) << ButtonName(i);
    }
    EXPECT_EQ(QApplication::allWidgets().size(), widgets_) << "widgets outlived their form";
  }

  std::map<std::string, int> heard_;
  qsizetype widgets_ = 0;
  int unloads_ = 0;
};

TEST_F(Lifetime, FormsOfButtonsComeAndGoInEveryOrder) {
  const WarningLog log;
  std::mt19937 rng(6);
  const Order orders[] = {Order::Layout,   Order::Reverse,    Order::Shuffled,
                          Order::OwnClick, Order::OtherClick, Order::FormOnly};
  for (int cycle = 0; cycle < kCycles && !HasFailure(); ++cycle) {
    Cycle(orders[static_cast<std::size_t>(cycle) % std::size(orders)], rng);
  }
  std::printf(
      "lifetime: %d forms of %d buttons, %d buttons unloaded one by one, the rest with "
      "their form; offscreen plugin notices: %s\n",
      kCycles, kButtons, unloads_, log.NoticeSummary().c_str());
  EXPECT_EQ(log.Warnings(), std::vector<std::string>{});
#if defined(__SANITIZE_ADDRESS__)
  // Every block the forms allocated is freed or still reachable: LeakSanitizer finds none lost.
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

}  // namespace
}  // namespace reliability

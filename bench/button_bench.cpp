// The push button against the toolkit's own, in one run: painting a 33 x 28 and a 73 x 25 button
// in each state against rendering a stock push button of the same size and caption into an
// image, and one message through a form window hooked by 55 buttons against one plain event sent
// to a widget. Prints each ratio ours / stock.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPushButton>
#include <QWidget>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "button/cc_xp_button.h"
#include "platform/application.h"
#include "platform/form.h"

namespace button {
// The benchmark's way to the private painting routine.
struct ButtonInspector {
  static void DrawButton(ccXPButton& b, ButtonState s) { b.DrawButton(s); }
};
}  // namespace button

namespace {

using button::ButtonState;

constexpr const char* kStateNames[] = {"Disabled", "Normal", "Focused", "Hot", "Pressed"};
constexpr const char* kMessageBenchmark = "BM_MessageThrough55Stubs";
constexpr const char* kEventBenchmark = "BM_SendEventToWidget";

platform::Form* form = nullptr;

platform::ControlLayout Button(std::string name, int left, int top, int width, int height,
                               std::string caption) {
  platform::ControlLayout control;
  control.Kind = platform::ControlKind::UserControl;
  control.ClassName = button::ClassName;
  control.Name = std::move(name);
  control.Left = left * 15;
  control.Top = top * 15;
  control.Width = width * 15;
  control.Height = height * 15;
  control.Settings = {{{"Caption", std::move(caption)}, {"Font", platform::FontDesc{}}}};
  return control;
}

// 42 day cells and 13 other buttons, as on the calculator window.
platform::FormLayout FiftyFiveButtons() {
  platform::FormLayout layout;
  layout.Name = "frmBench";
  layout.Caption = "Button bench";
  layout.ClientWidth = 700 * 15;
  layout.ClientHeight = 400 * 15;
  // Names are appended to, not concatenated: GCC 12 at -O3 warns falsely on "D" + text.
  for (int i = 0; i < 42; ++i) {
    std::string name = "D";
    name += std::to_string(i);
    layout.Controls.push_back(Button(std::move(name), 10 + 35 * (i % 7), 10 + 30 * (i / 7), 33, 28,
                                     std::to_string(i % 31 + 1)));
  }
  for (int i = 0; i < 13; ++i) {
    std::string name = "cmd";
    name += std::to_string(i);
    layout.Controls.push_back(Button(std::move(name), 300, 10 + 27 * i, 73, 25, "&OK"));
  }
  return layout;
}

std::string Label(int width, int state) {
  return std::to_string(width) + "/" + kStateNames[state];
}

void BM_DrawButton(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const auto s = static_cast<ButtonState>(state.range(1));
  auto* b = form->FindObject<button::ccXPButton>(width == 33 ? "D11" : "cmd0");
  if (b == nullptr) {
    state.SkipWithError("no button");
    return;
  }
  for (auto _ : state) button::ButtonInspector::DrawButton(*b, s);
  state.SetLabel(Label(width, static_cast<int>(s)));
}

void BM_RenderStockButton(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int s = static_cast<int>(state.range(1));
  QPushButton stock(width == 33 ? "12" : "&OK");
  stock.resize(width, width == 33 ? 28 : 25);
  stock.setEnabled(s != button::StateDisabled);
  stock.setDefault(s == button::StateFocused);
  stock.setAttribute(Qt::WA_UnderMouse, s == button::StateHot);
  stock.setDown(s == button::StatePressed);
  QImage image(stock.size(), QImage::Format_RGB32);
  for (auto _ : state) {
    stock.render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetLabel(Label(width, s));
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (const int width : {33, 73}) {
    for (int s = 0; s < 5; ++s) b->Args({width, s});
  }
}
BENCHMARK(BM_DrawButton)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderStockButton)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

// A message no button registered: it passes all 55 stubs and reaches the form's own procedure.
void BM_MessageThrough55Stubs(benchmark::State& state) {
  const platform::HWND hWnd = form->hWnd();
  constexpr platform::UINT kUnregistered = 0x0400;
  for (auto _ : state) benchmark::DoNotOptimize(platform::SendMessageA(hWnd, kUnregistered, 1, 2));
}
BENCHMARK(BM_MessageThrough55Stubs);

// For comparison only (no ratio): the same message to a window that nobody hooked.
void BM_MessageToUnhookedWindow(benchmark::State& state) {
  const platform::HWND hWnd = platform::CreateMessageWindow(
      platform::MakeWindowProc([](platform::HWND, platform::UINT, platform::WPARAM,
                                  platform::LPARAM) { return platform::LRESULT{0}; }));
  for (auto _ : state) benchmark::DoNotOptimize(platform::SendMessageA(hWnd, 0x0400, 1, 2));
  platform::DestroyWindow(hWnd);
}
BENCHMARK(BM_MessageToUnhookedWindow);

void BM_SendEventToWidget(benchmark::State& state) {
  QWidget widget;
  QEvent event(QEvent::User);
  for (auto _ : state) benchmark::DoNotOptimize(QCoreApplication::sendEvent(&widget, &event));
}
BENCHMARK(BM_SendEventToWidget);

// Keeps each run's time per iteration, by name and label, for the ratios after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (!run.error_occurred && run.iterations > 0) {
        const std::string name = run.benchmark_name();
        perIteration[name.substr(0, name.find('/')) + " " + run.report_label] =
            run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> perIteration;
};

}  // namespace

int main(int argc, char** argv) {
  // A benchmark needs no screen; the offscreen platform paints into memory all the same.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  benchmark::Initialize(&argc, argv);
  auto application = platform::Application::Create(argc, argv, "Orvalen");
  if (!application) {
    std::fputs("button_bench: no window system\n", stderr);
    return 1;
  }
  button::RegisterClass();
  auto created = platform::CreateForm(FiftyFiveButtons());
  if (!created) {
    std::fputs("button_bench: cannot build the form\n", stderr);
    return 1;
  }
  std::unique_ptr<platform::Form> bench = std::move(*created);
  form = bench.get();
  form->Show();
  form->Activate();
  QApplication::processEvents();

  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& times = reporter.perIteration;
  bool within = true;
  const auto print = [&](const std::string& what, const std::string& ours,
                         const std::string& stock) {
    const auto o = times.find(ours);
    const auto s = times.find(stock);
    if (o == times.end() || s == times.end()) return;
    const double ratio = o->second / s->second;
    within = within && ratio <= 1.0;
    std::printf("  %-44s %6.3f%s\n", what.c_str(), ratio, ratio <= 1.0 ? "" : "  above 1");
  };
  std::printf("\nratio ours / stock (goal: at most 1)\n");
  for (const int width : {33, 73}) {
    for (int s = 0; s < 5; ++s) {
      const std::string label = Label(width, s);
      print("DrawButton " + label + " / QPushButton render", "BM_DrawButton " + label,
            "BM_RenderStockButton " + label);
    }
  }
  print("one message, 55 stubs / QCoreApplication::sendEvent", std::string(kMessageBenchmark) + " ",
        std::string(kEventBenchmark) + " ");
  form = nullptr;
  bench.reset();
  benchmark::Shutdown();
  return within ? 0 : 2;
}

// Program-wide services: message boxes, keystrokes, ending at once, the program's folder.
#include "platform/application.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPixmapCache>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/form.h"
#include "platform/frames/window_frame.h"
#include "platform/testing/test_main.h"
#include "platform/testing/test_probe.h"

namespace platform {
namespace {

using testing_support::Probe;
using testing_support::ProbeLog;

TEST(MessageBox, HandlerSeesEachRequestWithTheApplicationTitleByDefault) {
  struct Request {
    std::string prompt;
    int buttons;
    std::string title;
  };
  std::vector<Request> seen;
  SetMessageBoxHandler([&](std::string_view prompt, int buttons, std::string_view title) {
    seen.push_back({std::string(prompt), buttons, std::string(title)});
    return vbOK;
  });
  EXPECT_EQ(AppTitle(), "Orvalen");
  EXPECT_EQ(MsgBox("Please enter a Year"), vbOK);
  EXPECT_EQ(MsgBox("line\r\nline", vbOKOnly, "Other"), vbOK);
  SetMessageBoxHandler(nullptr);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].prompt, "Please enter a Year");
  EXPECT_EQ(seen[0].buttons, vbOKOnly);
  EXPECT_EQ(seen[0].title, "Orvalen");
  EXPECT_EQ(seen[1].title, "Other");
}

TEST(MessageBox, ModalBoxHasTheTextLinesTheTitleAndOnlyOk) {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::Warning;
  int buttons = 0;
  bool modal = false;
  // Looks at the box once it is open, then presses its button.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    buttons = static_cast<int>(box->buttons().size());
    modal = box->isModal();
    box->button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(MsgBox("Orvalen from someone\r\nPlease visit me\r\nhttps://orvalen.example/"), vbOK);
  EXPECT_EQ(title, "Orvalen");
  EXPECT_EQ(text, "Orvalen from someone\nPlease visit me\nhttps://orvalen.example/");
  EXPECT_EQ(icon, QMessageBox::NoIcon);
  EXPECT_EQ(buttons, 1);
  EXPECT_TRUE(modal);
}

// The program's window, shown, for a box to open over.
std::unique_ptr<Form> ShownForm() {
  FormLayout layout;
  layout.ClientWidth = 1500;
  layout.ClientHeight = 1500;
  auto form = std::move(*CreateForm(layout));
  form->Show();
  return form;
}

// A screen reader meets a box as new only when it opens over an active window; with nothing
// active it takes the box for a window it already knows and reads out its button alone.
TEST(MessageBox, WindowThatOpenedTheBoxIsActiveAgainOnceItCloses) {
  const auto form = ShownForm();
  for (int i = 0; i < 100 && !form->IsActive(); ++i) DoEvents();
  ASSERT_TRUE(form->IsActive());
  for (int box = 1; box <= 2; ++box) {
    bool opened = false;
    QTimer::singleShot(0, [&] {
      auto* open = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(open, nullptr);
      opened = true;
      open->button(QMessageBox::Ok)->click();
    });
    MsgBox("Please enter a Year");
    ASSERT_TRUE(opened) << "box " << box;
    for (int i = 0; i < 100 && !form->IsActive(); ++i) DoEvents();
    EXPECT_TRUE(form->IsActive()) << "after box " << box;
  }
}

// A box the window system hid is shown anew; the hide must not end it: the program waits for
// the box's button, not for the box to be out of sight.
TEST(MessageBox, BoxShownAnewAfterAHideEndsOnlyByItsButton) {
  const auto form = ShownForm();
  DoEvents();
  bool pressed = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    box->hide();
    box->show();
    QTimer::singleShot(0, [&] {
      auto* again = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(again, nullptr);
      pressed = true;
      again->button(QMessageBox::Ok)->click();
    });
  });
  EXPECT_EQ(MsgBox("Please enter a Year"), vbOK);
  const bool pressedBeforeTheEnd = pressed;
  // Whatever is still queued runs while the test's state is there.
  for (int i = 0; i < 10; ++i) DoEvents();
  EXPECT_TRUE(pressedBeforeTheEnd);
}

TEST(MessageBox, BoxIsTransientForTheProgramsWindowAlsoWhenItIsNotActive) {
  const auto form = ShownForm();
  DoEvents();
  QWidget* top = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible()) top = widget;
  }
  ASSERT_NE(top, nullptr);
  QApplication::setActiveWindow(nullptr);
  ASSERT_EQ(QApplication::activeWindow(), nullptr);
  const QWindow* transientParent = nullptr;
  bool modal = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    transientParent = box->windowHandle()->transientParent();
    modal = box->isModal();
    box->button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(MsgBox("Please enter a Year"), vbOK);
  EXPECT_EQ(transientParent, top->windowHandle());
  EXPECT_TRUE(modal);
}

// The pictures the toolkit keeps while a box is open go with the box: it keeps each box's under
// keys of that box's own palette, which no later box finds again.
TEST(MessageBox, PicturesKeptWhileTheBoxIsOpenGoWithIt) {
  const QString key = QStringLiteral("drawn while the box was open");
  QTimer::singleShot(0, [&] {
    auto* open = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(open, nullptr);
    QPixmapCache::insert(key, open->grab());
    open->button(QMessageBox::Ok)->click();
  });
  MsgBox("Please enter a Year");
  QPixmap found;
  EXPECT_FALSE(QPixmapCache::find(key, &found));
}

TEST(Keystrokes, PlainCharactersAndEnterReachTheFocusedControl) {
  Probe::Register();
  FormLayout layout;
  layout.ClientWidth = 3000;
  layout.ClientHeight = 1500;
  ControlLayout box;
  box.Kind = ControlKind::TextBox;
  box.Name = "txtYear";
  box.Width = 900;
  box.Height = 300;
  ControlLayout probe;
  probe.Kind = ControlKind::UserControl;
  probe.Name = "cmdGo";
  probe.ClassName = Probe::kClass;
  probe.Top = 600;
  probe.Width = 495;
  probe.Height = 375;
  probe.Settings.emplace();
  layout.Controls = {box, probe};
  layout.TabOrder = {"txtYear", "cmdGo"};
  auto form = std::move(*CreateForm(layout));
  form->Show();
  for (int i = 0; i < 100 && !form->IsActive(); ++i) DoEvents();
  ASSERT_TRUE(form->FindControl("txtYear")->HasFocus());
  SendKeys("2005", true);
  EXPECT_EQ(form->FindControl("txtYear")->Text(), "2005");
  SendKeys("{BS 2}a{{}", true);
  EXPECT_EQ(form->FindControl("txtYear")->Text(), "20a{");
  SendKeys("x");
  EXPECT_EQ(form->FindControl("txtYear")->Text(), "20a{") << "queued, not yet processed";
  DoEvents();
  EXPECT_EQ(form->FindControl("txtYear")->Text(), "20a{x");

  form->FindControl("cmdGo")->SetFocus();
  DoEvents();
  ProbeLog().clear();
  SendKeys("{ENTER}~", true);
  EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"cmdGo KeyDown 13 0", "cmdGo KeyUp 13 0",
                                                  "cmdGo KeyDown 13 0", "cmdGo KeyUp 13 0"}));
  form.reset();
  ProbeLog().clear();
}

TEST(ProgramFolder, IsTheFolderOfTheRunningExecutable) {
  const std::filesystem::path folder = ProgramFolder();
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_TRUE(std::filesystem::exists(folder / "orvalen_platform_test"));
}

TEST(EndingDeathTest, EndProgramEndsAtOnceWithoutTerminatingControls) {
  EXPECT_EXIT(
      {
        Probe::Register();
        FormLayout layout;
        layout.ClientWidth = 1500;
        layout.ClientHeight = 1500;
        ControlLayout probe;
        probe.Kind = ControlKind::UserControl;
        probe.Name = "cmdExit";
        probe.ClassName = Probe::kClass;
        probe.Width = 495;
        probe.Height = 375;
        layout.Controls = {probe};
        auto form = std::move(*CreateForm(layout));
        // An ordinary exit would run this, and then the form's destruction would not matter.
        std::atexit([] { std::fputs("exit handlers ran\n", stderr); });
        EndProgram();
      },
      testing::ExitedWithCode(0), testing::Not(testing::HasSubstr("exit handlers ran")));
}

TEST(EndingDeathTest, CloseRequestFromTheWindowManagerEndsTheProgram) {
  EXPECT_EXIT(
      {
        FormLayout layout;
        layout.ClientWidth = 1500;
        layout.ClientHeight = 1500;
        auto form = std::move(*CreateForm(layout));
        form->Show();
        DoEvents();
        for (QWidget* top : QApplication::topLevelWidgets()) top->close();
        std::fputs("still running\n", stderr);
        std::exit(3);
      },
      testing::ExitedWithCode(0), testing::Not(testing::HasSubstr("still running")));
}

// The program reads no command line: whatever follows its name reaches neither the program nor
// the toolkit, while the desktop session's environment still chooses the platform and the scale.
struct CommandLineCase {
  const char* name;
  QStringList arguments;
  std::vector<std::pair<const char*, const char*>> environment;
  std::vector<std::string> expected;  // lines the child reports
};

void PrintTo(const CommandLineCase& c, std::ostream* out) {
  *out << c.name;
}

// The child of the command-line test: starts the application with the command line it was
// given and says what the toolkit made of it.
int ReportWhatTheToolkitRead(int argc, char** argv) {
  auto app = Application::Create(argc, argv, "Orvalen");
  if (!app) return 3;
  QWidget window;
  std::printf("arguments %lld\n", static_cast<long long>(QCoreApplication::arguments().size()));
  std::printf("platform %s\n", QGuiApplication::platformName().toStdString().c_str());
  std::printf("direction %s\n", QGuiApplication::isRightToLeft() ? "mirrored" : "left to right");
  std::printf("style sheet [%s]\n", qApp->styleSheet().toStdString().c_str());
  std::printf("window title [%s]\n", window.windowTitle().toStdString().c_str());
  std::printf("scale %g\n", window.devicePixelRatioF());
  return 0;
}

// For the desktop matrix, which tells the program's client area from its window where the
// program draws its own frame: the frame's sizes in logical pixels, from their one table.
int ReportOwnFrame() {
  std::printf("border %d\ntitle-bar %d\n", internal::kFrameBorder, internal::kTitleBarHeight);
  return 0;
}

int RunChild(const char* role, int argc, char** argv) {
  const std::string_view name(role);
  if (name == "arguments") return ReportWhatTheToolkitRead(argc, argv);
  if (name == "own-frame") return ReportOwnFrame();
  return 2;
}

const testing_support::ChildProcess kChild("ORVALEN_PLATFORM_CHILD", RunChild);

class CommandLine : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, OnlyTheProgramsNameReachesTheToolkit) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString sheet = folder.filePath("dark.qss");
  {
    QFile file(sheet);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("QWidget { background: black; }\n");
  }
  QStringList arguments = GetParam().arguments;
  arguments.replaceInStrings("SHEET", sheet);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("ORVALEN_PLATFORM_CHILD", "arguments");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.remove("QT_SCALE_FACTOR");
  for (const auto& [name, value] : GetParam().environment) env.insert(name, value);
  QProcess child;
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), arguments);
  ASSERT_TRUE(child.waitForFinished(60000)) << "the child did not end";
  ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
  const std::string report = child.readAllStandardOutput().toStdString();
  for (const std::string& line : GetParam().expected) {
    EXPECT_THAT(report, testing::HasSubstr(line + "\n"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLine,
    testing::Values(CommandLineCase{"style_sheet_and_mirroring_options_are_not_read",
                                    {"-stylesheet", "SHEET", "-reverse"},
                                    {},
                                    {"arguments 1", "direction left to right", "style sheet []"}},
                    CommandLineCase{"options_joined_with_their_value_are_not_read",
                                    {"-stylesheet=SHEET", "--reverse", "-platform", "minimal"},
                                    {},
                                    {"arguments 1", "platform offscreen", "direction left to right",
                                     "style sheet []"}},
                    CommandLineCase{"the_environment_still_names_the_platform",
                                    {"-platform", "offscreen"},
                                    {{"QT_QPA_PLATFORM", "minimal"}},
                                    {"platform minimal"}},
                    CommandLineCase{"the_environment_still_sets_the_scale",
                                    {},
                                    {{"QT_SCALE_FACTOR", "2"}},
                                    {"arguments 1", "scale 2"}}),
    [](const testing::TestParamInfo<CommandLineCase>& row) { return row.param.name; });

[[noreturn]] void CreateWithoutDisplay() {
  unsetenv("QT_QPA_PLATFORM");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  int argc = 1;
  char name[] = "orvalen";
  char* argv[] = {name, nullptr};
  const auto app = Application::Create(argc, argv, "Orvalen");
  std::exit(!app && app.error() == Error::NotAvailable ? 7 : 1);
}

TEST(ApplicationDeathTest, NoDisplayIsReportedInsteadOfAborting) {
  EXPECT_EXIT(CreateWithoutDisplay(), testing::ExitedWithCode(7), "");
}

}  // namespace
}  // namespace platform

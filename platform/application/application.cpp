// The application object and the program-wide services: message boxes, keystroke injection,
// pending events, ending at once, the program's folder.
#include "platform/application.h"

#include <malloc.h>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QByteArray>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPixmapCache>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/frames/desktop_policy.h"
#include "platform/frames/window_frame.h"
#include "platform/windows/internal.h"

namespace platform {
namespace {

std::string& Title() {
  static std::string title = "Orvalen";
  return title;
}

MessageBoxHandler& BoxHandler() {
  static MessageBoxHandler handler;
  return handler;
}

// The heap keeps what the start freed (the font configuration read, the form built and its
// buttons painted two or three times) for allocations that mostly never come; the pages go back
// the first time the event loop waits with a window on screen (docs/performance.md, "The start's
// freed memory"). The toolkit paints an exposed window before it waits again, so that is after
// the first frame, and outside every event's handling.
void GiveBackWhatTheStartFreedOnceShown() {
  auto* dispatcher = QAbstractEventDispatcher::instance();
  if (dispatcher == nullptr) return;
  auto once = std::make_shared<QMetaObject::Connection>();
  *once = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [once] {
    const QWindowList windows = QGuiApplication::topLevelWindows();
    if (std::none_of(windows.begin(), windows.end(), [](QWindow* w) { return w->isExposed(); })) {
      return;
    }
    QObject::disconnect(*once);
    malloc_trim(0);
  });
}

class QtApplication final : public Application {
 public:
  explicit QtApplication(std::unique_ptr<QApplication> owned) : owned_(std::move(owned)) {}
  int Run() override {
    GiveBackWhatTheStartFreedOnceShown();
    return QApplication::exec();
  }

 private:
  std::unique_ptr<QApplication> owned_;  // null when the application object existed already
};

// While the toolkit connects to the display, its messages are held back: when no display
// answers, the toolkit ends the program with a fatal message after a few warnings, and a person
// should read one line that says what is wrong instead. Once connected, the held messages are
// passed on as they would have been.
struct HeldMessage {
  QtMsgType type;
  QByteArray file;
  int line;
  QByteArray function;
  QByteArray category;
  QString text;
};
std::vector<HeldMessage>& HeldMessages() {
  static std::vector<HeldMessage> held;
  return held;
}
std::string& ProgramName() {
  static std::string name = "orvalen";
  return name;
}
QtMessageHandler previousHandler = nullptr;

void HoldWhileConnecting(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "%s: cannot open a window: no display answers\n", ProgramName().c_str());
    std::fflush(stderr);
    std::_Exit(1);
  }
  HeldMessages().push_back({type, QByteArray(context.file), context.line,
                            QByteArray(context.function), QByteArray(context.category), text});
}

// The program reads no command line, so the toolkit hears of the program's name alone: none of
// its own options (a style sheet, a mirrored layout, another display or platform) can be given
// from outside. The desktop session's environment still names the display, the platform and the
// scale. The toolkit keeps these for as long as it runs.
int toolkitArgc = 1;
char fallbackName[] = "orvalen";
char* toolkitArgv[] = {fallbackName, nullptr};

std::unique_ptr<QApplication> ConnectToDisplay(int argc, char** argv) {
  toolkitArgc = 1;
  toolkitArgv[0] = fallbackName;
  if (argc > 0 && argv[0] != nullptr && *argv[0] != '\0') {
    ProgramName() = std::filesystem::path(argv[0]).filename().string();
    toolkitArgv[0] = argv[0];
  }
  previousHandler = qInstallMessageHandler(HoldWhileConnecting);
  auto app = std::make_unique<QApplication>(toolkitArgc, toolkitArgv);
  qInstallMessageHandler(previousHandler);
  for (const HeldMessage& message : HeldMessages()) {
    const QMessageLogContext context(message.file.constData(), message.line,
                                     message.function.constData(), message.category.constData());
    if (previousHandler != nullptr) {
      previousHandler(message.type, context, message.text);
    } else {
      qt_message_output(message.type, context, message.text);
    }
  }
  HeldMessages().clear();
  return app;
}

bool HasDisplay() {
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

struct KeyStroke {
  int key = 0;
  Qt::KeyboardModifiers modifiers;
  QString text;
};

struct NamedKey {
  const char* name;
  int key;
  const char* text;
};

constexpr NamedKey kNamedKeys[] = {
    {"BS", Qt::Key_Backspace, "\b"},    {"BACKSPACE", Qt::Key_Backspace, "\b"},
    {"BKSP", Qt::Key_Backspace, "\b"},  {"TAB", Qt::Key_Tab, "\t"},
    {"ENTER", Qt::Key_Return, "\r"},    {"ESC", Qt::Key_Escape, "\x1b"},
    {"ESCAPE", Qt::Key_Escape, "\x1b"}, {"DEL", Qt::Key_Delete, "\x7f"},
    {"DELETE", Qt::Key_Delete, "\x7f"}, {"LEFT", Qt::Key_Left, ""},
    {"RIGHT", Qt::Key_Right, ""},       {"UP", Qt::Key_Up, ""},
    {"DOWN", Qt::Key_Down, ""},         {"HOME", Qt::Key_Home, ""},
    {"END", Qt::Key_End, ""},
};

KeyStroke CharacterStroke(QChar c, Qt::KeyboardModifiers modifiers) {
  if (c.isLetter() && c.isUpper()) modifiers |= Qt::ShiftModifier;
  const int key = c.isLetter() ? c.toUpper().unicode() : c.unicode();
  return {key, modifiers, QString(c)};
}

// The modifier a character holds for the next key: "+", "^" and "%" hold Shift, Ctrl and Alt.
std::optional<Qt::KeyboardModifier> HeldBy(QChar c) {
  if (c == '+') return Qt::ShiftModifier;
  if (c == '^') return Qt::ControlModifier;
  if (c == '%') return Qt::AltModifier;
  return std::nullopt;
}

// What the text between braces stands for: "NAME" or "NAME n" (n times), a single character
// itself; no stroke for a name the notation does not know.
struct BracedKey {
  std::optional<KeyStroke> stroke;
  int count = 1;
};
BracedKey ParseBraced(QString body, Qt::KeyboardModifiers held) {
  BracedKey braced;
  if (const qsizetype space = body.indexOf(' '); space > 0) {
    bool ok = false;
    braced.count = body.mid(space + 1).toInt(&ok);
    if (!ok || braced.count < 0) braced.count = 0;
    body = body.left(space);
  }
  if (body.size() == 1) {
    braced.stroke = CharacterStroke(body[0], held);
  } else {
    const std::string name = body.toStdString();
    for (const NamedKey& named : kNamedKeys) {
      if (internal::EqualsIgnoringCase(name, named.name)) {
        braced.stroke = KeyStroke{named.key, held, QString::fromLatin1(named.text)};
      }
    }
  }
  // Shift+Tab is the toolkit's back-tab key.
  if (braced.stroke && braced.stroke->key == Qt::Key_Tab && (held & Qt::ShiftModifier)) {
    braced.stroke->key = Qt::Key_Backtab;
  }
  return braced;
}

// The key notation: "+", "^" and "%" hold Shift, Ctrl and Alt for the next key; "{NAME}" or
// "{NAME n}" names a key (n times); "{+}" and the like stand for the character itself; "~" is
// Enter. Unknown names are skipped.
std::vector<KeyStroke> ParseKeys(std::string_view keys) {
  std::vector<KeyStroke> strokes;
  Qt::KeyboardModifiers held;
  const QString text = QString::fromUtf8(keys.data(), static_cast<qsizetype>(keys.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (const std::optional<Qt::KeyboardModifier> modifier = HeldBy(c)) {
      held |= *modifier;
      continue;
    }
    if (c == '~') {
      strokes.push_back({Qt::Key_Return, held, QStringLiteral("\r")});
    } else if (c == '{') {
      // "{}}" names the closing brace itself.
      qsizetype close = text.indexOf('}', i + 2);
      if (i + 1 < text.size() && text[i + 1] == '}') close = i + 2;
      if (close < 0 || close >= text.size()) break;
      const BracedKey braced = ParseBraced(text.mid(i + 1, close - i - 1), held);
      i = close;
      if (braced.stroke) {
        strokes.insert(strokes.end(), static_cast<std::size_t>(braced.count), *braced.stroke);
      }
    } else {
      strokes.push_back(CharacterStroke(c, held));
    }
    held = {};
  }
  return strokes;
}

// A message box stands over the program's window and is transient for it, so that the window
// system places it there, also while another program has the focus.
QWidget* BoxOwner() {
  if (QWidget* active = QApplication::activeWindow()) return active;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    const Qt::WindowType type = top->windowType();
    if (top->isVisible() && (type == Qt::Window || type == Qt::Dialog)) return top;
  }
  return nullptr;
}

}  // namespace

Result<std::unique_ptr<Application>> Application::Create(int& argc, char** argv, std::string title,
                                                         std::string_view desktopEntry) {
  // Without a display the toolkit would abort the program; report it as a value instead.
  if (!HasDisplay()) return std::unexpected(Error::NotAvailable);
  if (!title.empty()) Title() = std::move(title);
  // Before any window exists: the toolkit gives each window the name as it is created.
  if (!desktopEntry.empty()) {
    QGuiApplication::setDesktopFileName(
        QString::fromUtf8(desktopEntry.data(), static_cast<qsizetype>(desktopEntry.size())));
  }
  if (QCoreApplication::instance() != nullptr) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
      return std::unexpected(Error::NotAvailable);
    }
    return std::unique_ptr<Application>(std::make_unique<QtApplication>(nullptr));
  }
  auto app = ConnectToDisplay(argc, argv);
  return std::unique_ptr<Application>(std::make_unique<QtApplication>(std::move(app)));
}

std::string AppTitle() {
  return Title();
}

void DoEvents() {
  if (QCoreApplication::instance() == nullptr) return;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  QCoreApplication::sendPostedEvents();
}

void EndProgram() {
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(0);
}

std::string ProgramFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) return program.parent_path().string();
  if (QCoreApplication::instance() != nullptr) {
    return QCoreApplication::applicationDirPath().toStdString();
  }
  return std::filesystem::current_path(error).string();
}

int MsgBox(std::string_view prompt, int buttons, std::string_view title) {
  const std::string shownTitle = title.empty() ? AppTitle() : std::string(title);
  if (const MessageBoxHandler handler = BoxHandler()) return handler(prompt, buttons, shownTitle);
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return vbOK;
  const QPointer<QWidget> owner = BoxOwner();
  QMessageBox box(owner);
  box.setWindowTitle(QString::fromStdString(shownTitle));
  box.setTextFormat(Qt::PlainText);
  box.setText(QString::fromUtf8(prompt.data(), static_cast<qsizetype>(prompt.size()))
                  .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  box.setIcon(QMessageBox::NoIcon);
  // Style 0, the only one the program uses: the OK button alone.
  box.setStandardButtons(QMessageBox::Ok);
  internal::FixMessageBox(&box, internal::DrawsOwnFrames());
  // Ended by the box's own end alone, not exec()'s: a box the window system hid is shown anew,
  // and a hide would end exec().
  QEventLoop loop;
  QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
  box.show();
  loop.exec(QEventLoop::DialogExec);
  // The toolkit keeps the pictures it drew for the box (its button's face, the button's icon) in
  // its pixmap cache under keys of that box's own palette and icon, which no later box has: some
  // 19 KB a box stayed behind, up to the cache's 10 MB. They go with the box; the window's own
  // are drawn again as they were at its next painting (docs/performance.md, "What a closed box
  // leaves behind").
  QPixmapCache::clear();
  // The window the box was opened over is active again once the box has closed, as a window
  // manager makes it; without one, no window would be active until the user clicks, the next
  // click would raise no Click, and a screen reader would meet the next box as a window it
  // already knows and read only its button. A Wayland compositor hands activation back itself
  // and takes no request for it.
  const bool wayland = internal::Desktop().system == internal::WindowSystem::kWayland;
  if (!wayland && owner != nullptr && owner->isVisible() && !owner->isActiveWindow()) {
    owner->activateWindow();
  }
  return vbOK;
}

void SetMessageBoxHandler(MessageBoxHandler handler) {
  BoxHandler() = std::move(handler);
}

void SendKeys(std::string_view keys, bool wait) {
  if (QCoreApplication::instance() == nullptr) return;
  for (const KeyStroke& stroke : ParseKeys(keys)) {
    // Each keystroke goes to whoever has the focus when it is sent, as typing would.
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr) return;
    if (wait) {
      QKeyEvent press(QEvent::KeyPress, stroke.key, stroke.modifiers, stroke.text);
      QCoreApplication::sendEvent(target, &press);
      QKeyEvent release(QEvent::KeyRelease, stroke.key, stroke.modifiers, stroke.text);
      QCoreApplication::sendEvent(target, &release);
    } else {
      QCoreApplication::postEvent(
          target, new QKeyEvent(QEvent::KeyPress, stroke.key, stroke.modifiers, stroke.text));
      QCoreApplication::postEvent(
          target, new QKeyEvent(QEvent::KeyRelease, stroke.key, stroke.modifiers, stroke.text));
    }
  }
}

}  // namespace platform

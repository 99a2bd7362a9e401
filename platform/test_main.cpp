// Test entry point: the application object must exist before any widget or font. Run with
// ORVALEN_PLATFORM_CHILD=arguments, the program is instead the child of the command-line test:
// it starts the application with the command line it was given and says what the toolkit made
// of it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/application.h"

namespace {

int ReportWhatTheToolkitRead(int argc, char** argv) {
  auto app = platform::Application::Create(argc, argv, "Orvalen");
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

}  // namespace

int main(int argc, char** argv) {
  if (const char* role = std::getenv("ORVALEN_PLATFORM_CHILD");
      role != nullptr && std::strcmp(role, "arguments") == 0) {
    return ReportWhatTheToolkitRead(argc, argv);
  }
  testing::InitGoogleTest(&argc, argv);
  // Listing the tests (as the build does to register them) needs no display.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  // Death tests start the program anew rather than fork a process that holds the toolkit.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto app = platform::Application::Create(argc, argv, "Orvalen");
  if (!app) {
    std::fprintf(stderr, "no display to run the tests on\n");
    return 1;
  }
  return RUN_ALL_TESTS();
}

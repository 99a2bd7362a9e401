// The test program's entry: one application object for every test, created after GoogleTest has
// read its flags so that merely listing the tests needs no display. Run with
// ORVALEN_RELIABILITY_CHILD set, it is instead the child process of a start-up test.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/application.h"
#include "tests/startup_child.h"

int main(int argc, char** argv) {
  if (const char* role = std::getenv("ORVALEN_RELIABILITY_CHILD")) {
    return reliability::RunStartupChild(role, argc, argv);
  }
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  auto application = platform::Application::Create(argc, argv, "Orvalen");
  if (!application) {
    std::fputs("orvalen_reliability_test: no window system (set QT_QPA_PLATFORM=offscreen)\n",
               stderr);
    return 1;
  }
  return RUN_ALL_TESTS();
}

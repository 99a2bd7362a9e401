// The test program's entry: one application object for every test of the window, created after
// GoogleTest has read its flags so that merely listing the tests needs no display.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "platform/application.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  auto application = platform::Application::Create(argc, argv, "Orvalen");
  if (!application) {
    std::fputs("orvalen_main_window_test: no window system (set QT_QPA_PLATFORM=offscreen)\n",
               stderr);
    return 1;
  }
  return RUN_ALL_TESTS();
}

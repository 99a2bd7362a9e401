// Test entry point: the application object must exist before any surface draws text; it is made
// after GoogleTest has read its flags, so that merely listing the tests needs no display.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/application.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  auto application = platform::Application::Create(argc, argv, "Orvalen");
  if (!application) {
    std::fputs("orvalen_button_test: no window system (set QT_QPA_PLATFORM=offscreen)\n", stderr);
    return 1;
  }
  return RUN_ALL_TESTS();
}

// Test entry point: the application object must exist before any widget or font.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/application.h"

int main(int argc, char** argv) {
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

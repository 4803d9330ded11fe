// The end-to-end programs' main: their output goes to a file (scripts/wine-run),
// where a buffered stream loses everything a crash or a kill cut short.
// Unbuffered, what a test printed before it ended is always there, and a
// program that printed nothing never reached its tests.
#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

// The main function of every test program: GoogleTest with the watch for
// windows that no test waits for.
#include <gtest/gtest.h>

#include "tests/support/unexpected_windows.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  UnexpectedWindowWatch watch;
  return RUN_ALL_TESTS();
}

/*
 * Wraps an anonymous pipe whose blocking one-byte read a test can cancel or satisfy.
 */
#include "tests/support/pipe_hold.h"

#include <gtest/gtest.h>

PipeHold::PipeHold() { EXPECT_TRUE(CreatePipe(&read_, &write_, nullptr, 0)); }

PipeHold::~PipeHold() {
  if (read_) CloseHandle(read_);
  if (write_) CloseHandle(write_);
}

bool PipeHold::Hold() const {
  char byte = 0;
  DWORD read = 0;
  // A byte from Release makes the read succeed, so only cancellation yields true.
  return !ReadFile(read_, &byte, 1, &read, nullptr) && GetLastError() == ERROR_OPERATION_ABORTED;
}

void PipeHold::Release() const {
  const char byte = 0;
  DWORD written = 0;
  WriteFile(write_, &byte, 1, &written, nullptr);
}

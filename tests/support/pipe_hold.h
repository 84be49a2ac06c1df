// A call that the platform can abandon, for tests that hold a thread in one:
// a synchronous read of an empty anonymous pipe. CancelSynchronousIo from
// another thread ends it at once with ERROR_OPERATION_ABORTED (Wine does so
// too); writing a byte into the pipe ends it otherwise.
#pragma once

#include <windows.h>

class PipeHold {
 public:
  PipeHold();  // reports a pipe that cannot be made to GoogleTest
  ~PipeHold();
  PipeHold(const PipeHold&) = delete;
  PipeHold& operator=(const PipeHold&) = delete;

  // Blocks in the read; true when it ended by being abandoned.
  bool Hold() const;
  // Ends a read in progress, or the next one, by writing a byte.
  void Release() const;

 private:
  HANDLE read_ = nullptr;
  HANDLE write_ = nullptr;
};

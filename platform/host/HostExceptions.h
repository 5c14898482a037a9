// The host's exception frames. A raise unlinks the innermost frame, records
// the code in it, calls the frame's restore routine and then throws HostError,
// which carries the error to the frame's handler as a C++ exception.
#pragma once

#include "platform/hostapi/HostError.h"

class HostExceptions {
 public:
  void Push(ASExceptionFrame* frame, ASRestoreProc restore);
  void Pop(ASExceptionFrame* frame);
  // The code of the error being handled.
  ASInt32 CurrentErrorCode() const { return currentCode_; }
  int Depth() const;

  // Raises the code in the running host's frames.
  [[noreturn]] static void Raise(ASInt32 code);
  [[noreturn]] void RaiseHere(ASInt32 code);

 private:
  ASExceptionFrame* top_ = nullptr;
  ASInt32 currentCode_ = 0;
};

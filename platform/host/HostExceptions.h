// The host's exception frames. An error raised inside the host travels as a
// HostError and may be caught there (a save that fails and reports first, a
// look-up that answers an error code): it touches no frame. Only when it
// leaves the host through an entry for a plug-in is it delivered: the
// innermost frame is unlinked, the code recorded in it and as the error being
// handled, and the frame's restore routine called.
#pragma once

#include "platform/hostapi/HostError.h"

class HostExceptions {
 public:
  void Push(ASExceptionFrame* frame, ASRestoreProc restore);
  void Pop(ASExceptionFrame* frame);
  // The code of the error being handled.
  ASInt32 CurrentErrorCode() const { return currentCode_; }
  int Depth() const;

  // Raises the code inside the host (no frame is touched yet).
  [[noreturn]] static void Raise(ASInt32 code);
  [[noreturn]] void RaiseHere(ASInt32 code);
  // The error leaves the host for a plug-in: the first time, unlinks the
  // innermost frame and records the code.
  void Deliver(const HostError& error);

 private:
  ASExceptionFrame* top_ = nullptr;
  ASInt32 currentCode_ = 0;
};

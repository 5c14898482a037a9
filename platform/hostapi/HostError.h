// Host errors travel as one C++ exception type carrying the host error code,
// from the raising entry to the nearest exception frame.
#pragma once

#include "platform/hostapi/HostTypes.h"

// Error codes the plug-ins and the host raise.
inline constexpr ASInt32 kErrGeneral = 0x40000001;
inline constexpr ASInt32 kErrNoMemory = 0x40000002;
inline constexpr ASInt32 kErrBadParameter = 0x40000003;
inline constexpr ASInt32 kErrNoColorConverter = 0x40100001;

class __attribute__((visibility("default"))) HostError {
 public:
  explicit HostError(ASInt32 code) : code_(code) {}
  ASInt32 Code() const { return code_; }
  // Whether the error has left the host for a plug-in: its frame was then
  // unlinked and its code recorded, once, however many entries it crosses
  // on its way (an entry that called back into a plug-in that raised).
  bool Delivered() const { return delivered_; }
  void MarkDelivered() const { delivered_ = true; }

 private:
  ASInt32 code_;
  mutable bool delivered_ = false;
};

// The restore routine receives the frame's saved context; the host calls it
// before the error leaves the raising entry.
using ASRestoreProc = void (*)(void* savedContext);

// One host exception frame. The plug-in owns it on its stack; the host links
// it into its frame stack between push and pop.
struct ASExceptionFrame {
  ASExceptionFrame* previous = nullptr;
  ASRestoreProc restore = nullptr;
  ASInt32 errorCode = 0;
  int raised = 0;  // set to 1 by the restore routine when an error was raised
};

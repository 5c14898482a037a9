#include "platform/host/HostExceptions.h"

#include "platform/host/Host.h"

void HostExceptions::Push(ASExceptionFrame* frame, ASRestoreProc restore) {
  frame->previous = top_;
  frame->restore = restore;
  frame->errorCode = 0;
  frame->raised = 0;
  top_ = frame;
}

void HostExceptions::Pop(ASExceptionFrame* frame) {
  // Normally the innermost frame; a frame further down is unlinked with every
  // frame above it, which were left without their pop.
  for (ASExceptionFrame* f = top_; f; f = f->previous) {
    if (f == frame) {
      top_ = frame->previous;
      return;
    }
  }
}

int HostExceptions::Depth() const {
  int n = 0;
  for (ASExceptionFrame* f = top_; f; f = f->previous) ++n;
  return n;
}

void HostExceptions::RaiseHere(ASInt32 code) {
  currentCode_ = code;
  if (ASExceptionFrame* frame = top_) {
    top_ = frame->previous;
    frame->errorCode = code;
    if (frame->restore) frame->restore(frame);
  }
  throw HostError(code);
}

void HostExceptions::Raise(ASInt32 code) {
  if (Host* host = Host::Running()) host->Exceptions().RaiseHere(code);
  throw HostError(code);
}

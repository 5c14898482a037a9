#include "platform/host/HostExceptions.h"

#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/host/Host.h"
#include "platform/host/HostEntryGuard.h"
#include "platform/host/HostErrorText.h"
#include "platform/hostapi/AcroSupport.h"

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

void HostExceptions::RaiseHere(ASInt32 code) { throw HostError(code); }

void HostExceptions::Raise(ASInt32 code) { throw HostError(code); }

void HostExceptions::Deliver(const HostError& error) {
  if (error.Delivered()) return;
  error.MarkDelivered();
  currentCode_ = error.Code();
  if (ASExceptionFrame* frame = top_) {
    top_ = frame->previous;
    frame->errorCode = error.Code();
    if (frame->restore) frame->restore(frame);
  }
}

HostError HostErrorLeaving(const char* entry) {
  ASInt32 code = kErrGeneral;
  try {
    throw;
  } catch (const HostError& e) {
    HostError out = e;
    if (Host* host = Host::Running()) host->Exceptions().Deliver(out);
    out.MarkDelivered();
    return out;
  } catch (const std::bad_alloc&) {
    code = kErrNoMemory;
  } catch (const std::system_error& e) {
    // The system refused a file operation underneath.
    HostNoteError(e.what());
    code = kErrFileRead;
  } catch (const std::runtime_error& e) {
    // qpdf's errors about the data it reads (QPDFExc, stream decoding).
    HostNoteError(HostFailureWords(e));
    code = kErrPDBadFile;
  } catch (const std::length_error& e) {
    // A size or a number the file states, too large to hold.
    HostNoteError(HostFailureWords(e));
    code = kErrPDBadFile;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "host: internal fault in %s: %s\n", entry, e.what());
    HostNoteError(std::string("internal fault: ") + e.what());
  } catch (...) {
    std::fprintf(stderr, "host: internal fault in %s\n", entry);
    HostNoteError("internal fault");
  }
  HostError out(code);
  if (Host* host = Host::Running()) host->Exceptions().Deliver(out);
  out.MarkDelivered();
  return out;
}

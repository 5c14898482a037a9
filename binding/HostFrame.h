// A host exception frame around a body of host calls. An error the host
// raises inside the body ends the body and is answered as the error code; a
// C++ exception of the plug-in passes through after the frame is popped.
#pragma once

#include "binding/HostCalls.h"

// Runs the body inside a frame; answers 0 when the body ran to its end, else
// the host's error code.
template <class Body>
ASInt32 RunInHostFrame(Body&& body) {
  ASExceptionFrame frame;
  ASPushExceptionFrame(&frame, &RestoreHostExceptionFrame);
  try {
    body();
  } catch (const HostError& error) {
    // A raise through the host has unlinked the frame and marked it raised.
    // The answer is the code of the error that ended the body: errors the
    // host raised and others caught while it unwound (in notifications of a
    // document closed on the way, say) do not replace it.
    if (!frame.raised) ASPopExceptionFrame(&frame);
    return error.Code();
  } catch (...) {
    ASPopExceptionFrame(&frame);
    throw;
  }
  ASPopExceptionFrame(&frame);
  return 0;
}

// Runs a procedure that the host calls: nothing it throws passes back into
// the host. A procedure with an answer gives `refused` instead.
template <class Body>
void AtHost(Body&& body) {
  try {
    body();
  } catch (...) {
  }
}
template <class Result, class Body>
Result AtHost(Result refused, Body&& body) {
  try {
    return body();
  } catch (...) {
    return refused;
  }
}

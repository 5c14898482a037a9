/*
 * Adapts a host stream to GStream, reading into a GBytes and closing the stream at destruction.
 */
#include "binding/GHostInputStream.h"

#include "binding/SupportCalls.h"
#include "foundation/base/GBytes.h"

GHostInputStream::GHostInputStream(ASStm stream) : fStream(stream) {}

GHostInputStream::~GHostInputStream() {
  if (fStream) ASStmClose(fStream);
}

int32_t GHostInputStream::Read(GBytes& out, int32_t count) {
  if (count <= 0 || !fStream) {
    out.SetLength(0);
    return count <= 0 ? 0 : -1;
  }
  // Room must exist before the host writes straight into the buffer; SetLength then drops the
  // unread part.
  out.Reserve(count);
  const ASInt32 got = ASStmRead(reinterpret_cast<char*>(out.TerminatedData()), 1, count, fStream);
  out.SetLength(got > 0 ? got : 0);
  return got > 0 ? got : -1;
}

/*
 * Counts reads from a host stream against a length given at construction; the stream sits in a
 * reference-counted Shared whose destructor closes it, so Clone adds a holder and Close merely
 * drops one.
 */
#include "pdfmodel/resources/XAImageDataStream.h"

#include <utility>

#include "binding/SupportCalls.h"

struct XAImageDataStream::Shared {
  explicit Shared(ASStm s) : stream(s) {}
  ~Shared() {
    if (stream != nullptr) ASStmClose(stream);
  }
  ASStm stream;
};

XAImageDataStream::XAImageDataStream(ASStm stream, int32_t length, int32_t flag)
    : fFlag(flag), fShared(std::make_shared<Shared>(stream)), fLength(length) {}

XAImageDataStream::XAImageDataStream(std::shared_ptr<Shared> shared, int32_t length, int32_t flag)
    : fFlag(flag), fShared(std::move(shared)), fLength(length) {}

XAImageDataStream::~XAImageDataStream() = default;

GInputStream* XAImageDataStream::Clone() const {
  return new XAImageDataStream(fShared, fShared ? fLength : 0, fFlag);
}

int32_t XAImageDataStream::ReadBytes(void* buffer, int32_t count) {
  if (!fShared || fShared->stream == nullptr || count <= 0) return 0;
  // Widened to 64 bits so the subtraction cannot overflow. A count above the rest is cut: with
  // length 100 and position 90, a request for 40 reads 10.
  const int64_t left = static_cast<int64_t>(fLength) - fPosition;
  if (count > left) count = static_cast<int32_t>(left < 0 ? 0 : left);
  if (count == 0) return 0;
  const ASInt32 got = ASStmRead(static_cast<char*>(buffer), 1, count, fShared->stream);
  if (got < count) return 0;
  fPosition += count;
  return count;
}

void XAImageDataStream::Close() {
  fShared.reset();
  fLength = 0;
  fPosition = 0;
}

/*
 * Implements byte sources that can be stacked: buffering, a memory reader, a window, a
 * concatenation and padding each answer Read from a byte string or from inner streams. Data is
 * pulled from the outermost stream inward, and each layer keeps its own position beside that of
 * the stream below. An inner stream must therefore not be read or moved by others while a wrapper
 * uses it. Rewind resets both levels together, and CopyStream drains a source into a sink.
 */
#include "foundation/system/GStream.h"

#include <algorithm>

#include "foundation/system/GProgress.h"

GStream::~GStream() = default;

int32_t GStream::Skip(int32_t count) {
  if (count <= 0) return 0;
  GBytes scratch;
  return Read(scratch, count);
}

// GBufferedStream

GBufferedStream::GBufferedStream(GStream* inner, int32_t blockSize)
    : fBlockSize(blockSize > 0 ? blockSize : 1024),
      fInner(inner),
      fOwnsInner(false),
      fCurrent(&fBuffers[0]),
      fOther(&fBuffers[1]),
      fBack(false),
      fPos(0),
      fStart(0),
      fEnd(0) {}

// The constructor borrows; the flag set here makes the destructor delete the inner stream.
GBufferedStream* GBufferedStream::Owning(GStream* inner, int32_t blockSize) {
  auto* stream = new GBufferedStream(inner, blockSize);
  stream->fOwnsInner = true;
  return stream;
}

GBufferedStream::~GBufferedStream() {
  if (fOwnsInner) delete fInner;
}

void GBufferedStream::SwapBuffers() { std::swap(fCurrent, fOther); }

void GBufferedStream::SetOn(GBytes* buffer, bool atEnd) {
  fStart = 0;
  fEnd = buffer->Length();
  fPos = atEnd ? fEnd : 0;
}

// Does not check the buffer's end: callers limit n to Available().
void GBufferedStream::Take(GBytes& out, int32_t n) {
  if (n <= 0) return;
  out.AppendBytes(fCurrent->Data() + fPos, n);
  fPos += n;
}

bool GBufferedStream::Refill() {
  // The buffer just read becomes fOther, where StepBack can still reach it. After a step back, the
  // buffer swapped in is the newer one, already filled, so the inner stream is not read.
  SwapBuffers();
  if (fBack) {
    SetOn(fCurrent, false);
    fBack = false;
    return true;
  }
  // The read overwrites the older buffer, so its contents are saved and put back when nothing
  // comes. Both buffers then stay as they were, and StepBack still works at the end of the data.
  GBytes saved(*fCurrent);
  if (fInner->Read(*fCurrent, fBlockSize) <= 0) {
    *fCurrent = saved;
    SwapBuffers();
    return false;
  }
  SetOn(fCurrent, false);
  return true;
}

int32_t GBufferedStream::Read(GBytes& out, int32_t count) {
  out.SetLength(0);
  if (count <= 0 || !fInner) return -1;
  out.Reserve(count);
  int32_t d = 0;
  if (fPos < fEnd) {
    d = std::min(Available(), count);
    Take(out, d);
    if (d == count) return count;
    // The reader had stepped back, so the newer buffer holds the bytes that follow and must come
    // before anything from the inner stream.
    if (fBack) {
      SwapBuffers();
      SetOn(fCurrent, false);
      fBack = false;
      const int32_t more = std::min(Available(), count - d);
      Take(out, more);
      d += more;
    }
  }
  if (d < count) {
    // Large requests bypass the buffers except for the last two blocks, which stay available to
    // StepBack. With count 10000, block size 1024 and 500 bytes already taken, 7452 are read
    // directly and 2048 are left for two refills.
    const int32_t direct = count - 2 * fBlockSize - d;
    if (direct > 0) {
      GBytes temp;
      const int32_t r = fInner->Read(temp, direct);
      if (r <= 0) return d > 0 ? d : -1;
      out.AppendBytes(temp.Data(), r);
      d += r;
    }
    for (int pass = 0; pass < 2 && d < count; ++pass) {
      if (!Refill()) break;
      const int32_t more = std::min(Available(), count - d);
      Take(out, more);
      d += more;
    }
  }
  return d > 0 ? d : -1;
}

int32_t GBufferedStream::StepBack(int32_t count) {
  int32_t r = std::min(fPos - fStart, count);
  if (r < 0) r = 0;
  fPos -= r;
  // Only one older buffer exists, so once fBack is set the distance ends at its start. At position
  // 10, stepping back 30 takes 10 here and 20 from the end of the older buffer.
  if (r == count || fBack) return r;
  SwapBuffers();
  SetOn(fCurrent, true);
  fBack = true;
  const int32_t more = std::min(fEnd - fStart, count - r);
  fPos -= more;
  return r + more;
}

void GBufferedStream::Rewind() {
  if (fInner) fInner->Rewind();
  // Emptied so that StepBack cannot return to bytes read before the rewind.
  fBuffers[0].SetLength(0);
  fBuffers[1].SetLength(0);
  fCurrent = &fBuffers[0];
  fOther = &fBuffers[1];
  fBack = false;
  fPos = fStart = fEnd = 0;
}

// GMemoryStream

GMemoryStream::GMemoryStream(const GBytes* bytes) : fBytes(bytes), fOwns(false), fPos(0) {}

GMemoryStream* GMemoryStream::Owning(GBytes* bytes) {
  auto* stream = new GMemoryStream(bytes);
  stream->fOwns = true;
  return stream;
}

GMemoryStream::~GMemoryStream() {
  if (fOwns) delete fBytes;
}

GStream* GMemoryStream::Clone() const {
  // The clone owns its own byte string, so it may outlive a borrowed one; a null source becomes an
  // empty string.
  GMemoryStream* clone = Owning(new GBytes(fBytes ? *fBytes : GBytes()));
  clone->fPos = fPos;
  return clone;
}

int32_t GMemoryStream::Read(GBytes& out, int32_t count) {
  // A null byte string has size 0, so this test also keeps the pointer from being used.
  const int32_t n = std::min(count, GetSize() - fPos);
  if (n <= 0) {
    out.SetLength(0);
    return -1;
  }
  out.Assign(fBytes->Data() + fPos, n);
  fPos += n;
  return n;
}

int32_t GMemoryStream::Skip(int32_t count) {
  int32_t n = std::min(count, GetSize() - fPos);
  // A backward move stops at the start: from position 5, a count of -8 moves by -5.
  if (fPos + n < 0) n = -fPos;
  fPos += n;
  return n;
}

int32_t GMemoryStream::StepBack(int32_t count) {
  if (fPos - count < 0) {
    const int32_t old = fPos;
    fPos = 0;
    return old;
  }
  fPos -= count;
  return count;
}

// GStreamWindow

GStreamWindow::GStreamWindow(GStream* inner, int32_t start, int32_t length)
    : fInner(inner), fStart(start), fCurrent(start), fLength(length) {
  if (fInner) {
    fInner->Rewind();
    fInner->Skip(fStart);
  }
}

// Answers null itself when the source cannot clone, so the result needs a test.
GStreamWindow* GStreamWindow::OverClone(const GStream& source, int32_t start, int32_t length) {
  GStream* clone = source.Clone();
  return clone ? new GStreamWindow(clone, start, length) : nullptr;
}

GStreamWindow::~GStreamWindow() { delete fInner; }

GStream* GStreamWindow::Clone() const {
  GStream* inner = fInner ? fInner->Clone() : nullptr;
  if (!inner) return nullptr;
  auto* clone = new GStreamWindow(inner, fStart, fLength);
  // The constructor put the clone at the window's start; skipping the distance already read brings
  // it to the same position.
  clone->Skip(fCurrent - fStart);
  return clone;
}

int32_t GStreamWindow::Read(GBytes& out, int32_t count) {
  // With start 100, length 50 and current 130, at most 20 bytes remain. Length -1 leaves the end
  // to the inner stream.
  if (fLength != -1) count = std::min(count, fStart + fLength - fCurrent);
  if (count <= 0 || !fInner) {
    out.SetLength(0);
    return -1;
  }
  const int32_t r = fInner->Read(out, count);
  if (r > 0) fCurrent += r;
  return r;
}

void GStreamWindow::Rewind() {
  fCurrent = fStart;
  if (!fInner) return;
  fInner->Rewind();
  fInner->Skip(fStart);
}

// GStreamSequence

GStreamSequence::GStreamSequence(const GPtrArray& streams, bool owns)
    : fStreams(streams), fOwns(owns), fIndex(0) {}

GStreamSequence::~GStreamSequence() {
  if (!fOwns) return;
  for (int32_t i = fStreams.Count() - 1; i >= 0; --i) delete At(i);
}

int32_t GStreamSequence::Read(GBytes& out, int32_t count) {
  out.SetLength(0);
  if (count < 1 || fStreams.IsEmpty()) return -1;
  int32_t total = 0;
  GBytes piece;
  while (total < count) {
    const int32_t r = At(fIndex)->Read(piece, count - total);
    if (r > 0) {
      out.AppendBytes(piece.Data(), r);
      total += r;
    }
    // A stream that answers short counts as finished and is left until Rewind. Asking for 10 when
    // the first has 4 takes 6 from the next. The last stream stays current, so later reads ask it
    // again.
    if (total < count) {
      if (fIndex + 1 >= fStreams.Count()) break;
      ++fIndex;
    }
  }
  return total > 0 ? total : -1;
}

// Unlike the base, a count below 1 answers -1, as Read does.
int32_t GStreamSequence::Skip(int32_t count) {
  GBytes scratch;
  return Read(scratch, count);
}

void GStreamSequence::Rewind() {
  for (int32_t i = 0; i < fStreams.Count(); ++i) At(i)->Rewind();
  fIndex = 0;
}

// GPaddedStream

GPaddedStream::GPaddedStream(GStream* inner, uint32_t alignment, uint8_t padByte)
    : fInner(inner), fDelivered(0), fAlignment(alignment), fPad(padByte) {
  // Padding is computed from fDelivered, which starts at 0, so the inner stream must start at 0
  // too.
  if (fInner) fInner->Rewind();
}

GPaddedStream::~GPaddedStream() { delete fInner; }

GStream* GPaddedStream::Clone() const {
  GStream* inner = fInner ? fInner->Clone() : nullptr;
  if (!inner) return nullptr;
  auto* clone = new GPaddedStream(inner, fAlignment, fPad);
  clone->Skip(static_cast<int32_t>(fDelivered));
  return clone;
}

int32_t GPaddedStream::Read(GBytes& out, int32_t count) {
  const int32_t r = fInner ? fInner->Read(out, count) : -1;
  int32_t placed = 0;
  if (r > 0) {
    placed = r;
    fDelivered += static_cast<uint32_t>(r);
  } else {
    out.SetLength(0);
  }
  // Padding starts as soon as the inner stream answers short, so it must do that only at its end.
  // With alignment 16, 20 data bytes get 12 pad bytes; what does not fit in count follows on the
  // next Read. Alignment 0, empty data or an exact multiple adds none.
  while (placed < count && fAlignment != 0 && fDelivered % fAlignment != 0) {
    out.AppendByte(fPad);
    ++fDelivered;
    ++placed;
  }
  return placed > 0 ? placed : -1;
}

void GPaddedStream::Rewind() {
  if (fInner) fInner->Rewind();
  fDelivered = 0;
}

// GOutputStream

GOutputStream::~GOutputStream() = default;
int32_t GOutputStream::Skip(int32_t) { return 0; }
void GOutputStream::Rewind() {}
void GOutputStream::Flush() {}

int32_t CopyStream(GStream& input, GOutputStream& output) {
  int32_t total = 0;
  GBytes buffer;
  for (;;) {
    ProgressStep step(0);
    if (input.Read(buffer, 4096) <= 0) break;
    total += output.Write(buffer);
  }
  return total;
}

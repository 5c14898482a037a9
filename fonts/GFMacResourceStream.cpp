/*
 * Walks Mac resources by type and joins numbered "POST" resources into one font program. The
 * stream buffers in fPending and moves through fMode: it reads resources from 501 upwards, may
 * switch to the continuation stream, and finishes at an end marker, a gap in the ids or damaged
 * data. Rewind resets the buffer, id and mode together.
 */
#include "fonts/GFMacResourceStream.h"
#include <algorithm>

#include "foundation/base/GException.h"
#include "fonts/GFSfnt.h"

GFMacResourceIterator::GFMacResourceIterator(const GStream& stream, uint32_t type)
    : fFile(stream), fEntry(fFile.GetResourcesOfType(type)) {}

bool GFMacResourceIterator::Next() {
  if (fNext >= fEntry.count) return false;
  // The index moves on before the read, so after an exception the next call goes on to the
  // following resource.
  fRecord = fFile.ReadResource(fEntry, fNext++);
  return true;
}

GFPostResourceStream::GFPostResourceStream(const GForkSpec& continuation, const GMacResourceFile& file)
    : fContinuation(continuation.OpenStream(continuation.File())), fFile(file) {}

GFPostResourceStream::GFPostResourceStream(const GFPostResourceStream& other)
    : GStream(),
      fContinuation(other.fContinuation ? other.fContinuation->Clone() : nullptr),
      fFile(other.fFile),
      fPending(other.fPending),
      fNextId(other.fNextId),
      fMode(other.fMode) {
  fPending.Reserve(fPending.Length());  // an own copy of the bytes
}

GFPostResourceStream::~GFPostResourceStream() = default;

GStream* GFPostResourceStream::Clone() const { return new GFPostResourceStream(*this); }

void GFPostResourceStream::Rewind() {
  if (fContinuation) fContinuation->Rewind();
  fNextId = 501;
  fPending.SetLength(0);
  fMode = kResources;
}

void GFPostResourceStream::FillFromResources(int32_t count) {
  const uint32_t post = GFTag("POST");
  while (fMode == kResources && fPending.Length() < count) {
    GMacResourceRecord record;
    try {
      record = fFile.ReadResourceOfType(post, fNextId);
    } catch (const GException&) {
      fMode = kFinished;  // a damaged map ends the font program
      break;
    }
    // A record with another id means that the wanted one does not exist, which ends the sequence;
    // the offset must also fit the signed window start.
    if (record.fId != fNextId || record.fOffset > INT32_MAX) {
      fMode = kFinished;
      break;
    }
    ++fNextId;
    std::unique_ptr<GStream> window(
        GStreamWindow::OverClone(fFile.Stream(), static_cast<int32_t>(record.fOffset),
                                 static_cast<int32_t>(std::min<uint32_t>(record.fLength, INT32_MAX))));
    GBytes head;
    if (!window || GFReadBytes(*window, 2, head) < 2) {
      fMode = kFinished;
      break;
    }
    // The first byte picks the action: 1 and 2 add data, 4 switches to the continuation, 5 and
    // above end the program, and 0 or 3 are skipped.
    const int kind = head[0];
    if (kind == 1 || kind == 2) {
      // The two header bytes are left out of the program: a resource of 258 bytes adds 256.
      const int64_t rest = int64_t{record.fLength} - 2;
      GBytes bytes;
      if (GFReadBytes(*window, rest, bytes) != rest) {
        fMode = kFinished;
        break;
      }
      fPending.Append(bytes);
    } else if (kind == 4) {
      fMode = kContinuation;
    } else if (kind >= 5) {
      fMode = kFinished;
    }
  }
}

int32_t GFPostResourceStream::Read(GBytes& out, int32_t count) {
  FillFromResources(count);
  if (fPending.Length() < count && fMode == kContinuation) {
    GBytes more;
    if (!fContinuation || GFReadBytes(*fContinuation, count - fPending.Length(), more) < 1) fMode = kFinished;
    else fPending.Append(more);
  }
  // A short buffer is handed out before the end is reported: with 3 bytes left, a request for 10
  // returns 3 and the next one returns -1.
  const int32_t n = std::min(count, fPending.Length());
  out.Assign(fPending.Data(), n);
  fPending.Erase(0, n);
  return n > 0 ? n : -1;
}

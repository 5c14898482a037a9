/*
 * Reads and writes files through the C runtime's buffered streams. GStdFile keeps a logical
 * position apart from the one the runtime is known to be at, and seeks only when the two differ or
 * the direction changes. GFileStream and its clones share one GStdFile, so each holds its own
 * position and sets it before a read. GFileInputStream opens a FILE of its own per object and
 * keeps its position within a length that need not be the file's.
 */
#include "foundation/system/GFileStream.h"

#include <algorithm>
#include <string>

#include "foundation/system/GPathText.h"
#include "platform/win/Windows.h"

namespace {

// The C-runtime mode of each flag value; null: the open fails. Values 6
// and 7 depend on whether the file exists (GStdFile::Open).
const char* const kModes[16] = {nullptr, "rb",    "rb+",   "rb+",   nullptr, nullptr,
                                nullptr, nullptr, nullptr, "wb+",   "wb+",   "wb+",
                                nullptr, nullptr, "wb",    "wb+"};

FILE* OpenPath(const GText& path, const char* mode) {
  if (gpath::UseAnsiCalls()) return _fsopen(gpath::Ansi(path).c_str(), mode, _SH_DENYNO);
  const std::u16string wideMode = gpath::Wide(GText(mode));
  return _wfopen(gpath::Wide(path).c_str(), wideMode.c_str());
}

}  // namespace

// GStdFile

GStdFile::GStdFile(const GFile& file, bool deleteOnClose)
    : fFileName(file),
      fFile(nullptr),
      fPosition(0),
      fActual(-1),
      fSize(-1),
      fLastOp(0),
      fDeferredWrite(false),
      fDeferredFlags(0),
      fDeleteOnClose(deleteOnClose) {}

GStdFile::~GStdFile() {
  if (fFile && std::fclose(fFile) == 0) fFile = nullptr;
  if (fDeleteOnClose) fFileName.Delete();
}

FILE* GStdFile::OpenMode(const char* mode) const {
  GText path;
  fFileName.GetNativePath(path);
  return OpenPath(path, mode);
}

bool GStdFile::Open(uint32_t flags) {
  uint32_t f = flags & ~kFileIgnored & 15u;
  // Write access without a create flag (values 2 and 3) opens as "rb" for now, and the first Write
  // reopens the file as "rb+". A file that is never written is thus never opened for writing.
  const bool deferred = (f & kFileWrite) && !(f & (kFileOpenAlways | kFileCreateAlways));
  const char* mode;
  if (deferred) {
    mode = "rb";
  } else if (f == 6 || f == 7) {
    // With 6, an existing file gives 6 & ~4 = 2, "rb+", which keeps the contents; a missing one
    // gives 6 | 8 = 14, "wb", which creates it. With 7 the results are 3, "rb+", and 15, "wb+".
    mode = kModes[fFileName.Exists() ? (f & ~kFileOpenAlways) : (f | kFileCreateAlways)];
  } else {
    mode = kModes[f];
  }
  FILE* file = mode ? OpenMode(mode) : nullptr;
  if (file) {
    if (fFile) std::fclose(fFile);
    fFile = file;
    fDeferredWrite = deferred;
    fDeferredFlags = deferred ? f : 0;
    fActual = -1;
    fSize = -1;
    fLastOp = 0;
  }
  return fFile != nullptr;
}

bool GStdFile::Read(GBytes& out, int32_t count) {
  out.SetLength(0);
  if (count <= 0) return true;
  out.Reserve(count);
  if (!fFile) return false;
  // C requires a positioning call when an update stream turns from writing to reading, so a change
  // of direction seeks even if the positions agree. An fActual of -1 stands for an unknown
  // position and forces the seek too.
  if (fPosition != fActual || fLastOp != 1) {
    if (fseeko(fFile, fPosition, SEEK_SET) != 0) {
      fLastOp = 1;
      return false;
    }
    fActual = fPosition;
    fLastOp = 1;
  }
  // The caller's string may borrow someone else's bytes: the read goes into
  // storage of its own (TerminatedData moves borrowed bytes first).
  out.SetLength(count);
  const size_t got = std::fread(out.TerminatedData(), 1, static_cast<size_t>(count), fFile);
  out.SetLength(static_cast<int32_t>(got));
  if (got > 0) {
    fPosition += static_cast<int32_t>(got);
    fActual += static_cast<int32_t>(got);
  } else {
    fActual = -1;
  }
  return got > 0;
}

bool GStdFile::Write(const GBytes& bytes) {
  // The FILE opened for reading is swapped for one with the stored flags' mode. Resetting fActual
  // makes the seek below put the new FILE at fPosition.
  if (fDeferredWrite) {
    fActual = -1;
    fSize = -1;
    fLastOp = 0;
    fDeferredWrite = false;
    if (fFile) {
      std::fclose(fFile);
      fFile = OpenMode(kModes[fDeferredFlags]);
    }
  }
  if (!fFile) return false;
  if (fPosition != fActual || fLastOp != 2) {
    if (fseeko(fFile, fPosition, SEEK_SET) != 0) return false;
    fActual = fPosition;
    fLastOp = 2;
  }
  const size_t length = static_cast<size_t>(bytes.Length());
  const size_t written = length ? std::fwrite(bytes.Data(), 1, length, fFile) : 0;
  if (written == length) {
    fPosition += static_cast<int32_t>(length);
    fActual += static_cast<int32_t>(length);
    // A known size only grows: from 100, a write ending at 120 gives 120, while one ending at 50
    // leaves 100.
    if (fSize != -1 && fSize < fActual) fSize = fActual;
    return true;
  }
  fActual = -1;
  fSize = -1;
  return false;
}

int32_t GStdFile::GetSize() {
  if (fSize != -1) return fSize;
  if (fFile) {
    // Seeking back to where the FILE stood keeps fActual true after the detour to the end.
    const off_t here = ftello(fFile);
    if (fseeko(fFile, 0, SEEK_END) == 0) fSize = static_cast<int32_t>(ftello(fFile));
    fseeko(fFile, here, SEEK_SET);
  } else if (GFileSizeService* service = GetFileSizeService()) {
    fSize = static_cast<int32_t>(service->GetFileSizeOf(fFileName));
  } else {
    return 0;
  }
  return fSize;
}

int32_t GStdFile::Tell() {
  if (fActual != -1) return fPosition;
  if (fFile) {
    fActual = static_cast<int32_t>(ftello(fFile));
    fPosition = fActual;
  }
  return fPosition;
}

bool GStdFile::Flush() {
  // While the write is still deferred nothing has been written, so there is nothing to flush.
  if (fDeferredWrite) return true;
  return fFile && std::fflush(fFile) == 0;
}

bool GStdFile::CloseFile() {
  if (!fFile) return false;
  const bool closed = std::fclose(fFile) == 0;
  // The stream is gone whatever fclose answers.
  fFile = nullptr;
  fActual = -1;
  fLastOp = 0;
  return closed;
}

// GFileStream

GFileStream::GFileStream(const GFile& file) : fFile(new GStdFile(file, false)), fPosition(0) {
  fFile->Open(kFileRead);
}

GFileStream::GFileStream(const GSharedPtr<GStdFile>& file, int32_t position)
    : fFile(file), fPosition(position) {}

GFileStream::~GFileStream() = default;

GStream* GFileStream::Clone() const { return new GFileStream(fFile, fPosition); }

int32_t GFileStream::Read(GBytes& out, int32_t count) {
  fFile->SetPosition(fPosition);
  // At the end of the file no bytes arrive and the answer is -1; 0 comes only from a count of zero
  // or less.
  if (!fFile->Read(out, count)) return -1;
  fPosition += out.Length();
  return out.Length();
}

int32_t GFileStream::Skip(int32_t count) {
  count = std::min(count, GetSize() - fPosition);
  fPosition += count;
  fFile->SetPosition(fPosition);
  return count;
}

int32_t GFileStream::GetSize() const { return fFile->GetSize(); }

// GInputStream

GInputStream::~GInputStream() = default;
void GInputStream::Idle() {}

GFileInputStream::GFileInputStream(const GFile& file, int32_t length, uint8_t flag)
    : fFlag(flag), fFileName(file), fFile(nullptr), fLength(length), fPosition(0) {
  GText path;
  fFileName.GetNativePath(path);
  fFile = _fsopen(gpath::Ansi(path).c_str(), "rb", _SH_DENYNO);
  if (!fFile) return;
  if (fLength == -1 && fseeko(fFile, 0, SEEK_END) == 0) fLength = static_cast<int32_t>(ftello(fFile));
  fseeko(fFile, 0, SEEK_SET);
}

GFileInputStream::~GFileInputStream() {
  if (fFile) std::fclose(fFile);
}

// Unlike a GFileStream clone, this one opens the file again and starts at position 0, not at the
// current position.
GInputStream* GFileInputStream::Clone() const { return new GFileInputStream(fFileName, fLength, fFlag); }

void GFileInputStream::Seek(int32_t offset, int32_t mode) {
  // 64 bits keep the sum from overflowing before the clamp. With length 100, mode 2 and offset 30
  // give 70; offset 130 gives -30, clamped to 0. A length of -1, left by a failed open, counts as
  // 0.
  int64_t position = fPosition;
  switch (mode) {
    case 1: position = offset; break;
    case 2: position = static_cast<int64_t>(fLength) - offset; break;
    case 3: position = static_cast<int64_t>(fPosition) + offset; break;
    default: break;
  }
  position = std::clamp<int64_t>(position, 0, std::max<int32_t>(fLength, 0));
  fPosition = static_cast<int32_t>(position);
  if (fFile) fseeko(fFile, fPosition, SEEK_SET);
}

void GFileInputStream::SetLength(int32_t length) {
  fLength = length;
  if (fPosition > fLength) fPosition = std::max<int32_t>(fLength, 0);
}

int32_t GFileInputStream::ReadBytes(void* buffer, int32_t count) {
  if (!fFile) return 0;
  // The count is first cut to what is left: at 90 of 100, a request for 20 reads and answers 10.
  // If the file yields fewer than that, the position stays and the answer is 0, though the buffer
  // may be partly overwritten.
  count = std::min(count, fLength - fPosition);
  if (count <= 0) return 0;
  fseeko(fFile, fPosition, SEEK_SET);
  const size_t got = std::fread(buffer, 1, static_cast<size_t>(count), fFile);
  if (got < static_cast<size_t>(count)) {
    fseeko(fFile, fPosition, SEEK_SET);
    return 0;
  }
  fPosition += count;
  fseeko(fFile, fPosition, SEEK_SET);
  return count;
}

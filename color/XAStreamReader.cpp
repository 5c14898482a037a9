/*
 * Presents a forward-only host stream as a seekable input stream, and reads ICC profiles out of
 * colour spaces. The position must match what the host stream has delivered, so seeks and short
 * reads go through Reposition, which reopens the stream and skips forward. The limit caps reads
 * and seeks but says nothing about how much data the stream really has.
 */
#include "color/XAStreamReader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/SupportCalls.h"
#include "color/GICCProfile.h"

namespace {
constexpr int32_t kPiece = 1024;

uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Element 1 of a two-element ICC-based array when it is a stream.
bool ProfileStream(CosObj space, CosObj& stream) {
  if (CosObjGetType(space) != CosArray || CosArrayLength(space) < 2) return false;
  stream = CosArrayGet(space, 1);
  return CosObjGetType(stream) == CosStream;
}
}  // namespace

XAStreamReader::XAStreamReader(CosObj stream, int32_t limit, uint8_t flag)
    : fFlag(flag), fStream(stream), fHostStream(nullptr), fLimit(limit), fPosition(0) {
  Open();
}

XAStreamReader::~XAStreamReader() { Close(); }

void XAStreamReader::Open() {
  // An object that is not a stream leaves the host stream null, and reads then give 0.
  fHostStream = CosObjGetType(fStream) == CosStream ? CosStreamOpenStm(fStream, cosOpenFiltered) : nullptr;
}

void XAStreamReader::Close() {
  if (fHostStream != nullptr) ASStmClose(fHostStream);
  // Cleared so that a second Close, such as the destructor's, does not close the same host stream
  // again.
  fHostStream = nullptr;
}

GInputStream* XAStreamReader::Clone() const { return new XAStreamReader(fStream, fLimit, fFlag); }

void XAStreamReader::Reposition(int32_t target) {
  Close();
  fPosition = 0;
  Open();
  if (fHostStream == nullptr) return;
  char piece[kPiece];
  // Skips by reading in pieces: a target of 2500 takes 1024, 1024 and 452 bytes. The position
  // counts the bytes received, so data that ends early leaves it at the true end.
  while (fPosition < target) {
    const int32_t want = std::min(kPiece, target - fPosition);
    const ASInt32 got = ASStmRead(piece, 1, want, fHostStream);
    if (got > 0) fPosition += got;
    if (got != want) break;
  }
}

void XAStreamReader::Seek(int32_t offset, int32_t whence) {
  int64_t target = 0;
  switch (whence) {
    case 1: target = offset; break;
    // The offset is subtracted here: limit 100 and offset 10 give 90. The 64-bit arithmetic keeps
    // large offsets from overflowing before the clamp.
    case 2: target = int64_t(fLimit) - offset; break;
    case 3: target = int64_t(fPosition) + offset; break;
    default: break;
  }
  // A limit of -1 counts as 0 here, so until a limit is set every seek lands at the start.
  target = std::clamp<int64_t>(target, 0, std::max(fLimit, 0));
  Reposition(static_cast<int32_t>(target));
}

void XAStreamReader::SetLength(int32_t length) {
  fLimit = length;
  if (fPosition > fLimit) fPosition = std::max(fLimit, 0);
}

int32_t XAStreamReader::ReadBytes(void* buffer, int32_t count) {
  // With limit 100 and position 90, a request for 20 bytes becomes 10. A limit of -1 makes the
  // count negative, so nothing is read before SetLength.
  if (int64_t(fPosition) + count > fLimit) count = fLimit - fPosition;
  if (count <= 0 || fHostStream == nullptr) return 0;
  const ASInt32 got = ASStmRead(static_cast<char*>(buffer), 1, count, fHostStream);
  if (got == count) {
    fPosition += count;
    return count;
  }
  // The host stream moved on by what it gave; bring it back to the
  // position, so that the next read starts where this one did.
  if (got > 0) Reposition(fPosition);
  return 0;
}

void XAStreamReader::Attach(CosObj stream) {
  Close();
  fStream = stream;
  // Only the position restarts; the limit and the flag carry over from the previous stream.
  fPosition = 0;
  Open();
}

void* ReadICCProfileData(CosObj iccSpace, int32_t& size) {
  size = 0;
  CosObj stream;
  if (!ProfileStream(iccSpace, stream)) return nullptr;
  uint32_t declared = 0;
  {
    // The block ends the reader before the stream is opened again below. The profile, declared
    // after the reader it points to, is destroyed first.
    XAStreamReader reader(stream, -1, 0);
    GICCProfile profile(&reader);
    declared = profile.GetSize();
  }
  if (declared == 0) return nullptr;
  // The header's size is only a claim: the data read decides how much is
  // kept, so a damaged header cannot make a huge allocation.
  std::vector<char> data;
  ASStm host = CosStreamOpenStm(stream, cosOpenFiltered);
  if (host == nullptr) return nullptr;
  char piece[16 * kPiece];
  while (data.size() < declared) {
    const ASInt32 want = static_cast<ASInt32>(std::min<size_t>(sizeof piece, declared - data.size()));
    const ASInt32 got = ASStmRead(piece, 1, want, host);
    if (got > 0) data.insert(data.end(), piece, piece + got);
    // A short read means the data ended before the declared size; what has been gathered so far is
    // kept.
    if (got != want) break;
  }
  ASStmClose(host);
  if (data.empty()) return nullptr;
  void* buffer = ASmalloc(data.size());
  if (buffer == nullptr) return nullptr;
  std::memcpy(buffer, data.data(), data.size());
  size = static_cast<int32_t>(data.size());
  return buffer;
}

uint32_t ICCProfileSignature(CosObj iccSpace) {
  int32_t size = 0;
  auto* data = static_cast<uint8_t*>(ReadICCProfileData(iccSpace, size));
  if (data == nullptr) return 0;
  uint32_t signature = 0;
  // The word at 8 needs twelve bytes. Bytes 0, 1, 0, 0 there make 256, so the signature starts at
  // 12 and 16 bytes must be present; any other word needs 20.
  if (size >= 12) {
    const uint32_t word = uint32_t(data[8]) | (uint32_t(data[9]) << 8) | (uint32_t(data[10]) << 16) |
                          (uint32_t(data[11]) << 24);
    const int32_t at = word == 256 ? 12 : 16;
    if (size >= at + 4) signature = BigEndian32(data + at);
  }
  ASfree(data);
  return signature;
}

/*
 * Computes MD4 stamps by reading a file in blocks into an SVDigestSink, then overwriting the
 * digest's last four bytes with the covered length. With an active header patch the sink holds
 * back the first bytes until it has put the older version digit in, so that a file whose header a
 * later save raised still gives its earlier digest. HeaderPatchFromSessions supplies the patch; it
 * must outlive the sink, which keeps a reference and reports the patched position in it.
 */
#include "certification/engine/SVStamp.h"

#include <cstring>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/SupportCalls.h"
#include "certification/engine/SVHostFile.h"

namespace {
// Add compares after appending, so the buffer can grow past this: a first block of 4096 bytes is
// searched whole.
constexpr size_t kPatchBuffer = 1001;
}  // namespace

SVDigestSink::SVDigestSink(SVHeaderPatch& patch) : fPatch(patch), fPending(patch.active) { MD4Init(&fContext); }

void SVDigestSink::Add(const uint8_t* bytes, size_t count) {
  if (!fPending) {
    MD4Update(&fContext, bytes, count);
    fDigested += static_cast<int64_t>(count);
    return;
  }
  fBuffer.append(reinterpret_cast<const char*>(bytes), count);
  if (fBuffer.size() >= kPatchBuffer) ApplyPatch();
}

void SVDigestSink::ApplyPatch() {
  // In "%PDF-1.6" at offset 0 the key ends at 5, so the minor digit is at 7; with an old minor of
  // 4 the digest sees "%PDF-1.4". Only the buffer is changed, not the file.
  size_t at = fBuffer.find("%PDF-");
  if (at != std::string::npos) {
    at += 5;
  } else if (const size_t ps = fBuffer.find("%!PS-Adobe"); ps != std::string::npos) {
    const size_t pdf = fBuffer.find("PDF", ps + 10);
    at = pdf == std::string::npos ? std::string::npos : pdf + 3;
  }
  // Without a header in the held bytes they are digested unchanged, and patchedPosition keeps its
  // value.
  if (at != std::string::npos && at + 2 < fBuffer.size()) {
    fBuffer[at + 2] = std::to_string(fPatch.oldMinor)[0];
    fPatch.patchedPosition = fDigested + static_cast<int64_t>(at + 2);
  }
  MD4Update(&fContext, reinterpret_cast<const uint8_t*>(fBuffer.data()), fBuffer.size());
  fDigested += static_cast<int64_t>(fBuffer.size());
  fBuffer.clear();
  fPending = false;
}

// Input shorter than kPatchBuffer never triggers the patch in Add, so it is applied here. The
// digest ends with this call; nothing may be added afterwards.
void SVDigestSink::Finish(uint8_t out[16]) {
  if (fPending) ApplyPatch();
  MD4Final(out, &fContext);
}

// The nearest later session with a version change decides. For index 0, with old minors 4 in
// session 1 and 6 in session 2, the patch takes 4, the digit that stood until session 1 changed
// it.
SVHeaderPatch HeaderPatchFromSessions(CosObj sessions, int32_t index) {
  SVHeaderPatch patch;
  RunInHostFrame([&] {
    if (CosObjGetType(sessions) != CosArray) return;
    const ASInt32 n = CosArrayLength(sessions);
    for (ASInt32 i = index + 1; i < n && !patch.active; ++i) {
      CosObj entry = CosArrayGet(sessions, i);
      if (CosObjGetType(entry) == CosStream) entry = CosStreamDict(entry);
      if (CosObjGetType(entry) != CosDict) continue;
      const CosObj changes = CosDictGet(entry, ASAtomFromString("StampChanges"));
      if (CosObjGetType(changes) != CosArray) continue;
      for (ASInt32 k = 0; k < CosArrayLength(changes) && !patch.active; ++k) {
        const CosObj change = CosArrayGet(changes, k);
        if (CosObjGetType(change) != CosDict) continue;
        const CosObj type = CosDictGet(change, ASAtomFromString("Type"));
        const CosObj old = CosDictGet(change, ASAtomFromString("OldMinor"));
        if (CosObjGetType(type) != CosName || CosNameValue(type) != ASAtomFromString("Version") ||
            CosObjGetType(old) != CosInteger)
          continue;
        patch.oldMinor = CosIntegerValue(old);
        // One character is replaced in the header, so only 0 to 9 activates the patch; with
        // another value the search goes on.
        patch.active = patch.oldMinor >= 0 && patch.oldMinor <= 9;
      }
    }
  });
  return patch;
}

namespace {
// Digests [from, to) of the file into the sink; false on a short read.
bool DigestRange(const SVHostFile& file, int64_t from, int64_t to, SVDigestSink& sink) {
  // A failed positioning is harmless for an empty range, such as the one after a value that ends
  // the file.
  if (!file.SetPosition(from)) return from == to;
  std::vector<uint8_t> block(kStampBlock);
  for (int64_t at = from; at < to;) {
    // A range of 10000 bytes is read as 4096, 4096 and 1808.
    const int32_t want = static_cast<int32_t>(std::min<int64_t>(kStampBlock, to - at));
    if (file.Read(block.data(), want) != want) return false;
    sink.Add(block.data(), static_cast<size_t>(want));
    at += want;
  }
  return true;
}
}  // namespace

// The length must fit the stamp's 32-bit field. It is set after Finish, which fills all 16 bytes
// and would otherwise overwrite it.
bool ComputeFileStamp(const SVHostFile& file, int64_t length, SVHeaderPatch& patch, uint8_t out[16]) {
  if (length < 0 || length > UINT32_MAX || file.GetSize() < length) return false;
  SVDigestSink sink(patch);
  if (!DigestRange(file, 0, length, sink)) return false;
  sink.Finish(out);
  SetStampLength(out, static_cast<uint32_t>(length));
  return true;
}

// The value is left out because it cannot be part of its own digest. Both ranges go into one sink,
// as if they adjoined.
bool ComputeSessionStamp(const SVHostFile& file, int64_t valuePosition, int32_t valueLength, int64_t length,
                         SVHeaderPatch& patch, uint8_t out[16]) {
  if (valuePosition < 0 || valueLength < kStampValueLength || valuePosition + valueLength > length ||
      length > UINT32_MAX || file.GetSize() < length)
    return false;
  SVDigestSink sink(patch);
  if (!DigestRange(file, 0, valuePosition, sink) || !DigestRange(file, valuePosition + valueLength, length, sink))
    return false;
  sink.Finish(out);
  SetStampLength(out, static_cast<uint32_t>(length));
  return true;
}

// A plain digest with no length in it. The output is written last, so it is valid only when the
// result is true.
bool DigestStreamData(CosObj stream, uint8_t out[16]) {
  return RunInHostFrame([&] {
           MD4_CTX context;
           MD4Init(&context);
           ASStm stm = CosStreamOpenStm(stream, 2);
           char block[kStampBlock];
           for (ASInt32 got; (got = ASStmRead(block, 1, kStampBlock, stm)) > 0;)
             MD4Update(&context, reinterpret_cast<const uint8_t*>(block), static_cast<size_t>(got));
           ASStmClose(stm);
           MD4Final(out, &context);
         }) == 0;
}

// The stamps of certified files: the first 12 bytes of an MD4 digest of the
// covered bytes, then the covered length as a big-endian 32-bit number. MD4
// is what the file format fixes; the stamps are unkeyed checksums that tell
// whether a file still holds the bytes the engine saw, not a proof against
// someone who changes a file on purpose and computes the stamp again.
#pragma once

#include <cstdint>
#include <string>

#include <md4.h>

#include "certification/engine/SVStampValue.h"
#include "platform/hostapi/Cos.h"

class SVHostFile;
class SVStampLocator;

inline constexpr int32_t kStampBlock = 4096;
inline constexpr int32_t kStampValueLength = 34;

// The header's minor version digit to restore while digesting a file that a
// later save gave a higher version.
struct SVHeaderPatch {
  bool active = false;
  int32_t oldMinor = 3;
  int64_t patchedPosition = -1;
};

// MD4 over added bytes; with an active header patch the first bytes are held
// until the header is seen and its minor digit restored.
class SVDigestSink {
 public:
  explicit SVDigestSink(SVHeaderPatch& patch);
  void Add(const uint8_t* bytes, size_t count);
  void Finish(uint8_t out[16]);

 private:
  void ApplyPatch();

  MD4_CTX fContext;
  SVHeaderPatch& fPatch;
  bool fPending;
  std::string fBuffer;
  int64_t fDigested = 0;
};

// The header patch for the session at the index of the "Sessions" array:
// the "StampChanges" of the later sessions say which minor digit the header
// had before.
SVHeaderPatch HeaderPatchFromSessions(CosObj sessions, int32_t index);


// The stamp of the file's first `length` bytes (a certification stamp, or
// one of a revision made outside the workflow): false when the file holds
// fewer bytes.
bool ComputeFileStamp(const SVHostFile& file, int64_t length, SVHeaderPatch& patch, uint8_t out[16]);
// The stamp of the whole file with the stamp's own value (the valueLength
// bytes at valuePosition: 34, or more where the document's security
// encrypted it) left out (a session stamp).
bool ComputeSessionStamp(const SVHostFile& file, int64_t valuePosition, int32_t valueLength, int64_t length,
                         SVHeaderPatch& patch, uint8_t out[16]);
// The 16-byte MD4 digest of a stream's decoded data.
bool DigestStreamData(CosObj stream, uint8_t out[16]);

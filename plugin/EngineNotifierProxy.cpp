#include "plugin/EngineNotifierProxy.h"

#include <cstring>

#include "binding/PDModelCalls.h"
#include "plugin/services/EngineLink.h"
#include "plugin/services/EngineRecords.h"

namespace {
// The version record: the document in a pointer-sized slot, then major and
// minor as words.
constexpr size_t kVersionRecordSize = kRecordPointerSize + 2 * kRecordWordSize;
struct VersionBlock {
  uint8_t bytes[kVersionRecordSize];
  VersionBlock(PDDoc doc, int32_t major, int32_t minor) {
    std::memcpy(bytes, &doc, kRecordPointerSize);
    std::memcpy(bytes + kRecordPointerSize, &major, 4);
    std::memcpy(bytes + kRecordPointerSize + 4, &minor, 4);
  }
  int32_t Major() const { return Word(kRecordPointerSize); }
  int32_t Minor() const { return Word(kRecordPointerSize + 4); }
  int32_t Word(size_t at) const {
    int32_t v;
    std::memcpy(&v, bytes + at, 4);
    return v;
  }
};

EnginePrivateLink* UsableLink() {
  EnginePrivateLink* link = EnginePrivateLink::Get();
  return link && link->IsPresent() ? link : nullptr;
}
}  // namespace

bool EngineNotifierProxy::GetDocumentVersion(PDDoc doc, int32_t& major, int32_t& minor) {
  if (EnginePrivateLink* link = UsableLink()) {
    VersionBlock block(doc, 1, 0);
    if (HostEntry<EnginePrivateRecordProc>(gEnginePrivateHft, kEnginePrivateSel_GetDocumentVersion)(
            link->GetSessionId(), kEngineRecordVersion, block.bytes) == 0) {
      major = block.Major();
      minor = block.Minor();
      return true;
    }
  }
  ASInt16 hostMajor = 0, hostMinor = 0;
  PDDocGetVersion(doc, &hostMajor, &hostMinor);
  major = hostMajor;
  minor = hostMinor;
  return false;
}

bool EngineNotifierProxy::SetDocumentVersion(PDDoc doc, int32_t major, int32_t minor) {
  EnginePrivateLink* link = UsableLink();
  if (!link) return false;
  VersionBlock block(doc, major, minor);
  return HostEntry<EnginePrivateRecordProc>(gEnginePrivateHft, kEnginePrivateSel_SetDocumentVersion)(
             link->GetSessionId(), kEngineRecordVersion, block.bytes) == 0;
}

bool EngineNotifierProxy::RefreshDocumentVersion(PDDoc doc) {
  int32_t major = -1, minor = -1;
  if (!GetDocumentVersion(doc, major, minor)) return false;
  return SetDocumentVersion(doc, major, minor);
}

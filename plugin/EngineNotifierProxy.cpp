/*
 * Reads and writes a document's version through the engine's private table, with the host's own
 * version as the fallback for reading. Each request packs the document word and two numbers into a
 * small block, which the engine also uses for its answer. Without a usable private link nothing
 * can be set.
 */
#include "plugin/EngineNotifierProxy.h"

#include "binding/PDModelCalls.h"
#include "plugin/services/CertificationHooks.h"
#include "plugin/services/EngineLink.h"
#include "plugin/services/EngineRecords.h"

namespace {
// One word each for the document, the major and the minor number.
constexpr size_t kNotifyRecordSize = 3 * kRecordWordSize;

EnginePrivateLink* UsableLink() {
  EnginePrivateLink* link = EnginePrivateLink::Get();
  return link && link->IsPresent() ? link : nullptr;
}
}  // namespace

// Fills major and minor in either case: true means that the engine supplied them, false that they
// are the host's.
bool EngineNotifierProxy::GetDocumentVersion(PDDoc doc, int32_t& major, int32_t& minor) {
  if (EnginePrivateLink* link = UsableLink()) {
    EngineNotifyRecord record{CertificationDocumentWord(doc), 1, 0};
    uint8_t block[kNotifyRecordSize] = {};
    EngineNotifyRecord answer;
    // These two entries signal success with 0, unlike the session entries, which answer a positive
    // number. The outputs are touched only after the answer has loaded.
    if (record.Store(kEngineRecordVersion, block) &&
        HostEntry<EnginePrivateRecordProc>(gEnginePrivateHft, kEnginePrivateSel_GetDocumentVersion)(
            link->GetSessionId(), kEngineRecordVersion, block) == 0 &&
        answer.Load(kEngineRecordVersion, block, sizeof block)) {
      major = answer.major;
      minor = answer.minor;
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
  const EngineNotifyRecord record{CertificationDocumentWord(doc), major, minor};
  uint8_t block[kNotifyRecordSize] = {};
  return record.Store(kEngineRecordVersion, block) &&
         HostEntry<EnginePrivateRecordProc>(gEnginePrivateHft, kEnginePrivateSel_SetDocumentVersion)(
             link->GetSessionId(), kEngineRecordVersion, block) == 0;
}

// Sends the engine's own answer back to it. A version that came from the host fallback is not
// sent, because the read then answers false.
bool EngineNotifierProxy::RefreshDocumentVersion(PDDoc doc) {
  int32_t major = -1, minor = -1;
  if (!GetDocumentVersion(doc, major, minor)) return false;
  return SetDocumentVersion(doc, major, minor);
}

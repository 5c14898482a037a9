/*
 * Connects this plug-in to the certification engine through two host function tables and turns
 * most of the entries' status codes into a bool. EngineLink::Register must find the public table
 * before that link's other calls can do anything, while constructing an EnginePrivateLink fetches
 * the private one. Both table pointers are globals, and the current link of each kind is held in a
 * global its setter owns. The two tables report differently: the public entries called here answer
 * 0 for success, the private ones a positive number.
 */
#include "plugin/EngineLink.h"

#include <vector>

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "plugin/EngineRecords.h"
#include "plugin/GProductInfo.h"
#include "plugin/HostCalls.h"

// Null until Register finds the table and again after Unregister; the other EngineLink methods
// test it before calling through it.
HFT gEnginePublicHft = nullptr;
HFT gEnginePrivateHft = nullptr;

namespace {
EngineLink* gEngineLink = nullptr;
EnginePrivateLink* gEnginePrivateLink = nullptr;

// A run-time text of the "Neutral" table in the system's ANSI code page.
GBytes NeutralAnsi(uint32_t id) {
  GText text;
  FindLanguageText(GText("Neutral"), id, text);
  GBytes out;
  text.ConvertTo(out, GetSystemEncoding());
  out.CStr();  // terminated
  return out;
}
}  // namespace

// A missing table and a failing entry also answer false, so false alone does not prove that the
// document is uncertified.
bool EngineLink::IsCertified(PDDoc doc) {
  if (!gEnginePublicHft) return false;
  ASBool certified = false;
  if (HostEntry<EnginePublicDocFlagProc>(gEnginePublicHft, kEnginePublicSel_IsCertified)(doc, &certified) != 0)
    return false;
  return certified != 0;
}

// The second entry is asked only about a document that IsCertified already accepts, so both
// answers must be yes.
bool EngineLink::CheckCertified(PDDoc doc) {
  if (!IsCertified(doc)) return false;
  ASBool certified = false;
  if (HostEntry<EnginePublicDocFlagProc>(gEnginePublicHft, kEnginePublicSel_CheckCertified)(doc, &certified) != 0)
    return false;
  return certified != 0;
}

// Needs an accepted registration as well as the table. The index sent is the caller's argument,
// not fApplicationIndex.
bool EngineLink::BeginChanges(PDDoc doc, int32_t applicationIndex) {
  if (!gEnginePublicHft || !fRegistered) return false;
  return HostEntry<EnginePublicIndexDocProc>(gEnginePublicHft, kEnginePublicSel_BeginChanges)(applicationIndex, doc) == 0;
}

bool EngineLink::EndChanges(PDDoc doc, int32_t applicationIndex) {
  if (!gEnginePublicHft || !fRegistered) return false;
  return HostEntry<EnginePublicIndexDocProc>(gEnginePublicHft, kEnginePublicSel_EndChanges)(applicationIndex, doc) == 0;
}

bool EngineLink::RemoveChangeDescription(PDDoc doc, int32_t applicationIndex, int32_t changeId) {
  if (!gEnginePublicHft || !fRegistered) return false;
  return HostEntry<EnginePublicRemoveChangeProc>(gEnginePublicHft, kEnginePublicSel_RemoveChangeDescription)(
             applicationIndex, doc, changeId) == 0;
}

void EngineLink::Unregister() {
  if (!gEnginePublicHft) return;
  // A refused registration holds no entry of ours to remove.
  if (fRegistered)
    HostEntry<EnginePublicIndexProc>(gEnginePublicHft, kEnginePublicSel_Unregister)(fApplicationIndex);
  // Forgetting the table makes every later call on this link answer false until Register fetches
  // it again.
  gEnginePublicHft = nullptr;
  fRegistered = false;
}

void EngineLink::Register() {
  gEnginePublicHft = ASExtensionMgrGetHFT(ASAtomFromString(kEnginePublicHftName), kEnginePublicHftVersion);
  if (!gEnginePublicHft) return;
  fRegistered = true;
  // Held in named locals because the entry gets bare C pointers, which must stay valid for the
  // whole call below.
  const GBytes name = NeutralAnsi(kProductNameTextId), shortName = NeutralAnsi(kProductShortNameTextId),
               code = NeutralAnsi(kProductCodeTextId), version = NeutralAnsi(kProductVersionTextId);
  ASInt32 index = -1;
  if (HostEntry<EnginePublicRegisterProc>(gEnginePublicHft, kEnginePublicSel_Register)(
          shortName.CStr(), name.CStr(), code.CStr(), version.CStr(), &index) != 0) {
    // Index 0 is the engine's own entry: a refused registration must not
    // act under it, so the link stays unregistered.
    fApplicationIndex = 0;
    // The table pointer stays set after a refusal, so IsCertified still works while the calls that
    // change a document answer false.
    fRegistered = false;
    return;
  }
  fApplicationIndex = index;
}

// Takes ownership: the previous link is deleted, and null just drops it. Setting the same link
// again must not delete it, hence the test.
void SetEngineLink(EngineLink* link) {
  if (gEngineLink != link) delete gEngineLink;
  gEngineLink = link;
}
EngineLink* GetEngineLink() { return gEngineLink; }

EnginePrivateLink::EnginePrivateLink() {
  gEnginePrivateHft = ASExtensionMgrGetHFT(ASAtomFromString(kEnginePrivateHftName), kEnginePrivateHftVersion);
}

bool EnginePrivateLink::IsPresent() const {
  // Only the low 16 bits of the host's answer are tested.
  return gEnginePrivateHft != nullptr && static_cast<ASInt16>(HFTIsValid(gEnginePrivateHft)) != 0;
}

// The record is flattened in two steps, first its size and then its bytes, and a failure in either
// ends the call before the engine is reached. The entry receives the address of fSessionId, the id
// that the close, refresh and listener calls pass on.
bool EnginePrivateLink::OpenSession(const EngineProductRecord& product, int32_t) {
  if (!IsPresent()) return false;
  const int32_t size = product.Size(kEngineRecordVersion);
  if (size <= 0) return false;
  std::vector<uint8_t> block(static_cast<size_t>(size));
  if (!product.Store(kEngineRecordVersion, block.data())) return false;
  return HostEntry<EnginePrivateOpenProc>(gEnginePrivateHft, kEnginePrivateSel_OpenSession)(
             kEngineSessionGuard, &fSessionId, kEngineRecordVersion, block.data()) > 0;
}

bool EnginePrivateLink::CloseSession(int32_t) {
  if (!IsPresent()) return false;
  return HostEntry<EnginePrivateSessionProc>(gEnginePrivateHft, kEnginePrivateSel_CloseSession)(fSessionId) > 0;
}

bool EnginePrivateLink::RefreshSession(int32_t) {
  if (!IsPresent()) return false;
  return HostEntry<EnginePrivateSessionProc>(gEnginePrivateHft, kEnginePrivateSel_RefreshSession)(fSessionId) > 0;
}

bool EnginePrivateLink::AddListener(int32_t eventId, EngineEventProc callback, int32_t) {
  if (!IsPresent()) return false;
  return HostEntry<EnginePrivateListenerProc>(gEnginePrivateHft, kEnginePrivateSel_AddListener)(fSessionId, eventId,
                                                                                               callback) > 0;
}

bool EnginePrivateLink::RemoveListener(int32_t eventId, EngineEventProc callback, int32_t) {
  if (!IsPresent()) return false;
  // The same session id, event and callback as in AddListener name the entry to remove.
  return HostEntry<EnginePrivateListenerProc>(gEnginePrivateHft, kEnginePrivateSel_RemoveListener)(
             fSessionId, eventId, callback) > 0;
}

// Owns the link in the same way as SetEngineLink.
void EnginePrivateLink::Set(EnginePrivateLink* link) {
  if (gEnginePrivateLink != link) delete gEnginePrivateLink;
  gEnginePrivateLink = link;
}
EnginePrivateLink* EnginePrivateLink::Get() { return gEnginePrivateLink; }

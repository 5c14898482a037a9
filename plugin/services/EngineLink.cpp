/*
 * Reaches the certification plug-in through two host function tables and turns their numeric
 * answers into true or false. Register binds the public table and obtains the application index;
 * the change operations need that registration, while the certification queries need only the
 * table. OpenSession obtains the session number that the other private calls pass on. Edit
 * commands do not hold the public link themselves but go through an adapter that SetEngineLink
 * installs.
 */
#include "plugin/services/EngineLink.h"

#include <vector>

#include "binding/GProductInfo.h"
#include "binding/HostCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/base/WinAnsiEncoding.h"
#include "plugin/services/EngineRecords.h"
#include "session/XAChangeLog.h"
#include "session/XAChangeDescription.h"

// Register binds the public table and Unregister drops it; the private one is bound by the
// EnginePrivateLink constructor.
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

// A text as a PDF text string: PDFDocEncoding when that holds it, else
// UTF-16 big-endian with its byte-order mark; ends with a zero of its width.
GBytes PdfTextString(const GText& text) {
  GBytes out;
  if (text.ConvertTo(out, PDFDocEncoding::Instance()) == kConverted) {
    // The empty literal supplies its own terminating zero byte.
    out.AppendBytes("", 1);
    return out;
  }
  GBytes utf16;
  text.ConvertTo(utf16, UnicodeEncoding::Instance());
  out.Assign("\xFE\xFF", 2);
  // Swaps each 16-bit unit: U+03A9, held as A9 03, is written as 03 A9. Surrogate pairs keep their
  // order, and the bound keeps the loop from reading past an odd last byte.
  for (int32_t i = 0; i + 1 < utf16.Length(); i += 2) {
    const uint8_t be[2] = {utf16[i + 1], utf16[i]};  // machine order is little-endian
    out.AppendBytes(be, 2);
  }
  out.AppendBytes("\0\0", 2);
  return out;
}
}  // namespace

// An error number from the engine also gives false, so false does not prove that the document is
// uncertified.
bool EngineLink::IsCertified(PDDoc doc) {
  if (!gEnginePublicHft) return false;
  ASBool certified = false;
  if (HostEntry<EnginePublicDocFlagProc>(gEnginePublicHft, kEnginePublicSel_IsCertified)(doc, &certified) != 0)
    return false;
  return certified != 0;
}

bool EngineLink::CheckCertified(PDDoc doc) {
  // This first query also covers the missing table, so the second entry is called only with a
  // bound table and a document reported as certified.
  if (!IsCertified(doc)) return false;
  ASBool certified = false;
  if (HostEntry<EnginePublicDocFlagProc>(gEnginePublicHft, kEnginePublicSel_CheckCertified)(doc, &certified) != 0)
    return false;
  return certified != 0;
}

bool EngineLink::BeginChanges(PDDoc doc, int32_t applicationIndex) {
  if (!gEnginePublicHft || !fRegistered) return false;
  return HostEntry<EnginePublicIndexDocProc>(gEnginePublicHft, kEnginePublicSel_BeginChanges)(applicationIndex, doc) == 0;
}

bool EngineLink::EndChanges(PDDoc doc, int32_t applicationIndex) {
  if (!gEnginePublicHft || !fRegistered) return false;
  return HostEntry<EnginePublicIndexDocProc>(gEnginePublicHft, kEnginePublicSel_EndChanges)(applicationIndex, doc) == 0;
}

// The unnamed index is ignored and the link's own fApplicationIndex is sent; BeginChanges,
// EndChanges and RemoveChangeDescription pass the caller's index instead.
bool EngineLink::AddChangeDescription(PDDoc doc, int32_t, const XAChangeDescription& changes, int32_t* outChangeId) {
  if (!gEnginePublicHft || !fRegistered) return false;
  // The strings and copies live until the call returns, then are freed.
  std::vector<GBytes> strings;
  // Each text adds two strings, so 3 texts reserve 6 places. The vector must not grow beyond this
  // while it is filled, because the pairs keep pointers to the bytes of its elements.
  strings.reserve(2 * changes.texts.size());
  std::vector<EngineChangePair> pairs;
  for (const XAEditText& t : changes.texts) {
    GBytes code;
    t.languageCode.ConvertTo(code, ASCIIEncoding::Instance());
    code.AppendBytes("", 1);
    strings.push_back(code);
    strings.push_back(PdfTextString(t.text));
    // The pointers come from the stored elements, code first and text second, not from the local
    // code, which ends with this pass of the loop.
    pairs.push_back({reinterpret_cast<const char*>(strings[strings.size() - 2].Data()),
                     reinterpret_cast<const char*>(strings.back().Data())});
  }
  std::vector<std::vector<ASFixedRect>> copies;
  copies.reserve(changes.items.size());
  std::vector<EngineChangeGroup> groups;
  for (const XAChangePageArea& item : changes.items) {
    copies.push_back(item.GetRectangles());
    // The count and pointer describe the stored copy; an item without rectangles is still sent,
    // with a count of 0.
    groups.push_back({item.GetPageNumber(), static_cast<int32_t>(copies.back().size()), copies.back().data()});
  }
  return HostEntry<EnginePublicAddChangeProc>(gEnginePublicHft, kEnginePublicSel_AddChangeDescription)(
             fApplicationIndex, doc, static_cast<ASInt32>(pairs.size()), pairs.data(),
             static_cast<ASInt32>(groups.size()), groups.data(), outChangeId) == 0;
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
  // With the table dropped, the public operations answer false until Register binds it again.
  gEnginePublicHft = nullptr;
  fRegistered = false;
}

void EngineLink::Register() {
  gEnginePublicHft = ASExtensionMgrGetHFT(ASAtomFromString(kEnginePublicHftName), kEnginePublicHftVersion);
  if (!gEnginePublicHft) return;
  fRegistered = true;
  // Named locals keep the converted strings alive, since the engine is handed bare pointers into
  // them.
  const GBytes name = NeutralAnsi(kProductNameTextId), shortName = NeutralAnsi(kProductShortNameTextId),
               code = NeutralAnsi(kProductCodeTextId), version = NeutralAnsi(kProductVersionTextId);
  ASInt32 index = -1;
  if (HostEntry<EnginePublicRegisterProc>(gEnginePublicHft, kEnginePublicSel_Register)(
          shortName.CStr(), name.CStr(), code.CStr(), version.CStr(), &index) != 0) {
    // Index 0 is the engine's own entry: a refused registration must not
    // act under it, so the link stays unregistered.
    fApplicationIndex = 0;
    fRegistered = false;
    return;
  }
  fApplicationIndex = index;
}

namespace {
// The edit commands' view of the published link.
class EditCommandLink : public XACertificationLink {
 public:
  // Each call looks at gEngineLink afresh, so this one adapter keeps working when the link is
  // replaced.
  bool IsCertified(PDDoc doc) override { return gEngineLink && gEngineLink->IsCertified(doc); }
  int32_t GetApplicationIndex() override { return gEngineLink ? gEngineLink->GetApplicationIndex() : -1; }
  void BeginChanges(PDDoc doc, int32_t application) override {
    if (gEngineLink) gEngineLink->BeginChanges(doc, application);
  }
  void EndChanges(PDDoc doc, int32_t application) override {
    if (gEngineLink) gEngineLink->EndChanges(doc, application);
  }
  int32_t AddChangeDescription(PDDoc doc, int32_t application, const XAChangeDescription& description) override {
    // The id stays -1 unless the engine writes one, and -1 is also the answer for a missing link
    // or a refused call.
    int32_t id = -1;
    if (!gEngineLink || !gEngineLink->AddChangeDescription(doc, application, description, &id)) return -1;
    return id;
  }
  bool RemoveChangeDescription(PDDoc doc, int32_t application, int32_t changeId) override {
    return gEngineLink && gEngineLink->RemoveChangeDescription(doc, application, changeId);
  }
};
EditCommandLink gEditCommandLink;
}  // namespace

void SetEngineLink(EngineLink* link) {
  // The comparison keeps a link that is installed a second time from being deleted while still in
  // use. The caller gives up ownership of whatever it passes.
  if (gEngineLink != link) delete gEngineLink;
  gEngineLink = link;
  // The adapter is a static object and is never deleted here; with a null link the edit commands
  // get no adapter at all.
  SetCertificationLink(link ? &gEditCommandLink : nullptr);
}
EngineLink* GetEngineLink() { return gEngineLink; }

EnginePrivateLink::EnginePrivateLink() {
  // No other method of this class looks the table up again, so a plug-in that is absent now is not
  // noticed later by this object.
  gEnginePrivateHft = ASExtensionMgrGetHFT(ASAtomFromString(kEnginePrivateHftName), kEnginePrivateHftVersion);
}

bool EnginePrivateLink::IsPresent() const {
  // Only the low 16 bits of the answer count: a value of 0x00010000 would read as false.
  return gEnginePrivateHft != nullptr && static_cast<ASInt16>(HFTIsValid(gEnginePrivateHft)) != 0;
}

bool EnginePrivateLink::OpenSession(const EngineProductRecord& product, int32_t) {
  if (!IsPresent()) return false;
  const int32_t size = product.Size(kEngineRecordVersion);
  // Checked before the conversion to size_t, where -1 would become an enormous allocation.
  if (size <= 0) return false;
  std::vector<uint8_t> block(static_cast<size_t>(size));
  if (!product.Store(kEngineRecordVersion, block.data())) return false;
  // The engine writes the session number into fSessionId, which CloseSession, RefreshSession and
  // the listener calls then send. The block is a local buffer and is gone once this returns.
  return HostEntry<EnginePrivateOpenProc>(gEnginePrivateHft, kEnginePrivateSel_OpenSession)(
             kEngineSessionGuard, &fSessionId, kEngineRecordVersion, block.data()) > 0;
}

bool EnginePrivateLink::CloseSession(int32_t) {
  if (!IsPresent()) return false;
  // fSessionId is not reset, so GetSessionId still answers the old number after closing.
  return HostEntry<EnginePrivateSessionProc>(gEnginePrivateHft, kEnginePrivateSel_CloseSession)(fSessionId) > 0;
}

bool EnginePrivateLink::RefreshSession(int32_t) {
  if (!IsPresent()) return false;
  return HostEntry<EnginePrivateSessionProc>(gEnginePrivateHft, kEnginePrivateSel_RefreshSession)(fSessionId) > 0;
}

// The listener is added under the current session number, so OpenSession has to succeed first.
bool EnginePrivateLink::AddListener(int32_t eventId, EngineEventProc callback, int32_t) {
  if (!IsPresent()) return false;
  return HostEntry<EnginePrivateListenerProc>(gEnginePrivateHft, kEnginePrivateSel_AddListener)(fSessionId, eventId,
                                                                                               callback) > 0;
}

bool EnginePrivateLink::RemoveListener(int32_t eventId, EngineEventProc callback, int32_t) {
  if (!IsPresent()) return false;
  // Sends the same three values as AddListener; removal must happen while fSessionId is still the
  // one used for adding, because a later OpenSession can overwrite it.
  return HostEntry<EnginePrivateListenerProc>(gEnginePrivateHft, kEnginePrivateSel_RemoveListener)(
             fSessionId, eventId, callback) > 0;
}

void EnginePrivateLink::Set(EnginePrivateLink* link) {
  // Setting the same link again keeps it; setting null deletes the current one, without closing
  // its session here.
  if (gEnginePrivateLink != link) delete gEnginePrivateLink;
  gEnginePrivateLink = link;
}
EnginePrivateLink* EnginePrivateLink::Get() { return gEnginePrivateLink; }

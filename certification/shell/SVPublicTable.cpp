/*
 * Answers calls from other plug-ins through a host function table. The entry functions check the
 * pointers they need, and apart from the version query run in a host frame, so that a host error
 * comes back as a number. Calls about a document go on to the facade, which reaches the engine
 * link once application, record and certification have passed. The server and its one table are
 * file-wide state: ServePublicHft has to create the server before ProvidePublicHft can build the
 * table on it, and WithdrawPublicHft clears both.
 */
#include "certification/shell/SVPublicTable.h"

#include <vector>

#include "binding/GProductInfo.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "certification/engine/SVApplicationList.h"
#include "certification/engine/SVChangeText.h"
#include "certification/engine/SVLocalEngineLink.h"
#include "certification/engine/SVSessionRecord.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "session/XAChangeDescription.h"

namespace {
HFTServer gServer = nullptr;
HFT gTable = nullptr;

// Null when the engine link is of another type. CheckChangeRequest tests for this, so code that
// runs after it succeeded uses the result untested.
SVLocalEngineLink* Link() { return dynamic_cast<SVLocalEngineLink*>(GetEngineLink()); }

// Runs an entry's work in a host frame: a host error answers 10.
template <class Body>
ASInt32 InFrame(Body&& body) {
  // Stays at 10 unless the body runs through to its return value, and a nonzero error overrides
  // whatever the body gave.
  ASInt32 result = kSVRefused;
  const ASInt32 error = AtHost(ASInt32(1), [&]() -> ASInt32 { return RunInHostFrame([&] { result = body(); }); });
  return error != 0 ? kSVRefused : result;
}

// Index, record, certification and (when asked) the save in progress, in
// that order.
ASInt32 CheckChangeRequest(ASInt32 application, PDDoc doc, bool checkSaving) {
  // The first failed check decides the answer: an unknown application naming an uncertified
  // document gets 3, not 9.
  if (!SVApplicationList::IsValid(application)) return kSVBadApplication;
  SVCertData* data = nullptr;
  if (const ASInt32 found = CheckDocumentRecord(doc, &data); found != kSVOk) return found;
  SVLocalEngineLink* link = Link();
  if (!link || !link->IsDocumentCertified(doc)) return kSVNotCertified;
  // Only adding and removing descriptions ask for this check; beginning and ending changes are
  // accepted while a save runs.
  if (checkSaving && data->IsSaving()) return kSVSaving;
  return kSVOk;
}

// A pair's text: UTF-16 after a byte-order mark up to its 16-bit zero, else
// 8-bit up to its NUL.
GText DecodePairText(const char* text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text);
  int count = 0;
  if ((bytes[0] == 0xFE && bytes[1] == 0xFF) || (bytes[0] == 0xFF && bytes[1] == 0xFE)) {
    // Counts 16-bit units and starts behind the mark. A single zero byte does not end the text: FE
    // FF 00 41 00 00 stops at unit 2, which gives 4 bytes, mark included.
    int units = 1;
    while (bytes[2 * units] != 0 || bytes[2 * units + 1] != 0) ++units;
    count = 2 * units;
  } else {
    while (bytes[count] != 0) ++count;
  }
  GText out;
  DecodePdfTextString(bytes, count, out);
  return out;
}

ASInt32 HftGetEngineVersion(ASInt32* major, ASInt32* minor) {
  // Both outputs are the caller's to give; a missing one is answered, not
  // written through.
  if (!major || !minor) return kSVMissingArgument;
  SVPublicFacade::Instance().GetVersion(*major, *minor);
  return kSVOk;
}

// The index written to outIndex is what the caller passes as application to the later entries. All
// five pointers are needed, and the texts are read in the system encoding.
ASInt32 RegisterApplication(const char* cryptic, const char* longUser, const char* shortUser, const char* version,
                            ASInt32* outIndex) {
  if (!cryptic || !longUser || !shortUser || !version || !outIndex) return kSVMissingArgument;
  return InFrame([&] {
    GEncoding* system = GetSystemEncoding();
    *outIndex = SVApplicationList::Add(GText(cryptic, system), GText(longUser, system), GText(shortUser, system),
                                       GText(version, system));
    return kSVOk;
  });
}

ASInt32 UnregisterApplication(ASInt32 application) {
  return InFrame([&] { return SVApplicationList::Remove(application) ? kSVOk : kSVBadApplication; });
}

ASInt32 HftIsDocumentCertified(PDDoc doc, ASBool* out) {
  return InFrame([&] { return SVPublicFacade::Instance().IsCertified(doc, out); });
}
ASInt32 HftQueryDocumentCertified(PDDoc doc, ASBool* out) {
  return InFrame([&] { return SVPublicFacade::Instance().QueryCertified(doc, out); });
}
ASInt32 HftBeginDocumentChanges(ASInt32 application, PDDoc doc) {
  return InFrame([&] { return SVPublicFacade::Instance().BeginChanges(application, doc); });
}
ASInt32 HftEndDocumentChanges(ASInt32 application, PDDoc doc) {
  return InFrame([&] { return SVPublicFacade::Instance().EndChanges(application, doc); });
}
// Makes the request checks here, since the facade's method of the same purpose makes none itself.
// The groups and outChangeId may be null, the pairs may not.
ASInt32 HftAddChangeDescription(ASInt32 application, PDDoc doc, ASInt32 pairCount, const EngineChangePair* pairs,
                                ASInt32 groupCount, const EngineChangeGroup* groups, ASInt32* outChangeId) {
  if (!pairs) return kSVMissingArgument;
  return InFrame([&] {
    if (const ASInt32 checked = CheckChangeRequest(application, doc, true); checked != kSVOk) return checked;
    return SVPublicFacade::Instance().AddChangeDescription(doc, application, pairCount, pairs, groupCount, groups,
                                                          outChangeId);
  });
}
ASInt32 HftRemoveChangeDescription(ASInt32 application, PDDoc doc, ASInt32 changeId) {
  return InFrame([&] { return SVPublicFacade::Instance().RemoveChangeDescription(application, doc, changeId); });
}
}  // namespace

// Asking has a side effect: a document without a record gets one. On failure the caller's data
// pointer is left as it was.
ASInt32 CheckDocumentRecord(PDDoc doc, SVCertData** data) {
  XADocumentRecord* record = CreateDocumentRecordIfMissing(doc);
  if (!record) return kSVNoRecord;
  SVCertData* own = record->GetKind() == kOrdinaryDocument ? GetCertDataOf(record) : nullptr;
  if (!own) return kSVNotOrdinary;
  if (data) *data = own;
  return kSVOk;
}

SVPublicFacade& SVPublicFacade::Instance() {
  static SVPublicFacade facade;
  return facade;
}

void SVPublicFacade::GetVersion(ASInt32& major, ASInt32& minor) {
  const GProductInfo* info = GProductInfo::Get();
  major = info ? info->GetMajorVersion() : 0;
  minor = info ? info->GetMinorVersion() : 0;
}

// An uncertified document is a normal answer, 0 with false in out, and so is a missing engine
// link. On an error code out is not written.
ASInt32 SVPublicFacade::AnswerCertified(PDDoc doc, ASBool* out, bool query) {
  if (!out) return kSVMissingArgument;
  if (const ASInt32 found = CheckDocumentRecord(doc); found != kSVOk) return found;
  SVLocalEngineLink* link = Link();
  *out = link && (query ? link->QueryDocumentCertified(doc) : link->IsDocumentCertified(doc));
  return kSVOk;
}

ASInt32 SVPublicFacade::BeginChanges(ASInt32 application, PDDoc doc) {
  if (const ASInt32 checked = CheckChangeRequest(application, doc, false); checked != kSVOk) return checked;
  return Link()->BeginChanges(doc, application) ? kSVOk : kSVRefused;
}

ASInt32 SVPublicFacade::EndChanges(ASInt32 application, PDDoc doc) {
  if (const ASInt32 checked = CheckChangeRequest(application, doc, false); checked != kSVOk) return checked;
  return Link()->EndChanges(doc, application) ? kSVOk : kSVRefused;
}

// Relies on the caller having run CheckChangeRequest, as it uses the link untested. The whole
// description is gathered first, so a bad pair ends the call before the engine has been told
// anything.
ASInt32 SVPublicFacade::AddChangeDescription(PDDoc doc, ASInt32 application, ASInt32 pairCount,
                                             const EngineChangePair* pairs, ASInt32 groupCount,
                                             const EngineChangeGroup* groups, ASInt32* outChangeId) {
  XAChangeDescription snapshot;
  bool english = false;
  for (ASInt32 i = 0; i < pairCount; ++i) {
    // One incomplete pair rejects the whole call, with the same code as a missing English text,
    // even if an earlier pair was English.
    if (!pairs[i].text || !pairs[i].languageCode) return kSVNoEnglishText;
    XAEditText pair;
    pair.text = DecodePairText(pairs[i].text);
    pair.languageCode = GText(pairs[i].languageCode, ASCIIEncoding::Instance());
    // Once true it stays true, so the order of languages does not matter: "deDE" then "enUS"
    // passes, "deDE" alone or a pairCount of 0 answers 6.
    english = english || IsEnglishLanguage(pair.languageCode);
    snapshot.texts.push_back(pair);
  }
  if (!english) return kSVNoEnglishText;
  // Groups are optional: with a null array or a count of 0 the description is added without any
  // items. A group with null rectangles still yields an item for its page.
  for (ASInt32 g = 0; groups && g < groupCount; ++g) {
    SVChangeItem item(groups[g].pageNumber);
    for (int32_t r = 0; groups[g].rectangles && r < groups[g].rectangleCount; ++r)
      item.AddRectangle(groups[g].rectangles[r]);
    snapshot.items.push_back(item);
  }
  ASInt32 id = 0;
  if (!Link()->AddChangeDescription(doc, application, snapshot, &id)) return kSVRefused;
  if (outChangeId) *outChangeId = id;
  // Added with an English text, "enUS" or "enGB": a success either way.
  return kSVOk;
}

// A refusal by the engine answers 7 here, where the other change calls answer 10.
ASInt32 SVPublicFacade::RemoveChangeDescription(ASInt32 application, PDDoc doc, ASInt32 changeId) {
  if (const ASInt32 checked = CheckChangeRequest(application, doc, true); checked != kSVOk) return checked;
  return Link()->RemoveChangeDescription(doc, application, changeId) ? kSVOk : kSVNotRemoved;
}

HFT ProvidePublicHft(HFTServer, ASVersion version, void*) {
  if (version > kEnginePublicHftVersion) return nullptr;
  // Later requests share the first table, whatever accepted version they name.
  if (gTable) return gTable;
  return AtHost(HFT(nullptr), []() -> HFT {
    // Sized by the last selector plus one, as selectors index the table. A new entry with a higher
    // selector has to take this one's place here.
    HFT table = HFTNew(gServer, kEnginePublicSel_RemoveChangeDescription + 1);
    auto put = [table](ASUns32 selector, auto proc) { HFTReplaceEntry(table, selector, MakeHostCallback(proc), 0); };
    put(kEnginePublicSel_GetVersion, &HftGetEngineVersion);
    put(kEnginePublicSel_Register, &RegisterApplication);
    put(kEnginePublicSel_Unregister, &UnregisterApplication);
    put(kEnginePublicSel_IsCertified, &HftIsDocumentCertified);
    put(kEnginePublicSel_CheckCertified, &HftQueryDocumentCertified);
    put(kEnginePublicSel_BeginChanges, &HftBeginDocumentChanges);
    put(kEnginePublicSel_EndChanges, &HftEndDocumentChanges);
    put(kEnginePublicSel_AddChangeDescription, &HftAddChangeDescription);
    put(kEnginePublicSel_RemoveChangeDescription, &HftRemoveChangeDescription);
    // Kept only after the last entry is in, so a build broken off halfway is not handed out and
    // the next request starts again.
    gTable = table;
    return gTable;
  });
}

void ServePublicHft() {
  // A table built on an earlier server would otherwise be returned by the provider's early exit.
  gTable = nullptr;
  AtHost([] { gServer = HFTServerNew(kEnginePublicHftName, MakeHostCallback(&ProvidePublicHft), nullptr, nullptr); });
}

// Both globals are cleared before the server is destroyed, so no request can be given the old
// table. A second call finds no server and does nothing.
void WithdrawPublicHft() {
  HFTServer server = gServer;
  gServer = nullptr;
  gTable = nullptr;
  if (server) AtHost([server] { HFTServerDestroy(server); });
}

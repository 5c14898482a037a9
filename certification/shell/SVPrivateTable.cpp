/*
 * Publishes the private function table through which other plug-ins reach the two servers.
 * ServePrivateHft registers the table's server, and ProvidePrivateHft builds the table at the
 * first request and hands out the same one afterwards. An entry reads the caller's versioned block
 * into a record, calls a server or the notifier inside AtHost, and writes results back when that
 * succeeded. WithdrawPrivateHft ends the service.
 */
#include "certification/shell/SVPrivateTable.h"

#include <cstring>
#include <vector>

#include "binding/EngineNotifier.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "certification/engine/SVSessionRecord.h"
#include "certification/shell/SVPrivateLinkServer.h"
#include "certification/shell/SVPublicTable.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "plugin/services/CertificationHooks.h"
#include "plugin/services/EngineLink.h"
#include "plugin/services/EngineRecords.h"

namespace {
HFTServer gServer = nullptr;
HFT gTable = nullptr;

// The caller's blocks come without their size; texts are read no further
// than this past the block's start, and a chain of client items no longer
// than this many nodes.
constexpr size_t kPeerBlockBound = 1 << 20;
constexpr int kMaxClientItems = 4096;

// The answers of most entries. HftStartWorkflow uses another scale, on which 0 is success and 1 is
// refusal.
constexpr ASInt32 kOk = 1, kFailed = -1;

// The installed servers; before export or after unload there are none, and
// the entries answer as refused.
struct NoServer {};
SVPrivateLinkServer& LinkServer() {
  // Thrown inside the body given to AtHost, so the entry returns the failure value that it passed
  // as AtHost's first argument.
  if (!SVPrivateLinkServer::Get()) throw NoServer{};
  return *SVPrivateLinkServer::Get();
}
SVRequestServer& Requests() {
  if (!SVRequestServer::Get()) throw NoServer{};
  return *SVRequestServer::Get();
}

ASInt32 HftOpenClientSession(ASUns32 guard, ASInt32* outHandle, ASInt32 version, void* block) {
  // Checked before any block is read. The caller's handle is written only after the session has
  // opened, so a refusal leaves it as it was.
  if (guard != kEngineSessionGuard || !outHandle) return kFailed;
  return AtHost(kFailed, [&]() -> ASInt32 {
    EngineProductRecord record;
    if (block) record.Load(version, block, kPeerBlockBound);  // another version: the empty record
    SVClientProduct product{record.productName, record.shortName, record.versionText, record.versionNumber};
    int32_t handle = 0;
    if (!LinkServer().OpenSession(product, handle)) return kFailed;
    *outHandle = handle;
    return kOk;
  });
}

ASInt32 HftCloseClientSession(ASInt32 handle) {
  return AtHost(kFailed, [&] { return LinkServer().CloseSession(handle) ? kOk : kFailed; });
}

ASInt32 HftGetPersonalInfo(ASInt32 handle, ASInt32 version, void* buffer) {
  return AtHost(kFailed, [&]() -> ASInt32 {
    PersonalInfoRecord record;
    if (!Requests().GetPersonalInfo(record, handle)) return kFailed;
    // Called with no buffer, the entry answers the size needed for that version; the caller then
    // calls again with a block of that size. The handle is checked in both calls.
    if (!buffer) return record.Size(version);
    return record.Store(version, buffer) ? kOk : kFailed;
  });
}

ASInt32 HftStartWorkflow(ASInt32 handle, ASInt32 version, void* block) {
  // The failure value is 1 and not kFailed, because -1 from this entry means that the user
  // cancelled.
  return AtHost(ASInt32(1), [&]() -> ASInt32 {
    EngineRunRecord request;
    if (!block || !request.Load(version, block, kPeerBlockBound)) return 1;
    return Requests().StartWorkflow(request, handle);
  });
}

ASInt32 HftRunWorkflowPreflight(ASInt32 handle, ASInt32 version, void* block) {
  return AtHost(kFailed, [&]() -> ASInt32 {
    EngineFlagsRecord record;
    // Set before the load so that a call without a block runs with these four flags. With a block,
    // the record is stored back after the run, and the caller reads the outcome there.
    record.flags[0] = record.flags[1] = true;
    record.flags[2] = record.flags[3] = false;
    if (block) record.Load(version, block, kPeerBlockBound);
    if (!Requests().RunPreflight(record, handle)) return kFailed;
    if (block) record.Store(version, block);
    return kOk;
  });
}

ASInt32 HftGetLanguageName(ASInt32, void* buffer) {
  return AtHost(kFailed, [&]() -> ASInt32 {
    GText language;
    GetCurrentLanguage(language);
    GBytes utf16;
    language.ConvertTo(utf16, UnicodeEncoding::Instance());
    // The size is in bytes and includes the 16-bit zero: 14 bytes of UTF-16 give 16. The handle is
    // not looked at, so this entry answers without a session.
    const ASInt32 size = utf16.Length() + 2;
    if (!buffer) return size;
    if (utf16.Length() > 0) std::memcpy(buffer, utf16.Data(), utf16.Length());
    std::memset(static_cast<uint8_t*>(buffer) + utf16.Length(), 0, 2);
    return kOk;
  });
}

ASInt32 HftGetDocumentStatus(ASInt32 handle, ASInt32 version, void* block) {
  if (!block) return kFailed;
  return AtHost(kFailed, [&]() -> ASInt32 {
    EngineStatusRecord record;
    // The block is both question and answer: it is loaded before the request and overwritten only
    // when the status was found.
    record.Load(version, block, kPeerBlockBound);
    if (!Requests().GetDocumentStatus(record, handle)) return kFailed;
    record.Store(version, block);
    return kOk;
  });
}

ASInt32 HftConfirmPreflight(ASInt32 handle, ASInt32 version, void* block) {
  if (!block) return kFailed;
  return AtHost(kFailed, [&]() -> ASInt32 {
    // Only a record of the one known layout names a document; of another
    // version none is passed on, never whatever its first word holds.
    int32_t document = 0;
    if (version == kEngineRecordVersion) std::memcpy(&document, block, sizeof document);
    return Requests().ConfirmPreflight(document, handle) ? kOk : kFailed;
  });
}

ASInt32 HftAddListener(ASInt32 handle, ASInt32 eventId, EngineEventProc callback) {
  return AtHost(kFailed,
                [&] { return LinkServer().AddListener(eventId, callback, handle) ? kOk : kFailed; });
}

ASInt32 HftRemoveListener(ASInt32 handle, ASInt32 eventId, EngineEventProc callback) {
  return AtHost(kFailed,
                [&] { return LinkServer().RemoveListener(eventId, callback, handle) ? kOk : kFailed; });
}

ASInt32 HftRefreshCommands(ASInt32 handle) {
  return AtHost(kFailed, [&] { return LinkServer().RefreshCommands(handle) ? kOk : kFailed; });
}

ASInt32 HftGetSystemInfoText(ASInt32 handle, const char16_t** out) {
  // The caller's pointer is cleared before any work, so a refused call leaves null there and not
  // an old address.
  if (!out) return kFailed;
  *out = nullptr;
  return AtHost(kFailed, [&]() -> ASInt32 {
    GText text;
    if (!Requests().GetSystemInfoText(text, handle)) return kFailed;
    // Valid until the next call of this entry.
    static GBytes buffer;
    text.ConvertTo(buffer, UnicodeEncoding::Instance());
    // The caller gets no length, so the text needs a full 16-bit zero at its end. The count is
    // passed because the literal would otherwise read as empty.
    buffer.AppendBytes("\0\0", 2);
    *out = reinterpret_cast<const char16_t*>(buffer.Data());
    return kOk;
  });
}

// A UTF-16 text at p up to its 16-bit zero, read no further than the bound.
bool PeerText(const uint8_t* p, GText& out) {
  // No text is not an error: out keeps what it had, and a node may leave out its path or its text.
  if (!p) return true;
  // Steps by whole 16-bit units, so the bytes 41 00 00 42 are not taken for an end although two
  // zeros meet. The last unit tried starts at byte 1048574; with no zero by then the text is
  // refused. The length passed on is in bytes, without the zero.
  for (size_t i = 0; i + 1 < kPeerBlockBound; i += 2)
    if (p[i] == 0 && p[i + 1] == 0) {
      out = GText(p, static_cast<int32_t>(i), UnicodeEncoding::Instance());
      return true;
    }
  return false;
}

ASInt32 HftSetClientItems(ASInt32 handle, ASInt32 version, void* first) {
  if (!first) return kFailed;
  return AtHost(kFailed, [&]() -> ASInt32 {
    std::vector<ClientItem> items;
    // For another version no node is read, and the server is given an empty list.
    if (version == kEngineRecordVersion) {
      // Node: next, flag, path, text.
      constexpr size_t P = kRecordPointerSize, W = kRecordWordSize;
      const uint8_t* node = static_cast<const uint8_t*>(first);
      // The count also ends a chain that leads back to itself. A longer chain is cut, and its
      // first 4096 items are passed on.
      for (int n = 0; node && n < kMaxClientItems; ++n) {
        const uint8_t *next, *path, *text;
        int32_t flag;
        std::memcpy(&next, node, P);
        std::memcpy(&flag, node + P, W);
        std::memcpy(&path, node + P + W, P);
        std::memcpy(&text, node + 2 * P + W, P);
        ClientItem item;
        GText pathText;
        // One unreadable text refuses the whole list; the server has not been called yet, so the
        // session's earlier items stay.
        if (!PeerText(path, pathText) || !PeerText(text, item.text)) return kFailed;
        if (path) item.file.SetNativePath(pathText);
        item.flag = flag != 0;
        items.push_back(item);
        node = next;
      }
    }
    return Requests().SetClientItems(items, handle) ? kOk : kFailed;
  });
}

// The document-version entries: the record read (another version names no
// document), the record checks, then the notifier's work.
template <class Work>
ASInt32 WithVersionRecord(ASInt32 version, void* block, Work&& work) {
  if (!block) return kSVMissingArgument;
  return AtHost(ASInt32(kSVRefused), [&]() -> ASInt32 {
    // The document word is a view position like in every other record: a
    // position names an open document or none, never memory to read.
    EngineNotifyRecord record;
    record.Load(version, block, kPeerBlockBound);
    PDDoc document = DocumentOfCertificationWord(record.document);
    if (!document) return kSVNoRecord;
    // The result of the check goes to the caller as it is, so a document that was found but does
    // not pass is told apart from kSVNoRecord.
    if (const ASInt32 checked = CheckDocumentRecord(document); checked != kSVOk) return checked;
    EngineNotifier* notifier = GetEngineNotifier();
    // When there is no notifier or its work fails, the return comes before Store and the caller's
    // block keeps its contents.
    if (!notifier || !work(*notifier, document, record)) return kSVRefused;
    record.Store(version, block);
    return kSVOk;
  });
}

ASInt32 HftGetDocumentVersion(ASInt32, ASInt32 version, void* block) {
  // The notifier fills major and minor in the record, and WithVersionRecord then stores them in
  // the caller's block.
  return WithVersionRecord(version, block, [](EngineNotifier& notifier, PDDoc document, EngineNotifyRecord& r) {
    return notifier.GetDocumentVersion(document, r.major, r.minor);
  });
}

ASInt32 HftSetDocumentVersion(ASInt32, ASInt32 version, void* block) {
  // Here major and minor are input, loaded from the caller's block before this work runs.
  return WithVersionRecord(version, block, [](EngineNotifier& notifier, PDDoc document, EngineNotifyRecord& r) {
    return notifier.SetDocumentVersion(document, r.major, r.minor);
  });
}
}  // namespace

HFT ProvidePrivateHft(HFTServer, ASVersion version, void*) {
  // Refuses a caller that asks for a newer table than this one; an equal or older version gets the
  // one table there is.
  if (version > kEnginePrivateHftVersion) return nullptr;
  if (gTable) return gTable;
  return AtHost(HFT(nullptr), []() -> HFT {
    HFT table = HFTNew(gServer, kEnginePrivateSel_Count);
    // Generic because the entries differ in signature. Nothing here compares an entry with its
    // selector, so a wrong pairing would compile and fail in the caller.
    auto put = [table](ASUns32 selector, auto proc) { HFTReplaceEntry(table, selector, MakeHostCallback(proc), 0); };
    put(kEnginePrivateSel_OpenSession, &HftOpenClientSession);
    put(kEnginePrivateSel_CloseSession, &HftCloseClientSession);
    put(kEnginePrivateSel_GetPersonalInfo, &HftGetPersonalInfo);
    put(kEnginePrivateSel_StartCertification, &HftStartWorkflow);
    put(kEnginePrivateSel_RunPreflight, &HftRunWorkflowPreflight);
    put(kEnginePrivateSel_GetLanguageName, &HftGetLanguageName);
    put(kEnginePrivateSel_QueryStatus, &HftGetDocumentStatus);
    put(kEnginePrivateSel_ConfirmPreflight, &HftConfirmPreflight);
    put(kEnginePrivateSel_RefreshSession, &HftRefreshCommands);
    put(kEnginePrivateSel_AddListener, &HftAddListener);
    put(kEnginePrivateSel_RemoveListener, &HftRemoveListener);
    put(kEnginePrivateSel_GetEngineText, &HftGetSystemInfoText);
    put(kEnginePrivateSel_SendFileList, &HftSetClientItems);
    put(kEnginePrivateSel_GetDocumentVersion, &HftGetDocumentVersion);
    put(kEnginePrivateSel_SetDocumentVersion, &HftSetDocumentVersion);
    // Set after the last entry is in place, so a failure on the way leaves it null and the next
    // request builds the table again.
    gTable = table;
    return gTable;
  });
}

void ServePrivateHft() {
  // A table from an earlier server is forgotten first. The new one is not built here, since HFTNew
  // needs gServer, which is set when HFTServerNew returns.
  gTable = nullptr;
  AtHost([] { gServer = HFTServerNew(kEnginePrivateHftName, MakeHostCallback(&ProvidePrivateHft), nullptr, nullptr); });
}

void WithdrawPrivateHft() {
  // Both pointers are cleared before the server is destroyed, so a second call finds nothing to
  // destroy.
  HFTServer server = gServer;
  gServer = nullptr;
  gTable = nullptr;
  if (server) AtHost([server] { HFTServerDestroy(server); });
}

#include "plugin/Notifications.h"

#include <cstdint>
#include <iterator>

#include "binding/CosCalls.h"
#include "binding/EngineNotifier.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/PagePDEContentCalls.h"
#include "binding/SupportCalls.h"
#include "binding/ViewCalls.h"
#include "eggs/XAEasterEgg.h"
#include "foundation/base/GEventChannel.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GModule.h"
#include "foundation/system/GPrefs.h"
#include "plugin/HelpMenu.h"
#include "plugin/services/CachedPrefs.h"
#include "plugin/services/EngineLink.h"
#include "session/XABroadcaster.h"
#include "session/XADocSession.h"
#include "session/MovedPageAnnots.h"
#include "session/XADocumentRecord.h"

namespace {
using Word = uintptr_t;
constexpr ASUns32 kIdlePeriod = 4;
// The preference of the product's section that asks for the certified
// document version to be refreshed when a document opens.
constexpr int32_t kRefreshVersionPref = 35;


template <size_t N>
void Send(int32_t channel, const Word (&record)[N]) {
  GEventChannel::BroadcastFromHost(channel, record);
}

PDDoc DocOfView(Word view) { return view ? AVDocGetPDDoc(reinterpret_cast<AVDoc>(view)) : nullptr; }
PDDoc DocOfPage(Word page) { return page ? PDPageGetDoc(reinterpret_cast<PDPage>(page)) : nullptr; }
XADocumentRecord* RecordOf(PDDoc doc) { return GetDocumentRecordOf(doc); }
XADocumentRecord* RecordOfWord(Word doc) { return RecordOf(reinterpret_cast<PDDoc>(doc)); }
// The session of a document: its record when that is an ordinary document.
XADocSession* SessionOf(PDDoc doc) { return GetDocumentSession(doc); }
XADocSession* SessionOfWord(Word doc) { return SessionOf(reinterpret_cast<PDDoc>(doc)); }
// Notifications that only the document sessions follow.
template <void (XADocSession::*Hook)()>
void DocumentHook(Word doc, void*) {
  AtHost([&] {
    if (XADocSession* session = SessionOfWord(doc)) (session->*Hook)();
  });
}
// Notifications about a range of pages, which the sessions follow.
template <void (XADocSession::*Hook)(int32_t, int32_t)>
void PagesHook(Word doc, Word first, Word last) {
  AtHost([&] {
    if (XADocSession* session = SessionOfWord(doc))
      (session->*Hook)(static_cast<int32_t>(first), static_cast<int32_t>(last));
  });
}
constexpr Word kAllPages = static_cast<Word>(-1);
// A two-word host object handed over in one word.
CosObj CosObjOfWord(Word w) {
  return CosObj{static_cast<ASUns32>(w & 0xFFFFFFFFu), static_cast<ASUns32>(static_cast<uint64_t>(w) >> 32)};
}

// Broadcasts {document} when the document has a record.
template <int32_t Channel>
void DocumentBroadcast(Word doc, void*) {
  AtHost([&] {
    if (RecordOfWord(doc)) Send(Channel, {doc});
  });
}
// The session follows a change the host ended; {document} is broadcast
// when the document has a record.
template <int32_t Channel>
void DocChangedAndBroadcast(Word doc, void*) {
  PagesHook<&XADocSession::OnPagesDidChange>(doc, 0, kAllPages);
  DocumentBroadcast<Channel>(doc, nullptr);
}
// Broadcasts the first two arguments, always.
template <int32_t Channel>
void PairBroadcast(Word a, Word b, void*) {
  AtHost([&] { Send(Channel, {a, b}); });
}
// A page's content changed: its session follows; {page} is broadcast, always.
template <int32_t Channel>
void PageBroadcast(Word page, void*) {
  AtHost([&] {
    PDPage p = reinterpret_cast<PDPage>(page);
    if (XADocSession* session = SessionOf(DocOfPage(page))) session->OnPageWillChange(PDPageGetNumber(p));
  });
  AtHost([&] { Send(Channel, {page}); });
}

// The host is about to change a document.
void DocWillChangePages(Word doc, Word, Word first, Word last, void*) {
  PagesHook<&XADocSession::OnPagesWillChange>(doc, first, last);
}
void DocWillDeletePages(Word doc, Word first, Word last, void*) {
  PagesHook<&XADocSession::OnPagesWillChange>(doc, first, last);
}
// Pages of document B replace pages of document A: B first, then A.
void DocWillReplacePages(Word docA, Word, Word, Word docB, Word, Word, void*) {
  PagesHook<&XADocSession::OnPagesWillChange>(docB, 0, kAllPages);
  PagesHook<&XADocSession::OnPagesWillChange>(docA, 0, kAllPages);
}
// A page is about to get or lose an annotation: its content changes.
void PageWillChangeAnnots(Word page, void*) {
  DocumentHook<&XADocSession::OnContentDidChange>(reinterpret_cast<Word>(DocOfPage(page)), nullptr);
}
// An annotation is about to change: the session of its document follows.
PDDoc DocOfObject(Word object) {
  CosDoc cos = CosObjGetDoc(CosObjOfWord(object));
  return cos ? CosDocGetPDDoc(cos) : nullptr;
}
void AnnotWillChange(Word object, Word, void*) {
  DocumentHook<&XADocSession::OnContentDidChange>(reinterpret_cast<Word>(DocOfObject(object)), nullptr);
}
// A view of a document changed.
template <void (XADocSession::*Hook)()>
void ViewHook(Word view, void*) {
  DocumentHook<Hook>(reinterpret_cast<Word>(DocOfView(view)), nullptr);
}

// Host start-up ended: the Quick Tour opens on the first start, then the
// plug-in registers as an application of the certification plug-in.
void AppDidInitialize(void*) {
  AtHost([] { ShowQuickTourOnFirstStart(); });
  AtHost([] {
    if (EngineLink* link = GetEngineLink()) link->Register();
  });
}
// The host quits: a running egg ends, the broadcaster tells its listeners
// and the plug-in leaves the certification plug-in.
void AppWillQuit(void*) {
  AtHost([] { DestroyEasterEgg(); });
  AtHost([] { XABroadcaster::Post(kBroadcastHostNotice, 0); });
  AtHost([] {
    if (EngineLink* link = GetEngineLink()) link->Unregister();
  });
}
void FullScreenDidEnd(void*) {
  AtHost([] { DestroyEasterEgg(); });
}

// A document view opened: its session asks the certification plug-in to
// refresh the document's version when the preference says so.
void DocDidOpen(Word view, void*) {
  AtHost([&] {
    PDDoc doc = DocOfView(view);
    if (!GetDocumentRecordOfView(reinterpret_cast<AVDoc>(view))) OnDocumentOpened(reinterpret_cast<AVDoc>(view));
    XADocumentRecord* record = RecordOf(doc);
    if (!record || record->GetKind() != 1) return;
    GBytes section;
    ProductShortName(section);
    if (GPrefs::Get(section, kRefreshVersionPref).ToInteger() == 0) return;
    if (EngineNotifier* notifier = GetEngineNotifier()) notifier->RefreshDocumentVersion(doc);
  });
}

// The front document changed: the old current record is deactivated and the
// new one made current and activated.
void FrontDocDidChange(Word view, void*) {
  AtHost([&] {
    XADocumentRecord* record = view ? GetDocumentRecordOfView(reinterpret_cast<AVDoc>(view)) : nullptr;
    XADocumentRecord* current = GetCurrentDocumentRecord();
    if (record == current) return;
    if (current) current->Deactivate();
    SetCurrentDocumentRecord(record);
    if (record) record->Activate();
    Send(1000018, {reinterpret_cast<Word>(DocOfView(view))});
  });
}

// A page view changed; with the page-changed flag alone its session follows
// the page the view shows (its view modes off unless the view shows single
// pages).
void PageViewDidChange(Word pageView, Word flags, void*) {
  AtHost([&] {
    const Word flags16 = static_cast<ASUns16>(flags);
    if (flags16 == 2) {
      AVPageView view = reinterpret_cast<AVPageView>(pageView);
      XADocumentRecord* record = GetDocumentRecordOfWindow(view);
      if (!record) return;
      if (auto* session = dynamic_cast<XADocSession*>(record); session && record->GetKind() == kOrdinaryDocument) {
        if (AVDocGetViewMode(AVPageViewGetAVDoc(view)) != 1) session->DisableViewOverlays();
        session->SetCurrentPage(AVPageViewGetPageNum(view));
      }
    }
    Send(1000019, {pageView, flags16});
  });
}

void PageViewDidDraw(Word pageView, void*) {
  AtHost([&] {
    AVPageView view = reinterpret_cast<AVPageView>(pageView);
    AVDoc doc = view ? AVPageViewGetAVDoc(view) : nullptr;
    if (auto* session = dynamic_cast<XADocSession*>(doc ? GetDocumentRecordOfViewKind(doc, kOrdinaryDocument) : nullptr))
      session->Draw(view);
  });
  AtHost([&] { Send(1000020, {pageView}); });
}

// A document view closes: the other records forget it, an egg living in it
// ends, and its record goes.
void DocWillClose(Word view, void*) {
  AtHost([&] {
    PDDoc doc = DocOfView(view);
    XADocumentRecord* record = RecordOf(doc);
    if (!record) return;
    Send(1000016, {reinterpret_cast<Word>(doc)});
    const GPtrArray records = GetDocumentRecords();
    for (int i = 0; i < records.Count(); ++i)
      if (records[i] != record) static_cast<XADocumentRecord*>(records[i])->Unlink(record);
    if (EasterEggQuery(record)) DestroyEasterEgg();
    RemoveDocumentRecord(record);
  });
}

void DocDidClose(Word view, void*) {
  AtHost([&] { Send(1000017, {reinterpret_cast<Word>(DocOfView(view))}); });
}

// The save flag: the host of version 7 or later may ask a save to keep the
// session's state (bit 0x800 of the save parameters' flags).
int32_t SaveFlag(Word params) {
  const auto* record = reinterpret_cast<const PDDocSaveParamsRec*>(params);
  if (!record) return 0;
  ASInt16 major = 0, minor = 0;
  AVAppGetVersion(&major, &minor);
  return major >= 7 && (record->saveFlags2 & 0x800) != 0 ? 1 : 0;
}

// Before a save: the records let go of their page caches; a report saved to
// a file of its own gets its links re-pointed at its checked document.
void DocWillSave(Word doc, Word params, void*) {
  AtHost([&] {
    XADocumentRecord* record = RecordOfWord(doc);
    const int32_t kind = record ? record->GetKind() : 0;
    if (record) record->SetKindFlags(SaveFlag(params));
    if (record) Send(1000014, {doc, params});
    if (!record) return;
    const auto* save = reinterpret_cast<PDDocSaveParamsRec*>(params);
    if (kind == kReportDocument) {
      XADocumentRecord* checked = record->FindLinked(kOrdinaryDocument);
      if (checked && save && save->newPath)
        RelinkReportToDocument(checked, record, reinterpret_cast<PDDocSaveParams>(params));
    }
    if (kind >= kOrdinaryDocument && kind <= kEditLogDocument) record->WillSave();
  });
}

// After a save: the records take their page content up again; a document
// saved without error re-points its report's links.
void DocDidSave(Word doc, Word result, void*) {
  AtHost([&] {
    XADocumentRecord* record = RecordOfWord(doc);
    const ASInt32 error = static_cast<ASInt32>(result);
    if (record) {
      record->DidSave();
      if (record->GetKind() == kOrdinaryDocument && error == 0) {
        if (XADocumentRecord* report = record->FindLinked(kReportDocument))
          RelinkReportToDocument(record, report, nullptr);
      }
    }
  });
  AtHost([&] {
    const Word record[] = {doc, static_cast<Word>(static_cast<ASInt32>(result))};
    if (RecordOfWord(doc)) Send(1000015, record);
    Send(1000050, record);
  });
}

void DocDidChangePages(Word doc, Word value16, Word a, Word b, Word c, void*) {
  PagesHook<&XADocSession::OnPagesDidChange>(doc, a, b);
  AtHost([&] {
    if (RecordOfWord(doc)) Send(1000024, {doc, static_cast<Word>(static_cast<ASUns16>(value16)), a, b, c});
  });
}

void DocDidDeletePages(Word doc, Word a, Word b, Word c, void*) {
  AtHost([&] {
    if (RecordOfWord(doc)) Send(1000025, {doc, a, b, c});
  });
}

void DocDidReplacePages(Word docA, Word a1, Word a2, Word docB, Word b1, Word b2, Word b3, void*) {
  PagesHook<&XADocSession::OnPagesDidChange>(docB, 0, kAllPages);
  PagesHook<&XADocSession::OnPagesDidChange>(docA, 0, kAllPages);
  AtHost([&] {
    if (RecordOfWord(docA)) Send(1000026, {docA, a1, a2, docB, b1, b2, b3});
  });
}

void DocDidInsertPagesEx(Word argument, void*) {
  AtHost([&] {
    const auto* record = reinterpret_cast<const PDDocInsertPagesRecord*>(argument);
    const Word doc = record ? reinterpret_cast<Word>(record->doc) : 0;
    if (RecordOfWord(doc)) Send(1000028, {doc});
  });
}

void PageDidAddAnnot(Word page, Word a, Word b, void*) {
  DocumentHook<&XADocSession::OnChanged>(reinterpret_cast<Word>(DocOfPage(page)), nullptr);
  AtHost([&] {
    if (RecordOf(DocOfPage(page))) Send(1000031, {page, a, b});
  });
}

void PageDidRemoveAnnot(Word page, Word a, void*) {
  DocumentHook<&XADocSession::OnChanged>(reinterpret_cast<Word>(DocOfPage(page)), nullptr);
  AtHost([&] {
    if (RecordOf(DocOfPage(page))) Send(1000032, {page, a});
  });
}

void AnnotDidChange(Word object, Word key, void*) {
  DocumentHook<&XADocSession::OnChanged>(reinterpret_cast<Word>(DocOfObject(object)), nullptr);
  AtHost([&] {
    if (GetDocumentRecordByPD(CosObjGetDoc(CosObjOfWord(object)))) Send(1000033, {object, key});
  });
}

void BookmarkDidChange(Word a, Word b, Word c, void*) {
  AtHost([&] { Send(1000035, {a, b, static_cast<Word>(static_cast<ASUns16>(c))}); });
}

void PageContentChanged(PDPage page, void*) {
  AtHost([&] {
    DocOfPage(reinterpret_cast<Word>(page));
    Send(1000021, {reinterpret_cast<Word>(page)});
  });
}
void PageContentNotCached(PDPage page, void*) {
  AtHost([&] { DocOfPage(reinterpret_cast<Word>(page)); });
}

using Registration = NotificationHandler;
template <class Proc>
constexpr Registration On(ASInt32 selector, Proc proc) {
  return OnNotification(selector, proc);
}

// The handlers in registration order; 35 and 37 share one handler, each with
// its own callback.
const Registration kHandlers[] = {
    On(0, &AppDidInitialize),
    On(2, &FrontDocDidChange),
    On(1, &AppWillQuit),
    On(74, &FullScreenDidEnd),
    On(14, &PageViewDidChange),
    On(13, &PageViewDidDraw),
    On(4, &DocDidOpen),
    On(7, &DocWillClose),
    On(8, &DocDidClose),
    On(57, &ViewHook<&XADocSession::OnChanged>),
    On(58, &ViewHook<&XADocSession::OnChanged>),
    On(56, &DocWillSave),
    On(33, &DocDidSave),
    On(23, &DocWillChangePages),
    On(24, &DocDidChangePages),
    On(21, &DocWillDeletePages),
    On(22, &DocDidDeletePages),
    On(17, &DocWillReplacePages),
    On(18, &DocDidReplacePages),
    On(16, &DocumentBroadcast<1000027>),
    On(78, &DocDidInsertPagesEx),
    On(20, &DocumentBroadcast<1000029>),
    On(62, &DocumentHook<&XADocSession::OnContentDidChange>),
    On(73, &DocChangedAndBroadcast<1000030>),
    On(61, &DocumentHook<&XADocSession::OnContentDidChange>),
    On(63, &DocumentHook<&XADocSession::OnChanged>),
    On(35, &PageWillChangeAnnots),
    On(36, &PageDidAddAnnot),
    On(37, &PageWillChangeAnnots),
    On(38, &PageDidRemoveAnnot),
    On(40, &AnnotWillChange),
    On(41, &AnnotDidChange),
    On(46, &BookmarkDidChange),
    On(44, &PairBroadcast<1000036>),
    On(47, &PairBroadcast<1000037>),
    On(82, &PairBroadcast<1000038>),
    On(43, &PairBroadcast<1000039>),
    On(30, &DocumentBroadcast<1000040>),
    On(31, &DocumentBroadcast<1000041>),
    On(42, &PairBroadcast<1000042>),
    On(25, &DocumentBroadcast<1000043>),
    On(60, &DocumentBroadcast<1000044>),
    On(75, &PairBroadcast<1000045>),
    On(76, &PairBroadcast<1000046>),
    On(80, &PairBroadcast<1000047>),
    On(81, &PairBroadcast<1000048>),
    On(34, &PageBroadcast<1000022>),
    On(50, &PageBroadcast<1000023>),
};
constexpr size_t kHandlerCount = std::size(kHandlers);
static_assert(kHandlerCount == 48);

struct Installed {
  ASCallback handlers[kHandlerCount] = {};
  ASCallback contentChanged = nullptr, contentNotCached = nullptr, idle = nullptr;
  bool registered = false;
} gInstalled;
}  // namespace

bool Notifications::Install() {
  Register();
  gInstalled.idle = MakeHostCallback(&IdleProc);
  AVAppRegisterIdleProc(gInstalled.idle, nullptr, kIdlePeriod);
  return true;
}

void Notifications::Register() {
  for (size_t i = 0; i < kHandlerCount; ++i)
    gInstalled.handlers[i] = ASCallbackCreate(gHostBinding.extension, kHandlers[i].proc);
  gInstalled.contentChanged = MakeHostCallback(&PageContentChanged);
  gInstalled.contentNotCached = MakeHostCallback(&PageContentNotCached);
  for (size_t i = 0; i < kHandlerCount; ++i)
    AVAppRegisterNotification(kHandlers[i].selector, gHostBinding.extension, gInstalled.handlers[i], nullptr);
  PDPageRegisterForPDEContentChanged(reinterpret_cast<PDPageContentCallback>(gInstalled.contentChanged),
                                     gHostBinding.extension);
  PDPageRegisterForPDEContentNotCached(reinterpret_cast<PDPageContentCallback>(gInstalled.contentNotCached),
                                       gHostBinding.extension);
  gInstalled.registered = true;
}

void Notifications::Unregister() {
  if (gInstalled.idle) AVAppUnregisterIdleProc(gInstalled.idle, nullptr);
  gInstalled.idle = nullptr;
  if (!gInstalled.registered) return;
  // Every handler goes, the start-up one too: none may stay behind in the
  // host once the plug-in is unloaded.
  for (size_t i = 0; i < kHandlerCount; ++i)
    AVAppUnregisterNotification(kHandlers[i].selector, gHostBinding.extension, gInstalled.handlers[i], nullptr);
  PDPageUnRegisterForPDEContentChanged(reinterpret_cast<PDPageContentCallback>(gInstalled.contentChanged),
                                       gHostBinding.extension);
  PDPageUnRegisterForPDEContentNotCached(reinterpret_cast<PDPageContentCallback>(gInstalled.contentNotCached),
                                         gHostBinding.extension);
  gInstalled.registered = false;
}

XADocumentRecord* Notifications::CurrentRecord() { return GetCurrentDocumentRecord(); }

void IdleProc(void*) {
  DeliverIdleBroadcasts();
  AtHost([] {
    // An egg lives in full screen: once the viewer has left it, the egg ends.
    if (EasterEggActive() && !AVAppDoingFullScreen()) DestroyEasterEgg();
  });
}

void RelinkReportToDocument(XADocumentRecord* session, XADocumentRecord* report, PDDocSaveParams params) {
  MovedPageAnnots::Carry(session, report, params);
}

#include "plugin/Notifications.h"

#include <cstdint>
#include <iterator>

#include "foundation/base/GEventChannel.h"
#include "foundation/base/GModule.h"
#include "foundation/system/GPrefs.h"
#include "plugin/CachedPrefs.h"
#include "plugin/CosCalls.h"
#include "plugin/EngineLink.h"
#include "plugin/HelpMenu.h"
#include "plugin/HostCalls.h"
#include "plugin/PDModelCalls.h"
#include "plugin/PagePDEContentCalls.h"
#include "plugin/ViewCalls.h"
#include "session/EngineNotifier.h"
#include "session/XADocumentRecord.h"

namespace {
using Word = uintptr_t;
constexpr ASUns32 kIdlePeriod = 4;
// The preference of the product's section that asks for the certified
// document version to be refreshed when a document opens.
constexpr int32_t kRefreshVersionPref = 35;

XADocumentRecord* gCurrent = nullptr;

// Each handler runs at the host's boundary: nothing it throws reaches the host.
template <class Body>
void AtHost(Body&& body) {
  try {
    body();
  } catch (...) {
  }
}

template <size_t N>
void Send(int32_t channel, const Word (&record)[N]) {
  GEventChannel::BroadcastFromHost(channel, record);
}

PDDoc DocOfView(Word view) { return view ? AVDocGetPDDoc(reinterpret_cast<AVDoc>(view)) : nullptr; }
PDDoc DocOfPage(Word page) { return page ? PDPageGetDoc(reinterpret_cast<PDPage>(page)) : nullptr; }
XADocumentRecord* RecordOf(PDDoc doc) { return doc ? GetDocumentRecordByPD(PDDocGetCosDoc(doc)) : nullptr; }
XADocumentRecord* RecordOfWord(Word doc) { return RecordOf(reinterpret_cast<PDDoc>(doc)); }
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
// Broadcasts the first two arguments, always.
template <int32_t Channel>
void PairBroadcast(Word a, Word b, void*) {
  AtHost([&] { Send(Channel, {a, b}); });
}
// Broadcasts {page}, always.
template <int32_t Channel>
void PageBroadcast(Word page, void*) {
  AtHost([&] { Send(Channel, {page}); });
}

// Notifications that only the document sessions follow; they join the
// sessions' hooks as those are built.
void SessionOnly1(Word, void*) {}
void SessionOnly3(Word, Word, Word, void*) {}
void SessionOnly4(Word, Word, Word, Word, void*) {}
void SessionOnly6(Word, Word, Word, Word, Word, Word, void*) {}
void SessionOnly2(Word, Word, void*) {}
// Host start-up ended: the plug-in registers as an application of the
// certification plug-in.
void AppDidInitialize(void*) {
  AtHost([] {
    if (EngineLink* link = GetEngineLink()) link->Register();
  });
  AtHost([] { OpenDocumentationOnFirstStart(); });
}
// The host quits: the plug-in leaves the certification plug-in.
void AppWillQuit(void*) {
  AtHost([] {
    if (EngineLink* link = GetEngineLink()) link->Unregister();
  });
}
void FullScreenDidEnd(void*) {}

// A document view opened: its session asks the certification plug-in to
// refresh the document's version when the preference says so.
void DocDidOpen(Word view, void*) {
  AtHost([&] {
    PDDoc doc = DocOfView(view);
    XADocumentRecord* record = RecordOf(doc);
    if (!record || record->GetKind() != 1) return;
    GBytes section;
    ProductShortName(section);
    if (GPrefs::Get(section, kRefreshVersionPref).ToInteger() == 0) return;
    if (EngineNotifier* notifier = GetEngineNotifier()) notifier->RefreshDocumentVersion(doc);
  });
}

void FrontDocDidChange(Word view, void*) {
  AtHost([&] {
    XADocumentRecord* record = view ? RecordOf(DocOfView(view)) : nullptr;
    if (record == gCurrent) return;
    gCurrent = record;
    Send(1000018, {reinterpret_cast<Word>(DocOfView(view))});
  });
}

void PageViewDidChange(Word pageView, Word flags, void*) {
  AtHost([&] {
    const Word flags16 = static_cast<ASUns16>(flags);
    if (flags16 == 2) {
      AVPageView view = reinterpret_cast<AVPageView>(pageView);
      if (!RecordOf(DocOfView(reinterpret_cast<Word>(AVPageViewGetAVDoc(view))))) return;
    }
    Send(1000019, {pageView, flags16});
  });
}

void PageViewDidDraw(Word pageView, void*) {
  AtHost([&] { Send(1000020, {pageView}); });
}

void DocWillClose(Word view, void*) {
  AtHost([&] {
    PDDoc doc = DocOfView(view);
    XADocumentRecord* record = RecordOf(doc);
    if (!record) return;
    Send(1000016, {reinterpret_cast<Word>(doc)});
    if (gCurrent == record) gCurrent = nullptr;
    UnregisterDocumentRecord(PDDocGetCosDoc(doc));
  });
}

void DocDidClose(Word view, void*) {
  AtHost([&] { Send(1000017, {reinterpret_cast<Word>(DocOfView(view))}); });
}

void DocWillSave(Word doc, Word params, void*) {
  AtHost([&] {
    if (RecordOfWord(doc)) Send(1000014, {doc, params});
  });
}

void DocDidSave(Word doc, Word result, void*) {
  AtHost([&] {
    const Word record[] = {doc, static_cast<Word>(static_cast<ASInt32>(result))};
    if (RecordOfWord(doc)) Send(1000015, record);
    Send(1000050, record);
  });
}

void DocDidChangePages(Word doc, Word value16, Word a, Word b, Word c, void*) {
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
  AtHost([&] {
    if (RecordOf(DocOfPage(page))) Send(1000031, {page, a, b});
  });
}

void PageDidRemoveAnnot(Word page, Word a, void*) {
  AtHost([&] {
    if (RecordOf(DocOfPage(page))) Send(1000032, {page, a});
  });
}

void AnnotDidChange(Word object, Word key, void*) {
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

struct Registration {
  ASInt32 selector;
  void* proc;
};
template <class Proc>
constexpr Registration On(ASInt32 selector, Proc proc) {
  return {selector, reinterpret_cast<void*>(proc)};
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
    On(57, &SessionOnly1),
    On(58, &SessionOnly1),
    On(56, &DocWillSave),
    On(33, &DocDidSave),
    On(23, &SessionOnly4),
    On(24, &DocDidChangePages),
    On(21, &SessionOnly3),
    On(22, &DocDidDeletePages),
    On(17, &SessionOnly6),
    On(18, &DocDidReplacePages),
    On(16, &DocumentBroadcast<1000027>),
    On(78, &DocDidInsertPagesEx),
    On(20, &DocumentBroadcast<1000029>),
    On(62, &SessionOnly1),
    On(73, &DocumentBroadcast<1000030>),
    On(61, &SessionOnly1),
    On(63, &SessionOnly1),
    On(35, &SessionOnly1),
    On(36, &PageDidAddAnnot),
    On(37, &SessionOnly1),
    On(38, &PageDidRemoveAnnot),
    On(40, &SessionOnly2),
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
  gCurrent = nullptr;
}

XADocumentRecord* Notifications::CurrentRecord() { return gCurrent; }

void IdleProc(void*) {
  AtHost([] {
    FlushDeferredNotifications();
    BroadcastIdle();
    BroadcastIdleLate();
  });
}

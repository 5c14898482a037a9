#include "certification/shell/SVNotifications.h"

#include <cstdint>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostBinding.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/PagePDEContentCalls.h"
#include "binding/ViewCalls.h"
#include "certification/engine/SVChangeChannels.h"
#include "certification/engine/SVSessionRecord.h"
#include "certification/shell/SVPersonalInfoDialog.h"
#include "certification/shell/SVWorkflowContext.h"
#include "foundation/base/GEventChannel.h"
#include "session/XABroadcaster.h"
#include "session/XADocumentRecord.h"
#include "ui/toolkit/UICursor.h"

namespace {
using Word = uintptr_t;
constexpr ASUns32 kIdlePeriod = 4;
// Re-broadcast channels: the front document changed {document}; a page view
// changed {page view, flags}.
constexpr int32_t kFrontDocumentChannel = 1000018;
constexpr int32_t kPageViewChannel = 1000019;
// A view of a document with a record is about to close {document}.
constexpr int32_t kDocumentWillCloseChannel = 1000016;
// The page-view flag that says the view shows another page.
constexpr Word kPageChangedFlag = 0x2;
constexpr int32_t kLinkCursor = 1001;
constexpr char kLinkType[] = "SealvantWF";

// Set by the start-up handler when the personal information is to be asked
// for; the first idle call asks and clears it.
bool gPromptPending = false;

template <size_t N>
void Send(int32_t channel, const Word (&record)[N]) {
  GEventChannel::BroadcastFromHost(channel, record);
}

void AppDidInitialize(void*) {
  AtHost([] { gPromptPending = NeedsPersonalInfoPrompt(SVWorkflowContext::Instance().PersonalInfo()); });
}

// The host quits: the broadcaster's listeners hear of it.
void AppWillQuit(void*) {
  AtHost([] { XABroadcaster::Post(kBroadcastHostNotice, 0); });
}

// The front document changed: its record becomes the current one.
void FrontDocDidChange(Word view, void*) {
  AtHost([&] {
    AVDoc doc = reinterpret_cast<AVDoc>(view);
    XADocumentRecord* record = doc ? GetDocumentRecordOfView(doc) : nullptr;
    if (!record && doc) {
      // This plug-in's own records know their document, not their view.
      PDDoc pdDoc = AVDocGetPDDoc(doc);
      record = pdDoc ? GetDocumentRecordOf(pdDoc) : nullptr;
    }
    XADocumentRecord* current = GetCurrentDocumentRecord();
    if (record != current) {
      if (current) current->Deactivate();
      SetCurrentDocumentRecord(record);
      if (record) record->Activate();
    }
    Send(kFrontDocumentChannel, {reinterpret_cast<Word>(doc ? AVDocGetPDDoc(doc) : nullptr)});
  });
}

// With the page-changed flag, the record of the view's document follows the
// page it shows; a view of a document without a record is not told.
void PageViewDidChange(Word pageView, Word flags, void*) {
  AtHost([&] {
    const Word flags16 = static_cast<ASUns16>(flags);
    if (flags16 & kPageChangedFlag) {
      AVPageView view = reinterpret_cast<AVPageView>(pageView);
      AVDoc doc = view ? AVPageViewGetAVDoc(view) : nullptr;
      PDDoc pdDoc = doc ? AVDocGetPDDoc(doc) : nullptr;
      XADocumentRecord* record = pdDoc ? GetDocumentRecordOf(pdDoc) : nullptr;
      if (!record) return;
      if (auto* session = dynamic_cast<SVSessionRecord*>(record))
        session->SetCurrentPage(AVPageViewGetPageNum(view), false);
    }
    Send(kPageViewChannel, {pageView, flags16});
  });
}

// The full-screen end has nothing to end here: this plug-in runs no eggs.
void FullScreenDidEnd(void*) {}

// A view of a document with a record is about to close.
void DocWillClose(Word view, void*) {
  AtHost([&] {
    PDDoc doc = view ? AVDocGetPDDoc(reinterpret_cast<AVDoc>(view)) : nullptr;
    if (doc && GetDocumentRecordOf(doc)) Send(kDocumentWillCloseChannel, {reinterpret_cast<Word>(doc)});
  });
}

const NotificationHandler kOwnHandlers[] = {
    OnNotification(kAVAppDidInitialize, &AppDidInitialize),
    OnNotification(kAVAppFrontDocDidChange, &FrontDocDidChange),
    OnNotification(kAVAppWillQuit, &AppWillQuit),
    OnNotification(kAVAppFullScreenDidEnd, &FullScreenDidEnd),
    OnNotification(kAVPageViewDidChange, &PageViewDidChange),
    OnNotification(kAVDocWillClose, &DocWillClose),
};

// The order in which the host hears of the handlers, shared with the main
// plug-in. Selectors whose handlers there tell the editing session of a
// page model (57, 58, 23, 21, 17, 62, 61, 63, 35, 37) have none here: this
// plug-in's records keep no page model. The page views' drawing (13) is
// the link highlights' (SVLinkHighlight).
constexpr ASInt32 kRegistrationOrder[] = {0,  2,  1,  74, 14, 13, 4,  7,  8,  57, 58, 56, 33, 23, 24, 21,
                                          22, 17, 18, 16, 78, 20, 62, 73, 61, 63, 35, 36, 37, 38, 40, 41,
                                          46, 44, 47, 82, 43, 30, 31, 42, 25, 60, 75, 76, 80, 81, 34, 50};
// Then the engine's record removal when a document closes, views or not.
constexpr ASInt32 kAfterTheTable[] = {kPDDocDidClose};

const NotificationHandler* HandlerFor(ASInt32 selector) {
  for (const NotificationHandler& handler : kOwnHandlers)
    if (handler.selector == selector) return &handler;
  return FindCertDataHandler(selector);
}

struct Registered {
  ASInt32 selector;
  ASCallback callback;
};

ASBool AnswerTrue(AVAnnotHandlerRec*, PDAnnot, AVPageView, ASInt32, ASInt32) { return true; }
ASAtom LinkType(AVAnnotHandlerRec*) { return ASAtomFromString(kLinkType); }

struct Installed {
  std::vector<Registered> handlers;
  ASCallback contentChanged = nullptr;
  ASCallback idle = nullptr;
  bool registered = false;
  bool linkHandler = false;
  AVAnnotHandlerRec link;
} gInstalled;

void RegisterHandler(ASInt32 selector) {
  const NotificationHandler* handler = HandlerFor(selector);
  if (!handler) return;
  const ASCallback callback = ASCallbackCreate(gHostBinding.extension, handler->proc);
  AVAppRegisterNotification(selector, gHostBinding.extension, callback, nullptr);
  gInstalled.handlers.push_back({selector, callback});
}
}  // namespace

void SVInstallNotifications() {
  if (gInstalled.registered) return;
  gPromptPending = false;
  gInstalled.handlers.clear();
  for (ASInt32 selector : kRegistrationOrder) RegisterHandler(selector);
  for (ASInt32 selector : kAfterTheTable) RegisterHandler(selector);
  gInstalled.contentChanged = MakeHostCallback(&PostPageContentChanged);
  PDPageRegisterForPDEContentChanged(reinterpret_cast<PDPageContentCallback>(gInstalled.contentChanged),
                                     gHostBinding.extension);
  gInstalled.idle = MakeHostCallback(&SVIdleProc);
  AVAppRegisterIdleProc(gInstalled.idle, nullptr, kIdlePeriod);
  gInstalled.registered = true;
  // The host keeps the link handler until it ends; it is registered once
  // per process.
  if (!gInstalled.linkHandler) {
    AVAnnotHandlerRec& link = gInstalled.link;
    link = AVAnnotHandlerRec{};
    link.size = 104;
    link.flags = 2;
    link.doClick = MakeHostCallback(&SVLinkClick);
    link.adjustCursor = MakeHostCallback(&SVLinkCursor);
    link.ptInAnnot = MakeHostCallback(&AnswerTrue);
    link.getType = MakeHostCallback(&LinkType);
    AVAppRegisterAnnotHandler(&link);
    gInstalled.linkHandler = true;
  }
}

void SVRemoveNotifications() {
  if (!gInstalled.registered) return;
  AVAppUnregisterIdleProc(gInstalled.idle, nullptr);
  gInstalled.idle = nullptr;
  // The start-up handler stays: the host sends its notification once.
  std::vector<Registered> kept;
  for (const Registered& r : gInstalled.handlers) {
    if (r.selector == kAVAppDidInitialize)
      kept.push_back(r);
    else
      AVAppUnregisterNotification(r.selector, gHostBinding.extension, r.callback, nullptr);
  }
  gInstalled.handlers = kept;
  PDPageUnRegisterForPDEContentChanged(reinterpret_cast<PDPageContentCallback>(gInstalled.contentChanged),
                                       gHostBinding.extension);
  gInstalled.contentChanged = nullptr;
  ForgetSavedAnnotationValues();
  gInstalled.registered = false;
}

void SVIdleProc(void*) {
  if (gPromptPending) {
    gPromptPending = false;
    AtHost([] { ShowPersonalInfoDialog(); });
  }
  DeliverIdleBroadcasts();
}

ASBool SVLinkClick(AVAnnotHandlerRec*, PDAnnot annot, AVPageView, ASInt32, ASInt32, ASInt16, ASInt16) {
  AtHost([&] {
    auto* log = dynamic_cast<XAEditLogRecord*>(GetCurrentDocumentRecord());
    if (!log || log->GetKind() != kEditLogDocument) return;
    const CosObj link = PDAnnotGetCosObj(annot);
    const CosObj action = CosDictGet(link, ASAtomFromString("A"));
    log->FollowLink(PDActionFromCosObj(action));
  });
  return true;
}

ASBool SVLinkCursor(AVAnnotHandlerRec*, PDAnnot, AVPageView, ASInt32, ASInt32) {
  AtHost([] { SetResourceCursor(kLinkCursor); });
  return true;
}

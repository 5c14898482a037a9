#include "certification/shell/SVNotifications.h"

#include <cstdint>
#include <iterator>

#include "binding/CosCalls.h"
#include "binding/HostBinding.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/ViewCalls.h"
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

const NotificationHandler kHandlers[] = {
    OnNotification(kAVAppDidInitialize, &AppDidInitialize),
    OnNotification(kAVAppFrontDocDidChange, &FrontDocDidChange),
    OnNotification(kAVAppWillQuit, &AppWillQuit),
    OnNotification(kAVAppFullScreenDidEnd, &FullScreenDidEnd),
    OnNotification(kAVPageViewDidChange, &PageViewDidChange),
};
constexpr size_t kHandlerCount = std::size(kHandlers);

ASBool AnswerTrue(AVAnnotHandlerRec*, PDAnnot, AVPageView, ASInt32, ASInt32) { return true; }
ASAtom LinkType(AVAnnotHandlerRec*) { return ASAtomFromString(kLinkType); }

struct Installed {
  ASCallback handlers[kHandlerCount] = {};
  ASCallback idle = nullptr;
  bool registered = false;
  bool linkHandler = false;
  AVAnnotHandlerRec link;
} gInstalled;
}  // namespace

void SVInstallNotifications() {
  if (gInstalled.registered) return;
  gPromptPending = false;
  for (size_t i = 0; i < kHandlerCount; ++i) {
    gInstalled.handlers[i] = ASCallbackCreate(gHostBinding.extension, kHandlers[i].proc);
    AVAppRegisterNotification(kHandlers[i].selector, gHostBinding.extension, gInstalled.handlers[i], nullptr);
  }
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
  for (size_t i = 0; i < kHandlerCount; ++i)
    if (kHandlers[i].selector != kAVAppDidInitialize)
      AVAppUnregisterNotification(kHandlers[i].selector, gHostBinding.extension, gInstalled.handlers[i], nullptr);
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

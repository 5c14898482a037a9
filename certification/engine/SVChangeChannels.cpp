/*
 * Passes host notifications on to the event channels. A fixed table pairs a selector with a
 * handler that packs its arguments into an array of words and broadcasts it under a channel
 * number. Annotation changes go through two handlers: the first saves the old value on a stack,
 * the second pops it, compares, and posts only for a real change. Page content comes in through a
 * callback of its own, outside the table.
 */
#include "certification/engine/SVChangeChannels.h"

#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/ViewCalls.h"
#include "foundation/base/GEventChannel.h"
#include "pdfmodel/cos/CosStreamUtilities.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "session/XADocumentRecord.h"

namespace {
using Word = uintptr_t;

// The notification's arguments, as they came, are the channel's record.
template <int32_t Channel>
void Post1(Word a, void*) {
  // The array lives on the stack, so a listener must take what it needs during the broadcast and
  // not keep the pointer. The client data is left out of the record.
  const Word record[] = {a};
  GEventChannel::BroadcastFromHost(Channel, record);
}
template <int32_t Channel>
void Post2(Word a, Word b, void*) {
  const Word record[] = {a, b};
  GEventChannel::BroadcastFromHost(Channel, record);
}
template <int32_t Channel>
void Post3(Word a, Word b, Word c, void*) {
  const Word record[] = {a, b, c};
  GEventChannel::BroadcastFromHost(Channel, record);
}
template <int32_t Channel>
void Post5(Word a, Word b, Word c, Word d, Word e, void*) {
  const Word record[] = {a, b, c, d, e};
  GEventChannel::BroadcastFromHost(Channel, record);
}
template <int32_t Channel>
void Post7(Word a, Word b, Word c, Word d, Word e, Word f, Word g, void*) {
  const Word record[] = {a, b, c, d, e, f, g};
  GEventChannel::BroadcastFromHost(Channel, record);
}

// The values an annotation entry had before each change under way; a
// change that leaves the value as it was is not told. A stack, as changes
// may nest.
std::vector<CosObj>& SavedAnnotationValues() {
  static std::vector<CosObj> values;
  return values;
}
// Pushes one value for a change that begins; AnnotationDidChange pops it.
void AnnotationWillChange(Word annotation, Word key, void*) {
  AtHost([&] {
    const CosObj object = PDAnnotGetCosObj(CosObjOfRecordWord(annotation));
    SetCosCopyTarget(CosObjGetDoc(object));
    // Saves a clone, as the live object would show the change as well and the later comparison
    // would find no difference.
    SavedAnnotationValues().push_back(
        CloneCosObj(CosDictGet(object, static_cast<ASAtom>(key)), false));
  });
}
void AnnotationDidChange(Word annotation, Word key, void*) {
  // Stays false when no value was saved, so a change without a known old value is still posted.
  bool unchanged = false;
  AtHost([&] {
    const CosObj object = PDAnnotGetCosObj(CosObjOfRecordWord(annotation));
    const CosObj now = CosDictGet(object, static_cast<ASAtom>(key));
    std::vector<CosObj>& saved = SavedAnnotationValues();
    if (saved.empty()) return;
    const CosObj before = saved.back();
    // The newest value belongs to the innermost change: if A begins, then B, the end of B pops B's
    // value and the end of A pops A's.
    saved.pop_back();
    unchanged = CosObjDeepEqual(now, before);
  });
  if (unchanged) return;
  // Told only for a document that has a record.
  bool recorded = false;
  AtHost([&] {
    const CosDoc cos = CosObjGetDoc(PDAnnotGetCosObj(CosObjOfRecordWord(annotation)));
    PDDoc doc = cos ? CosDocGetPDDoc(cos) : nullptr;
    recorded = doc && GetDocumentRecordOf(doc);
  });
  if (recorded) Post2<1000033>(annotation, key, nullptr);
}

constexpr auto On = [](ASInt32 selector, auto proc) { return OnNotification(selector, proc); };
// Pages deleted (22) and inserted (78) are posted by the records' own
// handlers, which follow the current page through them.
const NotificationHandler kHandlers[] = {
    On(kPDDocDidReplacePages, &Post7<1000026>),  On(kPDDocDidInsertPages, &Post1<1000027>),
    On(kPDDocDidMovePages, &Post1<1000029>),     On(kPDDocDidImportAnnots, &Post1<1000030>),
    On(kPDDocDidChangePages, &Post5<1000024>),   On(kPDPageDidAddAnnot, &Post3<1000031>),
    On(kPDPageDidRemoveAnnot, &Post2<1000032>),  On(kPDAnnotWillChange, &AnnotationWillChange),
    On(kPDAnnotDidChange, &AnnotationDidChange), On(kPDBookmarkDidChange, &Post3<1000035>),
    On(kPDBookmarkDidInsert, &Post2<1000036>),   On(kPDBookmarkWillDestroy, &Post2<1000037>),
    On(kPDBookmarkDidDestroy, &Post2<1000038>),  On(kPDBookmarkDidUnlink, &Post2<1000039>),
    On(kPDDocDidAddThread, &Post1<1000040>),     On(kPDDocDidRemoveThread, &Post1<1000041>),
    On(kPDThreadDidChange, &Post2<1000042>),     On(kPDDocDidChangeThumbs, &Post1<1000043>),
    On(kPDDocPageLabelDidChange, &Post1<1000044>), On(kPDNameTreeDidAdd, &Post2<1000045>),
    On(kPDNameTreeDidRemove, &Post2<1000046>),   On(kPDNumTreeDidAdd, &Post2<1000047>),
    On(kPDNumTreeDidRemove, &Post2<1000048>),    On(kPDPageContentsDidChange, &Post1<1000022>),
    On(kPDPageContentsDidChangeEx, &Post1<1000023>),
};
}  // namespace

CosObj CosObjOfRecordWord(uintptr_t word) {
  // The low 32 bits become the first word and the high 32 the second: 0x0000000500000002 gives {2,
  // 5}. Widening to 64 bits before the shift keeps it defined where uintptr_t has only 32 bits.
  return CosObj{static_cast<ASUns32>(word & 0xFFFFFFFFu), static_cast<ASUns32>(static_cast<uint64_t>(word) >> 32)};
}

// The pointer leads into the static table, so the caller must not free it.
const NotificationHandler* FindChangeChannelHandler(ASInt32 selector) {
  for (const NotificationHandler& handler : kHandlers)
    if (handler.selector == selector) return &handler;
  return nullptr;
}

// Has channel 1000021 to itself; the two page-contents notifications in the table post on 1000022
// and 1000023.
void PostPageContentChanged(PDPage page, void*) { Post1<1000021>(reinterpret_cast<Word>(page), nullptr); }

// Without this, a value whose change never ended would be paired with a later, unrelated one.
void ForgetSavedAnnotationValues() { SavedAnnotationValues().clear(); }

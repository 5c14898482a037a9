/*
 * Removes JavaScript from documents, pages and annotations and logs each removed entry so that it
 * can be put back. ApplyNewValue chooses a walk by the type of the node and passes this object
 * along; Remove takes the entry out and adds it to the list. UndoChange and RedoChange replay that
 * list without walking again. SaveOldValue has to run before each application, because only there
 * are the list and the flag reset.
 */
#include "operations/fixes/XAVRemoveJavascript.h"

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/checks/XAVCheckScope.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAAnnotation.h"
#include "pdfmodel/elements/XADocument.h"
#include "pdfmodel/elements/XAPage.h"

namespace {
constexpr uint32_t kNameText = 492871;
constexpr uint32_t kResultText = 308523;

class RemoveJavascriptRegistration : public GModule {
 public:
  RemoveJavascriptRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVRemoveJavascript",
                      [] { return static_cast<XAVOperation*>(new XAVRemoveJavascript); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {kNameText, "Remove Javascript"},
        {113204, "Removed Javascript"},
        {kResultText, "Removed JavaScript"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
RemoveJavascriptRegistration gRegistration;

// The page a result line links to, counted from 1: the annotation's page,
// else the page of a page record; page 1 for the document.
int32_t LinkedPage(const XACosDict& record, const XAObjectRef& ref) {
  // A reference to page 4, counted from 0, gives 5. Without a reference, a stored page 0 gives 1,
  // and a missing or negative page also gives 1.
  if (record.HasObjectRef(kRecordFirstKey) || record.HasObjectRef(kRecordReferenceKey)) return ref.page + 1;
  int32_t page = -1;
  return record.GetInt(kRecordPageKey, page) && page >= 0 ? page + 1 : 1;
}
}  // namespace

XAVRemoveJavascript::XAVRemoveJavascript() { SetTypeCode(kRemoveJavascriptCode); }

void XAVRemoveJavascript::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

void XAVRemoveJavascript::Remove(CosObj container, ASAtom key, CosObj value) {
  // Logged before the dictionary loses the entry, so a walk that breaks off cannot leave a removed
  // value unrecorded.
  fRemoved.push_back(RemovedEntry{container, key, value});
  CosDictRemove(container, key);
  fRemovedAny = true;
}

void XAVRemoveJavascript::SaveOldValue(XANode&) {
  fRemoved.clear();
  fRemovedAny = false;
}

bool XAVRemoveJavascript::ApplyNewValue(XANode& node) {
  // A damaged object ends the walk; what it removed until then is recorded.
  RunInHostFrame([&] {
    // The type of the node selects one walk; a node of another type is not walked and nothing is
    // removed.
    if (auto* document = dynamic_cast<XADocument*>(&node)) {
      WalkDocumentJavaScript(document->GetHostDocument(), *this);
    } else if (auto* page = dynamic_cast<XAPage*>(&node)) {
      WalkPageActions(page->GetPageDict(), *this);
    } else if (auto* annotation = dynamic_cast<XAAnnotation*>(&node)) {
      CosObj dict;
      annotation->GetCosObj(dict);
      WalkAnnotationActions(dict, *this);
    }
  });
  // The member is read instead of a result from the walk, so a walk cut short still counts as a
  // change if it had removed something.
  return fRemovedAny;
}

void XAVRemoveJavascript::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  if (report == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  if (dynamic_cast<XAAnnotation*>(&node) != nullptr)
    WriteAnnotationEntry(record, node, true);
  else
    WritePageEntry(record, node, true);
}

void XAVRemoveJavascript::UndoChange() {
  // Newest first, so the containers pass back through their earlier states. If one key was removed
  // twice from a container, first with value V1 and then with V2, undo puts V2 and then V1, and
  // the original V1 stands.
  for (auto it = fRemoved.rbegin(); it != fRemoved.rend(); ++it) CosDictPut(it->container, it->key, it->value);
}

void XAVRemoveJavascript::RedoChange() {
  // Runs in the order of the first removal. The list is kept, so undo can follow again.
  for (const RemovedEntry& entry : fRemoved) CosDictRemove(entry.container, entry.key);
}

bool XAVRemoveJavascript::Report(XACosDict& record, ReportWriter& writer) {
  const int32_t code = GetTypeCode();
  const int32_t count = record.CountChildren(code);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(code, i);
    // Records marked as warnings are those reported as fixed; the others appear as errors with the
    // same text.
    const bool fixed = IsWarningRecord(record);
    XAObjectRef ref;
    FirstObjectRef(record, ref);
    writer.AddCountedResult(fixed ? kFixedSeverityText : kErrorSeverityText, kResultText, OccurrencesOf(record), 1,
                            LinkedPage(record, ref), ref);
  }
  // Done once after the loop, and also when the record has no children.
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}

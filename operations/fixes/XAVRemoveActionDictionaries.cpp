/*
 * Cuts action dictionaries out of a document in one walk and keeps a removal record for each cut.
 * ApplyNewValue starts the walk with this object as its walker: Classify decides on each value,
 * and TakeRemoval collects the records. UndoChange and RedoChange work from those records alone,
 * without walking the document again.
 */
#include "operations/fixes/XAVRemoveActionDictionaries.h"

#include "binding/HostFrame.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/checks/XAVCheckActionDictionaries.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/checks/XAVCheckScope.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XADocument.h"

namespace {
constexpr uint32_t kNameText = 492936;
constexpr uint32_t kResultText = 308529;

class RemoveActionDictionariesRegistration : public GModule {
 public:
  RemoveActionDictionariesRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVRemoveActionDictionaries",
                      [] { return static_cast<XAVOperation*>(new XAVRemoveActionDictionaries); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {kNameText, "Remove Action Dictionaries"},
        {113212, "Removed actions"},
        {kResultText, "Removed action (%1x)"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
RemoveActionDictionariesRegistration gRegistration;
}  // namespace

XAVRemoveActionDictionaries::XAVRemoveActionDictionaries() { SetTypeCode(kRemoveActionDictionariesCode); }

XAVRemoveActionDictionaries::XAVRemoveActionDictionaries(const XAVRemoveActionDictionaries& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVDocumentNodeChange(other),
      XAVActionWalker(other),
      fCount(other.fCount) {
  // The records are cloned one by one because each object deletes its own. fTypes is not copied;
  // ApplyNewValue fills it before a walk.
  for (const XAVCosEntryRemoval* record : other.fRecords) fRecords.push_back(record->Clone());
}

XAVRemoveActionDictionaries::~XAVRemoveActionDictionaries() { DeleteRecords(); }

void XAVRemoveActionDictionaries::DeleteRecords() {
  for (XAVCosEntryRemoval* record : fRecords) delete record;
  fRecords.clear();
}

void XAVRemoveActionDictionaries::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

// Decides and counts; the cut itself is left to the walker. It depends on fTypes, so ApplyNewValue
// must have set that before the walk.
int32_t XAVRemoveActionDictionaries::Classify(CosObj value) {
  if (!IsActionDictionary(value, fTypes)) return kKeepEntry;
  ++fCount;
  return kRemoveEntry;
}

bool XAVRemoveActionDictionaries::ApplyNewValue(XANode& node) {
  // Records and count of an earlier run are dropped first, so that undo and the report cover this
  // run alone.
  DeleteRecords();
  fCount = 0;
  auto* document = dynamic_cast<XADocument*>(&node);
  if (document == nullptr) return false;
  fTypes = ActionTypeNames();
  // A damaged object ends the walk; what was cut until then is recorded.
  RunInHostFrame([&] { WalkActionDictionaries(document->GetHostDocument(), *this); });
  return fCount > 0;
}

void XAVRemoveActionDictionaries::WriteReportEntry(XANode& document, XARecordDatabase* report) {
  if (report == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), true);
  WritePageEntry(record, document, true);
  record.SetInt(kRecordOccurrencesKey, fCount);
}

// With A and B cut in turn from index 0 of the array A B C, going backwards inserts B at 0 and
// then A at 0, which gives A B C again. Going forwards would give B A C.
void XAVRemoveActionDictionaries::UndoChange() {
  for (auto it = fRecords.rbegin(); it != fRecords.rend(); ++it) (*it)->Restore();
}

// Repeats the cuts in their first order, because an index in a record is valid only after the cuts
// before it.
void XAVRemoveActionDictionaries::RedoChange() {
  for (XAVCosEntryRemoval* record : fRecords) record->Remove();
}

bool XAVRemoveActionDictionaries::Report(XACosDict& record, ReportWriter& writer) {
  const int32_t code = GetTypeCode();
  const int32_t count = record.CountChildren(code);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(code, i);
    // The record's state picks the severity: a warning record is listed as fixed, any other as an
    // error. A missing count is shown as 0.
    const bool fixed = IsWarningRecord(record);
    int32_t removed = 0;
    if (!record.GetInt(kRecordOccurrencesKey, removed)) removed = 0;
    writer.AddResultWithNumber(fixed ? kFixedSeverityText : kErrorSeverityText, kResultText, removed);
  }
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}

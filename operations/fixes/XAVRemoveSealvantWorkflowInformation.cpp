/*
 * Removes one entry from a private dictionary of the document and can put it back. ApplyNewValue()
 * keeps the removed value in fRemoved, and RestoreOldValue() writes that value under the same key.
 * Redo is simply ApplyNewValue() again, which finds the entry that undo has restored. Both
 * directions refresh the edit view after the dictionary has changed.
 */
#include "operations/fixes/XAVRemoveSealvantWorkflowInformation.h"

#include "binding/HostCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/fixes/XAVDocumentFixSupport.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "pdfmodel/cos/DocumentInfo.h"

namespace {
constexpr uint32_t kNameText = 472550;
constexpr uint32_t kReportText = 308174;
// Selects the dictionary in GetDocumentDict(); apply and undo must use the same one, or the value
// would return to another place.
constexpr int kPrivateDict = 3;

class RemoveSealvantWorkflowInformationRegistration : public GModule {
 public:
  RemoveSealvantWorkflowInformationRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVRemoveSealvantWorkflowInformation",
                      [] { return static_cast<XAVOperation*>(new XAVRemoveSealvantWorkflowInformation); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {kNameText, "Remove Sealvant Workflow Information"},
        {112101, "Removed Tarlemo Sealvant Workflow information"},
        {kReportText, "Removed Sealvant Workflow Information"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
RemoveSealvantWorkflowInformationRegistration gRegistration;

ASAtom WorkflowKey() { return ASAtomFromString("SealvantWF"); }
}  // namespace

XAVRemoveSealvantWorkflowInformation::XAVRemoveSealvantWorkflowInformation() {
  SetTypeCode(kRemoveSealvantWorkflowInformationCode);
}

void XAVRemoveSealvantWorkflowInformation::GetName(GText& out) const { out = GetLocalizedText(kNameText); }

bool XAVRemoveSealvantWorkflowInformation::ApplyNewValue(XANode& document) {
  PDDoc doc = HostDocumentOf(document);
  CosObj dict;
  // The type argument asks for a dictionary; without a document or such a dictionary there is
  // nothing to remove and no change is made.
  if (doc == nullptr || !GetDocumentDict(doc, kPrivateDict, dict, CosDict)) return false;
  const CosObj value = CosDictGet(dict, WorkflowKey());
  // A key that is absent reads as the null object, so a document without the entry counts as
  // unchanged.
  if (CosObjGetType(value) == CosNull) return false;
  // The value has to be kept before the removal, since afterwards the key no longer leads to it.
  fRemoved = value;
  CosDictRemove(dict, WorkflowKey());
  RefreshEditView(false);
  return true;
}

void XAVRemoveSealvantWorkflowInformation::RestoreOldValue(XANode& document) {
  PDDoc doc = HostDocumentOf(document);
  CosObj dict;
  // A null fRemoved means that nothing was taken out, so undo must not add an entry.
  if (doc == nullptr || CosObjGetType(fRemoved) == CosNull || !GetDocumentDict(doc, kPrivateDict, dict, CosDict))
    return;
  CosDictPut(dict, WorkflowKey(), fRemoved);
  RefreshEditView(false);
}

void XAVRemoveSealvantWorkflowInformation::WriteReportEntry(XANode& document, XARecordDatabase* report) {
  WriteTargetReportEntry(*this, report, document);
}

bool XAVRemoveSealvantWorkflowInformation::Report(XACosDict&, ReportWriter& writer) {
  // The result is one fixed line; the record is not read.
  writer.AddResult(kFixedSeverityText, GetLocalizedText(kReportText));
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}

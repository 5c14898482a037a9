#include "operations/framework/XAVChangeBases.h"

#include "foundation/base/GLocalizedText.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"

void UndoOnElement(XAVObjectChange& change, XANode& element) {
  ChangeAndRedraw(element, [&] {
    change.RestoreOldValue(element);
    return true;
  });
}

void RedoOnElement(XAVObjectChange& change, XANode& element) {
  ChangeAndRedraw(element, [&] {
    change.ReapplyNewValue(element);
    return true;
  });
}

bool XAVMergeableChange::Matches(const XAVMergeValue& other) const {
  const auto* newer = dynamic_cast<const XAVMergeableChange*>(&other);
  return newer != nullptr && IsSameChangeAs(*newer);
}

void XAVMergeableChange::TakeOver(const XAVMergeValue& other) {
  if (const auto* newer = dynamic_cast<const XAVMergeableChange*>(&other)) TakeNewValuesOf(*newer);
}

bool ReportChangeCount(XACosDict& record, ReportWriter& writer, uint32_t textId) {
  int32_t count = 0;
  if (!record.GetInt(kRecordOccurrencesKey, count)) count = 0;
  GText line;
  CopyLocalizedText(textId, line);
  line.Format1(GText(count));
  writer.AddResult(kFixedSeverityText, line);
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}

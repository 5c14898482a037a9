/*
 * Walks the record instances of one type code and writes a counted result line for each, with the
 * severity taken from the record itself.
 */
#include "operations/fixes/XAVFixReportLines.h"

#include "operations/checks/XAVCheckScope.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"

bool ReportFixedObjects(XACosDict& record, ReportWriter& writer, int32_t typeCode, uint32_t textId, bool firstOnly) {
  // With no instance under the code the loop does not run and the answer stays true.
  bool allFixed = true;
  int32_t instances = record.CountChildren(typeCode);
  if (firstOnly && instances > 1) instances = 1;
  for (int32_t i = 0; i < instances; ++i) {
    record.SelectChild(typeCode, i);
    const bool fixed = IsWarningRecord(record);
    allFixed = allFixed && fixed;
    XAObjectRef ref;
    FirstObjectRef(record, ref);
    // A stored page of 0 is passed on as page 1.
    writer.AddCountedResult(fixed ? kFixedSeverityText : kErrorSeverityText, textId, OccurrencesOf(record), 1,
                            ref.page + 1, ref);
  }
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return allFixed;
}

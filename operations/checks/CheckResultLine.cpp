#include "operations/checks/CheckResultLine.h"

#include "operations/checks/XAVCheckScope.h"
#include "operations/framework/ReportWriter.h"
#include "pdfmodel/cos/XACosDict.h"

bool PostLocatedCheckLine(XACosDict& record, ReportWriter& writer, const GText& message) {
  XAObjectRef ref;
  FirstObjectRef(record, ref);
  writer.AddCountedTextResult(SeverityTextOf(record), message, OccurrencesOf(record), 1, ref.page + 1, ref);
  EndCheckReport(writer);
  return IsWarningRecord(record);
}

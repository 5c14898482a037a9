/*
 * Posts one located result line for a record, closes the report and answers whether the record is
 * a warning.
 */
#include "operations/checks/CheckResultLine.h"

#include "operations/checks/XAVCheckScope.h"
#include "operations/framework/ReportWriter.h"
#include "pdfmodel/cos/XACosDict.h"

bool PostLocatedCheckLine(XACosDict& record, ReportWriter& writer, const GText& message) {
  AddObjectResult(writer, record, message);
  EndCheckReport(writer);
  return IsWarningRecord(record);
}

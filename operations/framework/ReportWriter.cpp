#include "operations/framework/ReportWriter.h"

#include <memory>

#include "foundation/base/GLocalizedText.h"
#include "operations/framework/PrototypeRegistry.h"
#include "operations/framework/XAVOperation.h"
#include "pdfmodel/cos/CosUtilities.h"

namespace {
bool gRecordMode = false;

GText SeverityLine(int32_t severityText, const GText& text) {
  GText line;
  CopyLocalizedText(static_cast<uint32_t>(severityText), line);
  line.Append(GText(": "));
  line.Append(text);
  return line;
}

GText MessageWith(uint32_t messageId, const GText& argument) {
  GText message;
  CopyLocalizedText(messageId, message);
  message.Format1(argument);
  return message;
}
}  // namespace

ReportWriter& ReportWriter::Get() {
  static ReportWriter writer;
  return writer;
}

void ReportWriter::Reset() {
  fCaution.RemoveAll();
  fFixed.RemoveAll();
  fGeneral.RemoveAll();
  fLocations.clear();
  for (uint8_t& flag : fFlags) flag = 0;
}

bool ReportWriter::IsRecordMode() { return gRecordMode; }
void ReportWriter::SetRecordMode(bool on) { gRecordMode = on; }

void ReportWriter::Post(int32_t severityText, const GText& text, const ReportLocation* location) {
  const GText line = SeverityLine(severityText, text);
  if (gRecordMode && fSink) {
    fSink->WriteResult(severityText, line, location);
    return;
  }
  ReportList list = ReportList::kGeneral;
  GTextArray* lines = &fGeneral;
  if (severityText == kCautionSeverityText) {
    list = ReportList::kCaution;
    lines = &fCaution;
  } else if (severityText == kFixedSeverityText) {
    list = ReportList::kFixed;
    lines = &fFixed;
  }
  if (location) {
    ReportLocation placed = *location;
    placed.list = list;
    placed.line = lines->Count();
    fLocations.push_back(placed);
  }
  lines->Append(line);
}

GText ReportWriter::CountedLine(const GText& message, int32_t count) {
  GText line = message;
  if (count > 1) {
    line.Append(GText(" ("));
    line.Append(GText(count));
    line.Append(GText("x)"));
  }
  return line;
}

void ReportWriter::AddResult(int32_t severityText, const GText& text) { Post(severityText, text, nullptr); }

void ReportWriter::AddCountSuffix(int32_t severityText, const GText& text, int32_t count) {
  GText line = text;
  line.Append(GText(" ("));
  line.Append(GText(count));
  line.Append(GText(" x)"));
  Post(severityText, line, nullptr);
}

void ReportWriter::AddResultMessage(int32_t severityText, uint32_t messageId) {
  GText message;
  CopyLocalizedText(messageId, message);
  Post(severityText, message, nullptr);
}

void ReportWriter::AddResultWithNumber(int32_t severityText, uint32_t messageId, int32_t number) {
  Post(severityText, MessageWith(messageId, GText(number)), nullptr);
}

void ReportWriter::AddCountedTextResult(int32_t severityText, const GText& message, int32_t count,
                                        int32_t linkKind, int32_t page, const XAObjectRef& location) {
  ReportLocation where;
  where.linkKind = linkKind;
  where.page = page;
  location.GetBBox(where.bounds);
  Post(severityText, CountedLine(message, count), &where);
}

void ReportWriter::AddCountedResult(int32_t severityText, uint32_t messageId, int32_t count, int32_t linkKind,
                                    int32_t page, const XAObjectRef& location) {
  GText message;
  CopyLocalizedText(messageId, message);
  AddCountedTextResult(severityText, message, count, linkKind, page, location);
}

void ReportWriter::AddCountedResultWithText(int32_t severityText, uint32_t messageId, const GText& argument,
                                            int32_t count, int32_t linkKind, int32_t page,
                                            const XAObjectRef& location) {
  AddCountedTextResult(severityText, MessageWith(messageId, argument), count, linkKind, page, location);
}

void ReportWriter::SetResultFlag(int32_t resultId, uint8_t value) {
  const int32_t i = resultId - kFirstResultFlagId;
  if (i >= 0 && i < kResultFlagCount) fFlags[i] = value;
}

uint8_t ReportWriter::GetResultFlag(int32_t resultId) const {
  const int32_t i = resultId - kFirstResultFlagId;
  return i >= 0 && i < kResultFlagCount ? fFlags[i] : 0;
}

bool ReportWriter::ReportRecords(XARecordDatabase& records) {
  bool result = true;
  for (const CosDictEntry& entry : CosDictEntriesOf(records.Root())) {
    const int32_t typeCode = ParamKeyFromAtom(static_cast<ASAtom>(entry.key));
    if (typeCode < 0) continue;
    std::unique_ptr<XAVOperation> operation(CreateOperationByType(typeCode));
    if (!operation) continue;
    XACosDict record = XACosDict::OpenChildRef(&records, typeCode);
    // Instances of report versions the operation does not write are not
    // its to report.
    if (record.CountChildren(typeCode) == 0) continue;
    if (record.GetVersion(operation->GetReportVersion()) < 0) continue;
    result = operation->Report(record, *this) && result;
  }
  return result;
}

// The report library's side of the report writer: its start and stop as a
// report module, the writer's copy of the checked document's card, and the
// service through which the writer reaches both the card and the keys of a
// report database.
#pragma once

#include "foundation/base/GModule.h"
#include "operations/framework/ReportWriter.h"
#include "report/DocumentInfo.h"

// The card that the file-information block of record file 2 is written from;
// a report copies the checked document's card into it before the record
// files are opened.
DocumentInfo& ReportWriterDocumentInfo();

// The file-information block: profile lines, the document's name, version
// and Info texts, its trapping, repair, linearisation, thumbnail, binding and
// job-ticket facts, and its permissions.
void WriteFileInformationBlock(ReportWriter& writer, const DocumentInfo& info);

// Marks itself started and (re)initialises the writer; at exit it shuts the
// writer down. Registered with the report library's modules.
class ReportWriterModule : public GModule {
 public:
  ReportWriterModule();
  void Init() override;
  void Exit() override;
};

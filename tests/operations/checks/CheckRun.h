// Runs checks over documents written by hand the way an edit runs an action
// sequence in document mode, until the session's edit runner serves the
// tests: a published edit context with a report database, Select All before
// the checks (so every node is selected), BeginRun, the top-down document
// visits, every page walked by every operation, the bottom-up document
// visits, EndRun; then the report writer's pass over the records.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "binding/PDModelCalls.h"
#include "foundation/base/UTF8Encoding.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/PrototypeRegistry.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVOperation.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "pdfmodel/elements/XADocument.h"
#include "pdfmodel/elements/XAPage.h"
#include "report/ReportDatabase.h"
#include "tests/pdfmodel/elements/DocumentFixture.h"

inline std::string Utf8Of(const GText& text) {
  GBytes bytes;
  text.ConvertTo(bytes, UTF8Encoding::Instance());
  std::string s(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Length()));
  while (!s.empty() && s.back() == '\0') s.pop_back();
  return s;
}

// The tint transform of a one-ink space onto DeviceGray: no ink white, full
// ink black.
inline constexpr const char* kGrayTint = "<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>";

struct RunOptions {
  bool publishEdit = true;
  bool withReport = true;
  bool selectAll = true;
};

class CheckRunner {
 public:
  // Runs the operations (not owned) over every page; the records stay in
  // `records` for the report.
  void Run(PDDoc pdf, const std::vector<XAVOperation*>& operations, RunOptions options = {}) {
    XADocument document(pdf);
    records = std::make_unique<ReportDatabase>(PDDocGetCosDoc(pdf), CosNewDict(PDDocGetCosDoc(pdf), true, 4));
    XAEditContext edit(pdf, 0, nullptr, nullptr, {});
    if (options.withReport) edit.SetReportTarget(records.get());
    edit.SetDocumentNode(&document);
    edit.SetPageFinder([&document](int32_t page) -> XANode* { return document.GetPage(page); });
    if (options.publishEdit) XAEditContext::SetCurrent(&edit);
    XAVSelectionOperator selectAll(kSelectAllOperator);
    std::vector<XAVOperation*> list;
    if (options.selectAll) list.push_back(&selectAll);
    list.insert(list.end(), operations.begin(), operations.end());
    for (XAVOperation* op : list) op->BeginRun();
    for (XAVOperation* op : list)
      if (op->TopDown()) op->VisitDocument(document);
    for (int32_t i = 0; i < document.GetPageCount(); ++i) {
      XAPage* page = document.GetPage(i);
      for (XAVOperation* op : list) page->AcceptExecute(*op);
    }
    for (XAVOperation* op : list)
      if (!op->TopDown()) op->VisitDocument(document);
    for (XAVOperation* op : list) op->EndRun();
    XAEditContext::SetCurrent(nullptr);
  }

  // The report writer's pass over the records: every line of every list,
  // the "Caution" lines first.
  std::vector<std::string> Lines(bool* allWarnings = nullptr) {
    ReportWriter& writer = ReportWriter::Get();
    writer.Reset();
    const bool result = records ? writer.ReportRecords(*records) : true;
    if (allWarnings) *allWarnings = result;
    std::vector<std::string> out;
    for (const GTextArray* list : {&writer.GetCautionLines(), &writer.GetFixedLines(), &writer.GetGeneralLines()})
      for (int i = 0; i < list->Count(); ++i) out.push_back(Utf8Of(*list->At(i)));
    return out;
  }

  std::unique_ptr<ReportDatabase> records;
};

// A check made from its registered prototype, at a level (2 warning, 3
// error).
inline std::unique_ptr<XAVOperation> MakeCheck(int32_t typeCode, int32_t level = 2) {
  std::unique_ptr<XAVOperation> op(CreateOperationByType(typeCode));
  if (op) op->SetSeverity(level);
  return op;
}

class CheckTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    ASSERT_TRUE(InitOperationLibrary());
    RegisterCheckPrototypes();
    ReportWriter::Get().Reset();
  }
  void TearDown() override {
    ReportWriter::Get().Reset();
    ReportWriter::SetRecordMode(false);
    SetReportDataMode(false);
    XAEditContext::SetCurrent(nullptr);
    records.reset();
    TermOperationLibrary();
    DocumentTest::TearDown();
  }

  void RunChecks(PDDoc pdf, const std::vector<XAVOperation*>& operations, RunOptions options = {}) {
    runner.Run(pdf, operations, options);
  }
  std::vector<std::string> ReportLines(bool* allWarnings = nullptr) { return runner.Lines(allWarnings); }
  static std::unique_ptr<XAVOperation> Make(int32_t typeCode, int32_t level = 2) { return MakeCheck(typeCode, level); }

  CheckRunner runner;
  std::unique_ptr<ReportDatabase>& records = runner.records;
};

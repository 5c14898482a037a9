// The PDF/X version key check and its fix over documents written by hand:
// the information entries compared byte for byte, written by the fix, and
// put back by undo exactly as each application found them.
#include <gtest/gtest.h>

#include "operations/checks/XAVCheckPDFXVersionKey.h"
#include "operations/fixes/XAVChangePDFXVersionKey.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "tests/operations/checks/CheckRun.h"
#include "tests/support/HandWrittenPdf.h"

namespace {

using Lines = std::vector<std::string>;

// An edit over one document that keeps its recorded changes for undo.
struct FixRun {
  // Applies the fix at once. The edit must be current and know its records and document node
  // before VisitDocument, since the recorded changes are read back from it afterwards.
  FixRun(PDDoc pdf, XAVOperation& fix) : document(pdf) {
    records = std::make_unique<ReportDatabase>(PDDocGetCosDoc(pdf), CosNewDict(PDDocGetCosDoc(pdf), true, 4));
    edit = std::make_unique<XAEditContext>(pdf, 0, nullptr, nullptr, std::vector<XAElement*>{});
    edit->SetReportTarget(records.get());
    edit->SetDocumentNode(&document);
    XAEditContext::SetCurrent(edit.get());
    document.PushBit(true);
    fix.BeginRun();
    fix.VisitDocument(document);
    fix.EndRun();
  }
  // Leaves no current edit behind, whichever run ends; with two runs alive, the one that remains
  // must set its own again before it is used.
  ~FixRun() { XAEditContext::SetCurrent(nullptr); }
  void Undo() {
    // Needed when a second run was constructed after this one, because that constructor made its
    // own edit current.
    XAEditContext::SetCurrent(edit.get());
    edit->RecordedAt(0)->UndoChange();
  }
  void Redo() {
    XAEditContext::SetCurrent(edit.get());
    edit->RecordedAt(0)->RedoChange();
  }
  // Collects the fixed lines alone, so an empty result says nothing about cautions or errors.
  Lines Report() {
    ReportWriter& writer = ReportWriter::Get();
    writer.Reset();
    writer.ReportRecords(*records);
    Lines out;
    for (int i = 0; i < writer.GetFixedLines().Count(); ++i) out.push_back(Utf8Of(*writer.GetFixedLines().At(i)));
    return out;
  }
  // Declared before the records and the edit so that it is destroyed last; the edit holds a
  // pointer to it.
  XADocument document;
  std::unique_ptr<ReportDatabase> records;
  std::unique_ptr<XAEditContext> edit;
};

class PDFXVersionKeyTest : public CheckTest {
 protected:
  // A one-page document whose Info dictionary holds the entries (none: no
  // Info dictionary at all).
  PDDoc WithInfo(const std::string& entries, bool withInfo = true) {
    // The entries are always written as object 4. Without withInfo the trailer does not refer to
    // it, so the document has no Info dictionary even though the object is in the file.
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>",
                                        "<< " + entries + " >>"};
    return OpenWrittenPdf("info" + std::to_string(files++) + ".pdf",
                          HandWrittenPdf(objects, withInfo ? " /Info 4 0 R" : ""));
  }
  // Version 0 stands for PDF/X-1a and 1 for PDF/X-3, as the expected lines show.
  Lines Check(PDDoc pdf, int32_t version) {
    XAVCheckPDFXVersionKey check(version);
    check.SetSeverity(2);
    RunChecks(pdf, {&check});
    return ReportLines();
  }
  static std::string Entry(PDDoc pdf, const char* key) {
    GText text;
    return GetDocInfoText(pdf, key, text) ? Utf8Of(text) : "(none)";
  }
  // Version first, conformance second; the Pair values in the tests rely on this order.
  static std::pair<std::string, std::string> Entries(PDDoc pdf) {
    return {Entry(pdf, kPDFXVersionEntry), Entry(pdf, kPDFXConformanceEntry)};
  }
  using Pair = std::pair<std::string, std::string>;
};

// PDF/X-1a needs both entries, and their values differ: the version says "PDF/X-1:2001", the
// conformance "PDF/X-1a:2001".
const char kX1a[] = "/GTS_PDFXVersion (PDF/X-1:2001) /GTS_PDFXConformance (PDF/X-1a:2001)";

TEST_F(PDFXVersionKeyTest, TheCheckComparesTheEntriesByteForByte) {
  // For PDF/X-3 the conformance entry plays no part, so a leftover PDF/X-1a value still passes. A
  // name passes like a string, with #2f read as a slash, while a trailing space, lower case or a
  // number fails.
  struct Case {
    std::string entries;
    int32_t version;
    Lines lines;
  } cases[] = {
      {kX1a, 0, {}},
      {"/GTS_PDFXVersion (PDF/X-1:2001)", 0, {"Caution: PDF/X version is not PDF/X-1a."}},
      {"/GTS_PDFXVersion (PDF/X-3:2002) /GTS_PDFXConformance (PDF/X-1a:2001)", 1, {}},
      {"/GTS_PDFXVersion /PDF#2fX-3:2002", 1, {}},
      {"/GTS_PDFXVersion (PDF/X-3:2002 )", 1, {"Caution: PDF/X version is not PDF/X-3."}},
      {"/GTS_PDFXVersion (pdf/x-3:2002)", 1, {"Caution: PDF/X version is not PDF/X-3."}},
      {"/GTS_PDFXVersion 3", 1, {"Caution: PDF/X version is not PDF/X-3."}},
      // A damaged version never passes and names no version.
      {kX1a, 7, {"Caution: PDF/X version is not ."}},
      {kX1a, -1, {"Caution: PDF/X version is not ."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries + " / " + std::to_string(c.version));
    PDDoc pdf = WithInfo(c.entries);
    ASSERT_NE(pdf, nullptr);
    EXPECT_EQ(Check(pdf, c.version), c.lines);
  }
  // A document without an Info dictionary gets the same caution as one whose entries are wrong.
  PDDoc bare = WithInfo("", false);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(Check(bare, 0), Lines{"Caution: PDF/X version is not PDF/X-1a."});
}

TEST_F(PDFXVersionKeyTest, TheFixAddsWhatIsMissingAndUndoRemovesIt) {
  // The version is already right, so the conformance is the one entry the fix has to add; the
  // title stands for entries it must not touch.
  PDDoc pdf = WithInfo("/GTS_PDFXVersion (PDF/X-1:2001) /Title (Kept)");
  ASSERT_NE(pdf, nullptr);
  XAVChangePDFXVersionKey fix(0);
  fix.SetEnabled(true);
  {
    FixRun run(pdf, fix);
    ASSERT_EQ(run.edit->RecordedCount(), 1);
    EXPECT_EQ(Entries(pdf), (Pair{"PDF/X-1:2001", "PDF/X-1a:2001"}));
    EXPECT_EQ(run.Report(), Lines{"Fixed: Changed PDF/X version key to PDF/X-1a."});
    run.Undo();
    // Undo takes away the added conformance but keeps the version that was there before.
    EXPECT_EQ(Entries(pdf), (Pair{"PDF/X-1:2001", "(none)"}));
    run.Redo();
    EXPECT_EQ(Entries(pdf), (Pair{"PDF/X-1:2001", "PDF/X-1a:2001"}));
  }
  // The run ended after a redo, so the check sees the fixed document.
  EXPECT_EQ(Check(pdf, 0), Lines{});
  EXPECT_EQ(Entry(pdf, "Title"), "Kept");
}

// Going from PDF/X-1a to PDF/X-3 changes one entry and deletes the other within a single recorded
// change, so one undo must restore both.
TEST_F(PDFXVersionKeyTest, ToPDFX3RemovesTheConformanceAndUndoPutsBothBack) {
  PDDoc pdf = WithInfo(kX1a);
  ASSERT_NE(pdf, nullptr);
  XAVChangePDFXVersionKey fix(1);
  fix.SetEnabled(true);
  FixRun run(pdf, fix);
  EXPECT_EQ(Entries(pdf), (Pair{"PDF/X-3:2002", "(none)"}));
  EXPECT_EQ(run.Report(), Lines{"Fixed: Changed PDF/X version key to PDF/X-3."});
  run.Undo();
  EXPECT_EQ(Entries(pdf), (Pair{"PDF/X-1:2001", "PDF/X-1a:2001"}));
  run.Redo();
  EXPECT_EQ(Entries(pdf), (Pair{"PDF/X-3:2002", "(none)"}));
}

TEST_F(PDFXVersionKeyTest, AnAlreadyMarkedDocumentIsLeftAlone) {
  PDDoc pdf = WithInfo("/GTS_PDFXVersion (PDF/X-3:2002) /GTS_PDFXConformance (PDF/X-1a:2001)");
  ASSERT_NE(pdf, nullptr);
  XAVChangePDFXVersionKey fix(1);
  fix.SetEnabled(true);
  FixRun run(pdf, fix);
  // The version already matches, so the fix stops before recording anything. The conformance
  // therefore stays, although the same fix removes it when it has to change the version.
  EXPECT_EQ(run.edit->RecordedCount(), 0);
  EXPECT_EQ(run.Report(), Lines{});
  EXPECT_EQ(Entries(pdf), (Pair{"PDF/X-3:2002", "PDF/X-1a:2001"}));
  // A damaged version changes nothing either.
  XAVChangePDFXVersionKey damaged(4);
  damaged.SetEnabled(true);
  // The second run makes its own edit current while the first is still alive; its count of 0
  // belongs to the damaged version alone.
  FixRun none(pdf, damaged);
  EXPECT_EQ(none.edit->RecordedCount(), 0);
}

TEST_F(PDFXVersionKeyTest, EachApplicationUndoesItsOwnDocument) {
  // One fix object applied to a marked document and to one without Info.
  PDDoc marked = WithInfo(kX1a);
  PDDoc bare = WithInfo("", false);
  ASSERT_NE(marked, nullptr);
  ASSERT_NE(bare, nullptr);
  XAVChangePDFXVersionKey fix(1);
  fix.SetEnabled(true);
  // Both runs stay alive and share one fix object, so the old values must be kept per application;
  // held in the fix, those of the marked document would be lost when the second run starts.
  FixRun first(marked, fix);
  FixRun second(bare, fix);
  EXPECT_EQ(Entries(bare), (Pair{"PDF/X-3:2002", "(none)"}));
  // The first run is undone although the second came later, which shows that neither depends on
  // the order of undoing.
  first.Undo();
  EXPECT_EQ(Entries(marked), (Pair{"PDF/X-1:2001", "PDF/X-1a:2001"}));
  second.Undo();
  // The document had no Info dictionary, so both entries must be absent again.
  EXPECT_EQ(Entries(bare), (Pair{"(none)", "(none)"}));
  EXPECT_EQ(Check(bare, 1), Lines{"Caution: PDF/X version is not PDF/X-3."});
}

TEST_F(PDFXVersionKeyTest, TheVersionIsStoredAndThePrototypesAreRegistered) {
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  XAVChangePDFXVersionKey fix(1);
  // The fix writes and the check reads the same dictionary, so both must store the version under
  // the same key. The check starts at 0, hence the 1 can come only from the dictionary.
  fix.WriteProperties(dict, nullptr);
  XAVCheckPDFXVersionKey check(0);
  check.ReadProperties(dict, nullptr);
  EXPECT_EQ(check.GetVersion(), 1);
  auto proto = Make(kCheckPDFXVersionKeyCode);
  ASSERT_NE(proto, nullptr);
  // A check made from its code alone starts with version 0, PDF/X-1a.
  EXPECT_EQ(dynamic_cast<XAVCheckPDFXVersionKey*>(proto.get())->GetVersion(), 0);
  EXPECT_EQ(proto->GetKind(), kCheckOperation);
  auto fixProto = Make(kChangePDFXVersionKeyCode);
  ASSERT_NE(fixProto, nullptr);
  EXPECT_EQ(fixProto->GetKind(), kActionOperation);
  EXPECT_EQ(fixProto->GetListCategory(), 3);
  GText name;
  fixProto->GetName(name);
  EXPECT_EQ(Utf8Of(name), "Change PDF/X Version Key");
}

}  // namespace

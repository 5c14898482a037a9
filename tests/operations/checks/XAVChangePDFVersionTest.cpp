// Change PDF Version over a document opened through the host, with an engine
// notifier standing in for the certification plug-in: the version reaches the
// notifier, undo gives back the old one, refused documents get nothing, and
// the stored parameters keep their version list.
#include "operations/checks/XAVChangePDFVersion.h"

#include <map>
#include <memory>

#include "binding/EngineNotifier.h"
#include "operations/framework/ReportWriter.h"
#include "tests/operations/checks/CheckRun.h"
#include "operations/framework/PrototypeRegistry.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XADocument.h"
#include "tests/operations/framework/FrameworkFixture.h"

namespace {

// Keeps a version per certified document; refuses other documents.
class CertifiedVersions : public EngineNotifier {
 public:
  // An unlisted document returns false with major and minor left as the caller set them.
  bool GetDocumentVersion(PDDoc doc, int32_t& major, int32_t& minor) override {
    auto it = versions.find(doc);
    if (it == versions.end()) return false;
    major = it->second.first, minor = it->second.second;
    return true;
  }
  // Only an existing entry is changed. A refused call therefore adds nothing to the map, which the
  // refusal test checks with versions.empty().
  bool SetDocumentVersion(PDDoc doc, int32_t major, int32_t minor) override {
    auto it = versions.find(doc);
    if (it == versions.end()) return false;
    it->second = {major, minor};
    return true;
  }
  bool RefreshDocumentVersion(PDDoc) override { return false; }
  // Public because the tests certify a document by putting its starting version here; a document
  // without an entry counts as refused.
  std::map<PDDoc, std::pair<int32_t, int32_t>> versions;
};

// Each test starts with pageDoc open, the fixture's notifier installed and the document node
// selected, but with no certified version and no current edit. A test that visits the document
// adds an entry to the notifier's map if the change should succeed, and calls Edit() before
// VisitDocument so that the change and its record have somewhere to go.
class ChangePDFVersionTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    PrototypeRegistry::Append(new XAVChangePDFVersion);
    OpenPage("", "0 0 10 10 re f");
    // The concrete pointer is kept as well as registered, since the tests fill and read the
    // versions map directly.
    notifier = new CertifiedVersions;
    SetEngineNotifier(notifier);
    document = std::make_unique<XADocument>(pageDoc);
    // Marks the document as selected, without which VisitDocument leaves it alone. The refusal
    // test swaps this bit for false.
    document->PushBit(true);
  }
  void TearDown() override {
    // The order matters: the current pointer is cleared before the context it points to is
    // destroyed, and the context goes before the document node, whose raw pointer it was given in
    // Edit().
    XAEditContext::SetCurrent(nullptr);
    edit.reset();
    document.reset();
    SetEngineNotifier(nullptr);
    FrameworkTest::TearDown();
  }
  // An edit on the document that collects a report.
  XAEditContext& Edit() {
    // A second call destroys the previous context, so a reference returned earlier must not be
    // used after it.
    edit = std::make_unique<XAEditContext>(pageDoc, 0, nullptr, nullptr, std::vector<XAElement*>{});
    edit->SetDocumentNode(document.get());
    edit->SetReportTarget(&Records());
    XAEditContext::SetCurrent(edit.get());
    return *edit;
  }
  // The record instances under the fix's type code.
  ASInt32 Instances() {
    // Without any record the key does not hold an array, so the count is 0 rather than a failure.
    const CosObj list = CosDictGet(Records().Root(), ParamKeyToAtom(XAVChangePDFVersion::kTypeCode));
    return CosObjGetType(list) == CosArray ? CosArrayLength(list) : 0;
  }
  // The index operator inserts {0, 0} for a document that has no entry. Calling this before
  // checking that the map is empty would make that check fail.
  std::pair<int32_t, int32_t> Version() { return notifier->versions[pageDoc]; }

  CertifiedVersions* notifier = nullptr;
  std::unique_ptr<XADocument> document;
  std::unique_ptr<XAEditContext> edit;
};

TEST_F(ChangePDFVersionTest, CertifiedDocumentChangesAndUndoGivesTheOldVersionBack) {
  // This entry is what makes the notifier accept the document, and 1.4 is the version that undo
  // must bring back.
  notifier->versions[pageDoc] = {1, 4};
  XAEditContext& run = Edit();
  XAVChangePDFVersion fix(1, 6);
  fix.SetEnabled(true);
  fix.VisitDocument(*document);
  EXPECT_EQ(Version(), (std::pair<int32_t, int32_t>{1, 6}));
  // One visit leaves two traces that are checked apart: a recorded change in the context, used for
  // undo, and one record instance in the report.
  ASSERT_EQ(run.RecordedCount(), 1);
  ASSERT_EQ(Instances(), 1);
  XACosDict record = XACosDict::OpenChildAt(&Records(), XAVChangePDFVersion::kTypeCode, 0);
  int32_t major = 0, minor = 0;
  EXPECT_TRUE(record.GetInt(kRecordValueKey, major));
  EXPECT_TRUE(record.GetInt(kRecordValue2Key, minor));
  EXPECT_EQ(major, 1);
  EXPECT_EQ(minor, 6);
  ReportWriter& writer = ReportWriter::Get();
  // The writer is shared through Get(), so lines left from earlier use would spoil the counts
  // below.
  writer.Reset();
  EXPECT_TRUE(writer.ReportRecords(Records()));
  ASSERT_EQ(writer.GetFixedLines().Count(), 1);
  // The Acrobat number is one above the PDF minor version: 1.6 gives 7.0, just as 1.3 gives 4.0
  // and 1.2 gives 3.0 in the test of bare records.
  EXPECT_EQ(Utf8Of(*writer.GetFixedLines().At(0)), "Fixed: Changed Acrobat version to 7.0 ( PDF version 1.6)");
  // Undo and redo go through the recorded change, not the fix, so that change has to hold both
  // versions: 1.4 to go back to and 1.6 to set again.
  run.RecordedAt(0)->UndoChange();
  EXPECT_EQ(Version(), (std::pair<int32_t, int32_t>{1, 4}));
  run.RecordedAt(0)->RedoChange();
  EXPECT_EQ(Version(), (std::pair<int32_t, int32_t>{1, 6}));
}

TEST_F(ChangePDFVersionTest, RefusedDocumentGetsNoRecordAndNoUndo) {
  // No entry has been put in the notifier's map, so it refuses pageDoc.
  XAEditContext& run = Edit();
  XAVChangePDFVersion fix(1, 5);
  fix.SetEnabled(true);
  fix.VisitDocument(*document);
  EXPECT_EQ(run.RecordedCount(), 0);
  EXPECT_EQ(Instances(), 0);
  // Has to stand before the first call of Version(), which would itself add an entry.
  EXPECT_TRUE(notifier->versions.empty());
  // An unselected document is not touched either.
  notifier->versions[pageDoc] = {1, 3};
  // The document is certified by now, so its selection is the only thing left that can stop the
  // change. Version 1.3 has to stay although the fix asks for 1.5.
  document->PopBit();
  document->PushBit(false);
  fix.VisitDocument(*document);
  EXPECT_EQ(Version(), (std::pair<int32_t, int32_t>{1, 3}));
}

TEST_F(ChangePDFVersionTest, RecordsWithoutValuesReadAsPdf13AndErrorsAreNotFixed) {
  XACosDict bare = XACosDict::OpenChild(&Records(), XAVChangePDFVersion::kTypeCode, true);
  // Only the header is written, with no version values. The line below reads 1.3, not the 1.5 of
  // the fix, so the text comes from the record and its default.
  XAVChangePDFVersion(1, 5).WriteReportHeader(bare);
  XACosDict failed = XACosDict::OpenChild(&Records(), XAVChangePDFVersion::kTypeCode, true);
  XAVChangePDFVersion(1, 5).WriteReportHeader(failed);
  // The action type moves this record from the fixed lines to the general ones, with the prefix
  // "Error:", and makes ReportRecords return false. Its values 1 and 2 are read as version 1.2.
  failed.SetName(kRecordActionTypeKey, ParamKeyRef{kActionTypeError});
  failed.SetInt(kRecordValueKey, 1);
  failed.SetInt(kRecordValue2Key, 2);
  ReportWriter& writer = ReportWriter::Get();
  writer.Reset();
  EXPECT_FALSE(writer.ReportRecords(Records()));
  ASSERT_EQ(writer.GetFixedLines().Count(), 1);
  EXPECT_EQ(Utf8Of(*writer.GetFixedLines().At(0)), "Fixed: Changed Acrobat version to 4.0 ( PDF version 1.3)");
  ASSERT_EQ(writer.GetGeneralLines().Count(), 1);
  EXPECT_EQ(Utf8Of(*writer.GetGeneralLines().At(0)), "Error: Changed Acrobat version to 3.0 ( PDF version 1.2)");
  // Leaves no lines behind in the shared writer for later tests.
  writer.Reset();
}

TEST_F(ChangePDFVersionTest, StoredParametersAndEditorItems) {
  struct Case {
    int32_t minor;
    int32_t listed;
  };
  // Minor versions 5 and 2 both store 1 in the version list but read back as 5 and 2. The list
  // alone therefore cannot restore the version; the exact numbers have to be stored beside it.
  for (const Case& c : {Case{5, 1}, Case{6, 2}, Case{2, 1}}) {
    XAVPropertyDictionary dict(CosNewDict(PDDocGetCosDoc(pageDoc), false, 4));
    XAVChangePDFVersion(1, c.minor).WriteProperties(dict, nullptr);
    GArray<int32_t> versions;
    ASSERT_TRUE(dict.GetIntList(kVersionListKey, versions));
    ASSERT_EQ(versions.Count(), 1);
    EXPECT_EQ(versions[0], c.listed) << c.minor;
    // Starts at 0.0 so that a value ReadProperties failed to set would show.
    XAVChangePDFVersion read(0, 0);
    read.ReadProperties(dict, nullptr);
    EXPECT_EQ(read.GetMinor(), c.minor);
    EXPECT_EQ(read.GetMajor(), 1);
  }
  XAVPropertyDictionary empty(CosNewDict(PDDocGetCosDoc(pageDoc), false, 4));
  XAVChangePDFVersion missing(1, 4);
  // Missing keys overwrite the 1.4 from the constructor with 0.0 instead of keeping it.
  missing.ReadProperties(empty, nullptr);
  EXPECT_EQ(missing.GetMajor(), 0);
  EXPECT_EQ(missing.GetMinor(), 0);
  EXPECT_EQ(XAVChangePDFVersion(1, 1).GetEditorItem(), 0);
  EXPECT_EQ(XAVChangePDFVersion(1, 7).GetEditorItem(), 4);
  // Starts at 2.3 so that both numbers have to change: item 2 stands for 1.4 and sets the major
  // version too.
  XAVChangePDFVersion picked(2, 3);
  picked.SetEditorItem(2);
  EXPECT_EQ(picked.GetMajor(), 1);
  EXPECT_EQ(picked.GetMinor(), 4);
  GText name;
  picked.GetName(name);
  EXPECT_EQ(name, GText("Change PDF Version"));
}

}  // namespace

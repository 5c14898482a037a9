// The document information fixes over documents with and without the Info
// entries and viewer preferences they change: the values read back in the
// host and through pdfinfo, their report lines, and undo and redo giving
// back the document as it was and as the fix left it.
#include <ctime>

#include "operations/fixes/XAVChangeCreationModificationDate.h"
#include "operations/fixes/XAVChangeTrapSettings.h"
#include "operations/fixes/XAVDocumentInfoFixes.h"
#include "operations/fixes/XAVMakeInfoDateY2KCompliant.h"
#include "operations/fixes/XAVRemoveSealvantWorkflowInformation.h"
#include "tests/operations/fixes/DocumentFixFixture.h"

namespace document_fix_test {
namespace {

// A one-page document whose Info dictionary (object 5) holds the entries.
std::vector<std::string> WithInfo(const std::string& entries, const std::string& catalogExtra = "") {
  std::vector<std::string> objects = OnePage("0 g 10 10 50 50 re f", "", {"<< " + entries + " >>"});
  objects[0] = "<< /Type /Catalog /Pages 2 0 R " + catalogExtra + " >>";
  return objects;
}

class DocumentInfoFixesTest : public DocumentFixTest {
 protected:
  void OpenWithInfo(const std::string& entries, const std::string& catalogExtra = "") {
    OpenInfoDocument(WithInfo(entries, catalogExtra));
  }
  void OpenInfoDocument(const std::vector<std::string>& objects) { OpenObjects(objects, " /Info 5 0 R"); }
  std::string ViewerPrefs() {
    QPDFObjectHandle prefs = Catalog().getKey("/ViewerPreferences");
    return prefs.isDictionary() ? prefs.unparse() : "-";
  }
};

// ---- Change Trapped Flag ----

struct TrappedCase {
  const char* entry;  // the Info entry, "" for none
  int32_t newValue;
  bool onlyIfUnknown;
  const char* after;  // "/True", "/False", "/Unknown" or "-"
  bool changed;
};

class TrappedFlagTest : public DocumentInfoFixesTest, public ::testing::WithParamInterface<TrappedCase> {};

TEST_P(TrappedFlagTest, SetsTheFlagAndUndoGivesTheOldOneBack) {
  const TrappedCase& c = GetParam();
  OpenWithInfo(std::string("/Title (t) ") + c.entry);
  const std::string before = Info("/Trapped");
  auto* fix = new XAVChangeTrappedFlag(c.newValue, c.onlyIfUnknown);
  Run(Logged(fix));
  EXPECT_EQ(Info("/Trapped"), c.after);
  EXPECT_EQ(Reported(kChangeTrappedFlagCode), c.changed ? 1 : 0);
  if (!c.changed) return;
  History().Undo();
  EXPECT_EQ(Info("/Trapped"), before);
  History().Redo();
  EXPECT_EQ(Info("/Trapped"), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrappedFlagTest,
    ::testing::Values(TrappedCase{"/Trapped /False", kTrappedTrue, true, "/False", false},
                      TrappedCase{"", kTrappedTrue, true, "/True", true},
                      TrappedCase{"/Trapped /False", kTrappedTrue, false, "/True", true},
                      TrappedCase{"/Trapped /True", kTrappedTrue, false, "/True", false},
                      // Unknown ignores the only-if-unknown flag.
                      TrappedCase{"/Trapped /True", kTrappedUnknown, true, "/Unknown", true},
                      TrappedCase{"/Trapped /Unknown", kTrappedFalse, true, "/False", true}));

TEST_F(DocumentInfoFixesTest, TheTrappedReportNamesTheNewValue) {
  OpenWithInfo("/Title (t)");
  XAVChangeTrappedFlag fix(kTrappedFalse, false);
  Run(Logged(new XAVChangeTrappedFlag(kTrappedFalse, false)));
  EXPECT_EQ(Lines(fix), std::vector<std::string>{"Fixed: Changed trapped flag to False"});
}

// ---- Change Document Info ----

TEST_F(DocumentInfoFixesTest, ATitleIsSetAndUndoRemovesTheKeyThatWasMissing) {
  OpenWithInfo("/Author (a)");
  Run(Logged(new XAVChangeDocumentInfo(1, false, GText("New Title"))));
  EXPECT_EQ(PdfInfoField("Title"), "New Title");
  XAVChangeDocumentInfo reporter(1, false, GText());
  EXPECT_EQ(Lines(reporter), std::vector<std::string>{"Fixed: Changed Title to New Title"});
  History().Undo();
  EXPECT_EQ(Info("/Title"), "-");
  EXPECT_EQ(PdfInfoField("Title"), "");
  History().Redo();
  EXPECT_EQ(Info("/Title"), "New Title");
}

TEST_F(DocumentInfoFixesTest, RemovingAnAuthorAndUndoingPutsItBack) {
  OpenWithInfo("/Author (Someone) /Title (t)");
  Run(Logged(new XAVChangeDocumentInfo(3, true, GText())));
  EXPECT_EQ(Info("/Author"), "-");
  EXPECT_EQ(PdfInfoField("Author"), "");
  XAVChangeDocumentInfo reporter(3, true, GText());
  EXPECT_EQ(Lines(reporter), std::vector<std::string>{"Fixed: Removed Author"});
  History().Undo();
  EXPECT_EQ(PdfInfoField("Author"), "Someone");
}

TEST_F(DocumentInfoFixesTest, TheProducerIsNeverRemovedNorOverwritten) {
  OpenWithInfo("/Producer (Maker 1.0)");
  // Asked to remove it, the constructor turns the fix into "set if empty".
  auto* fix = new XAVChangeDocumentInfo(0, true, GText("other"));
  EXPECT_FALSE(fix->GetRemove());
  Run(Logged(fix));
  EXPECT_EQ(PdfInfoField("Producer"), "Maker 1.0");
  EXPECT_EQ(Reported(kChangeDocumentInfoCode), 0);
}

TEST_F(DocumentInfoFixesTest, AMissingProducerBecomesUnknown) {
  OpenWithInfo("/Title (t)");
  Run(Logged(new XAVChangeDocumentInfo(0, false, GText())));
  EXPECT_EQ(PdfInfoField("Producer"), "Unknown");
  History().Undo();
  EXPECT_EQ(Info("/Producer"), "-");
}

TEST_F(DocumentInfoFixesTest, StoredParametersReadBackByVersion) {
  OpenWithInfo("/Title (t)");
  CosDoc cos = PDDocGetCosDoc(pd_);
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  XAVChangeDocumentInfo written(2, false, GText("Topic"));
  written.WriteProperties(dict, nullptr);
  XAVChangeDocumentInfo read(1, true, GText());
  read.ReadProperties(dict, nullptr);
  EXPECT_EQ(read.GetKeyIndex(), 2);
  EXPECT_FALSE(read.GetRemove());
  EXPECT_EQ(Utf8(read.GetValue()), "Topic");
}

// ---- Change Binding ----

TEST_F(DocumentInfoFixesTest, LeftEdgeOnADocumentWithoutDirectionChangesNothing) {
  OpenWithInfo("/Title (t)");
  Run(Logged(new XAVChangeBinding(0)));
  EXPECT_EQ(ViewerPrefs(), "-");
  EXPECT_EQ(Reported(kChangeBindingCode), 0);
}

TEST_F(DocumentInfoFixesTest, RightEdgeWritesR2LAndUndoGivesTheOldPreferencesBack) {
  OpenWithInfo("/Title (t)", "/ViewerPreferences << /PageDirection /L2R >>");
  Run(Logged(new XAVChangeBinding(1)));
  QPDFObjectHandle prefs = Catalog().getKey("/ViewerPreferences");
  EXPECT_EQ(prefs.getKey("/Direction").unparse(), "/R2L");
  EXPECT_FALSE(prefs.hasKey("/PageDirection"));
  XAVChangeBinding reporter(1);
  EXPECT_EQ(Lines(reporter), std::vector<std::string>{"Fixed: Changed document binding to Right Edge"});
  History().Undo();
  prefs = Catalog().getKey("/ViewerPreferences");
  EXPECT_EQ(prefs.getKey("/Direction").unparse(), "/L2R");
  History().Redo();
  EXPECT_EQ(Catalog().getKey("/ViewerPreferences").getKey("/Direction").unparse(), "/R2L");
  EXPECT_TRUE(QpdfChecks(Save()));
}

// ---- Change Creation and Modification Date ----

TEST_F(DocumentInfoFixesTest, MissingDatesGetTheTimeOfTheRunNotOfTheFixsMaking) {
  OpenWithInfo("/Title (t) /ModDate ()");
  auto* fix = new XAVChangeCreationModificationDate;
  // Made before the run, the fix carries no date yet.
  EXPECT_EQ(fix->GetDateText().Length(), 0);
  const std::time_t before = std::time(nullptr);
  Run(Logged(fix));
  const std::time_t after = std::time(nullptr);
  const std::string created = Info("/CreationDate");
  EXPECT_EQ(Info("/ModDate"), created);
  ASSERT_GE(created.size(), 16u);
  GDayTime date;
  ASSERT_EQ(date.FromPDFString(GBytes(created.c_str())), 1);
  std::tm tm{};
  tm.tm_year = date.Year() - 1900, tm.tm_mon = date.Month() - 1, tm.tm_mday = date.Day();
  tm.tm_hour = date.Hour(), tm.tm_min = date.Minute(), tm.tm_sec = date.Second();
  const std::time_t written = timegm(&tm);
  EXPECT_GE(written, before);
  EXPECT_LE(written, after);
  EXPECT_FALSE(PdfInfoField("CreationDate").empty());
  XAVChangeCreationModificationDate reporter;
  EXPECT_EQ(Lines(reporter), std::vector<std::string>{"Fixed: Creation and modification date info added"});
  History().Undo();
  EXPECT_EQ(Info("/CreationDate"), "-");
  EXPECT_EQ(Info("/ModDate"), "-");
  History().Redo();
  EXPECT_EQ(Info("/CreationDate"), created);
}

TEST_F(DocumentInfoFixesTest, PresentDatesStayAndUndoRemovesOnlyWhatWasAdded) {
  OpenWithInfo("/CreationDate (D:20200101120000Z) /ModDate (D:20210101120000Z)");
  Run(Logged(new XAVChangeCreationModificationDate));
  EXPECT_EQ(Reported(kChangeCreationModificationDateCode), 0);
  records_.reset();
  Close();
  OpenWithInfo("/CreationDate (D:20200101120000Z)");
  Run(Logged(new XAVChangeCreationModificationDate));
  EXPECT_NE(Info("/ModDate"), "-");
  XAVChangeCreationModificationDate reporter;
  EXPECT_EQ(Lines(reporter), std::vector<std::string>{"Fixed: Modification date info added"});
  History().Undo();
  EXPECT_EQ(Info("/CreationDate"), "D:20200101120000Z");
  EXPECT_EQ(Info("/ModDate"), "-");
}

// ---- Make PDF Info Date Y2K Compliant ----

// Fields a five-digit-year date leaves out are the PDF defaults, whatever
// the local zone.
TEST_F(DocumentInfoFixesTest, FiveDigitYearsGetFourDigitsAndMissingFieldsTheirDefaults) {
  setenv("TZ", "EST5", 1);
  tzset();
  OpenWithInfo("/CreationDate (D:19100) /ModDate (D:20210304050607Z)");
  Run(Logged(new XAVMakeInfoDateY2KCompliant));
  unsetenv("TZ");
  tzset();
  EXPECT_EQ(Info("/CreationDate"), "D:20000101000000Z");
  EXPECT_EQ(Info("/ModDate"), "D:20210304050607Z");
  EXPECT_EQ(PdfInfoField("CreationDate").substr(0, 19), "2000-01-01T00:00:00");
  History().Undo();
  EXPECT_EQ(Info("/CreationDate"), "D:19100");
}

// ---- Remove Sealvant Workflow Information ----

TEST_F(DocumentInfoFixesTest, TheWorkflowEntryGoesAndUndoPutsTheSameObjectBack) {
  std::vector<std::string> objects = WithInfo("/Title (t)", "/KWEL:Tarlemo << /SealvantWF 6 0 R /Other 1 >>");
  objects.push_back("<< /State (certified) >>");
  OpenInfoDocument(objects);
  Run(Logged(new XAVRemoveSealvantWorkflowInformation));
  QPDFObjectHandle priv = Catalog().getKey("/KWEL:Tarlemo");
  EXPECT_FALSE(priv.hasKey("/SealvantWF"));
  EXPECT_TRUE(priv.hasKey("/Other"));
  XAVRemoveSealvantWorkflowInformation reporter;
  EXPECT_EQ(Lines(reporter), std::vector<std::string>{"Fixed: Removed Sealvant Workflow Information"});
  History().Undo();
  QPDFObjectHandle back = Catalog().getKey("/KWEL:Tarlemo").getKey("/SealvantWF");
  ASSERT_TRUE(back.isIndirect());
  EXPECT_EQ(back.getObjectID(), 6);
  History().Redo();
  EXPECT_FALSE(Catalog().getKey("/KWEL:Tarlemo").hasKey("/SealvantWF"));
}

TEST_F(DocumentInfoFixesTest, APrivateDictionaryWithoutWorkflowDataStays) {
  OpenWithInfo("/Title (t)", "/KWEL:Tarlemo << /Other 1 >>");
  Run(Logged(new XAVRemoveSealvantWorkflowInformation));
  EXPECT_EQ(Catalog().getKey("/KWEL:Tarlemo").unparse(), "<< /Other 1 >>");
  EXPECT_EQ(Reported(kRemoveSealvantWorkflowInformationCode), 0);
}

// ---- Change trap settings ----

TEST_F(DocumentInfoFixesTest, TrapSettingsChangeNothingAndReportNothing) {
  OpenWithInfo("/Title (t) /Trapped /False");
  const std::string before = Catalog().unparseResolved() + Trailer().getKey("/Info").unparseResolved();
  auto* fix = new XAVChangeTrapSettings;
  Run(Logged(fix));
  EXPECT_EQ(Catalog().unparseResolved() + Trailer().getKey("/Info").unparseResolved(), before);
  EXPECT_EQ(Reported(kChangeTrapSettingsCode), 0);
  EXPECT_EQ(fix->GetObjectMask(), 0x14u);
  EXPECT_EQ(fix->GetListCategory(), 0);
}

}  // namespace
}  // namespace document_fix_test

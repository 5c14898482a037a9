// The document-property selections over documents written for them: the
// result decided on the document reaches every node after it.
#include "operations/selections/XAVDocumentSelections.h"

#include "binding/CosCalls.h"
#include "binding/EngineNotifier.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/XAVInfoStringMatch.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "tests/operations/selections/SelectionFixture.h"

namespace {

// Answers a fixed version, as the certification plug-in does for a
// certified document.
class FixedVersion : public EngineNotifier {
 public:
  FixedVersion(int32_t major, int32_t minor) : fMajor(major), fMinor(minor) {}
  // Gives the same answer for every document. Returning true makes it count in place of the
  // version in the file.
  bool GetDocumentVersion(PDDoc, int32_t& major, int32_t& minor) override {
    major = fMajor;
    minor = fMinor;
    return true;
  }
  bool SetDocumentVersion(PDDoc, int32_t, int32_t) override { return false; }
  bool RefreshDocumentVersion(PDDoc) override { return false; }

 private:
  int32_t fMajor, fMinor;
};

// Each test first opens a file with Document(), then calls Selects() for each setting. A document
// selection decides once, on the document, and the pages must follow that decision.
class DocumentSelectionsTest : public SelectionTest {
 protected:
  void TearDown() override {
    // Removed before the base class closes the document, so that the fixed version does not reach
    // later tests.
    SetEngineNotifier(nullptr);
    SelectionTest::TearDown();
  }
  // Two pages, each with a filled square; the catalog's extra entries and
  // the Info dictionary (object 7) when given.
  PDDoc Document(const std::string& catalog, const std::string& info = "") {
    // The references depend on this order: objects 3 and 5 are the pages, 4 and 6 their contents,
    // which leaves 7 for the Info dictionary.
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R " + catalog + " >>",
                                        "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>",
                                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R >>",
                                        StreamObject("", "0 0 5 5 re f"),
                                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 6 0 R >>",
                                        StreamObject("", "0 0 5 5 re f")};
    std::string trailer;
    // Without an info string the trailer has no /Info entry at all, which is a different case from
    // an empty dictionary.
    if (!info.empty()) {
      objects.push_back(info);
      trailer = " /Info 7 0 R";
    }
    // Each file gets a new name, because the previous document is still open while the next is
    // written.
    PDDoc pdf = OpenWrittenPdf("doc" + std::to_string(files++) + ".pdf", HandWrittenPdf(objects, trailer));
    // A failed open clears the old document, so no test goes on with the wrong one.
    document = pdf != nullptr ? std::make_unique<XADocument>(pdf) : nullptr;
    return pdf;
  }
  // Runs the selection; true when the document and every node of both
  // pages are selected, false when none is; fails on a mixture.
  bool Selects(XAVOperation& select) {
    Run({&select});
    // The document's bit and the page kinds have to be looked at before the pop, whose run clears
    // and refills pageKinds.
    const bool whole = document->TopBit();
    for (size_t i = 0; i < pageKinds.size(); ++i)
      EXPECT_EQ(pageKinds[i].size(), whole ? 3u : 0u) << "page " << i;
    XAVSelectionOperator pop(5);
    Run({&pop});
    return whole;
  }
};

TEST_F(DocumentSelectionsTest, PDFVersionsAreCompared) {
  ASSERT_NE(Document(""), nullptr);  // written as PDF 1.4
  // The file is 1.4, and code 8 behaves as its equal: comparisons 1 and 4 hold, 3 does not. With
  // 9, comparison 1 fails and 5 holds. A comparison outside 1 to 6 still gives a result, as 9 does
  // for code 8.
  const struct {
    int32_t version, comparison;
    bool selected;
  } cases[] = {
      {7, 2, true}, {7, 6, false}, {8, 4, true}, {7, 4, false}, {4, 4, true}, {9, 5, true},
      {9, 1, false}, {8, 3, false}, {8, 1, true}, {0, 4, false}, {0, 2, true}, {8, 9, true},
  };
  for (const auto& c : cases) {
    XAVSelectByPDFVersion select(c.version, c.comparison);
    EXPECT_EQ(Selects(select), c.selected) << c.version << " " << c.comparison;
  }
  // A major version 2, as the certification plug-in may keep it: 1, 2 and 3
  // select whatever the chosen version, 4, 5 and 6 never.
  SetEngineNotifier(new FixedVersion(2, 0));
  // The document is not opened again, so the new version takes effect only because each run asks
  // for it.
  for (int32_t version : {1, 7, 12})
    for (int32_t comparison = 1; comparison <= 6; ++comparison) {
      XAVSelectByPDFVersion select(version, comparison);
      EXPECT_EQ(Selects(select), comparison <= 3) << version << " " << comparison;
    }
}

TEST_F(DocumentSelectionsTest, PDFVersionStoresTheOldestReader) {
  // Codes 9 and 10 need a reader of version 2, 11 and 12 one of version 3. The chosen code itself
  // is stored unchanged under key 1.
  const struct {
    int32_t version, listed;
  } cases[] = {{1, 1}, {8, 1}, {9, 2}, {10, 2}, {11, 3}, {12, 3}};
  for (const auto& c : cases) {
    XAVSelectByPDFVersion select(c.version, 4);
    XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
    select.WriteProperties(dict, nullptr);
    GArray<int32_t> versions;
    ASSERT_TRUE(dict.GetIntList(kVersionListKey, versions));
    ASSERT_EQ(versions.Count(), 1);
    EXPECT_EQ(versions[0], c.listed) << c.version;
    int32_t value = 0;
    ASSERT_TRUE(dict.GetInt(1, value));
    EXPECT_EQ(value, c.version);
  }
}

// Left is the default: it holds without viewer preferences and for a direction that is neither R2L
// nor L2R. R2L counts under /PageDirection as well as /Direction.
TEST_F(DocumentSelectionsTest, BindingFollowsTheReadingDirection) {
  const struct {
    const char* catalog;
    bool left, right;
  } cases[] = {
      {"", true, false},
      {"/ViewerPreferences << /Direction /R2L >>", false, true},
      {"/ViewerPreferences << /Direction /L2R >>", true, false},
      {"/ViewerPreferences << /PageDirection /R2L >>", false, true},
      {"/ViewerPreferences << /Direction /Up >>", true, false},
  };
  for (const auto& c : cases) {
    ASSERT_NE(Document(c.catalog), nullptr);
    // A binding other than 1 or 2 matches no document here, whichever way it reads.
    XAVSelectByBinding left(1), right(2), other(3);
    EXPECT_EQ(Selects(left), c.left) << c.catalog;
    EXPECT_EQ(Selects(right), c.right) << c.catalog;
    EXPECT_FALSE(Selects(other));
  }
  XAVSelectByBinding right(2);
  EXPECT_EQ(Description(right), "Select if binding is: right");
}

TEST_F(DocumentSelectionsTest, TrappedFlagIsReadFromTheInfoDictionary) {
  // State 1 covers /Unknown, a missing key and a missing Info dictionary; 2 is True and 3 is
  // False.
  const struct {
    const char* info;
    int32_t state;
  } cases[] = {
      {"", 1}, {"<< /Trapped /Unknown >>", 1}, {"<< /Trapped /True >>", 2}, {"<< /Trapped /False >>", 3},
      {"<< /Producer (x) >>", 1},
  };
  for (const auto& c : cases) {
    ASSERT_NE(Document("", c.info), nullptr);
    for (int32_t wanted = 1; wanted <= 3; ++wanted) {
      XAVSelectByTrappedFlag select(wanted);
      // The state is -1 until a run has looked at a document, so a new selection is made for each
      // wanted value.
      EXPECT_EQ(select.GetDocumentState(), -1);
      EXPECT_EQ(Selects(select), wanted == c.state) << c.info << " " << wanted;
      // This is the state found in the document, kept also when it is not the wanted one and
      // nothing was selected.
      EXPECT_EQ(select.GetDocumentState(), c.state);
    }
  }
  XAVSelectByTrappedFlag notTrapped(3);
  EXPECT_EQ(Description(notTrapped), "Select Objects if Trapped Flag is set to: not trapped");
}

TEST_F(DocumentSelectionsTest, DocumentInfoFieldsAreCompared) {
  ASSERT_NE(Document("", "<< /Producer (Tarlemo Writer) /Title () >>"), nullptr);
  // Operators: 1 equals one of the comma-separated alternatives, 2 equals none, 3 is empty, 4
  // contains one, 5 contains none. For example, operator 5 with "x,writ" fails because the
  // producer contains "writ" when case is ignored.
  const struct {
    int32_t field, op;
    const char* compare;
    bool selected;
  } cases[] = {
      {5, 1, "Other,tarlemo writer", true},   // case is ignored
      {5, 1, "Other, tarlemo writer", false},  // the blank belongs to the alternative
      {5, 2, "Other", true},
      {5, 2, "TARLEMO WRITER", false},
      {5, 3, "", false},
      {1, 3, "", true},                        // an empty title
      {2, 3, "", true},                        // no subject
      {5, 4, "writ", true},
      {5, 4, "", false},                       // contains nothing: only empty values
      {1, 4, "", true},
      {5, 5, "x,writ", false},
      {5, 5, ",zzz", true},                    // empty alternatives are left out
      {5, 2, "", true},
      {0, 3, "", true},                        // no field names no key
      {5, 9, "Tarlemo Writer", true},          // another operator tests equality
  };
  for (const auto& c : cases) {
    XAVSelectByDocumentInfo select(c.field, c.op, GText(c.compare));
    EXPECT_EQ(Selects(select), c.selected) << c.field << " " << c.op << " '" << c.compare << "'";
  }
  XAVSelectByDocumentInfo producer(5, 1, GText("x"));
  // The result does not matter here. The run is needed because it reads the field, and the value
  // is kept although "x" does not match it.
  Selects(producer);
  EXPECT_EQ(Utf8(producer.GetValue()), "Tarlemo Writer");
  EXPECT_EQ(Description(producer), "Select Objects if the Producer document info field equals \"x\"");
  // An emptiness test takes no text to compare, and its description ends without a quoted one.
  XAVSelectByDocumentInfo empty(3, 3);
  EXPECT_EQ(Description(empty), "Select Objects if the Author document info field is empty");
}

TEST_F(DocumentSelectionsTest, IsEmptySelectsADocumentWithoutInfo) {
  ASSERT_NE(Document("", "<< /Author (Someone) >>"), nullptr);
  XAVSelectByDocumentInfo author(3, 3);
  EXPECT_FALSE(Selects(author));
  ASSERT_NE(Document(""), nullptr);
  // The same selection object is used for both documents, so the author found in the first must
  // not be carried into the second.
  EXPECT_TRUE(Selects(author));
}

TEST_F(DocumentSelectionsTest, SettingsAreStoredAndPrototypesRegistered) {
  XAVSelectByDocumentInfo info(4, 4, GText("draft"));
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  info.WriteProperties(dict, nullptr);
  // Starts with another field and operator, so the description below shows that field, operator
  // and text were all read.
  XAVSelectByDocumentInfo read(1, 1);
  read.ReadProperties(dict, nullptr);
  EXPECT_EQ(Description(read), "Select Objects if the KeyWords document info field contains \"draft\"");
  // This selection is stored without having run, so key 2 holds the state -1 beside the wanted
  // value under key 1.
  XAVSelectByTrappedFlag trapped(2);
  XAVPropertyDictionary trappedDict(CosNewDict(cos, false, 8));
  trapped.WriteProperties(trappedDict, nullptr);
  int32_t value = 0;
  ASSERT_TRUE(trappedDict.GetInt(1, value));
  EXPECT_EQ(value, 2);
  ASSERT_TRUE(trappedDict.GetInt(2, value));
  EXPECT_EQ(value, -1);

  // Registration comes first; each code must then give a selection operation with its own name.
  RegisterSelectionPrototypes();
  const struct {
    int32_t code;
    const char* name;
  } cases[] = {{3206, "Select by PDF Version"}, {3112, "Select by binding"}, {3109, "Select by Trapped Flag"},
               {3100, "Select Objects by Document Info"}};
  for (const auto& c : cases) {
    std::unique_ptr<XAVOperation> op(CreateOperationByType(c.code));
    ASSERT_NE(op, nullptr) << c.code;
    EXPECT_EQ(Name(*op), c.name);
    EXPECT_EQ(op->GetKind(), kSelectionOperation);
  }
}

TEST_F(DocumentSelectionsTest, InfoStringAlternativesAreMatchedAsTheTestsSay) {
  // The last argument makes the comparison respect case, so "ABC" matches "abc" only when it is
  // false.
  EXPECT_TRUE(MatchInfoString(GText("abc"), GText("x,ABC"), 1, false));
  EXPECT_FALSE(MatchInfoString(GText("abc"), GText("x,ABC"), 1, true));
  EXPECT_TRUE(MatchInfoString(GText(""), GText(""), 1, false));
  EXPECT_TRUE(MatchInfoString(GText(""), GText("a,"), 3, false));  // an empty alternative matches an empty value
  EXPECT_FALSE(MatchInfoString(GText("b"), GText("a,"), 3, false));
  // The test numbers are not the operators of XAVSelectByDocumentInfo. There, 4 with an empty text
  // rejects a value that is not empty; here, 4 accepts it.
  EXPECT_TRUE(MatchInfoString(GText("b"), GText(""), 4, false));
}

}  // namespace

// The page structure recorder and the signature restore over real pages:
// an unchanged page matches, merged text runs are split back, a text that
// lost runs does not match (and raises the pending flag), extra runs become
// a text of their own; the text still reads the same to pdftotext.
#include "operations/framework/XAVSignatureRestore.h"

#include <array>
#include <cstdio>

#include "color/XAUndoEntry.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVPageStructureRecorder.h"
#include "pdfmodel/elements/XAClip.h"
#include "pdfmodel/elements/XAText.h"
#include "tests/operations/framework/FrameworkFixture.h"
#include "tests/support/ToolOutput.h"

namespace {

// A page node over the test content.
class PageNode : public XANode {
 public:
  // The content is held by reference and not owned, so the tree must outlive this node.
  PageNode(XANode& content, int32_t page) : fContent(content), fPage(page) {}
  // The page callback comes before the content, so a visitor knows the page by the time it meets
  // the elements.
  void AcceptExecute(XANodeVisitor& v) override {
    v.ExecutePage(*this);
    fContent.AcceptExecute(v);
  }
  XANode* Clone() const override { return nullptr; }
  uint32_t GetKind() const override { return kPageKind; }
  int32_t GetPageNumber() const override { return fPage; }

 private:
  XANode& fContent;
  int32_t fPage;
};

// Holds a page as nodes and as host content, with an edit context that finds the page node by its
// index. A record stores just the page index, so undo and redo work on whatever the context
// returns for it.
class SignatureTest : public FrameworkTest {
 protected:
  // Torn down from the user to the used: the context's finder reads the page node, and the page
  // node refers to the tree. The pending flag outlives the fixture, so it is set back to 0 for the
  // next test.
  void TearDown() override {
    XAEditContext::SetCurrent(nullptr);
    edit.reset();
    pageNode.reset();
    SetPendingFlag(0);
    FrameworkTest::TearDown();
  }
  // Texts become text nodes, everything else plain elements.
  void Open(const std::string& ops) {
    OpenPage("/Font << /F1 5 0 R >>", ops,
             {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"});
    tree = std::make_unique<TestContent>(content, 0);
    for (ASInt32 i = 0; i < PDEContentGetNumElems(content); ++i) {
      PDEElement host = PDEContentGetElem(content, i);
      XAElement* e = PDEObjectGetType(host) == kPDEText ? new XAText(static_cast<PDEText>(host), 0)
                                                          : new XAElement(host, 0);
      e->SetParent(tree.get());
      tree->Children().Append(e);
    }
    pageNode = std::make_unique<PageNode>(*tree, 0);
    edit = std::make_unique<XAEditContext>(pageDoc, 0, page, content, std::vector<XAElement*>{});
    edit->SetPageFinder([this](int32_t index) -> XANode* { return index == 0 ? pageNode.get() : nullptr; });
    XAEditContext::SetCurrent(edit.get());
  }
  // The cast to a reference throws when the node is no text, so a wrong kind fails the test
  // instead of giving a null pointer.
  XAText& TextAt(int i) { return dynamic_cast<XAText&>(At(i)); }
  // A signature written by hand: codes and values.
  static void Fill(XAVSignatureRestore& r, std::vector<uint8_t> codes, std::vector<int32_t> values) {
    for (uint8_t c : codes) r.Codes().Append(c);
    for (int32_t v : values) r.Values().Append(v);
  }
  // Writes the content back, closes the page and saves the document under a new numbered name
  // before pdftotext reads it. As the page is closed here, this has to be the last step of a test.
  std::string SavedText() {
    EXPECT_TRUE(PDPageSetPDEContent(page, gHostBinding.extension));
    ClosePage();
    const std::filesystem::path out = root / ("text" + std::to_string(files++) + ".pdf");
    ASPathName p = ASFileSysCreatePathName(ASGetDefaultFileSys(), ASAtomFromString("Cstring"), out.c_str(), nullptr);
    PDDocSave(pageDoc, PDSaveFull, p, ASGetDefaultFileSys(), nullptr, nullptr);
    ASFileSysReleasePath(ASGetDefaultFileSys(), p);
    return ToolOutput("pdftotext -raw '" + out.string() + "' - 2>/dev/null");
  }
  std::unique_ptr<PageNode> pageNode;
  std::unique_ptr<XAEditContext> edit;
};

TEST_F(SignatureTest, TheRecorderWritesTheStructureAndAnUnchangedPageMatches) {
  Open("0 0 10 10 re f BT /F1 12 Tf 10 50 Td (AB) Tj /F1 20 Tf (CDE) Tj ET");
  ASSERT_EQ(TextAt(1).GetRunCount(), 2);
  XAVPageStructureRecorder recorder;
  pageNode->AcceptExecute(recorder);
  ASSERT_EQ(edit->RecordedCount(), 1);
  auto* record = dynamic_cast<XAVSignatureRestore*>(edit->RecordedAt(0));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->GetTypeCode(), 3194);
  EXPECT_EQ(record->GetChangePage(), 0);
  // A leading 3, then one code per element: 0 for the path and 12 for the text.
  EXPECT_EQ(std::vector<uint8_t>(record->Codes().begin(), record->Codes().end()), (std::vector<uint8_t>{3, 0, 12}));
  // The path gives one value, 0 for no clip. The text gives its run count 2, the run lengths 2
  // (AB) and 3 (CDE), and again 0 for no clip.
  EXPECT_EQ(std::vector<int32_t>(record->Values().begin(), record->Values().end()),
            (std::vector<int32_t>{0, 2, 2, 3, 0}));
  record->UndoChange();
  EXPECT_TRUE(record->Matches());
  EXPECT_EQ(GetPendingFlag(), 0);
}

TEST_F(SignatureTest, MergedRunsAreSplitBackAtTheRecordedLengths) {
  Open("BT /F1 12 Tf 10 50 Td (ABCDE) Tj ET");
  ASSERT_EQ(TextAt(0).GetRunCount(), 1);
  XAVSignatureRestore record(0);
  // One text of three runs with lengths 2, 1 and 2 and no clip, so the single run ABCDE has to
  // become AB, C and DE.
  Fill(record, {3, 12}, {3, 2, 1, 2, 0});
  record.RedoChange();
  EXPECT_TRUE(record.Matches());
  ASSERT_EQ(TextAt(0).GetRunCount(), 3);
  EXPECT_EQ(SignatureRunValue(At(0), 0), 2);
  EXPECT_EQ(SignatureRunValue(At(0), 1), 1);
  EXPECT_EQ(SignatureRunValue(At(0), 2), 2);
  EXPECT_NE(SavedText().find("ABCDE"), std::string::npos);
}

TEST_F(SignatureTest, ATextWithFewerRunsDoesNotMatch) {
  Open("BT /F1 12 Tf 10 50 Td (AB) Tj /F1 20 Tf (CD) Tj ET");
  struct Case {
    const char* what;
    std::vector<uint8_t> codes;
    std::vector<int32_t> values;
  };
  // The page has one text with the runs AB and CD, which would be recorded as 2, 2, 2, 0. Runs can
  // be split but not joined, so a recorded length of 3 cannot be met by a run of 2. The count of
  // 1000000 has a single value behind it.
  const std::vector<Case> cases = {
      {"a run too many recorded", {3, 12}, {3, 2, 2, 1, 0}},
      {"a run shorter than recorded", {3, 12}, {2, 3, 1, 0}},
      {"another kind", {3, 9}, {0}},
      {"a clip recorded", {3, 12}, {2, 2, 2, 4}},
      {"a count beyond the signature", {3, 12}, {1000000, 2}},
      {"nothing recorded", {}, {}},
  };
  for (const Case& c : cases) {
    // Each case raises the flag to 1, so without this reset a later case would pass on the flag of
    // an earlier one.
    SetPendingFlag(0);
    XAVSignatureRestore record(0);
    Fill(record, c.codes, c.values);
    record.UndoChange();
    EXPECT_FALSE(record.Matches()) << c.what;
    EXPECT_EQ(GetPendingFlag(), 1) << c.what;
  }
}

TEST_F(SignatureTest, ExtraRunsBecomeATextOfTheirOwn) {
  Open("BT /F1 12 Tf 10 50 Td (AB) Tj /F1 20 Tf (CD) Tj ET");
  // The signature knew two texts, which the host merged into one.
  XAVSignatureRestore record(0);
  // Two texts of one run each, both of length 2. The page has a single text with two runs, so the
  // second run has to move into a new text.
  Fill(record, {3, 12, 12}, {1, 2, 0, 1, 2, 0});
  record.UndoChange();
  EXPECT_TRUE(record.Matches());
  // The new text must appear in the node tree and in the host content alike, as both are counted
  // here.
  ASSERT_EQ(tree->Children().Count(), 2);
  EXPECT_EQ(TextAt(0).GetRunCount(), 1);
  EXPECT_EQ(TextAt(1).GetRunCount(), 1);
  EXPECT_EQ(PDEContentGetNumElems(content), 2);
  const std::string text = SavedText();
  EXPECT_NE(text.find("AB"), std::string::npos) << text;
  EXPECT_NE(text.find("CD"), std::string::npos) << text;
}

TEST_F(SignatureTest, MergingTakesTheLaterSignatureWhole) {
  // The number is the page. Records for the same page match although their codes differ, and the
  // record for page 4 does not match. Nothing is undone here, so no edit context is needed.
  XAVSignatureRestore earlier(3), later(3), other(4);
  Fill(earlier, {3, 12}, {1, 2, 0});
  Fill(later, {3, 0, 12}, {0, 2, 1, 1, 0});
  ASSERT_NE(earlier.GetMergeValue(), nullptr);
  EXPECT_TRUE(earlier.GetMergeValue()->Matches(*later.GetMergeValue()));
  EXPECT_FALSE(earlier.GetMergeValue()->Matches(*other.GetMergeValue()));
  earlier.GetMergeValue()->TakeOver(*later.GetMergeValue());
  EXPECT_EQ(std::vector<uint8_t>(earlier.Codes().begin(), earlier.Codes().end()), (std::vector<uint8_t>{3, 0, 12}));
  EXPECT_EQ(std::vector<int32_t>(earlier.Values().begin(), earlier.Values().end()),
            (std::vector<int32_t>{0, 2, 1, 1, 0}));
}

TEST_F(SignatureTest, EmptyClipsAreReleasedWithUndoAndRedo) {
  // Two squares inside the clip and one outside it. The third element has no clip to lose and
  // therefore gets no record.
  OpenPage("", "q 0 0 50 50 re W n 0 0 10 10 re f 20 0 10 10 re f Q 40 0 10 10 re f");
  tree = std::make_unique<TestContent>(content, 0);
  TestFactory factory;
  tree->BuildChildren(factory);
  ASSERT_EQ(tree->GetCount(), 3);
  XAClip* clip = At(0).GetClip();
  ASSERT_NE(clip, nullptr);
  PDEClip host = clip->GetHostClipObject();
  // The extra reference keeps the host clip alive after the elements let go of it, so its address
  // can still be compared after the undo. It is given back at the end.
  PDEAcquire(host);
  while (clip->GetCount() > 0) clip->DeleteChildAt(0);  // the clip path is gone
  edit = std::make_unique<XAEditContext>(pageDoc, 0, page, content, std::vector<XAElement*>{});
  // Resolves an address of one index on page 0 to an element of the tree; other addresses give
  // null.
  edit->SetElementFinder([this](int32_t pageIndex, const GArray<int32_t>& a, const GArray<int32_t>&,
                                const GArray<int32_t>&) -> XAElement* {
    return pageIndex == 0 && a.Count() == 1 && a[0] >= 0 && a[0] < tree->GetCount() ? tree->Children().At(a[0])
                                                                                      : nullptr;
  });
  XAEditContext::SetCurrent(edit.get());

  XAVClipReleaser releaser(-1);
  tree->AcceptExecute(releaser);
  ASSERT_EQ(edit->RecordedCount(), 2);  // one record per element that lost the clip
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(At(i).GetClip(), nullptr) << i;
    EXPECT_EQ(PDEElementGetClip(At(i).GetHostElement()), nullptr) << i;
  }
  // The second record belongs to the second element. Undoing it gives that element the same host
  // clip object again, not a copy, and leaves the first element without one.
  edit->RecordedAt(1)->UndoChange();
  ASSERT_NE(At(1).GetClip(), nullptr);
  EXPECT_EQ(At(1).GetClip()->GetHostClipObject(), host);
  EXPECT_EQ(PDEElementGetClip(At(1).GetHostElement()), host);
  EXPECT_EQ(At(0).GetClip(), nullptr);
  edit->RecordedAt(1)->RedoChange();
  EXPECT_EQ(At(1).GetClip(), nullptr);
  EXPECT_EQ(PDEElementGetClip(At(1).GetHostElement()), nullptr);
  PDERelease(host);
}

}  // namespace

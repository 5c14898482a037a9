// Remove Meta-Information on the kinds kept in the host's lists: article
// threads with their beads on the pages, page-label ranges, and bookmarks,
// whose removal changes the document as a whole.
#include "operations/fixes/XAVRemoveMetaInformation.h"
#include "tests/operations/fixes/WholeDocumentFixFixture.h"

namespace whole_document_fix_test {
namespace {

std::vector<std::string> ThreadDocument() {
  return {
      "<< /Type /Catalog /Pages 2 0 R /Threads [6 0 R] /Outlines 9 0 R "
      "/PageLabels << /Nums [0 << /S /r >> 1 << /S /D /St 5 >>] >> >>",
      "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /B [7 0 R] >>",
      Stream("", "0 0 1 rg 20 20 50 50 re f"),
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /B [8 0 R] >>",
      // 6: a thread of two beads, one per page
      "<< /Type /Thread /F 7 0 R /I << /Title (story) >> >>",
      "<< /Type /Bead /T 6 0 R /N 8 0 R /V 8 0 R /P 3 0 R /R [0 0 100 100] >>",
      "<< /Type /Bead /N 7 0 R /V 7 0 R /P 5 0 R /R [0 0 100 100] >>",
      "<< /Type /Outlines /First 10 0 R /Last 10 0 R /Count 1 >>",
      "<< /Title (One) /Parent 9 0 R /Dest [3 0 R /Fit] >>",
  };
}

// The page-label ranges as the host reads them: first page and style.
std::vector<std::string> Labels(PDDoc doc) {
  std::vector<std::string> out;
  ASInt32 first = -1, last = -1;
  for (ASInt32 page = 0; page < PDDocGetNumPages(doc); page = last + 1) {
    PDPageLabel label = PDDocGetPageLabel(doc, page, &first, &last);
    if (first < 0 || last < first) break;
    CosObj style = CosDictGet(label, ASAtomFromString("S"));
    out.push_back(std::to_string(first) + ASAtomGetString(CosNameValue(style)));
  }
  return out;
}

class RemoveMetaThreadsTest : public WholeDocumentFixTest {};

TEST_F(RemoveMetaThreadsTest, ThreadsAndLabelsGoAndComeBack) {
  OpenPdf(ThreadDocument());
  const std::vector<std::string> labels = Labels(pd_);
  ASSERT_EQ(labels, (std::vector<std::string>{"0r", "1D"}));
  Run(Logged(new XAVRemoveMetaInformation(XAVRemoveMetaInformation::kArticleThreads |
                                          XAVRemoveMetaInformation::kPageLabels)));
  EXPECT_EQ(PDDocGetNumThreads(pd_), 0);
  EXPECT_EQ(PageDict(0).getKey("/B").getArrayNItems(), 0);
  EXPECT_EQ(PageDict(1).getKey("/B").getArrayNItems(), 0);
  EXPECT_TRUE(Labels(pd_).empty());
  EXPECT_TRUE(QpdfAccepts());

  History().Undo();
  ASSERT_EQ(PDDocGetNumThreads(pd_), 1);
  EXPECT_EQ(Labels(pd_), labels);
  // The thread's beads are on their pages again, each page listing its own:
  // the very objects, which nothing but them referred to.
  QPDFObjectHandle thread = Catalog().getKey("/Threads").getArrayItem(0);
  QPDFObjectHandle bead = thread.getKey("/F");
  EXPECT_EQ(thread.getObjGen(), QPDFObjGen(6, 0));
  EXPECT_EQ(bead.getObjGen(), QPDFObjGen(7, 0));
  EXPECT_EQ(bead.getKey("/N").getObjGen(), QPDFObjGen(8, 0));
  EXPECT_EQ(thread.getKey("/I").getKey("/Title").getUTF8Value(), "story");
  ASSERT_TRUE(bead.getKey("/P").isSameObjectAs(PageDict(0)));
  ASSERT_EQ(PageDict(0).getKey("/B").getArrayNItems(), 1);
  EXPECT_TRUE(PageDict(0).getKey("/B").getArrayItem(0).isSameObjectAs(bead));
  EXPECT_TRUE(bead.getKey("/N").getKey("/P").isSameObjectAs(PageDict(1)));
  EXPECT_TRUE(PageDict(1).getKey("/B").getArrayItem(0).isSameObjectAs(bead.getKey("/N")));
  EXPECT_TRUE(QpdfAccepts());

  History().Redo();
  EXPECT_EQ(PDDocGetNumThreads(pd_), 0);
  EXPECT_TRUE(Labels(pd_).empty());
}

// Taking the bookmarks out changes the document as a whole: the edit takes
// the page shown as changed and has the view redraw it, after the run and
// after undo.
TEST_F(RemoveMetaThreadsTest, RemovedBookmarksMarkTheDocumentChanged) {
  OpenPdf(ThreadDocument());
  const std::string before = DocumentText();
  HostPageView& view = host_->App().PageView(AVDocGetPageView(view_));
  view.invalidLog.clear();
  Run(Logged(new XAVRemoveMetaInformation(XAVRemoveMetaInformation::kBookmarks)));
  EXPECT_FALSE(Has(Catalog(), "/Outlines"));
  EXPECT_FALSE(view.invalidLog.empty());
  view.invalidLog.clear();
  History().Undo();
  EXPECT_EQ(DocumentText(), before);
  EXPECT_FALSE(view.invalidLog.empty());
}

TEST_F(RemoveMetaThreadsTest, ADocumentWithoutThreadsOrLabelsIsLeftAlone) {
  OpenPdf(OnePage("0 0 1 rg 20 20 50 50 re f"));
  const std::string before = DocumentText();
  Run(Logged(new XAVRemoveMetaInformation(XAVRemoveMetaInformation::kArticleThreads |
                                          XAVRemoveMetaInformation::kPageLabels |
                                          XAVRemoveMetaInformation::kBookmarks)));
  EXPECT_EQ(DocumentText(), before);
  EXPECT_EQ(Reported(kRemoveMetaInformationCode), 0);
}

}  // namespace
}  // namespace whole_document_fix_test

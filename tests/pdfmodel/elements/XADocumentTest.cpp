/*
 * Checks a document model against a real host document of five pages: which page objects it hands
 * out, how page numbers shift on insertions and removals, when annotation lists are rebuilt, what
 * visitors meet and how host references balance. The pages differ in width, 100 plus the original
 * index, so a width tells which host page a model page stands for after numbers have moved. The
 * tests change the document through host calls and pass the matching notice to the model
 * themselves: after the change for an insertion, before it for a removal.
 */
#include "pdfmodel/elements/XADocument.h"

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "pdfmodel/elements/XAAnnotationList.h"
#include "pdfmodel/elements/XAPage.h"
#include "tests/pdfmodel/elements/DocumentFixture.h"

namespace {

// A document of n empty pages of widths 100, 101, ...
std::vector<std::string> Pages(int n) {
  std::string kids;
  // Objects are numbered by position, catalog 1 and page tree 2, so page i is object 3 + i; two
  // pages give "3 0 R 4 0 R ".
  for (int i = 0; i < n; ++i) kids += std::to_string(3 + i) + " 0 R ";
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                      "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(n) + " >>"};
  for (int i = 0; i < n; ++i)
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(100 + i) + " 100] >>");
  return objects;
}

class XADocumentTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    d = Open(Pages(5));
    ASSERT_NE(d, nullptr);
  }
  static double WidthOf(XAPage* page) {
    ASFixedRect box;
    page->GetBBox(box);
    return FixedToDouble(box.right - box.left);
  }
  PDDoc d = nullptr;
};

TEST_F(XADocumentTest, PagesComeFromTheCurrentAndTheCachedPage) {
  XADocument model(d);
  EXPECT_EQ(model.GetPageCount(), 5);
  EXPECT_EQ(model.GetCurrentPage(), nullptr);  // no page was made current
  XAPage* two = model.GetPage(2);
  EXPECT_EQ(model.GetPage(2), two);
  EXPECT_EQ(WidthOf(two), 102);
  model.SetCurrentPage(2);
  XAPage* current = model.GetCurrentPage();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(model.GetPage(2), current);  // the current page wins over the cached one
  // Setting the number that is already current must keep the page object.
  model.SetCurrentPage(2);
  EXPECT_EQ(model.GetCurrentPage(), current);
  EXPECT_EQ(WidthOf(model.GetPage(4)), 104);
  // The release does not forget the number: page 2 comes back without another SetCurrentPage.
  model.ReleaseCurrentPage();
  XAPage* again = model.GetCurrentPage();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetPageNumber(), 2);
}

TEST_F(XADocumentTest, PageNotificationsMoveTheCurrentPage) {
  XADocument model(d);
  model.SetCurrentPage(3);
  XAPage* current = model.GetCurrentPage();
  // A page inserted in front: the host numbers the current page 4 now.
  PDPageRelease(PDDocCreatePage(d, -1, ASFixedRect{0, 100 << 16, 50 << 16, 0}));
  model.OnPagesInserted(0);
  EXPECT_EQ(model.GetCurrentPage(), current);
  EXPECT_EQ(model.GetPage(4), current);
  EXPECT_EQ(WidthOf(current), 103);
  // The cached page is dropped when it is the one removed; a removal after
  // the current page leaves it alone.
  XAPage* cached = model.GetPage(1);
  ASSERT_NE(cached, current);
  model.OnPagesRemoved(1);
  // The current page moves from 4 to 3, because page 1 lay in front of it.
  PDDocDeletePages(d, 1, 1, nullptr, nullptr);
  EXPECT_EQ(model.GetPage(3), current);
  model.OnPagesRemoved(5);
  EXPECT_EQ(model.GetPage(3), current);
  EXPECT_EQ(WidthOf(model.GetPage(3)), 103);
}

TEST_F(XADocumentTest, TheRemovedCurrentPageGivesWayToThePageInItsPlace) {
  XADocument model(d);
  // Pages of widths 100 to 104; the second is current and goes.
  model.SetCurrentPage(1);
  // Asked for so that the model has handed out a current page before the notice arrives.
  model.GetCurrentPage();
  model.OnPagesRemoved(1);
  PDDocDeletePages(d, 1, 1, nullptr, nullptr);
  // The widths left are 100, 102, 103 and 104, so number 1 now means 102.
  EXPECT_EQ(WidthOf(model.GetPage(1)), 102);
  EXPECT_EQ(WidthOf(model.GetCurrentPage()), 102);
  EXPECT_EQ(WidthOf(model.GetPage(0)), 100);
  // The last page, current, goes: the one before it is current.
  model.SetCurrentPage(3);
  model.OnPagesRemoved(3);
  PDDocDeletePages(d, 3, 3, nullptr, nullptr);
  EXPECT_EQ(model.GetPageCount(), 3);
  EXPECT_EQ(WidthOf(model.GetCurrentPage()), 103);
  EXPECT_EQ(model.GetCurrentPage(), model.GetPage(2));
}

TEST_F(XADocumentTest, AnnotationListsAreBuiltAgainAfterAChange) {
  XADocument model(d);
  model.SetCurrentPage(0);
  XAPage* current = model.GetCurrentPage();
  XAPage* cached = model.GetPage(1);
  EXPECT_EQ(current->GetAnnotations()->Count(), 0);
  EXPECT_EQ(cached->GetAnnotations()->Count(), 0);
  // The annotations are made through the host alone, so the model hears nothing of them.
  for (XAPage* page : {current, cached})
    PDPageCreateAnnot(page->GetHostPage(), -1, ASAtomFromString("Square"), ASFixedRect{0, 10 << 16, 10 << 16, 0});
  EXPECT_EQ(current->GetAnnotations()->Count(), 0);  // the lists are stale
  model.ReleasePageAnnotations();
  EXPECT_EQ(current->GetAnnotations()->Count(), 1);
  EXPECT_EQ(cached->GetAnnotations()->Count(), 1);
}

// Counts what a document walk offers.
class DocumentCounter : public XANodeVisitor {
 public:
  void ExecuteDocument(XANode&) override { ++documents; }
  void ExecutePage(XANode& page) override { pages.push_back(page.GetPageNumber()); }
  void UndoPage(XANode&) override { ++undone; }
  int documents = 0;
  int undone = 0;
  std::vector<int> pages;
};

TEST_F(XADocumentTest, VisitorsMeetTheDocumentAndEveryPage) {
  XADocument model(d);
  DocumentCounter counter;
  model.AcceptExecute(counter);
  EXPECT_EQ(counter.documents, 1);
  EXPECT_EQ(counter.pages, (std::vector<int>{0, 1, 2, 3, 4}));
  model.AcceptUndo(counter);
  EXPECT_EQ(counter.undone, 5);
  EXPECT_FALSE(model.IsTransparent());
  // The last page gets the group, so the answer cannot come from the first page alone.
  PDPage page = PDDocAcquirePage(d, 4);
  CosObj last = PDPageGetCosObj(page);
  PDPageRelease(page);
  // An empty dictionary is enough: the presence of the key counts here, not its content.
  CosObj group = CosNewDict(PDDocGetCosDoc(d), false, 1);
  CosDictPut(last, ASAtomFromString("Group"), group);
  EXPECT_TRUE(model.IsTransparent());
}

TEST_F(XADocumentTest, ModelsOfOneDocumentAreTheSameAndBalanceTheirReferences) {
  const std::string path = Save(d);
  ASFileSys fs = ASGetDefaultFileSys();
  ASPathName name = ASFileSysCreatePathName(fs, ASAtomFromString("Cstring"), path.c_str(), nullptr);
  // The test opens its own copy so that it holds exactly one reference to give back.
  PDDoc own = PDDocOpen(name, fs, nullptr, true);
  ASFileSysReleasePath(fs, name);
  ASSERT_NE(own, nullptr);
  {
    XADocument model(own);
    XANode* copy = model.Clone();
    EXPECT_TRUE(copy->Equals(model));
    delete copy;
    XADocument other(d);
    EXPECT_FALSE(other.Equals(model));
    GText file;
    model.GetFilePath(file);
    EXPECT_FALSE(file.IsEmpty());
  }
  // The models gave back what they took: one release closes the document.
  PDDocRelease(own);
  EXPECT_EQ(PDDocGetNumPages(d), 5);
  // A leaked reference would keep the document open and let this call succeed, giving 0.
  EXPECT_NE(RunInHostFrame([&] { PDDocGetNumPages(own); }), 0);
}

}  // namespace

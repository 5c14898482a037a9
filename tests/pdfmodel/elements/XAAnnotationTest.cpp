/*
 * Checks the annotation list of a page and its nodes against a small handwritten document, both in
 * memory and after saving. The fixture opens the document, acquires its page and builds a list
 * over it; the tests then read or change the annotations through the list's nodes. Changes are
 * confirmed from outside by asking the host's page, by reading the saved file again or by looking
 * at rendered pixels. Lists are destroyed before the page they were built on is released. One test
 * starts a host of its own with an older version number, because removing all annotations works
 * differently there.
 */
#include "pdfmodel/elements/XAAnnotation.h"

#include "binding/CosCalls.h"
#include "color/XAColor.h"
#include "pdfmodel/cos/HostVersion.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAAnnotationList.h"
#include "tests/pdfmodel/elements/DocumentFixture.h"

namespace {

// A page of 200 x 200 with five annotations:
// 0 a red Square flagged Print whose appearance fills its box black;
// 1 a Link with a URI action;
// 2 a gray Text whose "N" appearance states are two streams, the second a
//   transparency group;
// 3 an annotation of an unknown subtype;
// 4 a CMYK Popup.
std::vector<std::string> AnnotatedPage() {
  // References count the entries from 1: the page is 3, the annotations are 5 to 9 and their
  // appearance streams 10 to 12. An entry added in the middle would shift the numbers after it.
  return {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Annots [5 0 R 6 0 R 7 0 R 8 0 R 9 0 R] >>",
      StreamObject("", ""),
      "<< /Type /Annot /Subtype /Square /Rect [10 10 60 60] /F 4 /C [1 0 0] /AP << /N 10 0 R >> >>",
      "<< /Type /Annot /Subtype /Link /Rect [100 100 150 120] /A << /S /URI /URI (http://example.com/) >> >>",
      "<< /Type /Annot /Subtype /Text /Rect [150 150 170 170] /C [0.5] /AP << /N << /On 11 0 R /Off 12 0 R >> >> /A << "
      "/S /URI >> >>",
      "<< /Type /Annot /Subtype /Foo /Rect [0 0 5 5] >>",
      "<< /Type /Annot /Subtype /Popup /Rect [20 150 40 190] /C [0 0 0 1] >>",
      StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 50 50]", "0 g 0 0 50 50 re f"),
      StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 20 20]", "0 g 0 0 20 20 re f"),
      StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 20 20] /Group << /S /Transparency >>",
                                 "0 g 0 0 20 20 re f"),
  };
}

class XAAnnotationTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    annotated = Open(AnnotatedPage());
    ASSERT_NE(annotated, nullptr);
    page = PDDocAcquirePage(annotated, 0);
    list = new XAAnnotationList(pageNode, page);
  }
  void TearDown() override {
    // The list was built over the page, so it goes first. Deleting a null list is harmless when
    // SetUp stopped early.
    delete list;
    if (page != nullptr) PDPageRelease(page);
    DocumentTest::TearDown();
  }
  // Takes left, bottom, right, top, but the host's structure has top second and bottom last.
  static ASFixedRect Rect(double l, double b, double r, double t) {
    return ASFixedRect{DoubleToFixed(l), DoubleToFixed(t), DoubleToFixed(r), DoubleToFixed(b)};
  }

  TestPageNode pageNode{0};
  PDDoc annotated = nullptr;
  PDPage page = nullptr;
  XAAnnotationList* list = nullptr;
};

TEST_F(XAAnnotationTest, NodesFollowTheHostOrderWithTheirSubtypeBits) {
  ASSERT_EQ(list->Count(), 5);
  const uint32_t bits[] = {0x80, kAnnotLink, kAnnotText, kAnnotOtherSubtype, kAnnotPopup};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(list->At(i)->GetIndexOnPage(), i);
    EXPECT_EQ(list->At(i)->GetSubtypeBit(), bits[i]);
    EXPECT_EQ(list->At(i)->GetKind(), kAnnotationKind);
    EXPECT_EQ(list->At(i)->GetList(), list);
  }
  // An unknown subtype gets a shared bit instead of one of its own, so the name is the way to tell
  // what it is.
  EXPECT_FALSE(list->At(3)->HasSubtypeIn(kAnnotLink));
  EXPECT_TRUE(list->At(3)->HasSubtypeIn(kAnnotOtherSubtype));
  GBytes name;
  ASSERT_TRUE(list->At(3)->GetSubtypeName(name));
  EXPECT_STREQ(name.CStr(), "Foo");
}

TEST_F(XAAnnotationTest, LinkActionKindOnlyForLinks) {
  EXPECT_EQ(list->At(1)->GetExternalLinkKind(), kLinkURI);
  // The Text annotation holds a URI action too, but is no link.
  EXPECT_EQ(list->At(2)->GetExternalLinkKind(), 0);
  EXPECT_EQ(list->At(0)->GetExternalLinkKind(), 0);
}

TEST_F(XAAnnotationTest, TransparencyComesFromAnAppearanceGroup) {
  EXPECT_FALSE(list->At(0)->IsTransparent());  // a plain stream
  EXPECT_TRUE(list->At(2)->IsTransparent());   // the second of two states
  EXPECT_FALSE(list->At(1)->IsTransparent());  // no appearance
  EXPECT_TRUE(list->IsTransparent());
}

TEST_F(XAAnnotationTest, ColoursByTheirComponentCount) {
  const struct {
    int index;
    std::vector<double> components;
  } cases[] = {{0, {1, 0, 0}}, {2, {0.5}}, {4, {0, 0, 0, 1}}, {1, {0, 0, 0}}};
  for (const auto& c : cases) {
    // The gray of 0.3 is a marker: were GetColor to leave the colour alone, the old value would
    // show up. The Link has no C entry and is expected to give three zeros.
    XAColor color(0.3);
    list->At(c.index)->GetColor(color);
    std::vector<double> got(static_cast<size_t>(color.GetComponentCount()));
    color.GetComponents(got.data(), static_cast<int32_t>(got.size()));
    ASSERT_EQ(got.size(), c.components.size()) << c.index;
    for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], c.components[k], 0.0001) << c.index;
  }
}

TEST_F(XAAnnotationTest, RectanglesInsideAndOverlapping) {
  XAAnnotation* square = list->At(0);
  double box[4];
  ASSERT_TRUE(square->GetRectDoubles(box));
  EXPECT_EQ(box[0], 10);
  EXPECT_EQ(box[1], 10);
  EXPECT_EQ(box[2], 60);
  EXPECT_EQ(box[3], 60);
  // The borders count as inside, so the annotation's own rectangle contains it, while moving the
  // left side from 10 to 11 already cuts it off.
  EXPECT_TRUE(square->IsInside(Rect(10, 10, 60, 60)));
  EXPECT_FALSE(square->IsInside(Rect(11, 10, 60, 60)));
  EXPECT_TRUE(square->Overlaps(Rect(60, 60, 90, 90)));  // touching corner
  EXPECT_FALSE(square->Overlaps(Rect(61, 10, 90, 90)));
  XAObjectRef ref;
  list->At(1)->GetObjectRef(ref);
  EXPECT_EQ(ref.page, 0);
  ASSERT_EQ(ref.paths[0].Count(), 1);
  EXPECT_EQ(ref.paths[0][0], 1);
  EXPECT_EQ(ref.paths[1][0], -1);
  EXPECT_EQ(ref.bbox[2], 150);
  // Copies stand for the same annotation.
  XANode* copy = square->Clone();
  EXPECT_TRUE(copy->Equals(*square));
  EXPECT_FALSE(list->At(1)->Equals(*square));
  delete copy;
}

TEST_F(XAAnnotationTest, ChangedFlagsAndRectangleAreSavedAndHideTheAppearance) {
  // This first rendering is the control: the pixel in the middle of the square must be dark now,
  // or its being light later would prove nothing.
  ASSERT_TRUE(Render(Save(annotated)));
  EXPECT_LT(GrayAt(35, 35), 50);  // the square's appearance shows
  XAAnnotation* square = list->At(0);
  int32_t flags = 0;
  ASSERT_TRUE(square->GetAnnotationFlags(flags));
  EXPECT_EQ(flags, 4);
  // The flag is added to the ones already there: 4 with 2 gives the 6 that is read back from the
  // saved file.
  square->SetFlags(flags | kAnnotFlagHidden);
  list->At(1)->SetRect(Rect(100, 100, 190, 130));
  const std::string path = Save(annotated);
  EXPECT_TRUE(QpdfCheck(path));
  ASSERT_TRUE(Render(path));
  EXPECT_GT(GrayAt(35, 35), 200);  // hidden: poppler draws nothing there
  PDDoc again = Reopen(path);
  ASSERT_NE(again, nullptr);
  PDPage p = PDDocAcquirePage(again, 0);
  {
    XAAnnotationList reread(pageNode, p);
    ASSERT_TRUE(reread.At(0)->GetAnnotationFlags(flags));
    EXPECT_EQ(flags, 6);
    double box[4];
    ASSERT_TRUE(reread.At(1)->GetRectDoubles(box));
    EXPECT_EQ(box[2], 190);
    EXPECT_EQ(box[3], 130);
  }
  PDPageRelease(p);
}

TEST_F(XAAnnotationTest, InvalidAnnotationsAnswerNothingAndTakeNoChange) {
  XAAnnotation* foo = list->At(3);
  CosObj dict;
  // The dictionary is fetched while the node is still valid, since the test goes on using it to
  // break the annotation and to look for an F entry.
  foo->GetCosObj(dict);
  // Without "Subtype" and "Type" the host no longer takes it for an
  // annotation.
  CosDictRemove(dict, ASAtomFromString("Subtype"));
  CosDictRemove(dict, ASAtomFromString("Type"));
  ASSERT_FALSE(foo->IsValid());
  // The outputs start with values other than zero to show that a failed read clears them instead
  // of leaving old data behind.
  int32_t flags = 9;
  EXPECT_FALSE(foo->GetAnnotationFlags(flags));
  EXPECT_EQ(flags, 0);
  foo->SetFlags(2);
  EXPECT_FALSE(CosDictKnown(dict, ASAtomFromString("F")));
  ASFixedRect r{1, 1, 1, 1};
  EXPECT_FALSE(foo->GetRect(r));
  EXPECT_EQ(r.right, 0);
  GBytes name("x");
  EXPECT_FALSE(foo->GetSubtypeName(name));
  EXPECT_EQ(name.Length(), 0);
  // An invalid annotation does not even count as the same as itself.
  EXPECT_FALSE(foo->SameAs(*foo));
}

TEST_F(XAAnnotationTest, ListInsertsAndRemovesThroughTheHostPage) {
  // A new annotation goes first on the page and first in the list.
  PDAnnot created = PDPageCreateAnnot(page, -1, ASAtomFromString("Circle"), Rect(0, 0, 10, 10));
  // Creating the annotation already put it on the page. It is taken off again so that
  // InsertAnnotation has to place it there itself.
  PDPageRemoveAnnot(page, PDPageGetAnnotIndex(page, created));
  list->InsertAnnotation(created, 0);
  ASSERT_EQ(list->Count(), 6);
  EXPECT_EQ(list->At(0)->GetSubtypeBit(), 0x100u);
  EXPECT_EQ(PDPageGetAnnotIndex(page, created), 0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(list->At(i)->GetIndexOnPage(), i);

  EXPECT_EQ(list->RemoveByHostIndex(-1), -1);
  EXPECT_EQ(list->Count(), 6);
  // Removing one also drops the node whose host annotation became invalid.
  CosObj foo;
  // After the insertion the order is Circle, Square, Link, Text, Foo, Popup, so index 4 is now the
  // unknown one.
  list->At(4)->GetCosObj(foo);
  CosDictRemove(foo, ASAtomFromString("Subtype"));
  CosDictRemove(foo, ASAtomFromString("Type"));
  list->RemoveByHostIndex(1);  // the square
  // Of six nodes, the square and the invalid one are gone, which leaves four. The page lost the
  // square alone and keeps five.
  ASSERT_EQ(list->Count(), 4);
  EXPECT_EQ(PDPageGetNumAnnots(page), 5);  // the invalid one stays on the page
  EXPECT_EQ(list->At(1)->GetSubtypeBit(), kAnnotLink);
  EXPECT_EQ(list->At(1)->GetIndexOnPage(), 1);
}

TEST_F(XAAnnotationTest, RemoveAllTakesEveryAnnotationOffTheCurrentHost) {
  ASSERT_TRUE(HostIsAtLeast5());
  EXPECT_EQ(list->RemoveAll(), 5);
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(PDPageGetNumAnnots(page), 0);
}

TEST(XAAnnotationOldHostTest, RemoveAllKeepsPopupsOnHostsBeforeVersion5) {
  // The version is part of the settings a host starts with, so this test brings up its own host,
  // plug-in, utilities and engine instead of using the fixture, and stops the last two in reverse
  // order.
  CosTestRoot root;
  HostSettings settings;
  settings.appMajor = 4;
  settings.appMinor = 0;
  Host host(settings);
  ASSERT_TRUE(LoadTestPlugin(host).loaded);
  StartCosUtilities();
  ASSERT_TRUE(StartEngine());
  ASSERT_FALSE(HostIsAtLeast5());
  const std::filesystem::path file = root.Path() / "old.pdf";
  std::ofstream(file, std::ios::binary) << HandWrittenPdf(AnnotatedPage());
  ASFileSys fs = ASGetDefaultFileSys();
  ASPathName name = ASFileSysCreatePathName(fs, ASAtomFromString("Cstring"), file.c_str(), nullptr);
  PDDoc doc = PDDocOpen(name, fs, nullptr, true);
  ASFileSysReleasePath(fs, name);
  ASSERT_NE(doc, nullptr);
  PDPage page = PDDocAcquirePage(doc, 0);
  {
    TestPageNode node(0);
    XAAnnotationList list(node, page);
    // The result counts the nodes taken off the list, five, although the popup stays on the page.
    EXPECT_EQ(list.RemoveAll(), 5);
    EXPECT_EQ(list.Count(), 0);
  }
  ASSERT_EQ(PDPageGetNumAnnots(page), 1);
  EXPECT_EQ(PDAnnotGetSubtype(PDPageGetAnnot(page, 0)), ASAtomFromString("Popup"));
  PDPageRelease(page);
  PDDocClose(doc);
  StopEngine();
  StopCosUtilities();
}

// Walks in the execute pass reach every annotation and stop when asked.
class AnnotationCounter : public XANodeVisitor {
 public:
  void ExecuteAnnotation(XANode&) override { ++count; }
  // Asked between annotations: with stopAt at 2, the walk ends once two have been counted.
  bool Continue() override { return count < stopAt; }
  int count = 0;
  int stopAt = 100;
};

TEST_F(XAAnnotationTest, ListAcceptsVisitorsWhileTheyGoOn) {
  AnnotationCounter all;
  list->AcceptExecute(all);
  EXPECT_EQ(all.count, 5);
  AnnotationCounter two;
  two.stopAt = 2;
  list->AcceptExecute(two);
  EXPECT_EQ(two.count, 2);
}

}  // namespace

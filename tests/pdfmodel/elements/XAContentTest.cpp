// Page contents built into node trees by the element factory over real
// pages: every host type becomes the node of its class, clips and marked
// content are held as containers, and children inserted, detached, deleted
// and hidden leave the host content (and what poppler renders) in step.
#include <memory>
#include <string>
#include <vector>

#include "pdfmodel/elements/AtomCosObjCache.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAKindFinder.h"
#include "pdfmodel/elements/XAGenericElement.h"
#include "pdfmodel/elements/XAGroup.h"
#include "pdfmodel/elements/XAMarkedContent.h"
#include "pdfmodel/elements/XAPath.h"
#include "pdfmodel/elements/XAPlace.h"
#include "pdfmodel/elements/XASelectionContent.h"
#include "pdfmodel/elements/XATextRun.h"
#include "pdfmodel/cos/CosPathData.h"
#include "pdfmodel/elements/XASubPath.h"
#include "pdfmodel/elements/XAText.h"
#include "pdfmodel/elements/XAVBoundsCollector.h"
#include "tests/pdfmodel/elements/ElementFixture.h"

namespace {

// Counts what a walk offers, by callback.
struct Tally : XANodeVisitor {
  uint32_t mask = 0xFFFFFFFF;
  bool entersLayers = false;
  int stopAfter = -1;
  int clips = 0, layers = 0, contents = 0, unknown = 0;
  std::vector<XAElement*> graphics;
  uint32_t GetObjectKindMask() const override { return mask; }
  bool EntersLayers() const override { return entersLayers; }
  bool AcceptsWholePath(XAElement&) const override { return true; }
  bool AcceptsWholeText(XAElement&) const override { return true; }
  bool Continue() override { return stopAfter < 0 || static_cast<int>(graphics.size()) < stopAfter; }
  void ExecuteClip(XANode&) override { ++clips; }
  void ExecuteContent(XANode&) override { ++contents; }
  void ExecuteLayer(XAElement&) override { ++layers; }
  void ExecuteUnknownElement(XAElement&) override { ++unknown; }
  void ExecuteMarkedContent(XAElement&) override {}
  void ExecuteAnyGraphic(XAElement& e) override { graphics.push_back(&e); }
};

const char* kImage = "<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray "
                     "/BitsPerComponent 8 /Mask [0 10] /Length 4 >>\nstream\nabcd\nendstream";
const char* kForm = "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Length 14 >>\nstream\n0 0 10 10 re f\nendstream";

class ContentTest : public ElementTest {
 protected:
  // A page with every kind of content the factory tells apart.
  void OpenEveryKind() {
    const std::string toUnicode =
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
        "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
        "2 beginbfchar <0001> <0041> <0002> <0042> endbfchar\n"
        "endcmap CMapName currentdict /CMap defineresource pop end end";
    OpenPage(
        "/Font << /F1 5 0 R /F2 6 0 R >> /XObject << /Im0 8 0 R /Fm0 9 0 R >> /Shading << /Sh0 10 0 R >> "
        "/Properties << /MC0 << /Name (L1) >> >>",
        "BT /F1 12 Tf 10 150 Td (Hello) Tj ET\n"
        "BT /F2 12 Tf 10 130 Td <00010002> Tj ET\n"
        "q 0 0 100 100 re W n 0 0 10 10 re f 20 0 10 10 re f Q\n"
        "q 40 0 0 40 50 50 cm /Im0 Do Q\n"
        "q 10 0 0 10 100 100 cm BI /W 2 /H 2 /CS /G /BPC 8 ID abcd\nEI Q\n"
        "/Fm0 Do\n"
        "q 0 0 1 1 re W n /Sh0 sh Q\n"
        "/Span << /MCID 0 >> BDC 0 0 5 5 re f EMC\n"
        "/SCTX_TagLayer /MC0 BDC 1 1 3 3 re f 5 5 1 1 re f EMC\n"
        "/Tag1 MP\n",
        {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
         "<< /Type /Font /Subtype /Type0 /BaseFont /TestCID /Encoding /Identity-H /DescendantFonts "
         "[<< /Type /Font /Subtype /CIDFontType2 /BaseFont /TestCID /CIDSystemInfo << /Registry (Adobe) "
         "/Ordering (Identity) /Supplement 0 >> /DW 600 >>] /ToUnicode 7 0 R >>",
         "<< /Length " + std::to_string(toUnicode.size()) + " >>\nstream\n" + toUnicode + "\nendstream", kImage, kForm,
         "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0] "
         "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >>"});
  }
  // Opens the page and builds its content node the way a page does.
  std::unique_ptr<XAContent> PageContent() {
    auto c = std::make_unique<XAContent>(pageDoc, 0);
    EXPECT_EQ(c->GetHostContent(), content);
    return c;
  }
  static std::vector<uint32_t> Kinds(const XAContainer& c) {
    std::vector<uint32_t> kinds;
    for (int i = 0; i < c.GetCount(); ++i) kinds.push_back(c.Children().At(i)->GetKind());
    return kinds;
  }
  static std::string TagOf(ASAtom a) { return ASAtomGetString(a); }
};

TEST_F(ContentTest, EveryHostTypeBecomesTheNodeOfItsClass) {
  OpenEveryKind();
  PDDocClearFlags(pageDoc, PDDocNeedsSave);
  auto page = PageContent();
  // Reading the page did not mark the document as changed.
  EXPECT_EQ(PDDocGetFlags(pageDoc) & PDDocNeedsSave, 0);
  EXPECT_TRUE(page->IsFromPage());
  EXPECT_TRUE(page->HasHostContent());
  EXPECT_FALSE(page->IsMapped());
  const std::vector<uint32_t> expected{kTextKind,  kTextKind,          kPathKind,          kPathKind,
                                       kImageKind, kImageKind,         kFormKind,          kShadingElementKind,
                                       kMarkedContentKind, kLayerKind, kPlaceKind};
  EXPECT_EQ(Kinds(*page), expected);
  for (int i = 0; i < page->GetCount(); ++i) {
    XAElement* e = page->Children().At(i);
    EXPECT_EQ(e->GetParent(), page.get()) << i;
    EXPECT_EQ(e->GetHostElement(), page->GetHostElement(i)) << i;
    EXPECT_EQ(e->GetPageNumber(), 0) << i;
  }
  // The composite-font text keeps its runs.
  EXPECT_EQ(static_cast<XAText*>(page->Children().At(1))->GetRunCount(), 1);

  // The two clipped squares share one clip container, counted twice; its
  // clipping path is mapped and belongs to the clip.
  XAClip* clip = page->Children().At(2)->GetClip();
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(page->Children().At(3)->GetClip(), clip);
  EXPECT_EQ(page->GetElementMap()->GetClipRefCount(clip), 2);
  ASSERT_EQ(clip->GetCount(), 1);
  EXPECT_TRUE(clip->Children().At(0)->IsMapped());
  EXPECT_EQ(clip->Children().At(0)->GetParent(), clip);
  ASFixedRect region;
  clip->GetBBox(region);
  EXPECT_EQ(region.right, 100 * fixedOne);
  EXPECT_EQ(page->Children().At(7)->GetClip()->GetCount(), 1);  // the shading's own clip

  // Marked content shares the page's map and owns its inner content.
  auto* marked = static_cast<XAMarkedContent*>(page->Children().At(8));
  ASSERT_NE(marked->GetContent(), nullptr);
  EXPECT_EQ(marked->GetContent()->GetOwner(), marked);
  EXPECT_EQ(marked->GetContent()->GetElementMap(), page->GetElementMap());
  EXPECT_EQ(marked->GetContent()->GetCount(), 1);
  EXPECT_EQ(TagOf(marked->GetTag()), "Span");
  CosObj dict{};
  bool isInline = false;
  EXPECT_TRUE(marked->GetPropertiesDict(dict, isInline));
  EXPECT_TRUE(isInline);
  ASFixedRect box;
  marked->GetBBox(box);
  EXPECT_EQ(box.right, 5 * fixedOne);
  EXPECT_EQ(box.top, 5 * fixedOne);
  auto* layer = static_cast<XALayer*>(page->Children().At(9));
  EXPECT_EQ(layer->GetContent()->GetCount(), 2);
  EXPECT_FALSE(layer->IsPicked());
  EXPECT_EQ(TagOf(static_cast<XAPlace*>(page->Children().At(10))->GetTag()), "Tag1");

  // A walk that visits clips meets each clip once; a layer is one object
  // unless the visitor enters layers.
  Tally plain;
  page->AcceptExecute(plain);
  EXPECT_EQ(plain.clips, 2);
  EXPECT_EQ(plain.layers, 1);
  EXPECT_EQ(plain.contents, 3);  // the page's, the marked content's and the form's
  const size_t withoutLayer = plain.graphics.size();
  Tally entering;
  entering.entersLayers = true;
  page->AcceptExecute(entering);
  EXPECT_EQ(entering.graphics.size(), withoutLayer + 2);
  // A place is offered only to visitors that ask for places.
  Tally noPlaces;
  noPlaces.mask = kElementKind | kPathKind | kTextKind;
  page->AcceptExecute(noPlaces);
  // No place, no clip paths, and the form only through what it holds.
  EXPECT_EQ(noPlaces.graphics.size() + 2, plain.graphics.size() - 2);
}

TEST_F(ContentTest, ChildrenEditedThroughTheNodeChangeThePage) {
  OpenPage("", "0 0 50 50 re f 100 0 50 50 re f 0 100 50 50 re f 100 100 50 50 re f");
  auto page = PageContent();
  ASSERT_EQ(page->GetCount(), 4);
  page->Children().At(0)->SetHidden(true);
  XAElement* second = page->Children().At(1);
  int32_t index = kLookUpIndex;
  page->Delete(second, index);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(index, 1);
  XAElement* third = page->Children().At(1);
  index = kLookUpIndex;
  page->Remove(third, index);
  EXPECT_EQ(third->GetParent(), nullptr);
  std::unique_ptr<XAElement> detached(third);
  ASSERT_EQ(page->GetCount(), 2);
  ASSERT_EQ(page->GetHostCount(), 2);
  for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(page->GetHostElement(i), page->Children().At(i)->GetHostElement());
  SaveAndRender();
  EXPECT_GT(GrayAt(25, 25), 200);    // hidden
  EXPECT_GT(GrayAt(125, 25), 200);   // deleted
  EXPECT_GT(GrayAt(25, 125), 200);   // detached
  EXPECT_LT(GrayAt(125, 125), 50);   // left alone
}

TEST_F(ContentTest, AHidingContentHidesWhatComesIn) {
  OpenPage("", "0 0 50 50 re f");
  auto page = PageContent();
  page->SetHidesChildren(true);
  PDEContent other = PDEContentCreate();
  PDEElement copy = PDEElementCopy(Element(0), 0);
  PDEElementSetMatrix(copy, ASFixedMatrix{fixedOne, 0, 0, fixedOne, 100 * fixedOne, 0});
  PDEContentAddElem(other, -1, copy);
  PDERelease(copy);
  GPtrArray inserted;
  page->InsertHostContentAt(other, kLastChild, inserted);
  PDERelease(other);
  ASSERT_EQ(page->GetCount(), 2);
  ASSERT_TRUE(page->Children().At(1)->IsKindOf(kPathKind));
  // The hiding visitor reaches a path through its sub-paths.
  XASubPath* moved = static_cast<XAPath*>(page->Children().At(1))->GetSubPath(0);
  EXPECT_TRUE(moved->IsHidden());
  EXPECT_EQ(page->Children().At(1)->GetParent(), page.get());
  EXPECT_EQ(inserted.Count(), 1);  // the new sub-path
  // Inserted one by one, too.
  auto* more = new XAPath(static_cast<PDEPath>(PDEElementCopy(Element(0), 0)));
  PDERelease(more->GetHostElement());
  int32_t index = kFirstChild;
  page->Insert(more, index, kWholeElement);
  EXPECT_TRUE(more->IsHidden());
  // Shown again through the hiding visitor, which also clears the flag.
  XAVHideVisitor show(false);
  page->AcceptExecute(show);
  EXPECT_FALSE(page->HidesChildren());
  EXPECT_FALSE(moved->IsHidden());
}

TEST_F(ContentTest, AWalkStopsWhenTheVisitorSaysSo) {
  OpenPage("", "0 0 1 1 re f 2 0 1 1 re f 4 0 1 1 re f");
  auto page = PageContent();
  Tally stopping;
  stopping.stopAfter = 2;
  page->AcceptExecute(stopping);
  ASSERT_EQ(stopping.graphics.size(), 2u);
  EXPECT_EQ(stopping.graphics[1], page->Children().At(1));
}

// Inserting a group puts it into the child list like any other element, so
// that edits by index after it reach the element they name.
TEST_F(ContentTest, AnInsertedGroupIsAChild) {
  OpenPage("", "0 0 10 10 re f 20 20 10 10 re f 100 100 10 10 re f");
  auto page = PageContent();
  PDEGroup hostGroup = PDEGroupCreate();
  PDEContent inner = PDEContentCreate();
  for (int i = 0; i < 2; ++i) {
    PDEElement copy = PDEElementCopy(Element(i), 0);
    PDEContentAddElem(inner, i - 1, copy);
    PDERelease(copy);
  }
  PDEGroupSetContent(hostGroup, inner);
  PDERelease(inner);
  SetCurrentElementMap(page->GetElementMap());
  auto* group = new XAGroup(hostGroup, 0);
  PDERelease(hostGroup);
  ASFixedRect box;
  group->GetBBox(box);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.bottom, 0);
  EXPECT_EQ(box.right, 30 * fixedOne);
  EXPECT_EQ(box.top, 30 * fixedOne);
  EXPECT_TRUE(group->IsKindOf(kElementKind));
  int32_t index = kFirstChild;
  page->Insert(group, index, kWholeElement);
  ASSERT_EQ(page->GetCount(), 4);
  EXPECT_EQ(page->GetChild(0, kWholeElement), group);
  EXPECT_EQ(group->GetParent(), page.get());
  // The element at index 3 is the square at (100, 100), in both lists.
  XAElement* last = page->Children().At(3);
  index = 3;
  page->Delete(last, index);
  EXPECT_EQ(page->GetHostCount(), 3);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(page->GetHostElement(i), page->Children().At(i)->GetHostElement()) << i;
  SaveAndRender();
  EXPECT_LT(GrayAt(5, 5), 50);
  EXPECT_GT(GrayAt(105, 105), 200);
}

TEST_F(ContentTest, DamagedContentGivesWhatCanBeRead) {
  OpenPage("/Font << /F1 5 0 R >>",
           "0 0 10 10 re f BT /F9 12 Tf (x) Tj q /X <</Y BDC EMC EMC Q Q ] >> 5 0 0 10 10 re W",
           {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
  auto page = PageContent();
  ASSERT_GE(page->GetCount(), 1);
  EXPECT_TRUE(page->Children().At(0)->IsKindOf(kPathKind));
  Tally all;
  page->AcceptExecute(all);
  EXPECT_GE(all.graphics.size(), 1u);
}

// The factory on its own: mapping, the PostScript-form test, layers and
// clips.
TEST_F(ContentTest, TheFactoryMapsSharesAndTellsFormsApart) {
  OpenPage("/XObject << /P1 5 0 R /P2 6 0 R >> /Properties << /L << >> >> /Font << /F1 7 0 R >>",
           "q 0 0 50 50 re W n BT /F1 1 Tf (a) Tj ET 0 0 10 10 re f Q /P1 Do /P2 Do /SCTX_TagLayer /L BDC EMC",
           {"<< /Type /XObject /Subtype /Form /Subtype2 /PS /BBox [0 0 1 1] /Length 0 >>\nstream\n\nendstream",
            "<< /Type /XObject /Subtype /Form /Subtype2 (PS) /BBox [0 0 1 1] /Length 0 >>\nstream\n\nendstream",
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
  const int32_t n = PDEContentGetNumElems(content);
  ASSERT_EQ(n, 5);
  TestContent a(content), b(content);
  XAElementMap* map = a.GetElementMap();
  SetCurrentElementMap(map);
  XAElementFactory factory;
  factory.SetPageNumber(3);
  {
    // Mapping on: one node per host element, counted per holder; clips are
    // not handed out.
    XAElementMappingScope mapping(true);
    factory.SetParent(&a);
    XANode* first = factory.Create(Element(0));
    factory.SetParent(&b);
    XANode* again = factory.Create(Element(0));
    EXPECT_EQ(first, again);
    auto* text = static_cast<XAElement*>(first);
    EXPECT_TRUE(text->IsKindOf(kTextKind));
    EXPECT_TRUE(text->IsMapped());
    EXPECT_EQ(text->GetClip(), nullptr);
    EXPECT_EQ(text->GetParent(), &b);
    EXPECT_EQ(map->GetElementRefCount(text), 2);
    EXPECT_EQ(map->GetElementParents(text)->Count(), 2);
    // A layer is never registered.
    ASSERT_EQ(PDEObjectGetType(Element(4)), kPDEContainer);
    XANode* layer = factory.Create(Element(4));
    EXPECT_TRUE(layer->IsKindOf(kLayerKind));
    EXPECT_EQ(map->FindElement(Element(4)), nullptr);
    delete layer;
    EXPECT_FALSE(map->ReleaseElement(text, &a));
    EXPECT_TRUE(map->ReleaseElement(text, &b));
  }
  EXPECT_FALSE(IsElementMapping());
  // Mapping off: a node per call, each with the factory's clip; the clip of
  // a host clip is found again in the map.
  PDEClip hostClip = PDEElementGetClip(Element(1));
  XAClip* clip = factory.CreateClip(hostClip);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(factory.CreateClip(hostClip), clip);
  EXPECT_EQ(clip->GetParent(), nullptr);  // containers take no parent
  factory.SetClip(clip);
  factory.SetParent(&a);
  std::unique_ptr<XANode> p1(factory.Create(Element(1)));
  std::unique_ptr<XANode> p2(factory.Create(Element(1)));
  EXPECT_NE(p1.get(), p2.get());
  EXPECT_EQ(static_cast<XAElement*>(p1.get())->GetClip(), clip);
  EXPECT_EQ(static_cast<XAElement*>(p2.get())->GetClip(), clip);
  EXPECT_EQ(map->GetClipRefCount(clip), 2);
  EXPECT_FALSE(p1->IsMapped());
  // "Subtype2" the name PS is a PostScript form; the string is not.
  struct Case {
    int index;
    uint32_t kind;
  };
  for (const Case& c : {Case{2, kPostScriptKind}, Case{3, kFormKind}}) {
    std::unique_ptr<XANode> form(factory.Create(Element(c.index)));
    EXPECT_EQ(form->GetKind(), c.kind) << c.index;
    EXPECT_TRUE(form->IsKindOf(kElementKind));
  }
  // An unknown host type is a generic element that no selection marks.
  XAGenericElement generic(Element(1), 0);
  generic.PushBit(true);
  EXPECT_FALSE(generic.TopBit());
  EXPECT_EQ(generic.GetBitStack(), 0);
  EXPECT_EQ(generic.GetKind(), 0u);
  EXPECT_TRUE(generic.IsKindOf(kElementKind));
  Tally tally;
  generic.AcceptExecute(tally);
  EXPECT_EQ(tally.unknown, 0);
  struct Accepting : Tally {
    bool AcceptsUnknownElements() const override { return true; }
  } accepting;
  generic.AcceptExecute(accepting);
  EXPECT_EQ(accepting.unknown, 1);
}

}  // namespace

namespace {

// The cache as a page carries it: over the page's content node.
struct PageCache : AtomCosObjCache {
  explicit PageCache(XAContent* content) : fContent(content) {}
  XAContent* GetContent() const override { return fContent; }
  XAContent* fContent;
};

TEST_F(ContentTest, DefaultColorSpacesAreCachedByNameAndMergedIntoTheResources) {
  OpenPage("/ColorSpace << /DefaultRGB /DeviceGray /DefaultCMYK /DeviceGray >>", "0 0 1 1 re f");
  auto node = PageContent();
  PageCache cache(node.get());
  const ASAtom rgb = ASAtomFromString("DefaultRGB"), gray = ASAtomFromString("DefaultGray"),
               cmyk = ASAtomFromString("DefaultCMYK");
  // Not cached: the host's answer, which is not stored.
  EXPECT_NE(CosObjGetType(cache.Get(rgb)), CosNull);
  EXPECT_EQ(CosObjGetType(cache.Get(gray)), CosNull);
  EXPECT_EQ(cache.Count(), 0);
  cache.MarkRemoved(rgb);
  cache.Put(gray, CosNewName(PDDocGetCosDoc(pageDoc), false, ASAtomFromString("DeviceRGB")));
  cache.Put(cmyk, CosNewName(PDDocGetCosDoc(pageDoc), false, ASAtomFromString("DeviceCMYK")));
  EXPECT_EQ(CosObjGetType(cache.Get(rgb)), CosNull);
  EXPECT_EQ(CosNameValue(cache.Get(gray)), ASAtomFromString("DeviceRGB"));

  CosObj resources = PDPageGetCosResources(page);
  CosObj spaces = CosDictGet(resources, ASAtomFromString("ColorSpace"));
  struct Case {
    bool replace;
    const char* cmykAfter;
  };
  for (const Case& c : {Case{false, "DeviceGray"}, Case{true, "DeviceCMYK"}}) {
    MergeColorSpaceCache(PDDocGetCosDoc(pageDoc), resources, cache, c.replace);
    EXPECT_FALSE(CosDictKnown(spaces, rgb)) << c.replace;
    EXPECT_EQ(CosNameValue(CosDictGet(spaces, gray)), ASAtomFromString("DeviceRGB")) << c.replace;
    EXPECT_STREQ(ASAtomGetString(CosNameValue(CosDictGet(spaces, cmyk))), c.cmykAfter);
  }
  EXPECT_EQ(cache.Count(), 3);  // the removal stays in the cache
  // Resources without colour spaces get a dictionary of their own.
  CosObj bare = CosNewDict(PDDocGetCosDoc(pageDoc), false, 2);
  MergeColorSpaceCache(PDDocGetCosDoc(pageDoc), bare, cache, false);
  EXPECT_EQ(CosObjGetType(CosDictGet(bare, ASAtomFromString("ColorSpace"))), CosDict);
  cache.Reset();
  EXPECT_EQ(cache.Count(), 0);
  // A cache of removals only puts no empty dictionary there.
  cache.MarkRemoved(rgb);
  CosObj untouched = CosNewDict(PDDocGetCosDoc(pageDoc), false, 2);
  MergeColorSpaceCache(PDDocGetCosDoc(pageDoc), untouched, cache, false);
  EXPECT_FALSE(CosDictKnown(untouched, ASAtomFromString("ColorSpace")));
}

TEST_F(ContentTest, TheKindFinderStopsAtTheFirstHit) {
  OpenPage("/Shading << /Sh0 5 0 R >>", "0 0 1 1 re f /Sh0 sh /Sh0 sh",
           {"<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0] "
            "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >>"});
  auto page = PageContent();
  struct Counting : XAKindFinder {
    using XAKindFinder::XAKindFinder;
    int visited = 0;
    void ExecuteAnyItem(XANode& node) override {
      ++visited;
      XAKindFinder::ExecuteAnyItem(node);
    }
  };
  Counting shading(kShadingElementKind, false);
  page->AcceptExecute(shading);
  EXPECT_TRUE(shading.Found());
  EXPECT_EQ(shading.visited, 2);  // the square's sub-path; the first shading ends the walk
  XAKindFinder postScript(kPostScriptKind, true);
  page->AcceptExecute(postScript);
  EXPECT_FALSE(postScript.Found());
  EXPECT_TRUE(postScript.DescendsIntoForm(*page->Children().At(0)));
}

}  // namespace

namespace {

class SelectionContentTest : public ContentTest {
 protected:
  void OpenSelectionPage() {
    OpenPage("/Font << /F1 5 0 R >>",
             "0 0 10 10 re 20 0 10 10 re 40 0 10 10 re 60 0 10 10 re f\n"
             "0 50 10 10 re 20 50 10 10 re 40 50 10 10 re S\n"
             "BT /F1 12 Tf 10 100 Td (a) Tj 20 0 Td (b) Tj 20 0 Td (c) Tj ET\n"
             "q 0 0 150 150 re W n 10 10 50 50 re W n BT /F1 12 Tf 20 20 Td (A) Tj ET Q",
             {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
    node = PageContent();
    ASSERT_EQ(node->GetCount(), 4);
  }
  XAPath& Path(int i) { return *static_cast<XAPath*>(node->Children().At(i)); }
  XAText& Text(int i) { return *static_cast<XAText*>(node->Children().At(i)); }
  static double Left(PDEElement e) {
    ASFixedRect box;
    PDEElementGetBBox(e, &box);
    return FixedToDouble(box.left);
  }
  static double Right(PDEElement e) {
    ASFixedRect box;
    PDEElementGetBBox(e, &box);
    return FixedToDouble(box.right);
  }
  std::unique_ptr<XAContent> node;
};

TEST_F(SelectionContentTest, SubPathsAndRunsOfOneHostShareOneCopy) {
  OpenSelectionPage();
  ASSERT_EQ(Path(0).GetSubPathCount(), 4);
  ASSERT_EQ(Text(2).GetRunCount(), 3);
  XAElementCollector list;
  list.Append(Path(0).GetSubPath(0));
  list.Append(Path(0).GetSubPath(2));
  list.Append(Text(2).GetRun(0));
  list.Append(Text(2).GetRun(2));
  PDEContent built = BuildSelectionContent(list);
  ASSERT_EQ(PDEContentGetNumElems(built), 2);
  PDEElement path = PDEContentGetElem(built, 0);
  ASSERT_EQ(PDEObjectGetType(path), kPDEPath);
  EXPECT_EQ(CountSubPaths(path), 2);
  EXPECT_EQ(PDEPathGetPaintOp(path), Path(0).GetPaintOp());
  EXPECT_NEAR(Left(path), 0, 0.01);
  EXPECT_NEAR(Right(path), 50, 0.01);
  EXPECT_EQ(PDEElementGetClip(path), nullptr);
  PDEElement text = PDEContentGetElem(built, 1);
  ASSERT_EQ(PDEObjectGetType(text), kPDEText);
  ASSERT_EQ(PDETextGetNumRuns(text), 2);
  std::string chars;
  for (ASInt32 r = 0; r < 2; ++r) {
    ASUns8 buffer[8] = {};
    PDETextGetText(text, kPDETextRun, r, buffer);
    chars += reinterpret_cast<char*>(buffer);
  }
  EXPECT_EQ(chars, "ac");
  // The page itself is unchanged.
  EXPECT_EQ(CountSubPaths(static_cast<PDEPath>(Path(0).GetHostElement())), 4);
  PDERelease(built);
}

TEST_F(SelectionContentTest, AWholePathGivesItsSelectedSubPaths) {
  OpenSelectionPage();
  XAPath& stroked = Path(1);
  stroked.GetSubPath(0)->PushBit(true);
  stroked.GetSubPath(1)->PushBit(false);
  stroked.GetSubPath(2)->PushBit(true);
  XAElementCollector list;
  list.Append(&stroked);
  PDEContent built = BuildSelectionContent(list);
  ASSERT_EQ(PDEContentGetNumElems(built), 1);
  EXPECT_EQ(CountSubPaths(PDEContentGetElem(built, 0)), 2);
  EXPECT_EQ(PDEPathGetPaintOp(PDEContentGetElem(built, 0)), static_cast<ASUns32>(kPDEStroke));
  PDERelease(built);
  XAElementCollector empty;
  built = BuildSelectionContent(empty);
  EXPECT_EQ(PDEContentGetNumElems(built), 0);
  PDERelease(built);
}

TEST_F(SelectionContentTest, AClippedCopyKeepsOnlyTheSelectedClippingPaths) {
  OpenSelectionPage();
  XAText& clipped = Text(3);
  XAClip* clip = clipped.GetClip();
  ASSERT_NE(clip, nullptr);
  ASSERT_EQ(clip->GetCount(), 2);
  for (int r = 0; r < clipped.GetRunCount(); ++r) clipped.GetRun(r)->PushBit(true);
  XAElementCollector list;
  list.Append(clip->Children().At(1));  // the inner clipping square, mapped
  list.Append(&clipped);
  PDEContent built = BuildSelectionContent(list);
  ASSERT_EQ(PDEContentGetNumElems(built), 1);
  PDEClip copyClip = PDEElementGetClip(PDEContentGetElem(built, 0));
  ASSERT_NE(copyClip, nullptr);
  EXPECT_NE(copyClip, clipped.GetHostClip());
  ASSERT_EQ(PDEClipGetNumElems(copyClip), 1);
  EXPECT_NEAR(Left(PDEClipGetElem(copyClip, 0)), 10, 0.01);
  EXPECT_EQ(PDEClipGetNumElems(clipped.GetHostClip()), 2);  // the page's clip is untouched
  PDERelease(built);
}

}  // namespace

namespace {

TEST_F(ContentTest, AnImageGathersTheClipPartsThatGoWithIt) {
  struct Case {
    const char* clip;
    int subPaths, runs;
  };
  // A clipping square beside the image goes with it, one that strictly
  // encloses the image does not; a clipping text's run does.
  for (const Case& c : {Case{"30 30 20 20 re W n", 1, 0}, Case{"0 0 200 200 re W n", 0, 0},
                        Case{"BT /F1 12 Tf 7 Tr 60 60 Td (A) Tj ET", 0, 1}}) {
    OpenPage("/XObject << /Im0 5 0 R >> /Font << /F1 6 0 R >>",
             std::string("q ") + c.clip + " 40 0 0 40 50 50 cm /Im0 Do Q",
             {kImage, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
    auto page = PageContent();
    // A clipping text is an element of the content too (painting nothing).
    XAElement* image = page->Children().At(page->GetCount() - 1);
    ASSERT_TRUE(image->IsKindOf(kImageKind)) << c.clip;
    ASSERT_NE(image->GetClip(), nullptr) << c.clip;
    GPtrArray related;
    image->AddRelatedElements(nullptr, related);
    int subPaths = 0, runs = 0;
    for (int i = 0; i < related.Count(); ++i) {
      const uint32_t kind = static_cast<XAElement*>(related[i])->GetKind();
      subPaths += kind == kSubPathKind;
      runs += kind == kTextRunKind;
    }
    EXPECT_EQ(subPaths, c.subPaths) << c.clip;
    EXPECT_EQ(runs, c.runs) << c.clip;
    EXPECT_EQ(related.Count(), c.subPaths + c.runs) << c.clip;
    // An element without a clip has nothing related.
    XAElement plain(image->GetHostElement(), 0);
    GPtrArray none;
    plain.AddRelatedElements(nullptr, none);
    EXPECT_EQ(none.Count(), 0);
    page.reset();
    ClosePage();
  }
}

}  // namespace

namespace {

TEST_F(ContentTest, MarkedContentHidesItsInsideAndCopiesStartEmpty) {
  OpenPage("", "/Span BMC 0 0 50 50 re f EMC /SCTX_TagLayer BMC 100 0 50 50 re f EMC 0 100 50 50 re f");
  auto page = PageContent();
  ASSERT_EQ(page->GetCount(), 3);
  auto* marked = static_cast<XAMarkedContent*>(page->Children().At(0));
  auto* layer = static_cast<XALayer*>(page->Children().At(1));
  marked->SetHidden(true);
  layer->SetHidden(true);
  EXPECT_FALSE(marked->IsHidden());  // its own bit stays; the inside is hidden
  EXPECT_TRUE(layer->IsHidden());    // a layer only freezes its box: its inside stays
  // Copies have no inside until it is built again in their parent's map.
  std::unique_ptr<XAMarkedContent> copy(marked->Clone());
  EXPECT_EQ(copy->GetContent(), nullptr);
  std::unique_ptr<XALayer> layerCopy(layer->Clone());
  EXPECT_FALSE(layerCopy->IsPicked());
  EXPECT_EQ(layerCopy->GetContent(), nullptr);
  copy->SetParent(page.get());
  copy->RebuildContent();
  ASSERT_NE(copy->GetContent(), nullptr);
  EXPECT_EQ(copy->GetContent()->GetOwner(), copy.get());
  EXPECT_EQ(copy->GetContent()->GetElementMap(), page->GetElementMap());
  EXPECT_EQ(copy->GetContent()->GetCount(), 1);
  copy.reset();
  SaveAndRender();
  EXPECT_GT(GrayAt(25, 25), 200);
  EXPECT_LT(GrayAt(125, 25), 50);
  EXPECT_LT(GrayAt(25, 125), 50);
}

// A page's elements have their ExtGState completed against the defaults in
// force; a content that knows no document leaves them as they are.
TEST_F(ContentTest, ElementsOfAPageGetACompleteExtGState) {
  OpenPage("", "0 0 50 50 re f");
  PDEGraphicState before;
  PDEElementGetGState(Element(0), &before, sizeof before);
  EXPECT_EQ(before.extGState, nullptr);
  {
    TestContent plain(content);
    XAElementFactory factory;
    plain.BuildChildren(factory);
    PDEGraphicState state;
    PDEElementGetGState(Element(0), &state, sizeof state);
    EXPECT_EQ(state.extGState, nullptr);
  }
  auto page = PageContent();
  PDEGraphicState after;
  PDEElementGetGState(Element(0), &after, sizeof after);
  ASSERT_NE(after.extGState, nullptr);
  CosObj dict{};
  PDEExtGStateGetCosObj(after.extGState, &dict);
  EXPECT_TRUE(CosDictKnown(dict, ASAtomFromString("OP")));
}

}  // namespace

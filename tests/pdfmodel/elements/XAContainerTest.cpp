// Containers over real host contents and clips: child addressing, insertion,
// removal and deletion keeping the child list and the host list together;
// the element map's counts, container numbers and visit marks; the build
// progress.
#include <memory>
#include <vector>

#include "pdfmodel/elements/XAClip.h"
#include "pdfmodel/elements/XAPath.h"
#include "tests/pdfmodel/elements/ElementFixture.h"

namespace {

// A group element: its kind is all that the container looks at.
struct GroupElement : XAElement {
  using XAElement::XAElement;
  uint32_t GetKind() const override { return kGroupKind; }
  bool IsKindOf(uint32_t kind) const override { return kind == kGroupKind || XAElement::IsKindOf(kind); }
};

// Records the destruction of an element.
struct Counted : XAElement {
  Counted(PDEElement host, int* deaths) : XAElement(host), fDeaths(deaths) {}
  ~Counted() override { ++*fDeaths; }
  int* fDeaths;
};

class ContainerTest : public ElementTest {
 protected:
  void OpenThree() {
    OpenPage("", "0 0 10 10 re f 20 0 10 10 re f 40 0 10 10 re f");
    ASSERT_EQ(PDEContentGetNumElems(content), 3);
  }
  double LeftOf(PDEElement e) {
    ASFixedRect box;
    PDEElementGetBBox(e, &box);
    return FixedToDouble(box.left);
  }
};

TEST_F(ContainerTest, ChildrenAreAddressedByIndexAndCodes) {
  OpenThree();
  TestContent c(content);
  c.Build();
  EXPECT_EQ(c.GetCount(), 3);
  EXPECT_EQ(c.GetChild(kLastChild, kWholeElement), c.Children().At(2));
  EXPECT_EQ(c.GetChild(kFirstChild, kWholeElement), c.Children().At(0));
  EXPECT_EQ(c.GetChild(3, kWholeElement), nullptr);
  EXPECT_EQ(c.GetChild(-4, kWholeElement), nullptr);
  EXPECT_EQ(c.GetChild(0, 1), nullptr);  // a plain element has no parts
  EXPECT_EQ(c.Children().At(1)->GetIndex(), 1);
  EXPECT_EQ(c.IndexOf(c.Children().At(2)), 2);
}

TEST_F(ContainerTest, InsertedElementsTakeTheSamePlaceInBothLists) {
  OpenThree();
  TestContent c(content, 4);
  c.Build();
  PDEElement copy = PDEElementCopy(Element(0), 0);
  auto* appended = new XAElement(copy);
  PDERelease(copy);
  int32_t index = kLastChild;
  c.Insert(appended, index, kWholeElement);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(c.GetCount(), 4);
  EXPECT_EQ(c.GetHostCount(), 4);
  EXPECT_EQ(c.GetHostElement(3), appended->GetHostElement());
  EXPECT_EQ(appended->GetParent(), &c);
  EXPECT_EQ(appended->GetPageNumber(), 4);

  index = kFirstChild;
  auto* first = new XAElement(PDEElementCopy(Element(1), 0));
  PDERelease(first->GetHostElement());  // the element holds its own reference
  c.Insert(first, index, kLookUpIndex);
  EXPECT_EQ(index, 0);
  for (int32_t i = 0; i < c.GetCount(); ++i) EXPECT_EQ(c.GetHostElement(i), c.Children().At(i)->GetHostElement()) << i;
}

// A group goes into the child list like any element, so that later edits by
// index reach the element they name.
TEST_F(ContainerTest, InsertedGroupIsAChildAndLaterIndexesStayRight) {
  OpenThree();
  TestContent c(content);
  c.Build();
  PDEGroup group = PDEGroupCreate();
  PDEContent inner = PDEContentCreate();
  PDEGroupSetContent(group, inner);
  PDERelease(inner);
  auto* g = new GroupElement(reinterpret_cast<PDEElement>(group));
  PDERelease(group);
  int32_t index = 1;
  c.Insert(g, index, kWholeElement);
  EXPECT_EQ(c.GetCount(), 4);
  EXPECT_EQ(c.GetHostCount(), 4);
  EXPECT_EQ(c.GetChild(1, kWholeElement), g);
  EXPECT_EQ(g->GetParent(), &c);
  // Deleting the child at 2 removes the square at x 20 from both lists.
  XAElement* victim = c.GetChild(2, kWholeElement);
  EXPECT_NEAR(LeftOf(victim->GetHostElement()), 20, 0.01);
  int32_t at = 2;
  c.Delete(victim, at);
  EXPECT_EQ(victim, nullptr);
  EXPECT_EQ(c.GetHostCount(), 3);
  EXPECT_NEAR(LeftOf(c.GetHostElement(2)), 40, 0.01);
  EXPECT_EQ(c.GetChild(2, kWholeElement)->GetHostElement(), c.GetHostElement(2));
}

TEST_F(ContainerTest, RemoveLooksTheElementUpAndLeavesItToTheCaller) {
  OpenThree();
  TestContent c(content);
  c.Build();
  std::unique_ptr<XAElement> taken(c.Children().At(1));
  int32_t index = kLookUpIndex;
  c.Remove(taken.get(), index);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(c.GetCount(), 2);
  EXPECT_EQ(c.GetHostCount(), 2);
  EXPECT_NEAR(LeftOf(c.GetHostElement(1)), 40, 0.01);
  EXPECT_NEAR(LeftOf(taken->GetHostElement()), 20, 0.01);  // still usable

  XAElement* last = c.Children().At(1);
  int32_t end = kLastChild;
  c.Delete(last, end);
  EXPECT_EQ(last, nullptr);
  EXPECT_EQ(end, 1);
  EXPECT_EQ(c.GetCount(), 1);
}

TEST_F(ContainerTest, ContainerWithASharedMapLeavesItAlone) {
  OpenThree();
  TestContent owner(content);
  XAElementMap* map = owner.GetElementMap();
  owner.Build();
  EXPECT_EQ(map->GetIndexedCount(), 3);  // builds the index
  PDEClip host = PDEClipCreate();
  auto* clip = new XAClip(host, map, 0);
  PDERelease(host);
  EXPECT_EQ(clip->GetElementMap(), map);
  EXPECT_EQ(map->GetClipRefCount(clip), 0);
  EXPECT_EQ(map->FindClip(host), clip);
  EXPECT_TRUE(map->IsValidContainerIndex(1));
  map->AddClipRef(clip);
  EXPECT_TRUE(map->ReleaseClip(clip));  // the last holder deletes it
  EXPECT_EQ(map->FindClip(host), nullptr);
  // The clip is gone; the owner's map still works.
  EXPECT_EQ(map->GetContainerByIndex(1), &owner);
  EXPECT_EQ(map->GetContainerIndex(&owner), 1);
}

TEST_F(ContainerTest, SharedElementMovesToItsRemainingParent) {
  OpenThree();
  TestContent a(content), b(content);
  XAElementMap* map = a.GetElementMap();
  int deaths = 0;
  auto* shared = new Counted(Element(0), &deaths);
  map->RegisterElement(shared, &a);
  shared->SetParent(&a);
  map->AddElementRef(shared, &b);
  EXPECT_EQ(map->GetElementRefCount(shared), 2);
  EXPECT_EQ(map->FindElement(Element(0)), shared);
  EXPECT_EQ(map->FindElement(Element(1)), nullptr);
  EXPECT_FALSE(map->ReleaseElement(shared, &a));
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(shared->GetParent(), &b);
  EXPECT_EQ(map->GetElementParents(shared)->Count(), 1);
  EXPECT_TRUE(map->ReleaseElement(shared, &b));
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(map->FindElement(Element(0)), nullptr);
}

TEST_F(ContainerTest, ClipLivesWhileElementsTakeIt) {
  OpenPage("", "q 0 0 50 50 re W n 0 0 10 10 re f 20 0 10 10 re f Q");
  ASSERT_EQ(PDEContentGetNumElems(content), 2);
  PDEClip host = PDEElementGetClip(Element(0));
  ASSERT_NE(host, nullptr);
  TestContent page(content);
  page.Build();
  XAElementMap* map = page.GetElementMap();
  // The clip builds its own elements: the clipping path, registered and
  // mapped.
  auto* clip = new XAClip(host, map, 0);
  EXPECT_EQ(clip->GetCount(), 1);
  EXPECT_TRUE(clip->Children().At(0)->IsMapped());
  EXPECT_EQ(map->GetElementRefCount(clip->Children().At(0)), 1);
  XAElement* first = page.Children().At(0);
  XAElement* second = page.Children().At(1);
  EXPECT_FALSE(first->SetClip(clip));
  EXPECT_FALSE(second->SetClip(clip));
  EXPECT_FALSE(second->SetClip(clip));  // already set: the map is not touched
  EXPECT_EQ(map->GetClipRefCount(clip), 2);
  EXPECT_EQ(first->GetClip(), clip);
  EXPECT_EQ(map->GetIndexedCount(), 2);
  EXPECT_FALSE(first->SetClip(nullptr));  // one holder left
  EXPECT_EQ(map->GetClipRefCount(clip), 1);
  EXPECT_TRUE(second->SetClip(nullptr));  // the last one deletes it
  EXPECT_EQ(map->FindClip(host), nullptr);
}

TEST_F(ContainerTest, ContainersAreNumberedByKind) {
  OpenThree();
  TestContent page(content);
  page.Build();
  XAElementMap* map = page.GetElementMap();
  PDEClip host = PDEClipCreate();
  auto* c1 = new XAClip(host, map, 0);
  PDERelease(host);
  // The index is built from a walk of the owner: here the owner's content
  // only; the clips come in through the visitor that walks them.
  EXPECT_FALSE(map->IsValidContainerIndex(0));
  EXPECT_EQ(map->GetContainerIndex(&page), 1);
  EXPECT_EQ(map->GetContainerByIndex(1), &page);
  EXPECT_EQ(map->GetContainerIndex(c1), 0);  // not met by the walk
  EXPECT_FALSE(map->IsValidContainerIndex(-1));
  EXPECT_FALSE(map->IsValidContainerIndex(2));
  EXPECT_EQ(map->GetIndexedCount(), 3);
  map->AddClipRef(c1);
  map->AddClipRef(c1);
  EXPECT_FALSE(map->ReleaseClip(c1));  // one holder left; the index is stale
  EXPECT_EQ(map->GetIndexedCount(), 3);  // built again
  EXPECT_TRUE(map->ReleaseClip(c1));
}

TEST_F(ContainerTest, VisitMarksNestAndASharedClipIsVisitedOnce) {
  OpenPage("", "q 0 0 50 50 re W n 0 0 10 10 re f Q");
  TestContent page(content);
  XAElementMap* map = page.GetElementMap();
  XAClip& clip = *new XAClip(PDEElementGetClip(Element(0)), map, 0);
  map->AddClipRef(&clip);
  ASSERT_EQ(clip.GetCount(), 1);  // the clipping path, built by the clip
  const uint32_t before = XAElementMap::CurrentVisitMark();
  map->PushVisitMark();
  const uint32_t first = XAElementMap::CurrentVisitMark();
  map->PushVisitMark();
  EXPECT_EQ(XAElementMap::CurrentVisitMark(), first << 1);
  map->PopVisitMark();
  EXPECT_EQ(XAElementMap::CurrentVisitMark(), first);

  struct Counter : XANodeVisitor {
    int clips = 0, elements = 0;
    uint32_t GetObjectKindMask() const override { return kElementKind | kClipKind; }
    void ExecuteClip(XANode&) override { ++clips; }
    void ExecuteAnyGraphic(XAElement&) override { ++elements; }
  } v;
  clip.AcceptExecute(v);
  clip.AcceptExecute(v);  // marked: skipped
  EXPECT_EQ(v.clips, 1);
  EXPECT_EQ(v.elements, 1);
  EXPECT_TRUE(map->IsClipMarked(&clip));
  map->UnmarkClip(&clip);
  clip.AcceptExecute(v);  // the clip again, its element still marked
  EXPECT_EQ(v.clips, 2);
  EXPECT_EQ(v.elements, 1);
  map->PopVisitMark();
  EXPECT_EQ(XAElementMap::CurrentVisitMark(), before);
  EXPECT_TRUE(map->ReleaseClip(&clip));
}

TEST_F(ContainerTest, BuildProgressReportsFractionsUnlessSuspended) {
  OpenPage("", "0 0 1 1 re f 2 0 1 1 re f 4 0 1 1 re f 6 0 1 1 re f");
  TestContent c(content);
  c.Build();
  static std::vector<double> reported;
  reported.clear();
  SetBuildProgressCallback([](double f) {
    reported.push_back(f);
    return f < 0.7;
  });
  BeginBuildProgress(c);
  SuspendBuildProgress();
  EXPECT_TRUE(BuildProgressStep());
  ResumeBuildProgress();
  EXPECT_TRUE(BuildProgressStep());
  EXPECT_TRUE(BuildProgressStep());
  EXPECT_FALSE(BuildProgressStep());
  EXPECT_FALSE(BuildProgressStep());
  EXPECT_EQ(reported, (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
  // The engine's stop and start clear the progress state.
  StopEngine();
  ASSERT_TRUE(StartEngine());
  EXPECT_TRUE(BuildProgressStep());
  EXPECT_EQ(reported.size(), 4u);
}

// A walk of many elements reports each hundredth once; after a verdict to
// stop the callback is asked at every step until it lets the walk go on.
TEST_F(ContainerTest, BuildProgressReportsEachHundredthOnce) {
  // 256 elements: every fraction of steps is exact.
  std::string rects;
  for (int i = 0; i < 256; ++i) rects += std::to_string(i) + " 0 1 1 re f ";
  OpenPage("", rects);
  TestContent c(content);
  c.Build();
  static std::vector<double> reported;
  static bool stop = false;
  reported.clear();
  stop = false;
  SetBuildProgressCallback([](double f) {
    reported.push_back(f);
    return !stop;
  });
  BeginBuildProgress(c);
  for (int i = 1; i <= 128; ++i) EXPECT_TRUE(BuildProgressStep());
  // Hundredths 0 to 50, each at its first step.
  ASSERT_EQ(reported.size(), 51u);
  EXPECT_DOUBLE_EQ(reported[0], 1.0 / 256);
  EXPECT_DOUBLE_EQ(reported[1], 3.0 / 256);
  EXPECT_DOUBLE_EQ(reported.back(), 128.0 / 256);
  stop = true;
  EXPECT_TRUE(BuildProgressStep());   // 129: hundredth 50 again, not asked
  EXPECT_TRUE(BuildProgressStep());   // 130
  EXPECT_FALSE(BuildProgressStep());  // 131: hundredth 51
  EXPECT_FALSE(BuildProgressStep());  // 132: asked again after a stop
  stop = false;
  EXPECT_TRUE(BuildProgressStep());   // 133
  EXPECT_TRUE(BuildProgressStep());   // 134: hundredth 52
  EXPECT_TRUE(BuildProgressStep());   // 135: not asked
  EXPECT_EQ(reported.size(), 55u);
  SetBuildProgressCallback(nullptr);
}

// The child list walks forwards or backwards and stops when the visitor does.
TEST_F(ContainerTest, ChildListFollowsTheVisitorsDirectionAndStop) {
  OpenThree();
  TestContent c(content);
  c.Build();
  struct Walker : XANodeVisitor {
    bool backwards = false;
    int limit = 10;
    std::vector<double> lefts;
    bool WalksBackwards() const override { return backwards; }
    bool Continue() override { return static_cast<int>(lefts.size()) < limit; }
    void ExecuteAnyGraphic(XAElement& e) override {
      ASFixedRect box;
      e.GetBBox(box);
      lefts.push_back(FixedToDouble(box.left));
    }
  } forward, backward, stopping;
  backward.backwards = true;
  stopping.limit = 2;
  c.Children().AcceptExecute(forward);
  c.Children().AcceptExecute(backward);
  c.Children().AcceptExecute(stopping);
  EXPECT_EQ(forward.lefts.size(), 3u);
  EXPECT_NEAR(forward.lefts[0], 0, 0.01);
  EXPECT_NEAR(backward.lefts[0], 40, 0.01);
  EXPECT_EQ(stopping.lefts.size(), 2u);
  EXPECT_FALSE(c.Children().IsTransparent());
}

}  // namespace

namespace {

TEST_F(ContainerTest, BuiltChildrenShareTheClipsOfTheirHostElements) {
  OpenPage("", "q 0 0 50 50 re W n 0 0 10 10 re f 20 0 10 10 re f Q 40 0 10 10 re f");
  TestContent c(content, 2);
  TestFactory factory;
  c.BuildChildren(factory);
  ASSERT_EQ(c.GetCount(), 3);
  XAClip* clip = c.Children().At(0)->GetClip();
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(c.Children().At(1)->GetClip(), clip);
  EXPECT_EQ(c.Children().At(2)->GetClip(), nullptr);
  EXPECT_EQ(factory.clipsMade, 1);
  EXPECT_EQ(c.GetElementMap()->GetClipRefCount(clip), 2);
  EXPECT_EQ(c.Children().At(2)->GetPageNumber(), 2);
  EXPECT_EQ(c.Children().At(2)->GetParent(), &c);
  for (int i = 0; i < 3; ++i) c.Children().At(i)->SetClip(nullptr);  // the last one deletes it
}

TEST_F(ContainerTest, InsertedHostContentIsMarkedGatheredAndClipped) {
  OpenPage("", "0 0 10 10 re f 20 0 10 10 re f");
  TestContent c(content);
  c.Build();
  c.SetMatrix(ASFixedMatrix{fixedOne, 0, 0, fixedOne, 7 * fixedOne, 0});
  // Another content: a clipped square and an unclipped one.
  PDEContent other = PDEContentCreate();
  PDEElement clipped = PDEElementCopy(Element(0), 0);
  PDEClip clip = PDEClipCreate();
  PDEPath clipPath = static_cast<PDEPath>(PDEElementCopy(Element(1), 0));
  PDEClipAddElem(clip, -1, clipPath);
  PDERelease(clipPath);
  PDEElementSetClip(clipped, clip);
  PDERelease(clip);
  PDEContentAddElem(other, -1, clipped);
  PDERelease(clipped);
  PDEElement plain = PDEElementCopy(Element(1), 0);
  PDEContentAddElem(other, 0, plain);
  PDERelease(plain);

  c.hides = true;
  TestFactory factory;
  GPtrArray target;
  c.InsertHostContent(other, 1, factory, target);
  EXPECT_EQ(PDEContentGetNumElems(other), 0);
  PDERelease(other);
  ASSERT_EQ(c.GetCount(), 4);
  ASSERT_EQ(c.GetHostCount(), 4);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(c.GetHostElement(i), c.Children().At(i)->GetHostElement()) << i;
  EXPECT_EQ(GetFactoryMatrix().h, 7 * fixedOne);
  EXPECT_EQ(target.Count(), 2);  // the two new paths, as sub-path elements
  EXPECT_EQ(target[0], c.Children().At(1));
  for (int i = 0; i < 4; ++i) {
    const bool inserted = i == 1 || i == 2;
    EXPECT_EQ(c.Children().At(i)->GetFlag4(), inserted) << i;
    EXPECT_EQ(c.Children().At(i)->IsHidden(), inserted) << i;
  }
  XAClip* node = c.Children().At(1)->GetClip();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetMatrix().h, 7 * fixedOne);
  EXPECT_EQ(node->GetCount(), 1);
  // The clipping path, built by the clip as a path element: its sub-path
  // took the flag.
  ASSERT_TRUE(node->Children().At(0)->IsKindOf(kPathKind));
  EXPECT_TRUE(static_cast<XAPath*>(node->Children().At(0))->GetSubPath(0)->GetFlag4());
  EXPECT_EQ(c.Children().At(2)->GetClip(), nullptr);
  c.Children().At(1)->SetClip(nullptr);
}

}  // namespace

namespace {

struct OwnerNode : XANode {
  explicit OwnerNode(uint32_t kind) : fKind(kind) {}
  XANode* Clone() const override { return nullptr; }
  uint32_t GetKind() const override { return fKind; }
  bool IsKindOf(uint32_t kind) const override { return kind == fKind || XANode::IsKindOf(kind); }
  uint32_t fKind;
};

TEST_F(ContainerTest, FormContentIsKnownThroughTheMapsOwner) {
  OpenThree();
  OwnerNode form(kFormKind), pageNode(kPageKind);
  TestContent c(content);
  c.Build();
  XAElement* e = c.Children().At(0);
  EXPECT_TRUE(e->IsInFormContent());  // the chain ends without an owner
  c.SetOwner(&pageNode);
  EXPECT_FALSE(e->IsInFormContent());
  c.SetOwner(&form);
  EXPECT_TRUE(e->IsInFormContent());
  // An element of a clip answers through the map's owner, and the map keeps
  // each of its holders.
  XAElement loose(Element(1));
  c.SetOwner(&pageNode);
  PDEClip host = PDEClipCreate();
  XAClip* clip = new XAClip(host, c.GetElementMap(), 0);
  PDERelease(host);
  loose.SetParent(clip);
  EXPECT_FALSE(loose.IsInFormContent());
  c.GetElementMap()->RegisterElement(&loose, clip);
  EXPECT_EQ(loose.GetMapParents()->Count(), 1);
  c.GetElementMap()->AddElementRef(&loose, &c);
  EXPECT_EQ(loose.GetMapParents()->Count(), 2);
  c.GetElementMap()->AddClipRef(clip);
  loose.SetParent(nullptr);
  c.GetElementMap()->ReleaseClip(clip);
}

}  // namespace

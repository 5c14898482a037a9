// The element list's visits and queries, and the clip copy that keeps only
// the listed elements, on clips built in the host's editing layer.
#include "color/XAElementList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "binding/HostCalls.h"
#include "binding/PDFEditCalls.h"
#include "tests/plugin/TestPlugin.h"

namespace {

// Records the calls of the list.
class RecordingVisitor : public XAElementListVisitor {
 public:
  void ExecuteAnyItem(XAElementList& list) override { log += "execute:" + std::to_string(list.Count()) + ";"; }
  void UndoAnyItem(XAElementList& list) override { log += "undo:" + std::to_string(list.Count()) + ";"; }
  // The answer decides whether the walk goes on to the elements. When it is false, the log still
  // shows "begin;" but no element is visited.
  bool BeginList(XAElementList&) override {
    log += "begin;";
    return wantChildren;
  }
  // The count drops on each call, so a budget of 2 answers true twice and then false. Over a, b
  // and c that gives "ab", which fits a list that asks before it visits an element.
  bool Continue() override { return visitsLeft-- > 0; }
  bool WalkBackwards() override { return backwards; }

  std::string log;
  bool wantChildren = true;
  bool backwards = false;
  int visitsLeft = 100;
};

// An element that writes its name to a log shared with its siblings, both when queried and when
// visited, so the log gives the order of the calls. The log is held by reference and has to
// outlive the element.
class Element : public XAListElement {
 public:
  Element(char name, bool transparent, std::string& log) : name_(name), transparent_(transparent), log_(log) {}
  bool IsTransparent() override {
    log_ += name_;
    // The hook runs after the name is logged and before the answer is given, so a test can change
    // the list while the list is still walking it.
    if (onQuery) onQuery();
    return transparent_;
  }
  void Accept(XAElementListVisitor&) override { log_ += name_; }
  std::function<void()> onQuery;

 private:
  char name_;
  bool transparent_;
  std::string& log_;
};

TEST(ElementListTest, VisitsHandTheListToTheAnyItemEntries) {
  XAElementList list;
  std::string log;
  Element a('a', false, log);
  list.Append(&a);
  RecordingVisitor visitor;
  list.ExecuteVisit(visitor);
  list.UndoVisit(visitor);
  EXPECT_EQ(visitor.log, "execute:1;undo:1;");
  EXPECT_EQ(log, "");  // the elements are not visited one by one
}

TEST(ElementListTest, AcceptWalksTheElementsAsTheVisitorAsks) {
  std::string log;
  Element a('a', false, log), b('b', false, log), c('c', false, log);
  XAElementList list;
  list.Append(&a), list.Append(&b), list.Append(&c);
  // The same three elements are walked each time. The rows change, in turn, the direction, the
  // number of visits allowed and whether the elements are wanted at all.
  const struct {
    bool wantChildren, backwards;
    int visits;
    const char* expected;
  } cases[] = {
      {true, false, 100, "abc"},
      {true, true, 100, "cba"},
      {true, false, 2, "ab"},  // the visitor stops going on
      {false, false, 100, ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.expected);
    log.clear();
    RecordingVisitor visitor;
    visitor.wantChildren = k.wantChildren;
    visitor.backwards = k.backwards;
    visitor.visitsLeft = k.visits;
    list.Accept(visitor);
    // The any-item calls would also show up in this log, so the exact match proves that Accept
    // opens the list once and makes neither of them.
    EXPECT_EQ(visitor.log, "begin;");
    EXPECT_EQ(log, k.expected);
  }
}

TEST(ElementListTest, AnyElementAnswersStopsAtTheFirstTrue) {
  std::string log;
  XAElementList empty;
  // With no element to ask, the answer is false.
  EXPECT_FALSE(empty.AnyElementAnswers());

  Element a('a', false, log), b('b', true, log), c('c', true, log);
  XAElementList list;
  list.Append(&a), list.Append(&b), list.Append(&c);
  EXPECT_TRUE(list.AnyElementAnswers());
  // The third element would answer true as well, but its name is missing because the walk ended at
  // b.
  EXPECT_EQ(log, "ab");

  // An element removed during the walk neither disturbs it nor stays
  // registered: the list can be changed and walked again afterwards.
  log.clear();
  Element d('d', false, log), e('e', false, log);
  XAElementList changing;
  changing.Append(&d), changing.Append(&e);
  // While it is being asked, d removes index 0, which is itself, and e moves from index 1 to 0. A
  // walk that merely stepped its index on to 1 would miss e; the log "de" shows that it is still
  // reached.
  d.onQuery = [&] { changing.Items().RemoveAt(0); };
  EXPECT_FALSE(changing.AnyElementAnswers());
  EXPECT_EQ(log, "de");
  EXPECT_FALSE(changing.Items().HasIterators());
}

// Builds small clips from paths, containers and groups and turns them into text, so that a
// filtered copy can be compared with one string.
class ClipFilterTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(LoadTestPlugin(host).loaded); }
  // Each helper records what it creates in the owned list, including the content made for a
  // container or group. The references are given back here, while the host member still exists.
  void TearDown() override {
    for (PDEObject o : owned) PDERelease(o);
  }

  // A path holding one rectangle whose left edge is x, to recognise copies.
  PDEPath Path(int x) {
    PDEPath p = PDEPathCreate();
    // The array is the rectangle operator followed by x, y, width and height as 16.16 fixed
    // numbers: x = 3 is stored as 3 << 16 = 196608. The size passed with it is in bytes, here 20.
    const ASInt32 data[] = {kPDERect, x << 16, 0, 10 << 16, 10 << 16};
    PDEPathSetData(p, data, sizeof data);
    owned.push_back(p);
    return p;
  }
  static int LeftOf(PDEElement path) {
    ASInt32 data[5] = {};
    // The size check makes sure that the path is still a single rectangle of five words, so that
    // word 1 is its x.
    EXPECT_EQ(PDEPathGetData(path, data, sizeof data), sizeof data);
    return data[1] >> 16;
  }
  PDEContent Content(std::vector<PDEElement> elements) {
    PDEContent c = PDEContentCreate();
    // The index names the element to insert after. Count minus one therefore appends, and for
    // empty content it is -1, which means before the first.
    for (PDEElement e : elements) PDEContentAddElem(c, PDEContentGetNumElems(c) - 1, e);
    owned.push_back(c);
    return c;
  }
  PDEContainer Container(const char* tag, std::vector<PDEElement> elements) {
    PDEContainer c = PDEContainerCreate(ASAtomFromString(tag), nullptr, 1);
    PDEContainerSetContent(c, Content(elements));
    owned.push_back(c);
    return c;
  }
  PDEGroup Group(std::vector<PDEElement> elements) {
    PDEGroup g = PDEGroupCreate();
    PDEGroupSetContent(g, Content(elements));
    owned.push_back(g);
    return g;
  }
  // The structure of a clip or content as text: paths by their left edge,
  // containers as tag{...}, groups as g{...}.
  static std::string Describe(PDEElement e) {
    // Describe and DescribeContent call each other, so nesting of any depth comes out as nested
    // braces. An element of another type shows as "?" and fails the comparison.
    const ASInt32 type = PDEObjectGetType(e);
    if (type == kPDEPath) return std::to_string(LeftOf(e));
    if (type == kPDEContainer) {
      return std::string(ASAtomGetString(PDEContainerGetMCTag(e))) + "{" + DescribeContent(PDEContainerGetContent(e)) + "}";
    }
    if (type == kPDEGroup) return "g{" + DescribeContent(PDEGroupGetContent(e)) + "}";
    return "?";
  }
  static std::string DescribeContent(PDEContent c) {
    std::string s;
    for (ASInt32 i = 0; i < PDEContentGetNumElems(c); ++i) s += (i ? " " : "") + Describe(PDEContentGetElem(c, i));
    return s;
  }
  static std::string DescribeClip(PDEClip c) {
    std::string s;
    for (ASInt32 i = 0; i < PDEClipGetNumElems(c); ++i) s += (i ? " " : "") + Describe(PDEClipGetElem(c, i));
    return s;
  }

  Host host;
  std::vector<PDEObject> owned;
};

TEST_F(ClipFilterTest, KeepsListedElementsInOrderAndEveryContainerAndGroup) {
  PDEPath p1 = Path(1), p2 = Path(2), p3 = Path(3), p4 = Path(4), p5 = Path(5);
  PDEClip clip = PDEClipCreate();
  owned.push_back(clip);
  // p2, p3 and p5 lie only inside the container and the group, so the filter has to go down into
  // both to find them.
  const PDEElement top[] = {p1, Container("Span", {p2, p3}), p4, Group({p5})};
  for (PDEElement e : top) PDEClipAddElem(clip, PDEClipGetNumElems(clip) - 1, e);
  ASSERT_EQ(DescribeClip(clip), "1 Span{2 3} 4 g{5}");

  const struct {
    std::vector<PDEElement> listed;
    const char* expected;
  } cases[] = {
      {{}, "Span{} g{}"},
      {{p1, p3, p4}, "1 Span{3} 4 g{}"},
      {{p5, p2}, "Span{2} g{5}"},
  };
  // The last case lists p5 before p2 but expects "Span{2} g{5}": the order comes from the clip,
  // not from the list. The empty list still leaves the container and the group, both without
  // content.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    XAElementList list;
    for (PDEElement e : c.listed) list.Append(e);
    PDEClip copy = CopyClipKeepingElements(clip, list);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, clip);
    EXPECT_EQ(DescribeClip(copy), c.expected);
    // The kept elements are copies, not the listed elements themselves.
    for (ASInt32 i = 0; i < PDEClipGetNumElems(copy); ++i) {
      for (PDEElement e : c.listed) EXPECT_NE(PDEClipGetElem(copy, i), e);
    }
    // The copy belongs to the caller. It is released here and is not put in the owned list, which
    // would release it a second time.
    PDERelease(copy);
  }
  EXPECT_EQ(DescribeClip(clip), "1 Span{2 3} 4 g{5}");  // the source is untouched
  XAElementList none;
  EXPECT_EQ(CopyClipKeepingElements(nullptr, none), nullptr);
}

}  // namespace

// The node root: the bit stack, flags, kinds and the default answers.
#include <gtest/gtest.h>

#include "pdfmodel/elements/XANode.h"

namespace {

// Two minimal node types exercise the root class: one overrides nothing but the required Clone and
// so shows the default answers, the other acts as a page with its own kind, box and equality test.
// The bit stack is a signed 32-bit word with its top in bit 0, so pushing shifts left and popping
// shifts right. Flags live in a separate word, and visitor passes reach the node through one
// accept call for each pass.
struct PlainNode : XANode {
  XANode* Clone() const override { return new PlainNode(*this); }
};

// Stands in for a page. SameAs agrees to everything and counts its calls, so a test can tell
// whether Equals consulted it; the counter is mutable because SameAs is const.
struct BoxNode : XANode {
  XANode* Clone() const override { return new BoxNode(*this); }
  uint32_t GetKind() const override { return kPageKind; }
  bool IsKindOf(uint32_t kind) const override { return kind == kPageKind || XANode::IsKindOf(kind); }
  bool SameAs(const XANode&) const override {
    ++asked;
    return true;
  }
  // Coordinates are 16.16 fixed point in the order left, top, right, bottom, hence the shifts by
  // 16.
  void GetBBox(ASFixedRect& out) const override { out = ASFixedRect{0, 792 << 16, 612 << 16, 0}; }
  mutable int asked = 0;
};

TEST(XANodeTest, FreshNodeHasAnEmptyStackNoMarkAndTheRootAnswers) {
  PlainNode n;
  EXPECT_FALSE(n.TopBit());
  EXPECT_FALSE(n.GetMark());
  EXPECT_FALSE(n.IsMapped());
  EXPECT_FALSE(n.GetFlag4());
  EXPECT_EQ(n.GetKind(), kNodeKind);
  EXPECT_EQ(n.GetPageNumber(), -1);
  EXPECT_EQ(n.GetParent(), nullptr);
  EXPECT_EQ(n.GetClip(), nullptr);
  EXPECT_EQ(n.GetIndex(), -1);
  EXPECT_EQ(n.GetSubIndex(), -2);
  ASFixedRect r{1, 2, 3, 4};
  n.GetBBox(r);  // left as it was
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.bottom, 4);
}

TEST(XANodeTest, BitStackCombinesTheTopTwoBits) {
  struct Case {
    bool below, top;
    bool andResult, orResult;
  };
  for (const Case& c : {Case{true, false, false, true}, Case{true, true, true, true}, Case{false, false, false, false},
                        Case{false, true, false, true}}) {
    PlainNode a, o;
    // Both nodes get the same three bits, so AND and OR are compared on equal stacks. For below
    // true and top false, PopAnd leaves false and PopOr leaves true.
    for (XANode* n : {static_cast<XANode*>(&a), static_cast<XANode*>(&o)}) {
      n->PushBit(true);  // a level below the two, which must survive
      n->PushBit(c.below);
      n->PushBit(c.top);
    }
    a.PopAnd();
    o.PopOr();
    EXPECT_EQ(a.TopBit(), c.andResult) << c.below << c.top;
    EXPECT_EQ(o.TopBit(), c.orResult) << c.below << c.top;
    // Combining must use up two bits and leave one. Removing that one has to uncover the true
    // pushed first.
    a.PopBit();
    o.PopBit();
    EXPECT_TRUE(a.TopBit());
    EXPECT_TRUE(o.TopBit());
  }
}

TEST(XANodeTest, DupNotAndOverflowOfTheStack) {
  PlainNode n;
  n.PushBit(true);
  EXPECT_TRUE(n.DupBit());
  // The duplicate makes the low bits 11; NotBit then flips only the top one, giving 10, which is
  // 2.
  EXPECT_EQ(n.GetBitStack() & 3, 3);
  n.NotBit();
  EXPECT_FALSE(n.TopBit());
  EXPECT_EQ(n.GetBitStack() & 3, 2);

  // Popping more than was pushed brings in zeros, or ones once bit 31 is set.
  PlainNode empty;
  empty.PopBit();
  EXPECT_FALSE(empty.TopBit());
  PlainNode full;
  full.PushBit(true);
  for (int i = 0; i < 31; ++i) full.PushBit(false);  // the first bit reaches bit 31
  EXPECT_LT(full.GetBitStack(), 0);
  // A set bit 31 makes the word negative, and each right shift copies that sign bit in, so 32 pops
  // leave ones all through.
  for (int i = 0; i < 32; ++i) full.PopBit();
  EXPECT_TRUE(full.TopBit());
}

TEST(XANodeTest, FlagsAreIndependentBits) {
  PlainNode n;
  n.SetMark(true);
  n.SetMapped(true);
  n.SetFlag4(true);
  EXPECT_EQ(n.GetFlags(), 0x1 | 0x8 | 0x10);
  n.SetMapped(false);
  EXPECT_TRUE(n.GetMark());
  EXPECT_TRUE(n.GetFlag4());
  EXPECT_FALSE(n.IsMapped());
  // A copy starts without flags or bits.
  n.PushBit(true);
  PlainNode copy(n);
  EXPECT_EQ(copy.GetFlags(), 0);
  EXPECT_EQ(copy.GetBitStack(), 0);
}

TEST(XANodeTest, KindTestsCompareOneValueAndAskTheBase) {
  BoxNode page;
  EXPECT_TRUE(page.IsKindOf(kPageKind));
  EXPECT_TRUE(page.IsKindOf(kNodeKind));
  EXPECT_FALSE(page.IsKindOf(kPageKind | kNodeKind));  // no mask test
  EXPECT_FALSE(page.IsKindOf(kElementKind));
}

TEST(XANodeTest, EqualsAsksSameAsOnlyForEqualKinds) {
  BoxNode a, b;
  PlainNode other;
  // The kinds differ, so the answer is settled before SameAs is asked and the count stays 0.
  EXPECT_FALSE(a.Equals(other));
  EXPECT_EQ(a.asked, 0);
  EXPECT_TRUE(a.Equals(b));
  EXPECT_EQ(a.asked, 1);
}

TEST(XANodeTest, BoundingBoxIsTheFixedBoxAsDoubles) {
  BoxNode page;
  double box[4];
  // The doubles come out as left, bottom, right, top, unlike the fixed box, and each is divided by
  // 65536: 792 << 16 becomes 792.
  page.GetBoundingBox(box);
  EXPECT_EQ(box[0], 0);
  EXPECT_EQ(box[1], 0);
  EXPECT_EQ(box[2], 612);
  EXPECT_EQ(box[3], 792);
  ASFixedRect outer;
  // BoxNode overrides only GetBBox, so the outer box has to be taken from it.
  page.GetOuterBBox(outer);
  EXPECT_EQ(outer.top, 792 << 16);
}

TEST(XANodeTest, NodeOutsideAnyContainerCountsAsInFormContent) {
  PlainNode n;
  EXPECT_TRUE(n.IsInFormContent());
}

TEST(XANodeTest, RootAcceptsWithTheAnyItemCallbackOfEachPass) {
  struct Visitor : XANodeVisitor {
    std::string passes;
    void ExecuteAnyItem(XANode&) override { passes += "e"; }
    void UndoAnyItem(XANode&) override { passes += "u"; }
    void RedoAnyItem(XANode&) override { passes += "r"; }
  } v;
  PlainNode n;
  n.AcceptExecute(v);
  n.AcceptUndo(v);
  n.AcceptRedo(v);
  EXPECT_EQ(v.passes, "eur");
}

}  // namespace

// The list visitor on a real page of clipped paths, judged by poppler: mode
// 1 adds a clip's path to a shared clip once and gives an unclipped path a
// copy of the clip; mode 0 swaps or drops the clip. The pair visitor on a
// page of a simple and a composite font run: every run with its first
// character, and the codes and host boxes of the selected run's characters.
#include "operations/framework/XAVListVisitor.h"

#include "pdfmodel/elements/XAClip.h"
#include "tests/operations/framework/FrameworkFixture.h"
#include "tests/pdfmodel/elements/TextFixture.h"

namespace {

class ListVisitorTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    // Two paths under clip A (0..50), one under clip B (60..80), one free.
    OpenPage("",
             "q 0 0 50 50 re W n 0 0 100 100 re f 10 10 5 5 re f Q "
             "q 60 60 20 20 re W n 70 70 5 5 re f Q 90 90 5 5 re f");
    tree = std::make_unique<TestContent>(content, 0);
    TestFactory factory;
    tree->BuildChildren(factory);
    ASSERT_EQ(tree->GetCount(), 4);
    ASSERT_NE(At(0).GetClip(), nullptr);
    ASSERT_EQ(At(0).GetClip(), At(1).GetClip());
    ASSERT_NE(At(2).GetClip(), nullptr);
    ASSERT_EQ(At(3).GetClip(), nullptr);
  }
  ASInt32 HostClipCount(int i) {
    PDEClip clip = PDEElementGetClip(At(i).GetHostElement());
    return clip != nullptr ? PDEClipGetNumElems(clip) : -1;
  }
};

TEST_F(ListVisitorTest, ModeOneExtendsASharedClipOnceAndCopiesTheClipForAFreePath) {
  XAClip* b = At(2).GetClip();
  XAVListVisitor visitor(b, 1);
  visitor.BeginRun();
  for (int i : {0, 1, 3}) At(i).AcceptExecute(visitor);
  EXPECT_EQ(HostClipCount(0), 2);
  EXPECT_EQ(PDEElementGetClip(At(0).GetHostElement()), PDEElementGetClip(At(1).GetHostElement()));
  EXPECT_EQ(At(0).GetClip()->GetCount(), 2);
  EXPECT_EQ(HostClipCount(2), 1);  // the source clip stays as it was
  ASSERT_NE(At(3).GetClip(), nullptr);
  EXPECT_EQ(HostClipCount(3), 1);
  EXPECT_NE(PDEElementGetClip(At(3).GetHostElement()), b->GetHostClipObject());
  SaveAndRender();
  // Clip A meets B nowhere, so the paths under A are gone; the free path is
  // now clipped to B; the path under B stays.
  EXPECT_EQ(GrayAt(25, 25), 255);
  EXPECT_EQ(GrayAt(12, 12), 255);
  EXPECT_EQ(GrayAt(92, 92), 255);
  EXPECT_EQ(GrayAt(72, 72), 0);
}

TEST_F(ListVisitorTest, ModeZeroSetsOrDropsTheClip) {
  XAVListVisitor give(At(2).GetClip(), 0);
  At(3).AcceptExecute(give);
  EXPECT_EQ(At(3).GetClip(), At(2).GetClip());
  EXPECT_EQ(PDEElementGetClip(At(3).GetHostElement()), At(2).GetClip()->GetHostClipObject());
  XAVListVisitor drop(nullptr, 0);
  At(1).AcceptExecute(drop);
  EXPECT_EQ(At(1).GetClip(), nullptr);
  EXPECT_EQ(PDEElementGetClip(At(1).GetHostElement()), nullptr);
  SaveAndRender();
  EXPECT_EQ(GrayAt(92, 92), 255);  // clipped to B now
  EXPECT_EQ(GrayAt(12, 12), 0);    // free of clip A, still painted
  EXPECT_EQ(GrayAt(25, 25), 0);    // the large path keeps clip A
  EXPECT_EQ(GrayAt(75, 25), 255);
}

class PairVisitorTest : public TextTest {};

TEST_F(PairVisitorTest, SelectedRunsGiveTheirCharactersCodesAndBoxes) {
  OpenTextPage("BT /F1 12 Tf 10 10 Td (AB) Tj /F2 12 Tf <00010002> Tj ET");
  XAText text(Text(0), 0);
  ASSERT_EQ(text.GetRunCount(), 2);
  text.GetRun(0)->PushBit(false);
  text.GetRun(1)->PushBit(true);
  std::vector<XAVRunPosition> runs;
  std::vector<XAVGlyphRecord> glyphs;
  XAVPairVisitor visitor(&runs, &glyphs);
  text.AcceptExecute(visitor);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].run, text.GetRun(0));
  EXPECT_EQ(runs[0].charIndex, 0);
  EXPECT_EQ(runs[1].run, text.GetRun(1));
  EXPECT_EQ(runs[1].charIndex, 2);
  ASSERT_EQ(glyphs.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(glyphs[i].code0, 0);
    EXPECT_EQ(glyphs[i].code1, i + 1);
    ASFixedRect box{};
    PDETextGetBBox(Text(0), kPDETextChar, 2 + i, &box);
    EXPECT_EQ(glyphs[i].box[0], box.left / 65536.0);
    EXPECT_EQ(glyphs[i].box[1], box.bottom / 65536.0);
    EXPECT_EQ(glyphs[i].box[2], box.right / 65536.0);
    EXPECT_EQ(glyphs[i].box[3], box.top / 65536.0);
  }
  EXPECT_LT(glyphs[0].box[0], glyphs[1].box[0]);
}

TEST_F(PairVisitorTest, AnUnselectedTextGivesRunsButNoGlyphs) {
  OpenTextPage("BT /F1 12 Tf 10 10 Td (ABC) Tj ET");
  XAText text(Text(0), 0);
  text.GetRun(0)->PushBit(false);
  std::vector<XAVRunPosition> runs;
  std::vector<XAVGlyphRecord> glyphs;
  XAVPairVisitor visitor(&runs, &glyphs);
  text.AcceptExecute(visitor);
  EXPECT_EQ(runs.size(), 1u);
  EXPECT_TRUE(glyphs.empty());
}

}  // namespace

// The graphic-state attribute selection over a page whose objects use
// extended graphics states with and without transfer functions, halftones
// and halftone phases: directly, through form and annotation appearance
// resources and through the states of patterns.
#include "operations/selections/XAVSelectByGraphicStateAttributes.h"

#include "binding/CosCalls.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "tests/operations/selections/SelectionFixture.h"

namespace {

using Bits = std::vector<bool>;

class GStateAttributesTest : public SelectionTest {
 protected:
  // The marks of the kinds the selection decides on, in walk order; every
  // other node must stay unselected.
  Bits Marks(XAVOperation& select, uint32_t kinds) {
    Run({&select});
    Bits out;
    for (const Marked& m : Walk()) {
      if ((m.kind & kinds) != 0)
        out.push_back(m.selected);
      else
        EXPECT_FALSE(m.selected) << std::hex << m.kind;
    }
    XAVSelectionOperator pop(5);
    Run({&pop});
    return out;
  }
  Bits Marks(int32_t mode, uint32_t kinds) {
    XAVSelectByGraphicStateAttributes select(mode);
    return Marks(select, kinds);
  }
};

// The ExtGState dictionaries of the cases, in the order of the sub-paths.
const char* const kStates[] = {
    "<< >>",
    "<< /TR /Identity >>",
    "<< /HTP [0 0] >>",
    "<< /HT << /Type /Halftone /HalftoneType 1 /Frequency 60 /Angle 45 /SpotFunction /Round >> >>",
    "<< /HT /Default >>",
    // Type 5: every colorant and the default with a transfer function.
    "<< /HT << /HalftoneType 5 /Default << /HalftoneType 1 /TransferFunction /Identity >> "
    "/Spot1 << /HalftoneType 1 /TransferFunction /Identity >> >> >>",
    // Type 5: the colorants with one, the default without.
    "<< /HT << /HalftoneType 5 /Default << /HalftoneType 1 >> /Spot1 << /HalftoneType 1 /TransferFunction "
    "/Identity >> >> >>",
    // Type 5: one colorant lacks it.
    "<< /HT << /HalftoneType 5 /Default << /HalftoneType 1 /TransferFunction /Identity >> "
    "/Spot1 << /HalftoneType 1 /TransferFunction /Identity >> /Spot2 << /HalftoneType 1 >> >> >>",
    // Type 5 of process colorants only: the default decides.
    "<< /HT << /HalftoneType 5 /Default << /HalftoneType 1 /TransferFunction /Identity >> "
    "/Cyan << /HalftoneType 1 >> >> >>",
    "<< /HT << /HalftoneType 5 /Default << /HalftoneType 1 >> /Cyan << /HalftoneType 1 >> >> >>",
};
constexpr int kStateCount = static_cast<int>(sizeof kStates / sizeof kStates[0]);

TEST_F(GStateAttributesTest, TheModesTestTheirEntriesOfTheElementsState) {
  std::string resources = "/ExtGState << ";
  std::string content;
  for (int i = 0; i < kStateCount; ++i) {
    resources += "/G" + std::to_string(i) + " " + kStates[i] + " ";
    content += "q /G" + std::to_string(i) + " gs " + std::to_string(i * 8) + " 0 5 5 re f Q ";
  }
  ASSERT_NE(OnePage("", resources + ">>", content), nullptr);
  EXPECT_EQ(Marks(0, kSubPathKind), Bits(kStateCount, false));
  EXPECT_EQ(Marks(2, kSubPathKind), (Bits{0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Marks(3, kSubPathKind), (Bits{0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Marks(1, kSubPathKind), (Bits{0, 0, 0, 1, 0, 0, 1, 1, 1, 0}));
  EXPECT_EQ(Marks(7, kSubPathKind), Bits(kStateCount, false));
}

TEST_F(GStateAttributesTest, FormsAnnotationsAndPatternsCarryStatesOfTheirOwn) {
  // A form whose resources hold a transfer function and one without; a
  // path and a text run painted with a tiling pattern whose resources hold
  // one, a path with a plain pattern; an image and a text run in the state;
  // annotations whose normal appearance (direct or per state) holds one,
  // one whose down appearance does, and one without.
  const std::string tr = "<< /TR /Identity >>";
  auto form = [](const std::string& resources) {
    return StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << " + resources + " >>",
                        "0 0 1 1 re f");
  };
  auto pattern = [](const std::string& resources) {
    return StreamObject("/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 4 4] /XStep 4 "
                        "/YStep 4 /Resources << " + resources + " >>",
                        "0 0 2 2 re f");
  };
  auto annot = [](const std::string& ap) { return "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] " + ap + " >>"; };
  const PDDoc pdf = OnePage(
      "/Annots [11 0 R 12 0 R 13 0 R 14 0 R]",
      "/ExtGState << /T " + tr + " >> /XObject << /F1 5 0 R /F2 6 0 R /I 7 0 R >> /Pattern << /P1 8 0 R /P2 9 0 R >> "
      "/Font << /H 10 0 R >>",
      "/F1 Do /F2 Do /Pattern cs /P1 scn 0 0 5 5 re f /P2 scn 10 0 5 5 re f "
      "BT /H 10 Tf /P1 scn 20 20 Td (a) Tj ET q /T gs 20 0 0 20 40 0 cm /I Do Q "
      "q /T gs BT /H 10 Tf 60 60 Td (b) Tj ET Q",
      {/* 5 */ form("/ExtGState << /X " + tr + " >>"), /* 6 */ form(""),
       /* 7 */ StreamObject("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                            "/BitsPerComponent 8",
                            "x"),
       /* 8 */ pattern("/ExtGState << /Y " + tr + " >>"), /* 9 */ pattern(""),
       /* 10 */ "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
       /* 11 */ annot("/AP << /N 15 0 R >>"), /* 12 */ annot("/AP << /N << /On 15 0 R /Off 16 0 R >> >>"),
       /* 13 */ annot("/AP << /N 16 0 R /D 15 0 R >>"), /* 14 */ annot("/AP << /N 16 0 R >>"),
       /* 15 */ form("/ExtGState << /Z " + tr + " >>"), /* 16 */ form("")});
  ASSERT_NE(pdf, nullptr);
  GPtrArray results;
  XAVSelectByGraphicStateAttributes select(2, &results);
  // Annotations, forms, sub-paths, text runs and images in walk order.
  Run({&select});
  std::vector<std::pair<uint32_t, bool>> marks;
  for (const Marked& m : Walk())
    if (m.kind == kFormKind || m.kind == kSubPathKind || m.kind == kTextRunKind || m.kind == kImageKind ||
        m.kind == kAnnotationKind)
      marks.emplace_back(m.kind, m.selected);
  // The annotations come first; the forms' own paths are entered and paint
  // in no such state.
  const std::vector<std::pair<uint32_t, bool>> expected = {
      {kAnnotationKind, true}, {kAnnotationKind, true}, {kAnnotationKind, true}, {kAnnotationKind, false},
      {kFormKind, true},       {kSubPathKind, false},   {kFormKind, false},       {kSubPathKind, false},
      {kSubPathKind, true},    {kSubPathKind, false},   {kTextRunKind, true},     {kImageKind, true},
      {kTextRunKind, true}};
  EXPECT_EQ(marks, expected);
  EXPECT_EQ(results.Count(), 8);
}

TEST_F(GStateAttributesTest, NameStoredModeAndPrototype) {
  XAVSelectByGraphicStateAttributes select(3);
  EXPECT_EQ(Name(select), "Select Objects By Graphic State Attributes");
  EXPECT_EQ(Description(select), "Select Objects By Graphic State Attributes");
  EXPECT_EQ(select.GetTypeCode(), 2091);
  EXPECT_EQ(select.GetKind(), kSelectionOperation);
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  select.WriteProperties(dict, nullptr);
  int32_t mode = 0;
  ASSERT_TRUE(dict.GetInt(1, mode));
  EXPECT_EQ(mode, 3);
  XAVSelectByGraphicStateAttributes read(0);
  read.ReadProperties(dict, nullptr);
  EXPECT_EQ(read.GetMode(), 3);
  std::unique_ptr<XAVOperation> clone(read.Clone());
  EXPECT_EQ(dynamic_cast<XAVSelectByGraphicStateAttributes*>(clone.get())->GetMode(), 3);
  RegisterSelectionPrototypes();
  std::unique_ptr<XAVOperation> prototype(CreateOperationByType(2091));
  ASSERT_NE(prototype, nullptr);
  EXPECT_EQ(dynamic_cast<XAVSelectByGraphicStateAttributes*>(prototype.get())->GetMode(), 0);
}

TEST_F(GStateAttributesTest, DamagedStatesSelectNothing) {
  ASSERT_NE(OnePage("", "/ExtGState << /A 42 /B << /HT 7 >> /C << /HT << /HalftoneType 5 /Default 3 /X 4 >> >> >>",
                    "q /A gs 0 0 5 5 re f Q q /B gs 10 0 5 5 re f Q q /C gs 20 0 5 5 re f Q q /D gs 30 0 5 5 re f Q"),
            nullptr);
  EXPECT_EQ(Marks(1, kSubPathKind), (Bits{0, 0, 0, 0}));
}

}  // namespace

// Select by Line Weight over a page of stroked lines of nearly equal widths
// and one filled square, through the item wrapper as sequences run it.
#include "operations/selections/XAVSelectByLineWeight.h"

#include "binding/CosCalls.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/XAVComparisonMode.h"
#include "tests/operations/selections/SelectionFixture.h"
#include "ui/toolkit/UnitField.h"

namespace {

// Widths one and two steps of 1/65536 around 1 (the 16.16 steps of the
// host's graphics-state record), and 0.5.
const std::vector<std::string> kSteps = {"0.9999695", "0.9999847", "1", "1.0000153", "1.0000305", "0.5"};
// Widths closer to 1 than one such step, told apart as the content gives
// them, and 0.5.
const std::vector<std::string> kFine = {"0.99999", "0.99998", "1.00001", "1.00002", "1.000004", "0.5"};

class LineWeightTest : public SelectionTest {
 protected:
  // A stroked line of each width, then a filled square.
  PDDoc Lines(const std::vector<std::string>& widths) {
    std::string content;
    int y = 0;
    for (const std::string& w : widths) content += w + " w 0 " + std::to_string(y += 5) + " m 50 0 l S ";
    return OnePage("", "", content + "0 0 5 5 re f");
  }
  // The top bits of the sub-paths, in content order.
  std::vector<bool> SubPathBits() {
    std::vector<bool> out;
    for (const Marked& m : Walk())
      if (m.kind == kSubPathKind) out.push_back(m.selected);
    return out;
  }
};

TEST_F(LineWeightTest, ModesCompareWithTheSelectionTolerance) {
  // The widths in order, then the filled square, which no mode selects.
  const struct {
    const std::vector<std::string>* widths;
    int32_t mode;
    std::vector<bool> bits;
  } cases[] = {
      {&kSteps, 1, {1, 0, 0, 0, 0, 1, 0}}, {&kSteps, 2, {1, 1, 1, 1, 0, 1, 0}}, {&kSteps, 3, {0, 1, 1, 1, 0, 0, 0}},
      {&kSteps, 4, {1, 0, 0, 0, 1, 1, 0}}, {&kSteps, 5, {0, 1, 1, 1, 1, 0, 0}}, {&kSteps, 6, {0, 0, 0, 0, 1, 0, 0}},
      {&kSteps, 0, {0, 0, 0, 0, 0, 0, 0}}, {&kSteps, 7, {0, 0, 0, 0, 0, 0, 0}},
      {&kFine, 1, {0, 1, 0, 0, 0, 1, 0}},  {&kFine, 2, {1, 1, 1, 0, 1, 1, 0}},  {&kFine, 3, {1, 0, 1, 0, 1, 0, 0}},
      {&kFine, 4, {0, 1, 0, 1, 0, 1, 0}},  {&kFine, 5, {1, 0, 1, 1, 1, 0, 0}},  {&kFine, 6, {0, 0, 0, 1, 0, 0, 0}},
  };
  const std::vector<std::string>* open = nullptr;
  for (const auto& c : cases) {
    if (open != c.widths) ASSERT_NE(Lines(*(open = c.widths)), nullptr);
    XAVItemWrapper select(new XAVSelectByLineWeight(c.mode, 1.0));
    Run({&select});
    EXPECT_EQ(SubPathBits(), c.bits) << (c.widths == &kFine ? "fine" : "steps") << " mode " << c.mode;
    EXPECT_EQ(XAVItemWrapper::GetFlagStack()->Count(), 0);
  }
}

TEST_F(LineWeightTest, ComparisonTableMatchesTheTolerance) {
  EXPECT_FALSE(CompareByMode(1, 0.99999, 1.0));
  EXPECT_TRUE(CompareByMode(2, 1.00001, 1.0));
  EXPECT_TRUE(CompareByMode(3, 0.99999, 1.0));
  EXPECT_FALSE(CompareByMode(3, 0.99998, 1.0));
  EXPECT_FALSE(CompareByMode(4, 1.000004, 1.0));
  EXPECT_TRUE(CompareByMode(4, 1.00002, 1.0));
  EXPECT_TRUE(CompareByMode(3, 1.005, 1.0, 0.01));
}

TEST_F(LineWeightTest, SettingsAreStoredAndDescribed) {
  SetGlobalUnit(0);
  XAVSelectByLineWeight select(2, 0.25);
  GText text;
  select.GetName(text);
  EXPECT_EQ(Utf8(text), "Select by Line Weight");
  select.GetDescription(text);
  EXPECT_EQ(Utf8(text), "Select if Line Weight is <= 0.25 pt");
  EXPECT_EQ(select.GetTypeCode(), 1232);
  EXPECT_EQ(select.GetKind(), kLightSelection);

  XAVItemWrapper wrapped(select.Clone());
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  wrapped.WriteProperties(dict, nullptr);
  int32_t value = 0;
  double weight = 0;
  ASSERT_TRUE(dict.GetInt(kTypeCodeKey, value));
  EXPECT_EQ(value, 1232);
  ASSERT_TRUE(dict.GetInt(kKindKey, value));
  EXPECT_EQ(value, kLightSelection);
  ASSERT_TRUE(dict.GetInt(1, value));
  EXPECT_EQ(value, 2);
  ASSERT_TRUE(dict.GetReal(2, weight));
  EXPECT_DOUBLE_EQ(weight, 0.25);

  XAVSelectByLineWeight read;
  read.ReadProperties(dict, nullptr);
  EXPECT_EQ(read.GetMode(), 2);
  EXPECT_DOUBLE_EQ(read.GetLineWeight(), 0.25);
  // Missing keys read 0: mode 0 selects nothing.
  XAVPropertyDictionary empty(CosNewDict(cos, false, 8));
  read.ReadProperties(empty, nullptr);
  EXPECT_EQ(read.GetMode(), 0);
  EXPECT_EQ(read.GetLineWeight(), 0);

  RegisterSelectionPrototypes();
  std::unique_ptr<XAVOperation> proto(CreateOperationByType(1232));
  ASSERT_NE(proto, nullptr);
  EXPECT_EQ(proto->GetKind(), kSelectionOperation);
  auto* inner = dynamic_cast<XAVSelectByLineWeight*>(static_cast<XAVItemWrapper*>(proto.get())->GetInner());
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->GetMode(), 1);
  EXPECT_EQ(inner->GetLineWeight(), 1.0);
}

}  // namespace

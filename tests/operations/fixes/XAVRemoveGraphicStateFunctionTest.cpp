// The graphic-state removal fixes on pages written for them: the function
// taken out of the ExtGState, names left alone, one replacement for elements
// that share a dictionary, undo back to the very dictionary the page had
// (both keys of a pair, each under its own key), the report line and the
// variants' codes.
#include "operations/fixes/XAVRemoveGraphicStateFunction.h"

#include <memory>

#include "operations/framework/PrototypeRegistry.h"
#include "tests/operations/actions/ActionFixture.h"

namespace action_test {
namespace {

// Each test builds a one-page PDF from the squares below and an ExtGState dictionary, runs a fix
// on it and compares the page text, the render or the report count. Make turns a family and a
// variant into a fix, so one table can drive four classes through their common base. The single gs
// stays in force for the three filled squares, which is why a run over them reports 3. Expected
// codes are pinned in the last test, while the table-driven test asks the fix itself for its code.
const std::string kSquares = "/G1 gs 0.5 g 20 20 10 10 re f\n0.3 g 50 50 10 10 re f\n0.7 g 100 100 30 30 re f\n";
// The reference 5 0 R is the first extra object handed to OnePage, so the ExtGState dictionary has
// to come first in that list.
const std::string kState = "/ExtGState << /G1 5 0 R >>";
// With N 1 the function is linear: an input of 0.5 gives 0 + 0.5 * (0.5 - 0) = 0.25.
const std::string kRamp = "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [0.5] /N 1 >>";
// The end values differ from those of kRamp, so an undo that swapped the two keys of a pair would
// show up in the page text.
const std::string kOtherRamp = "<< /FunctionType 2 /Domain [0 1] /C0 [0.1] /C1 [0.9] /N 1 >>";
const std::string kScreen = "<< /Type /Halftone /HalftoneType 1 /Frequency 60 /Angle 45 /SpotFunction /Round >>";

enum FamilyKind { kUCR, kTR, kHT, kBG };

// The caller owns the new object: tests that only query it hold it in a unique_ptr, the others
// pass it on to Run. The variant goes through unchecked, which lets the last test construct
// variant 3.
XAVRemoveGraphicStateFunction* Make(FamilyKind family, int32_t variant) {
  switch (family) {
    case kUCR:
      return new XAVRemoveUndercolorRemoval(variant);
    case kTR:
      return new XAVRemoveTransferFunction(variant);
    case kHT:
      return new XAVRemoveObjectHalftone(variant);
    case kBG:
      return new XAVRemoveBlackGeneration(variant);
  }
  // Reached only by a value outside the enumerators, as each case returns.
  return nullptr;
}

// One row of the table below. When expected is empty the test stops after checking that nothing
// changed, so gone and sameLook are not consulted.
struct RemovalCase {
  const char* name;
  FamilyKind family;
  std::string state;     // the ExtGState dictionary
  std::string expected;  // in the page after the fix; empty: nothing changes
  std::string gone;      // no longer in the page after the fix
  bool sameLook;         // poppler draws the page as before
};

class RemovalTest : public ActionTest, public ::testing::WithParamInterface<RemovalCase> {
 protected:
  // Reads the code from a throwaway variant 0, the same variant the test runs, so the rows need no
  // code of their own.
  int32_t Code(const RemovalCase& c) { return std::unique_ptr<XAVOperation>(Make(c.family, 0))->GetTypeCode(); }
};

// Runs variant 0 and then undo, redo and undo again; the second undo shows that redo left a
// history that can still be reversed.
TEST_P(RemovalTest, TheFunctionIsRemovedAndUndoRestoresTheDictionary) {
  const RemovalCase& c = GetParam();
  OpenPdf(OnePage(kSquares, kState, {c.state}));
  const std::vector<std::string> before = AllPages();
  const std::string look = Render();
  Run(Logged(Make(c.family, 0)));
  const std::vector<std::string> after = AllPages();
  // These are the rows whose key holds the name /Default: the page text must be identical and no
  // element counted.
  if (c.expected.empty()) {
    EXPECT_EQ(after, before);
    EXPECT_EQ(Reported(Code(c)), 0);
    return;
  }
  EXPECT_NE(after[0].find(c.expected), std::string::npos) << after[0];
  // The page's resources keep the old dictionary; the one the content uses
  // now lacks the function.
  const size_t used = after[0].find("/GS1 <<");
  ASSERT_NE(used, std::string::npos) << after[0];
  // The search is by substring, so "/UCR" also rules out "/UCR2" and "/BG" rules out "/BG2": one
  // string covers both keys of a pair.
  EXPECT_EQ(after[0].find(c.gone, used), std::string::npos) << after[0];
  EXPECT_EQ(Reported(Code(c)), 3);
  // Skipped for the two transfer ramps, which change the tones drawn. The render after undo is
  // compared for them too.
  if (c.sameLook) {
    EXPECT_EQ(Render(), look);
  }
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Render(), look);
  History().Redo();
  // Redo may write its replacement under other object numbers, so these are taken out on both
  // sides before comparing; undo has to match exactly.
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(after));
  History().Undo();
  EXPECT_EQ(AllPages(), before);
}

// The first row carries /OP true to show that an unrelated entry survives in the replacement. The
// name /Default stays in the dictionary, but /Identity under /TR is removed and must not change
// the look.
INSTANTIATE_TEST_SUITE_P(
    Families, RemovalTest,
    ::testing::Values(
        RemovalCase{"UndercolorRemovalOfBothKeys", kUCR,
                    "<< /Type /ExtGState /UCR " + kRamp + " /UCR2 " + kOtherRamp + " /OP true >>", "/OP true",
                    "/UCR", true},
        RemovalCase{"UndercolorRemoval2", kUCR, "<< /Type /ExtGState /UCR2 " + kRamp + " >>", "/Type /ExtGState",
                    "/UCR2", true},
        RemovalCase{"UndercolorRemovalNamedDefault", kUCR, "<< /Type /ExtGState /UCR2 /Default >>", "", "", true},
        RemovalCase{"Transfer2", kTR, "<< /Type /ExtGState /TR2 " + kRamp + " >>", "/Type /ExtGState",
                    "/FunctionType", false},
        RemovalCase{"TransferFunction", kTR, "<< /Type /ExtGState /TR " + kRamp + " >>", "/Type /ExtGState",
                    "/FunctionType", false},
        RemovalCase{"TransferDefault", kTR, "<< /Type /ExtGState /TR2 /Default >>", "", "", true},
        RemovalCase{"TransferIdentityName", kTR, "<< /Type /ExtGState /TR /Identity >>", "/Type /ExtGState",
                    "/Identity", true},
        RemovalCase{"Halftone", kHT, "<< /Type /ExtGState /HT " + kScreen + " >>", "/Type /ExtGState",
                    "/HalftoneType", true},
        RemovalCase{"HalftoneName", kHT, "<< /Type /ExtGState /HT /Default >>", "", "", true},
        RemovalCase{"BlackGenerationOfBothKeys", kBG, "<< /Type /ExtGState /BG " + kRamp + " /BG2 " + kOtherRamp + " >>",
                    "/Type /ExtGState", "/BG", true},
        RemovalCase{"BlackGenerationName", kBG, "<< /Type /ExtGState /BG2 /Default >>", "", "", true}),
    [](const ::testing::TestParamInfo<RemovalCase>& info) { return info.param.name; });

// The original content has one gs for three squares; after the fix each square has its own gs
// operand, and the three must name the same new dictionary.
TEST_F(ActionTest, ElementsSharingADictionaryShareItsReplacement) {
  OpenPdf(OnePage(kSquares, kState, {"<< /Type /ExtGState /UCR2 " + kRamp + " /LW 3 >>"}));
  Run(Logged(new XAVRemoveUndercolorRemoval(0)));
  PDPage p = PDDocAcquirePage(pd_, 0);
  // The qpdf handle shares ownership of the object, so it stays usable after the page is released.
  QPDFObjectHandle states = host_->Documents().PageDict(p).getKey("/Resources").getKey("/ExtGState");
  PDPageRelease(p);
  ASSERT_TRUE(states.isDictionary());
  // The old dictionary, used by nothing now, leaves the resources: the one
  // replacement is all.
  EXPECT_EQ(states.getKeys().size(), 1u) << states.unparse();
  const std::vector<std::string> used = Operands(PageContent(), "gs");
  // Stops here on any other count, since the lines below index the first three operands.
  ASSERT_EQ(used.size(), 3u) << PageContent();
  EXPECT_EQ(used[1], used[0]);
  EXPECT_EQ(used[2], used[0]);
  EXPECT_NE(used[0], "/G1");
  EXPECT_EQ(Reported(1031), 3);
}

// Variant 2 of the family reports under 1030. The line is produced by a fresh instance from the
// stored record alone, so the "(3x)" has to come from the record.
TEST_F(ActionTest, TheReportLineCountsTheChangedElementsOfEachVariant) {
  OpenPdf(OnePage(kSquares, kState, {"<< /Type /ExtGState /BG " + kRamp + " >>"}));
  Run(Logged(new XAVRemoveBlackGeneration(2)));
  // The record opened below exists only if something was reported, so a failure has to end the
  // test here.
  ASSERT_EQ(Reported(1030), 3);
  ReportWriter writer;
  XACosDict record = XACosDict::OpenChildAt(records_.get(), 1030, 0);
  EXPECT_TRUE(XAVRemoveBlackGeneration(2).Report(record, writer));
  ASSERT_EQ(writer.GetFixedLines().Count(), 1);
  EXPECT_NE(S(writer.GetFixedLines()[0]).find("Custom black generation function removed for image (3x)"),
            std::string::npos)
      << S(writer.GetFixedLines()[0]);
}

TEST_F(ActionTest, ADisabledFixChangesButDoesNotReport) {
  OpenPdf(OnePage(kSquares, kState, {"<< /Type /ExtGState /HT " + kScreen + " >>"}));
  // Run without Logged, which is what separates this from the other runs: the page changes, but
  // 1026, the code of variant 1, counts nothing.
  Run(new XAVRemoveObjectHalftone(1));
  const std::string page = AllPages()[0];
  // The search starts at the replacement because the old dictionary, still in the page text, keeps
  // its /HalftoneType.
  const size_t used = page.find("/GS1 <<");
  ASSERT_NE(used, std::string::npos) << page;
  EXPECT_EQ(page.find("/HalftoneType", used), std::string::npos) << page;
  EXPECT_EQ(Reported(1026), 0);
}

struct VariantCase {
  FamilyKind family;
  // Indexed by the variant, 0 to 2.
  int32_t codes[3];
  const char* name;
  const char* reportName;
};

TEST_F(ActionTest, EachVariantHasItsCodeAndOnlyTheFirstIsListed) {
  const VariantCase cases[] = {
      {kUCR, {1031, 1032, 1033}, "Remove Undercolor Removal", "Undercolor Removal function was removed"},
      {kTR, {1022, 1023, 1024}, "Remove Transfer Function", "Transfer function was removed"},
      {kHT, {1025, 1026, 1027}, "Remove Halftone", "Halftone was removed"},
      {kBG, {1028, 1029, 1030}, "Remove Black Generation", "Black Generation function was removed"},
  };
  OpenPdf(OnePage(kSquares));
  // No fix runs in this test, so the report database that OpenChildAt needs is made by hand.
  records_ = std::make_unique<ReportDatabase>(PDDocGetCosDoc(pd_), CosNewDict(PDDocGetCosDoc(pd_), true, 4));
  for (const VariantCase& c : cases) {
    for (int32_t variant = 0; variant < 3; ++variant) {
      std::unique_ptr<XAVRemoveGraphicStateFunction> fix(Make(c.family, variant));
      EXPECT_EQ(fix->GetTypeCode(), c.codes[variant]);
      // Variant 0 has category 3, the other two category 1.
      EXPECT_EQ(fix->GetListCategory(), variant == 0 ? 3 : 1);
      EXPECT_EQ(fix->GetKind(), kActionOperation);
      // The mask has four bits set and is the same for every family and variant.
      EXPECT_EQ(fix->GetObjectMask(), 0x8C800u);
      GText name;
      fix->GetName(name);
      EXPECT_EQ(S(name), c.name);
      // The registry holds the three variants.
      std::unique_ptr<XAVOperation> prototype(CreateOperationByType(c.codes[variant]));
      ASSERT_NE(prototype, nullptr) << c.codes[variant];
      EXPECT_EQ(prototype->GetTypeCode(), c.codes[variant]);
    }
    std::unique_ptr<XAVRemoveGraphicStateFunction> fix(Make(c.family, 0));
    // Nothing was reported under this code, so the report name must not depend on a filled record.
    XACosDict none = XACosDict::OpenChildAt(records_.get(), c.codes[0], 0);
    GText reportName;
    fix->GetReportName(none, reportName);
    EXPECT_EQ(S(reportName), c.reportName);
    // Variant 3 is one past the last; the code for it is -1.
    EXPECT_EQ(std::unique_ptr<XAVOperation>(Make(c.family, 3))->GetTypeCode(), -1);
  }
}

}  // namespace
}  // namespace action_test

// The Analyze buttons of the Remap Color editor over a document session:
// the colours found on the page become rules before the fall-back rule, the
// spot colour spaces giving one Color Space rule between them; without an
// ordinary document the buttons are off and add nothing.
#include "operations/fixes/XAVRemapColor.h"
#include "tests/operations/actions/ActionFixture.h"
#include "tests/operations/framework/OperationEditorFixture.h"

namespace action_test {
namespace {

class RemapColorAnalyzeTest : public OperationEditorTest<ActionTest> {
 protected:
  // Two spot colours and one RGB fill on a page.
  void OpenSpotsAndRGB() {
    const std::string tint = "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0.2 1 0] /N 1 >>";
    OpenPdf(OnePage("/CS1 cs 1 scn 10 10 20 20 re f /CS2 cs 0.5 scn 50 50 20 20 re f 1 0 0 rg 90 90 20 20 re f\n",
                    "/ColorSpace << /CS1 [/Separation /Gold /DeviceCMYK 5 0 R] "
                    "/CS2 [/Separation /Silver /DeviceCMYK 5 0 R] >>",
                    {tint}));
  }
};

TEST_F(RemapColorAnalyzeTest, AnalyzePageTurnsTheFoundColoursIntoRules) {
  OpenSpotsAndRGB();
  XAVRemapColor fix;
  Open(fix, 500090);
  ASSERT_FALSE(HasFatalFailure());
  fix.ToEditor(*dialog);
  EXPECT_NE(dialog->GetControl(25)->GetEnabledState(), kStateOff);
  EXPECT_NE(dialog->GetControl(26)->GetEnabledState(), kStateOff);
  fix.FromEditor(*dialog, 25);
  const int32_t n = fix.CountRules();
  ASSERT_GE(n, 3);
  // The fall-back rule stays last.
  EXPECT_EQ(fix.GetRule(n - 1).fromKind, XARemapRule::kFromAllOther);
  int spotSpaceRules = 0, rgbSpaceRules = 0, colorRules = 0;
  for (int32_t i = 0; i + 1 < n; ++i) {
    const XARemapRule& rule = fix.GetRule(i);
    // New rules keep the colours and the overprint.
    EXPECT_EQ(rule.toKind, XARemapRule::kToKeep);
    EXPECT_EQ(rule.overprint, XARemapRule::kOverprintKeep);
    if (rule.fromKind == XARemapRule::kFromSpace) {
      if (rule.fromSpace == XARemapRule::kSpotSpace) ++spotSpaceRules;
      if (rule.fromSpace == 2) ++rgbSpaceRules;
    }
    if (rule.fromKind == XARemapRule::kFromColor) {
      EXPECT_TRUE(rule.fromColor.IsValid());
      ++colorRules;
    }
  }
  EXPECT_EQ(spotSpaceRules, 1);
  EXPECT_EQ(rgbSpaceRules, 1);
  EXPECT_EQ(colorRules, 3);
  // The list shows every rule.
  EXPECT_EQ(static_cast<int32_t>(Items(10).size()), n);
}

TEST_F(RemapColorAnalyzeTest, WithoutADocumentTheButtonsAreOffAndAddNothing) {
  XAVRemapColor fix;
  Open(fix, 500090);
  ASSERT_FALSE(HasFatalFailure());
  fix.ToEditor(*dialog);
  EXPECT_EQ(dialog->GetControl(25)->GetEnabledState(), kStateOff);
  EXPECT_EQ(dialog->GetControl(26)->GetEnabledState(), kStateOff);
  fix.FromEditor(*dialog, 26);
  EXPECT_EQ(fix.CountRules(), 1);
}

}  // namespace
}  // namespace action_test

// The parameter editors of Check Number of Pages and Check for Empty Pages:
// the rule's pop-up with the limit field that the odd and even rules switch
// off, and the page box pop-up that follows "ignore objects outside".
#include <string>
#include <vector>

#include "operations/checks/XAVPageCountChecks.h"
#include "tests/operations/framework/FrameworkFixture.h"
#include "tests/operations/framework/OperationEditorFixture.h"

namespace {

class PageCheckEditorsTest : public OperationEditorTest<FrameworkTest> {
 protected:
  // The editor's view comes invisible (until the profile editor shows it);
  // the controls are enabled or not only in a shown view.
  void OpenShown(XAVOperation& check, int32_t viewId) {
    Open(check, viewId);
    UIViewObject* view = dialog->GetRootView();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->IsVisible());
    view->Show();
    view->ShowInEffect();
  }
};

TEST_F(PageCheckEditorsTest, NumberOfPagesTakesTheRuleAndTheLimit) {
  XAVCheckNumberOfPages check(3, 12);
  OpenShown(check, 500074);
  EXPECT_EQ(Items(1), (std::vector<std::string>{"less than", "less than or equal to", "equal to", "not equal to",
                                                "more than or equal to", "more than", "an odd number of",
                                                "an even number of", "a multiple of"}));
  check.ToEditor(*dialog);
  EXPECT_EQ(dialog->GetControlValue(1), 2);
  EXPECT_EQ(Text(2), "12");
  EXPECT_TRUE(dialog->IsControlEnabled(2));

  // The odd rule empties the field and switches it off; the limit stays.
  dialog->SetControlValue(1, 6);
  check.FromEditor(*dialog, 1);
  EXPECT_EQ(check.GetPageCountMode(), 7);
  EXPECT_EQ(Text(2), "");
  EXPECT_FALSE(dialog->IsControlEnabled(2));
  EXPECT_EQ(check.GetPageCountLimit(), 12);
  EXPECT_TRUE(check.Fails(4));
  EXPECT_FALSE(check.Fails(5));
  // A multiple of: the field is on again.
  dialog->SetControlValue(1, 8);
  check.FromEditor(*dialog, 1);
  EXPECT_EQ(check.GetPageCountMode(), 9);
  EXPECT_TRUE(dialog->IsControlEnabled(2));

  const struct {
    const char* typed;
    int32_t limit;
  } limits[] = {{"4", 4}, {"0", 1}, {"-3", 1}, {"7.8", 7}, {"", 1}};
  for (const auto& l : limits) {
    SCOPED_TRACE(l.typed);
    Type(2, l.typed);
    check.FromEditor(*dialog, 2);
    EXPECT_EQ(check.GetPageCountLimit(), l.limit);
  }
  EXPECT_EQ(dialog->updates, 2 + 5);

  // An even rule stored: the field shows empty and off.
  XAVCheckNumberOfPages even(8, 5);
  OpenShown(even, 500074);
  even.ToEditor(*dialog);
  EXPECT_EQ(dialog->GetControlValue(1), 7);
  EXPECT_EQ(Text(2), "");
  EXPECT_FALSE(dialog->IsControlEnabled(2));
}

TEST_F(PageCheckEditorsTest, EmptyPagesBoxFollowsIgnoreOutside) {
  XAVCheckEmptyPages check(false, 4);
  OpenShown(check, 500104);
  EXPECT_EQ(Items(7), (std::vector<std::string>{"MediaBox", "CropBox", "ArtBox", "TrimBox", "BleedBox"}));
  check.ToEditor(*dialog);
  EXPECT_EQ(dialog->GetControlValue(5), 0);
  EXPECT_EQ(dialog->GetControlValue(7), 3);
  EXPECT_FALSE(dialog->IsControlEnabled(7));
  EXPECT_FALSE(dialog->IsControlEnabled(6));

  dialog->SetControlValue(5, 1);
  check.FromEditor(*dialog, 5);
  EXPECT_TRUE(check.IsIgnoringOutside());
  EXPECT_TRUE(dialog->IsControlEnabled(7));
  EXPECT_TRUE(dialog->IsControlEnabled(6));
  dialog->SetControlValue(7, 4);
  check.FromEditor(*dialog, 7);
  EXPECT_EQ(check.GetEmptyBox(), 5);
  EXPECT_EQ(dialog->updates, 2);

  dialog->SetControlValue(5, 0);
  check.FromEditor(*dialog, 5);
  EXPECT_FALSE(check.IsIgnoringOutside());
  EXPECT_FALSE(dialog->IsControlEnabled(7));
  EXPECT_EQ(check.GetEmptyBox(), 5);
}

}  // namespace

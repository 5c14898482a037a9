// The page box templates as the templates menu names them: the stored name
// with a mark for the options the page box tool switched.
#include "profiles/PageBoxTemplateList.h"
#include "tests/profiles/ProfileFixture.h"

namespace {

class PageBoxTemplateMenu : public ProfileTest {};

TEST_F(PageBoxTemplateMenu, TheMarkFollowsTheSwitchedOptions) {
  PageBoxTemplateList list;
  EXPECT_EQ(list.NonEmpty(), nullptr);
  PageBoxTemplate a4;
  a4.name = T("A4 bleed");
  list.InsertAt(0, a4);
  EXPECT_EQ(list.NonEmpty(), &list);
  list.Select(0);
  ASSERT_NE(list.GetCurrent(), nullptr);
  struct Case {
    bool option1000, option1001;
    int32_t option1002;
    const char* name;
  } cases[] = {
      {false, true, 2, "A4 bleed  "},
      {false, false, 2, "A4 bleed="},
      {false, true, 0, "A4 bleed="},
      {true, false, 0, "A4 bleed*"},
      {false, true, 2, "A4 bleed  "},
  };
  for (const Case& c : cases) {
    list.GetCurrent()->option1000 = c.option1000;
    list.GetCurrent()->option1001 = c.option1001;
    list.GetCurrent()->option1002 = c.option1002;
    list.GetMenuName();
    EXPECT_EQ(Utf8(list.GetCurrentName()->name), c.name);
  }
  // Without a valid current index the name stays.
  list.Select(1);
  EXPECT_EQ(list.GetCurrentName(), nullptr);
  list.GetMenuName();
  EXPECT_EQ(list.GetCurrentName(), nullptr);
}

int gRefreshes = 0;

TEST_F(PageBoxTemplateMenu, OnlyASelectionWithRefreshRedrawsTheViews) {
  PageBoxTemplateList::SetViewRefresher([] { ++gRefreshes; });
  PageBoxTemplateList list;
  PageBoxTemplate a4, letter;
  a4.name = T("A4");
  letter.name = T("Letter");
  list.InsertAt(0, a4);
  list.InsertAt(1, letter);
  gRefreshes = 0;
  list.Select(1);
  EXPECT_EQ(gRefreshes, 0);
  list.Select(0, true);
  EXPECT_EQ(gRefreshes, 1);
  EXPECT_EQ(Utf8(list.GetCurrentName()->name), "A4");
  // A cleared selection is drawn too: the box it showed is gone.
  list.Select(5, true);
  EXPECT_EQ(gRefreshes, 2);
  EXPECT_EQ(list.GetCurrentName(), nullptr);
  PageBoxTemplateList::SetViewRefresher(nullptr);
  list.Select(1, true);
  EXPECT_EQ(gRefreshes, 2);
}

}  // namespace

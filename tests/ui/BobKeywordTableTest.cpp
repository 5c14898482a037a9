// The keywords of the layout language and the layout-offset stack.
#include "ui/toolkit/BobKeywordTable.h"

#include <gtest/gtest.h>

#include "tests/ui/StartedToolkit.h"

namespace {

class BobKeywordTableTest : public StartedToolkit {
 protected:
  void TearDown() override {
    while (CountLayoutOffsets() > 0) PopLayoutOffset();
    StartedToolkit::TearDown();
  }
};

TEST_F(BobKeywordTableTest, KeywordsGiveTheirValueAndKind) {
  EXPECT_EQ(CountBobKeywords(), 205);
  const struct {
    const char* text;
    int32_t value;
    int32_t kind;
  } cases[] = {
      {"EndColumn", 43, 1},
      {"Column", 42, 1},
      {"EndWindow", 0, -2},
      {"endwindow", -7, -7},
      {"SubPanes", 1, -2},
      {"SubView", 0x7FFFFFE7, -8},
      {"View", 0x7FFFFFE7, -1},
      {"ActionView", 0x7FFFFFE7, -1},
      {"EndActionView", 0, -2},
      {"CellGrid", 0x7FFFFFF0, -1},
      {"Frame", 30, 4},
      {"Frame2", 31, 6},
      {"SpinParams", 39, 3},
      {"PassWord", 23, -1},
      {"atHorScrollBar", 0x2000, -1},
      {"tsToolbarCentered", 10680, -1},
      {"GUIGerman", 0x64654445, -1},
      {"GUIJapanese", 0x6A614A41, -1},
      {"lngAny", 8, -1},
      {"", -7, -7},
  };
  for (const auto& c : cases) {
    const BobKeyword keyword = LookupBobKeyword(c.text);
    EXPECT_EQ(keyword.value, c.value) << c.text;
    EXPECT_EQ(keyword.kind, c.kind) << c.text;
  }
  BuildBobKeywordTable();  // a second build changes nothing
  EXPECT_EQ(CountBobKeywords(), 205);
}

TEST_F(BobKeywordTableTest, LanguageCodesOnlyForTheInterfaceLanguages) {
  GText text;
  FourCharCodeToText(0x41424344, text);
  EXPECT_EQ(S(text), "ABCD");
  LanguageCodeToText(0x6E6C4E4C, text);
  EXPECT_EQ(S(text), "nlNL");
  LanguageCodeToText(0x41424344, text);
  EXPECT_TRUE(text.IsEmpty());
}

TEST_F(BobKeywordTableTest, TheLastMatchingOffsetEntryIsPushedOnTheTop) {
  GetLanguageTable(GText("deDE"));
  SetCurrentLanguage(GText("deDE"));
  // Any language on any platform 30 down; German on Windows 40 down; German
  // on the Mac only 99 down, which never applies here.
  const int32_t two[] = {35, 4, 8, 7, 0, 30, 35, 4, 0x64654445, 1, 0, 40, 35, 4, 0x64654445, 2, 0, 99, 0};
  PushLayoutOffset(two);
  EXPECT_EQ(GetLayoutOffset().y, 40);
  const int32_t one[] = {35, 4, 8, 7, 5, 30, 0};
  PushLayoutOffset(one);
  EXPECT_EQ(GetLayoutOffset().x, 5);
  EXPECT_EQ(GetLayoutOffset().y, 70);
  PopLayoutOffset();
  PopLayoutOffset();
  PopLayoutOffset();  // on an empty stack: nothing
  EXPECT_EQ(CountLayoutOffsets(), 0);
  EXPECT_EQ(GetLayoutOffset().x, 0);
  EXPECT_EQ(GetLayoutOffset().y, 0);
  // French entries do not apply to a German interface: nothing is added.
  const int32_t french[] = {35, 4, 0x66724652, 1, 0, 40, 0};
  PushLayoutOffset(french);
  EXPECT_EQ(GetLayoutOffset().y, 0);
  EXPECT_EQ(CountLayoutOffsets(), 1);
}

}  // namespace

/*
 * Checks how a text is found by its id across the language tables. Each test starts from freshly
 * initialised tables, fills them through Register and reads texts back as plain strings with Utf8.
 * A lookup asks the Neutral table first, then the current language, then enUS. Further tests cover
 * how registration numbers and normalises entries, how languages are chosen, listed and removed,
 * and the table class on its own.
 */
#include "foundation/base/GLocalizedText.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/base/GText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/base/WinAnsiEncoding.h"
#include "tests/support/EncodingEnvironment.h"

namespace {

// Works on a copy, since EnsureUnicode converts in place. It then keeps one byte of each two-byte
// unit, so the result is right only for ASCII texts such as those used here.
std::string Utf8(const GText& text) {
  GText copy(text);
  copy.EnsureUnicode();
  std::string out;
  for (int32_t i = 0; i + 1 < copy.Length(); i += 2) out += static_cast<char>(copy[i]);
  return out;
}

void Register(const char* language, std::initializer_list<GStringTableEntry> entries) {
  RegisterStringTable(GBytes(language), GBytes("WinAnsiEncoding"), entries.begin(),
                      static_cast<int32_t>(entries.size()));
}

class GLocalizedTextTest : public ::testing::Test {
 protected:
  void SetUp() override { InitLocalization(); }
  void TearDown() override { FreeLocalization(); }
};

TEST_F(GLocalizedTextTest, LookupOrderNeutralCurrentThenEnglish) {
  Register("Neutral", {{10, "neutral"}});
  Register("enUS", {{10, "english"}, {11, "english 11"}, {12, "english 12"}, {13, "english 13"}});
  Register("deDE", {{10, "deutsch"}, {11, "deutsch 11"}, {12, ""}});
  SetCurrentLanguage(GText("deDE"));
  struct Case {
    uint32_t id;
    const char* text;
  };
  const Case cases[] = {
      {10, "neutral"},     // Neutral wins over every language
      {11, "deutsch 11"},  // the current language
      {12, ""},            // an empty text is found, not a reason to fall back
      {13, "english 13"},  // fallback
      {14, ""},            // nowhere
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8(GetLocalizedText(c.id)), c.text) << c.id;
    // The old content shows that a miss or an empty text really overwrites the target.
    GText copy("stale");
    CopyLocalizedText(c.id, copy);
    EXPECT_EQ(Utf8(copy), c.text) << c.id;
    // The same lookup answers whether a table holds the id at all.
    GText neutral("stale");
    // The result tells "found but empty" (id 12, true) from "not found" (id 14, false); the text
    // is empty in both cases.
    EXPECT_EQ(GetNeutralText(c.id, neutral), c.id != 14) << c.id;
    EXPECT_EQ(Utf8(neutral), c.text) << c.id;
  }
  // A miss returns a reference to the one shared empty text, hence the comparison of addresses.
  EXPECT_EQ(&GetLocalizedText(14), &gEmptyText);
  EXPECT_EQ(GetLocalizedText(13).Encoding(), WinAnsiEncoding::Instance());
}

TEST_F(GLocalizedTextTest, RunningIdsFirstRegistrationWinsPutReplaces) {
  // An id of -1 means one more than the entry before it, starting at 0: the entries get 0, 1,
  // 1999, 2000 and 5.
  Register("enUS", {{-1, "zero"}, {-1, "one"}, {1999, "x"}, {-1, "two thousand"}, {5, "five"}});
  Register("enUS", {{5, "again"}});
  EXPECT_EQ(Utf8(GetLocalizedText(0)), "zero");
  EXPECT_EQ(Utf8(GetLocalizedText(1)), "one");
  EXPECT_EQ(Utf8(GetLocalizedText(2000)), "two thousand");
  EXPECT_EQ(Utf8(GetLocalizedText(5)), "five");
  GetLanguageTable(GText("enUS")).Put(5, GText("replaced"), 0);
  EXPECT_EQ(Utf8(GetLocalizedText(5)), "replaced");
}

TEST_F(GLocalizedTextTest, LineEndsBecomeCarriageReturnLineFeed) {
  // A lone line feed or carriage return becomes a pair and an existing pair stays one. The reverse
  // order, line feed then carriage return, counts as two line ends.
  Register("enUS", {{1, "a\nb\r\nc\rd\n\re"}});
  EXPECT_EQ(Utf8(GetLocalizedText(1)), "a\r\nb\r\nc\r\nd\r\n\r\ne");
}

TEST_F(GLocalizedTextTest, CurrentLanguageAndRemoval) {
  Register("frFR", {{1, "un"}});
  Register("enUS", {{1, "one"}});
  GText current;
  // Choosing a language that has no table leaves enUS current.
  SetCurrentLanguage(GText("itIT"));  // no table
  GetCurrentLanguage(current);
  EXPECT_EQ(Utf8(current), "enUS");
  SetCurrentLanguage(GText(u"frFR"));  // any encoding of the name
  GetCurrentLanguage(current);
  EXPECT_EQ(Utf8(current), "frFR");
  EXPECT_EQ(Utf8(GetLocalizedText(1)), "un");

  // The enUS table survives this call, so the fallback stays available.
  RemoveLanguage(GText("enUS"));
  RemoveLanguage(GText("Neutral"));
  EXPECT_EQ(Utf8(GetLanguageText(GText("enUS"), 1)), "one");
  // Removing the language in use makes enUS current again.
  RemoveLanguage(GText("frFR"));
  GetCurrentLanguage(current);
  EXPECT_EQ(Utf8(current), "enUS");
  EXPECT_EQ(Utf8(GetLocalizedText(1)), "one");
  GText out("kept");
  EXPECT_FALSE(FindLanguageText(GText("frFR"), 1, out));
  EXPECT_EQ(Utf8(out), "kept");
}

// Neutral is not listed, and enUS is there from initialisation. GetLanguageTable creates the
// missing jaJA table but adds no second entry for svSV. The list is held by reference, so the
// removal shows in it directly.
TEST_F(GLocalizedTextTest, KnownLanguagesInOrderOfCreation) {
  Register("Neutral", {{1, "n"}});
  Register("svSV", {{1, "s"}});
  GetLanguageTable(GText("jaJA"));
  GetLanguageTable(GText("svSV"));
  GTextArray& known = GetKnownLanguages();
  ASSERT_EQ(known.Count(), 3);
  EXPECT_EQ(Utf8(known[0]), "enUS");
  EXPECT_EQ(Utf8(known[1]), "svSV");
  EXPECT_EQ(Utf8(known[2]), "jaJA");
  RemoveLanguage(GText("svSV"));
  ASSERT_EQ(known.Count(), 2);
  EXPECT_EQ(Utf8(known[1]), "jaJA");
}

// The two kinds of miss differ: a table without the id empties the output, while a language
// without a table leaves it untouched.
TEST_F(GLocalizedTextTest, FindLanguageText) {
  Register("nlNL", {{7, "zeven"}});
  GText out("kept");
  EXPECT_TRUE(FindLanguageText(GText("nlNL"), 7, out));
  EXPECT_EQ(Utf8(out), "zeven");
  out = GText("kept");
  EXPECT_FALSE(FindLanguageText(GText("nlNL"), 8, out));
  EXPECT_TRUE(out.IsEmpty());
  out = GText("kept");
  EXPECT_FALSE(FindLanguageText(GText("esES"), 7, out));
  EXPECT_EQ(Utf8(out), "kept");
  EXPECT_EQ(&GetLanguageText(GText("esES"), 7), &gEmptyText);
}

TEST_F(GLocalizedTextTest, FoundationMessagesAndFreshStateAfterFree) {
  RegisterFoundationStrings();
  EXPECT_EQ(Utf8(GetLocalizedText(2451)), "Out of memory");
  EXPECT_EQ(Utf8(GetLocalizedText(2461)), "Could not open file for writing: %1 . Please check its permissions.");
  FreeLocalization();
  EXPECT_TRUE(GetLocalizedText(2451).IsEmpty());
  // Initialising again does not bring the foundation texts back; they would have to be registered
  // anew. The one known language is enUS.
  InitLocalization();
  EXPECT_TRUE(GetLocalizedText(2451).IsEmpty());
  EXPECT_EQ(GetKnownLanguages().Count(), 1);
}

TEST_F(GLocalizedTextTest, ManyIdsGrowTheTable) {
  GIdTextTable table;
  for (uint32_t id = 0; id < 500; ++id) table.Set(id * 7919u, GText(static_cast<int32_t>(id)), 3);
  // Set keeps an entry that is already present, so id 7919 still has the text "1" and tag 3.
  // Replacing is left to Put.
  table.Set(7919u, GText("first wins"), 4);
  for (uint32_t id = 0; id < 500; ++id) {
    const GText* text = table.FindText(id * 7919u);
    ASSERT_NE(text, nullptr) << id;
    EXPECT_EQ(text->ToInteger(), static_cast<long>(id));
  }
  EXPECT_EQ(table.FindValue(7919u)->tag, 3);
  EXPECT_EQ(table.FindText(1), nullptr);
}

}  // namespace

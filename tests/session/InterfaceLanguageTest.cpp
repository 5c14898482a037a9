/*
 * Checks how the interface language is chosen: a wanted language is taken if it is known, else the
 * host's, else enUS. The host's part is played by a function table whose one filled entry answers
 * with gHostCode, so a test sets that string before it asks. The fixture puts the table into the
 * global host binding and starts localization before each test, then undoes both.
 */
#include "session/InterfaceLanguage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "binding/HostBinding.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "platform/hostapi/AcroView.h"
#include "tests/support/EncodingEnvironment.h"

// The binding library asks every plug-in for its handshake data; this test
// binds no plug-in.
ASBool PluginHandshakeData(ASUns32, PIHandshakeData*) { return false; }

namespace {

// A stand-in "AcroView" table whose language entry answers a set code.
std::string gHostCode;
// Writes four bytes. strncpy fills a short code with zeros, so an empty gHostCode gives an empty
// string.
void FakeGetLanguage(char* code) {
  std::strncpy(code, gHostCode.c_str(), 3);
  code[3] = '\0';
}

// Keeps the first byte of each two-byte unit, which is enough for ASCII names such as "frFR". The
// conversion works on a copy because the text is const.
std::string Name(const GText& text) {
  GText copy(text);
  copy.EnsureUnicode();
  std::string out;
  for (int32_t i = 0; i + 1 < copy.Length(); i += 2) out += static_cast<char>(copy[i]);
  return out;
}

std::string Current() {
  GText current;
  GetCurrentLanguage(current);
  return Name(current);
}

class InterfaceLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fEntries[kAcroViewSel_AVAppGetLanguage] = reinterpret_cast<void*>(&FakeGetLanguage);
    gHostBinding.acroView.table = fEntries;
    InitLocalization();
  }
  void TearDown() override {
    FreeLocalization();
    // The table is a member of the fixture, so the global binding must not keep pointing to it
    // once the test object is gone.
    gHostBinding.acroView.table = nullptr;
  }
  // Called for its side effect: asking for a language's table makes that language known.
  void Know(std::initializer_list<const char*> languages) {
    for (const char* language : languages) GetLanguageTable(GText(language));
  }

  void* fEntries[64] = {};
};

TEST_F(InterfaceLanguageTest, HostLanguageFromItsThreeLetterCode) {
  const std::pair<const char*, const char*> cases[] = {
      {"FRA", "frFR"}, {"DEU", "deDE"}, {"ESP", "esES"}, {"JPN", "jaJA"}, {"ITA", "itIT"},
      {"NLD", "nlNL"}, {"SVE", "svSV"}, {"ENU", "enUS"}, {"KOR", "enUS"}, {"", "enUS"},
  };
  for (auto [code, name] : cases) {
    gHostCode = code;
    GText out;
    HostLanguage(out);
    EXPECT_EQ(Name(out), name) << code;
  }
  gHostBinding.acroView.table = nullptr;
  GText out;
  HostLanguage(out);
  EXPECT_EQ(Name(out), "enUS") << "no host table";
}

TEST_F(InterfaceLanguageTest, SelectsGivenThenHostThenEnglish) {
  struct Case {
    const char* hostCode;
    const char* wanted;
    const char* current;
  };
  const Case cases[] = {
      {"DEU", "frFR", "frFR"},  // known: taken
      {"DEU", "itIT", "deDE"},  // unknown: the host's language
      {"DEU", "", "deDE"},      // empty: the host's language
      {"JPN", "itIT", "enUS"},  // neither known
      {"JPN", "", "enUS"},
  };
  // itIT and jaJA stay unknown on purpose, for the fallback rows. enUS needs no entry here.
  Know({"frFR", "deDE"});
  for (const Case& c : cases) {
    gHostCode = c.hostCode;
    // Starts each row from frFR, so a result of deDE or enUS comes from the call under test and
    // not from the row before.
    SetCurrentLanguage(GText("frFR"));
    SetInterfaceLanguage(GText(c.wanted));
    EXPECT_EQ(Current(), c.current) << c.hostCode << " " << c.wanted;
  }
}

TEST_F(InterfaceLanguageTest, KeepOnlyLanguages) {
  Know({"frFR", "deDE", "svSV"});
  SetCurrentLanguage(GText("svSV"));
  // enUS stays although it is not named.
  KeepOnlyLanguages(GText("deDE"));
  GTextArray& known = GetKnownLanguages();
  ASSERT_EQ(known.Count(), 2);
  EXPECT_EQ(Name(known[0]), "enUS");
  EXPECT_EQ(Name(known[1]), "deDE");
  EXPECT_EQ(Current(), "enUS") << "the current language was discarded";
  GText out;
  EXPECT_FALSE(FindLanguageText(GText("frFR"), 1, out));
}

}  // namespace

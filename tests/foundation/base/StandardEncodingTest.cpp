/*
 * Checks four font encodings that map one-byte codes to glyph names. Conversion to and from other
 * encodings goes through those names, so the tests first cover the lookups in both directions,
 * then whole conversions with their status, then the number of named codes in each table. The last
 * test covers the slot that holds the shared StandardEncoding object. The encodings are reference
 * counted, and the fixture keeps one reference to each while a test runs.
 */
#include "foundation/base/StandardEncoding.h"

#include <gtest/gtest.h>

#include "tests/support/EncodingEnvironment.h"

namespace {

GEncoding* Unicode() { return UnicodeEncoding::Instance(); }

// Each test gets new encoding objects of its own, so changes to their reference counts do not
// carry over.
class StandardEncodingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // New objects start with no references. Taking one here lets a later AddRef and Release pair,
    // such as the one made by the instance slot, leave the object alive until TearDown.
    for (GEncoding* e : {fStandard, fExpert, fSymbol, fDingbats}) e->AddRef();
  }
  void TearDown() override {
    for (GEncoding* e : {fStandard, fExpert, fSymbol, fDingbats}) e->Release();
  }
  GEncoding* fStandard = new StandardEncoding;
  GEncoding* fExpert = new MacExpertEncoding;
  GEncoding* fSymbol = new SymbolEncoding;
  GEncoding* fDingbats = new ZapfDingbatsEncoding;
};

TEST_F(StandardEncodingTest, NamesOfCodes) {
  // An empty name marks a code without a glyph. StandardEncoding names both 0x09 and 0x20 "space".
  struct Case {
    GEncoding* encoding;
    int code;
    const char* name;
  } cases[] = {
      {fStandard, 0x27, "quoteright"}, {fStandard, 0x09, "space"},  {fStandard, 0x20, "space"},
      {fStandard, 0xE1, "AE"},         {fStandard, 0x80, ""},       {fExpert, 0x21, "exclamsmall"},
      {fExpert, 0x56, "ff"},           {fSymbol, 0x61, "alpha"},    {fSymbol, 0xA0, "Euro"},
      {fSymbol, 0xF0, ""},             {fDingbats, 0x20, "space"},  {fDingbats, 0x21, "a1"},
      {fDingbats, 0x80, ""},           {fDingbats, 0xFE, "a191"},
  };
  GBytes name;
  for (const Case& c : cases) {
    c.encoding->CodeToName(GCharCode(static_cast<uint8_t>(c.code)), name);
    EXPECT_EQ(name, Str(c.name)) << c.encoding->Name().CStr() << " " << c.code;
  }
  // The two-byte form of 0x41 has no name here, although the one-byte code does, and the name left
  // by the loop must be cleared.
  fStandard->CodeToName(GCharCode(uint16_t{0x41}), name);
  EXPECT_TRUE(name.IsEmpty());

  // Although 0x09 is also called "space", the lookup has to return 0x20. The empty name finds code
  // 0, while an unknown name gives an empty code.
  struct Lookup {
    GEncoding* encoding;
    const char* name;
    int code;  // -1: none
  } lookups[] = {
      {fStandard, "space", 0x20}, {fStandard, "AE", 0xE1},  {fStandard, "Euro", -1},
      {fStandard, "", 0x00},      {fSymbol, "", 0x00},      {fDingbats, "a1", 0x21},
      {fExpert, "space", 0x20},   {fSymbol, "Euro", 0xA0},  {fDingbats, "nosuch", -1},
  };
  GCharCode code;
  for (const Lookup& l : lookups) {
    l.encoding->NameToCode(Str(l.name), code);
    if (l.code < 0) {
      EXPECT_TRUE(code.IsEmpty()) << l.name;
    } else {
      EXPECT_EQ(code.Length(), 1) << l.name;
      EXPECT_EQ(code.Value(), static_cast<uint32_t>(l.code)) << l.name;
    }
  }
  EXPECT_EQ(fStandard->Name(), Str("StandardEncoding"));
  EXPECT_EQ(fExpert->Name(), Str("MacExpertEncoding"));
  EXPECT_EQ(fSymbol->Name(), Str("SymbolEncoding"));
  EXPECT_EQ(fDingbats->Name(), Str("ZapfDingbatsEncoding"));
}

TEST_F(StandardEncodingTest, Conversions) {
  // A failed conversion keeps what came out before the bad code: 20 21 from dingbats gives the
  // space and then fails at 0x21. Going to WinAnsi, a character it lacks becomes '@' (0x40) and
  // the status reports a substitution, not a failure.
  struct Case {
    const char* what;
    GEncoding* from;
    GBytes in;
    GEncoding* to;
    GBytes out;
    int status;
  } cases[] = {
      {"standard to unicode", fStandard, Bytes({0x41, 0x27}), Unicode(), Units({0x41, 0x2019}),
       kConverted},
      {"symbol alpha", fSymbol, Bytes({0x61}), Unicode(), Units({0x3B1}), kConverted},
      {"euro to symbol", Unicode(), Units({0x20AC}), fSymbol, Bytes({0xA0}), kConverted},
      {"dingbats have no glyph-list names", fDingbats, Bytes({0x21}), Unicode(), Units({}),
       kFailed},
      {"dingbats space", fDingbats, Bytes({0x20, 0x21}), Unicode(), Units({0x20}), kFailed},
      {"unnamed code", fStandard, Bytes({0x41, 0x80}), Unicode(), Units({0x41}), kFailed},
      {"into dingbats: only the space", Unicode(), Units({0x20}), fDingbats, Bytes({0x20}),
       kConverted},
      {"winansi to standard", WinAnsiEncoding::Instance(), Bytes({0x92, 0x41}), fStandard,
       Bytes({0x27, 0x41}), kConverted},
      // WinAnsi 0x81 has no character ('@'), but its name "bullet" finds
      // StandardEncoding's bullet in the retry by names.
      {"retry by names", WinAnsiEncoding::Instance(), Bytes({0x41, 0x81}), fStandard,
       Bytes({0x41, 0xB7}), kConverted},
      {"symbol to winansi", fSymbol, Bytes({0x41, 0xB7}), WinAnsiEncoding::Instance(),
       Bytes({0x40, 0x7F}), kConverted | kSubstituted},
  };
  for (const Case& c : cases) {
    GBytes out;
    // The target encoding does the work and is told the source, so a case can exercise a font
    // encoding on either side.
    EXPECT_EQ(c.to->Convert(c.in, c.from, out), c.status) << c.what;
    EXPECT_EQ(out, c.out) << c.what;
  }
  // Into a font encoding from UTF-16: a character without a name fails.
  GBytes out;
  EXPECT_EQ(fStandard->Convert(Units({0x41, 0x3042}), Unicode(), out), kFailed);
}

TEST_F(StandardEncodingTest, TablesAreComplete) {
  int counts[4] = {};
  // The order here must match the indexes of the counts checked below.
  GEncoding* all[] = {fStandard, fExpert, fSymbol, fDingbats};
  GBytes name;
  for (int e = 0; e < 4; ++e) {
    for (int c = 0; c < 256; ++c) {
      // CodeToName empties the name for an unnamed code. Otherwise the name from the code before
      // would be counted again.
      all[e]->CodeToName(GCharCode(static_cast<uint8_t>(c)), name);
      if (!name.IsEmpty()) ++counts[e];
    }
  }
  EXPECT_EQ(counts[0], 150);  // 149 characters and the tab named "space"
  EXPECT_EQ(counts[1], 165);
  EXPECT_EQ(counts[2], 189);
  EXPECT_EQ(counts[3], 188);
}

TEST_F(StandardEncodingTest, SingletonSlots) {
  StandardEncoding::SetInstance(fStandard);
  EXPECT_EQ(StandardEncoding::Instance(), fStandard);
  // One reference belongs to the fixture and one to the slot.
  EXPECT_EQ(fStandard->RefCount(), 2u);
  // Emptying the slot releases its reference, so the fixture's own is the last one left when
  // TearDown runs.
  StandardEncoding::SetInstance(nullptr);
  EXPECT_EQ(StandardEncoding::Instance(), nullptr);
  EXPECT_EQ(fStandard->RefCount(), 1u);
}

}  // namespace

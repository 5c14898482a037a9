// The encoding base, registry and names; ASCII and Unicode; the single-byte
// table encodings.
#include "foundation/base/GEncoding.h"

#include <gtest/gtest.h>

#include "foundation/base/GText.h"
#include "tests/support/EncodingEnvironment.h"

namespace {

// These accessors let the case tables hold a function instead of a pointer, so the instance is
// fetched when a case runs and not when its table is built.
GEncoding* Ascii() { return ASCIIEncoding::Instance(); }
GEncoding* Unicode() { return UnicodeEncoding::Instance(); }
GEncoding* WinAnsi() { return WinAnsiEncoding::Instance(); }
GEncoding* PDFDoc() { return PDFDocEncoding::Instance(); }
GEncoding* MacRoman() { return MacRomanEncoding::Instance(); }

// One conversion from source to target. The status is a set of bits, so a conversion made in two
// steps can report kConverted and kSubstituted together.
struct ConvertCase {
  const char* what;
  GEncoding* (*source)();
  GBytes in;
  GEncoding* (*target)();
  GBytes out;
  int status;
};

TEST(GEncodingTest, ConversionsBetweenTheTableEncodings) {
  // A character the target cannot hold becomes 0x40, the substitute '@'. If several codes stand
  // for one character, the lowest wins: WinAnsi reads 0x80 and 0x95 as the bullet, yet the bullet
  // is written as 0x7F. Between two single-byte encodings the text goes through UTF-16 and the
  // statuses of both steps are joined. WinAnsi 41 01 42 loses 0x01 in the first step, the second
  // step converts the '@' without loss, and so both bits are set.
  const ConvertCase cases[] = {
      {"ascii to unicode substitutes", Ascii, Bytes({0x41, 0x80, 0x05}), Unicode,
       Units({0x41, 0x40, 0x40}), kSubstituted},
      {"ascii keeps 0x07", Ascii, Bytes({0x07, 0x7F}), Unicode, Units({0x07, 0x7F}), kConverted},
      {"e acute to ascii", Unicode, Units({0xE9}), Ascii, Bytes({0x40}), kSubstituted},
      {"e acute to winansi", Unicode, Units({0xE9}), WinAnsi, Bytes({0xE9}), kConverted},
      {"bullet to winansi: lowest code", Unicode, Units({0x2022}), WinAnsi, Bytes({0x7F}),
       kConverted},
      {"bullet to pdfdoc: lowest code", Unicode, Units({0x2022}), PDFDoc, Bytes({0x7F}),
       kConverted},
      {"bullet to macroman", Unicode, Units({0x2022}), MacRoman, Bytes({0xA5}), kConverted},
      {"nbsp has no winansi code", Unicode, Units({0xA0}), WinAnsi, Bytes({0x40}), kSubstituted},
      {"nbsp has no macroman code", Unicode, Units({0xA0}), MacRoman, Bytes({0x40}),
       kSubstituted},
      {"space is 0x20 everywhere", Unicode, Units({0x20}), MacRoman, Bytes({0x20}), kConverted},
      {"U+0000 is substituted", Unicode, Units({0x00}), WinAnsi, Bytes({0x40}), kSubstituted},
      {"euro above 255 by search", Unicode, Units({0x20AC}), PDFDoc, Bytes({0xA0}), kConverted},
      {"odd last byte ignored", Unicode, Bytes({0x41, 0x00, 0x42}), WinAnsi, Bytes({0x41}),
       kConverted},
      {"winansi to pdfdoc in two steps", WinAnsi, Bytes({0x41, 0x01, 0x42}), PDFDoc,
       Bytes({0x41, 0x40, 0x42}), kConverted | kSubstituted},
      {"winansi 0x80 and 0x95", WinAnsi, Bytes({0x80, 0x95}), Unicode, Units({0x2022, 0x2022}),
       kConverted},
      {"winansi 0x88, 0x98, 0xA0", WinAnsi, Bytes({0x88, 0x98, 0xA0}), Unicode,
       Units({0x5E, 0x7E, 0x20}), kConverted},
      {"pdfdoc 0x8A, 0xA0, 0x18", PDFDoc, Bytes({0x8A, 0xA0, 0x18}), Unicode,
       Units({0x2D, 0x20AC, 0x2D8}), kConverted},
      {"pdfdoc 0x9F has no character", PDFDoc, Bytes({0x9F}), Unicode, Units({0x40}),
       kSubstituted},
      {"macroman 0xCA, 0xDB, 0xF8", MacRoman, Bytes({0xCA, 0xDB, 0xF8}), Unicode,
       Units({0x20, 0xA4, 0xAF}), kConverted},
      {"macroman open codes", MacRoman, Bytes({0xA1, 0xF7, 0xFB}), Unicode,
       Units({0xB0, 0x2DC, 0x2DA}), kConverted},
      {"macroman 0xAD has no character", MacRoman, Bytes({0xAD}), Unicode, Units({0x40}),
       kSubstituted},
      {"macroman to winansi through UTF-16", MacRoman, Bytes({0x8E}), WinAnsi, Bytes({0xE9}),
       kConverted},
      {"macroman 0x00 to ascii: the first step substitutes", MacRoman, Bytes({0x00}), Ascii,
       Bytes({0x40}), kConverted | kSubstituted},
  };
  for (const ConvertCase& c : cases) {
    GBytes out;
    // Convert is called on the target and is given the source, so the call reads in the opposite
    // direction to the table.
    EXPECT_EQ(c.target()->Convert(c.in, c.source(), out), c.status) << c.what;
    EXPECT_EQ(out, c.out) << c.what;
  }
}

TEST(GEncodingTest, EmptyInputConvertsAlongEveryPath) {
  GEncoding* all[] = {Ascii(), Unicode(), WinAnsi(), PDFDoc(), MacRoman(),
                      UTF8Encoding::Instance()};
  for (GEncoding* from : all) {
    for (GEncoding* to : all) {
      // The output starts with two bytes in it, so a path that returns early without clearing it
      // is noticed.
      GBytes out = Bytes({1, 2});
      EXPECT_EQ(to->Convert(GBytes(), from, out), kConverted)
          << from->Name().CStr() << " -> " << to->Name().CStr();
      EXPECT_TRUE(out.IsEmpty());
    }
  }
}

TEST(GEncodingTest, NamesAndLookupByName) {
  EXPECT_EQ(Str("ASCIIEncoding"), Ascii()->Name());
  EXPECT_EQ(Str("UnicodeEncoding"), Unicode()->Name());
  EXPECT_EQ(Str("PDFDocEncoding"), PDFDoc()->Name());
  EXPECT_EQ(Str("WinAnsiEncoding"), WinAnsi()->Name());
  EXPECT_EQ(Str("MacRomanEncoding"), MacRoman()->Name());
  EXPECT_EQ(Str("UTF-8Encoding"), UTF8Encoding::Instance()->Name());

  EXPECT_EQ(GetEncodingByName(Str("WinAnsiEncoding")), WinAnsi());
  EXPECT_EQ(GetEncodingByName(Str("MacRomanEncoding")), MacRoman());
  EXPECT_EQ(GetEncodingByName(Str("UnicodeEncoding")), Unicode());
  GEncoding* sjis = GetEncodingByName(Str("ShiftJISEncoding"));
  ASSERT_NE(sjis, nullptr);
  // The lookup name and the encoding's own name differ here: ShiftJISEncoding leads to the
  // encoding of code page 932, which reports its code-page name.
  EXPECT_EQ(sjis->Name(), Str("WinPlatformEncoding_CodePage932"));
  // Lookup by name knows fewer encodings than there are: ASCII, PDFDoc and UTF-8 have names but
  // are not found by them. The match is case-sensitive, and an unknown or empty name gives null.
  for (const char* unknown : {"ASCIIEncoding", "PDFDocEncoding", "UTF-8Encoding", "winansiencoding", ""}) {
    EXPECT_EQ(GetEncodingByName(Str(unknown)), nullptr) << unknown;
  }
  EXPECT_EQ(GetSubstituteChar(), '@');
}

// For the single-byte encodings the answer depends on each byte having a character. For the others
// true does not mean well-formed text: an odd number of UTF-16 bytes, the invalid UTF-8 bytes C0
// 80 FF and a lone Shift-JIS lead byte all pass.
TEST(GEncodingTest, CanDecodeBytes) {
  EXPECT_FALSE(CanDecodeBytes(Bytes({0x41, 0x80}), Ascii()));
  EXPECT_FALSE(CanDecodeBytes(Bytes({0x00}), WinAnsi()));
  EXPECT_TRUE(CanDecodeBytes(Bytes({0x41, 0x80}), WinAnsi()));
  EXPECT_FALSE(CanDecodeBytes(Bytes({0xAD}), MacRoman()));
  EXPECT_TRUE(CanDecodeBytes(Bytes({0xFF, 0xFE, 0x00}), Unicode()));
  EXPECT_TRUE(CanDecodeBytes(Bytes({0xC0, 0x80, 0xFF}), UTF8Encoding::Instance()));
  EXPECT_TRUE(CanDecodeBytes(Bytes({0x81}), GetShiftJISEncoding()));
}

TEST(GEncodingTest, ReferenceCountsAndSlots) {
  UnicodeEncoding* e = new UnicodeEncoding;
  // A new encoding starts with no references. The slot adds the first one below, so the test never
  // releases e itself.
  EXPECT_EQ(e->RefCount(), 0u);
  GEncoding* old = UnicodeEncoding::Instance();
  // Without this reference the slot would drop the last one when e moves in, and the old encoding
  // could not be put back.
  old->AddRef();  // keep the environment's encoding for the other tests
  UnicodeEncoding::SetInstance(e);
  EXPECT_EQ(e->RefCount(), 1u);
  {
    GText t(Units({0x41}), e);
    // The text holds a reference of its own for as long as it lives, and the count is back at 1
    // after the block.
    EXPECT_EQ(e->RefCount(), 2u);
  }
  // Setting the occupant again keeps it alive.
  UnicodeEncoding::SetInstance(e);
  EXPECT_EQ(e->RefCount(), 1u);
  // This takes the slot's reference from e, the last one it had, so e must not be used from here
  // on. The old encoding goes from 1 to 2, and the Release below brings it back to the slot's
  // single reference.
  UnicodeEncoding::SetInstance(old);
  old->Release();
  EXPECT_EQ(old->RefCount(), 1u);
}

TEST(GEncodingTest, GlyphNamesOfUnicode) {
  UnicodeEncoding* u = static_cast<UnicodeEncoding*>(Unicode());
  GBytes name;
  u->CodeToName(GCharCode(uint16_t{0x05B8}), name);
  EXPECT_EQ(name, Str("qamats"));
  GBytesArray names;
  u->NamesOfCode(GCharCode(uint16_t{0x05B8}), names);
  EXPECT_EQ(names.Count(), 17);
  // Checks that the shortest name comes first; the order of the others is left open.
  for (int i = 1; i < names.Count(); ++i) EXPECT_GE(names[i].Length(), names[0].Length());
  // Each call replaces the contents of the array, so the 17 names from before are gone and 2
  // remain.
  u->NamesOfCode(GCharCode(uint16_t{0x20}), names);
  ASSERT_EQ(names.Count(), 2);
  EXPECT_EQ(names[0], Str("space"));
  EXPECT_EQ(names[1], Str("spacehackarabic"));
  u->NamesOfCode(GCharCode(uint8_t{0x41}), names);  // one-byte codes work too
  ASSERT_EQ(names.Count(), 1);
  EXPECT_EQ(names[0], Str("A"));
  u->CodeToName(GCharCode(uint16_t{0x0378}), name);
  EXPECT_TRUE(name.IsEmpty());
  GCharCode code;
  u->NameToCode(Str("zukatakana"), code);
  EXPECT_EQ(code.Length(), 2);
  EXPECT_EQ(code.Value(), 0x30BAu);
  // An unknown name empties the code, so the 0x30BA from the lookup before does not linger.
  u->NameToCode(Str("nosuchglyph"), code);
  EXPECT_TRUE(code.IsEmpty());
}

TEST(GEncodingTest, GlyphNamesOfTheSingleByteEncodings) {
  struct Case {
    GEncoding* (*enc)();
    int code;
    const char* name;
  } names[] = {
      {WinAnsi, 0x80, "Euro"},     {WinAnsi, 0x95, "bullet"},  {WinAnsi, 0x81, "bullet"},
      {WinAnsi, 0x20, "space"},    {WinAnsi, 0x09, "space"},   {WinAnsi, 0x1F, ""},
      {PDFDoc, 0x8A, "minus"},     {PDFDoc, 0x09, "space"},    {PDFDoc, 0x18, "breve"},
      {PDFDoc, 0x9F, ""},          {MacRoman, 0xDB, "currency"}, {MacRoman, 0x09, "space"},
      {MacRoman, 0xA1, "degree"},  {MacRoman, 0xCA, ""},       {Ascii, 0x41, "A"},
      {Ascii, 0x80, ""},
  };
  GBytes name;
  for (const Case& c : names) {
    c.enc()->CodeToName(GCharCode(static_cast<uint8_t>(c.code)), name);
    EXPECT_EQ(name, Str(c.name)) << c.enc()->Name().CStr() << " " << c.code;
  }
  // The way back from name to code has to choose when codes share a name. WinAnsi 0x81 and 0x95
  // are both bullet and 0x95 is given; 0x09 and 0x20 are both space and 0x20 is given. So the
  // lowest code does not win here, unlike in Convert.
  struct Lookup {
    GEncoding* (*enc)();
    const char* name;
    int code;  // -1: none
  } lookups[] = {
      {WinAnsi, "Euro", 0x80},   {WinAnsi, "bullet", 0x95}, {WinAnsi, "space", 0x20},
      {WinAnsi, "breve", -1},    {PDFDoc, "space", 0x20},   {PDFDoc, "Euro", 0xA0},
      {MacRoman, "space", 0x20}, {MacRoman, "Euro", -1},    {Ascii, "A", 0x41},
      {Ascii, "eacute", -1},     {Ascii, "nosuch", -1},
  };
  GCharCode code;
  for (const Lookup& l : lookups) {
    l.enc()->NameToCode(Str(l.name), code);
    if (l.code < 0) {
      EXPECT_TRUE(code.IsEmpty()) << l.name;
    } else {
      EXPECT_EQ(code.Length(), 1) << l.name;
      EXPECT_EQ(code.Value(), static_cast<uint32_t>(l.code)) << l.name;
    }
  }
  // The width of the code counts: 0x0041 in two bytes has no name in a single-byte encoding,
  // although its value fits in one byte.
  WinAnsi()->CodeToName(GCharCode(uint16_t{0x0041}), name);
  EXPECT_TRUE(name.IsEmpty());
}

// A code-page target whose FromUnicode fails for a character makes the
// generic conversion retry by glyph names; when a name is missing there too,
// the first attempt's output and status come back.
TEST(GEncodingTest, GenericConversionRetriesByGlyphNames) {
  // The cast is unchecked and relies on the test environment having installed the Windows platform
  // services.
  WinPlatformServices* services = static_cast<WinPlatformServices*>(GetPlatformServices());
  GEncoding* cp1252 = services->GetCodePageEncoding(1252);
  GBytes out;
  // PDFDoc 0x18 (breve, U+02D8) is not in code page 1252: '@' on the first
  // attempt; the names give no code either (1252 has no breve).
  EXPECT_EQ(cp1252->Convert(Bytes({0x41, 0x18}), PDFDoc(), out), kSubstituted);
  // The 0x41 before the failing character is kept, and the breve takes up one '@'.
  EXPECT_EQ(out, Bytes({0x41, 0x40}));
  // UTF-16 and UTF-8 sources are not read a byte a character: U+3042 does
  // not become the glyphs of its two bytes ("B0").
  EXPECT_EQ(cp1252->Convert(Units({0x3042}), Unicode(), out), kSubstituted);
  EXPECT_EQ(out, Bytes({0x40}));
  // These three bytes are the UTF-8 form of U+3042, so one character is lost and one '@' is
  // written, not three.
  EXPECT_EQ(cp1252->Convert(Bytes({0xE3, 0x81, 0x82}), UTF8Encoding::Instance(), out),
            kSubstituted);
  EXPECT_EQ(out, Bytes({0x40}));
  // A direct success needs no retry.
  EXPECT_EQ(cp1252->Convert(Bytes({0x41, 0x80}), PDFDoc(), out), kConverted);
  // PDFDoc 0x80 is the bullet, which code page 1252 has at 0x95. The table encoding WinAnsi would
  // give 0x7F for it.
  EXPECT_EQ(out, Bytes({0x41, 0x95}));
}

}  // namespace

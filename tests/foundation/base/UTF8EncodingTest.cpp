/*
 * Converts text between UTF-8 and UTF-16 in both directions and looks up glyph names by their
 * UTF-8 codes. Convert is called on the target encoding and takes the source encoding as an
 * argument, so Utf8()->Convert writes UTF-8 and Unicode()->Convert reads it. The two directions
 * treat damage differently: writing replaces a lone surrogate and goes on, while reading stops at
 * the first malformed sequence. The tests therefore compare the status and the output together.
 */
#include "foundation/base/UTF8Encoding.h"

#include <gtest/gtest.h>

#include "tests/support/EncodingEnvironment.h"

namespace {

GEncoding* Utf8() { return UTF8Encoding::Instance(); }
GEncoding* Unicode() { return UnicodeEncoding::Instance(); }

TEST(UTF8EncodingTest, Writes) {
  // A surrogate pair is joined into one code point before it is written: D83D DE00 is U+1F600 and
  // becomes F0 9F 98 80. A surrogate without its partner becomes the single byte 0x40, and the
  // unit after it is still converted on its own, so D83D 0041 gives 40 41.
  struct Case {
    const char* what;
    GBytes utf16;
    GBytes utf8;
    int status;
  } cases[] = {
      {"ascii", Units({0x41, 0x00, 0x7F}), Bytes({0x41, 0x00, 0x7F}), kConverted},
      {"two bytes", Units({0xE9, 0x7FF}), Bytes({0xC3, 0xA9, 0xDF, 0xBF}), kConverted},
      {"three bytes", Units({0x20AC, 0xFFFF}), Bytes({0xE2, 0x82, 0xAC, 0xEF, 0xBF, 0xBF}),
       kConverted},
      {"surrogate pair as four bytes", Units({0xD83D, 0xDE00}), Bytes({0xF0, 0x9F, 0x98, 0x80}),
       kConverted},
      {"highest code point", Units({0xDBFF, 0xDFFF}), Bytes({0xF4, 0x8F, 0xBF, 0xBF}),
       kConverted},
      {"lone high surrogate", Units({0xD83D, 0x41}), Bytes({0x40, 0x41}),
       kConverted | kSubstituted},
      {"lone low surrogate", Units({0x41, 0xDE00}), Bytes({0x41, 0x40}),
       kConverted | kSubstituted},
      {"high surrogate at the end", Units({0xD800}), Bytes({0x40}),
       kConverted | kSubstituted},
  };
  for (const Case& c : cases) {
    GBytes out;
    EXPECT_EQ(Utf8()->Convert(c.utf16, Unicode(), out), c.status) << c.what;
    EXPECT_EQ(out, c.utf8) << c.what;
  }
}

// Text decoded before the bad sequence stays in the output: 41 C1 BF fails but leaves 0x41. A
// sequence cut off by the end of the input fails as well. Surrogates stored as three bytes each
// are accepted, so ED A0 BD gives the unit D83D.
TEST(UTF8EncodingTest, ReadsStrictly) {
  struct Case {
    const char* what;
    GBytes utf8;
    GBytes utf16;  // what is in the output, also after a failure
    int status;
  } cases[] = {
      {"ascii", Bytes({0x41, 0x42}), Units({0x41, 0x42}), kConverted},
      {"two and three bytes", Bytes({0xC3, 0xA9, 0xE2, 0x82, 0xAC}), Units({0xE9, 0x20AC}),
       kConverted},
      {"four bytes as a pair", Bytes({0xF0, 0x9F, 0x98, 0x80}), Units({0xD83D, 0xDE00}),
       kConverted},
      {"pairs written by earlier versions", Bytes({0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}),
       Units({0xD83D, 0xDE00}), kConverted},
      {"overlong nul", Bytes({0xC0, 0x80}), Units({}), kFailed},
      {"overlong two-byte lead C1", Bytes({0x41, 0xC1, 0xBF}), Units({0x41}), kFailed},
      {"overlong three bytes", Bytes({0xE0, 0x80, 0xAF}), Units({}), kFailed},
      {"overlong four bytes", Bytes({0xF0, 0x8F, 0xBF, 0xBF}), Units({}), kFailed},
      {"above U+10FFFF", Bytes({0xF4, 0x90, 0x80, 0x80}), Units({}), kFailed},
      {"lead F5", Bytes({0xF5, 0x80, 0x80, 0x80}), Units({}), kFailed},
      {"bad continuation", Bytes({0xC3, 0x41}), Units({}), kFailed},
      {"bad third byte", Bytes({0x41, 0xE2, 0x82, 0x41}), Units({0x41}), kFailed},
      {"truncated", Bytes({0x41, 0xC3}), Units({0x41}), kFailed},
      {"truncated three bytes", Bytes({0xE2, 0x82}), Units({}), kFailed},
      {"stray continuation", Bytes({0x80}), Units({}), kFailed},
      {"empty", Bytes({}), Units({}), kConverted},
  };
  for (const Case& c : cases) {
    GBytes out;
    EXPECT_EQ(Unicode()->Convert(c.utf8, Utf8(), out), c.status) << c.what;
    EXPECT_EQ(out, c.utf16) << c.what;
  }
}

TEST(UTF8EncodingTest, RoundTripsEveryCharacterClass) {
  // D800 DC00 and DBFF DFFF are the lowest and highest surrogate pairs, U+10000 and U+10FFFF.
  const GBytes text = Units({0x41, 0xE9, 0x800, 0xFFFD, 0xD800, 0xDC00, 0xDBFF, 0xDFFF});
  GBytes utf8;
  ASSERT_EQ(Utf8()->Convert(text, Unicode(), utf8), kConverted);
  GBytes back;
  ASSERT_EQ(Unicode()->Convert(utf8, Utf8(), back), kConverted);
  EXPECT_EQ(back, text);
}

TEST(UTF8EncodingTest, FailedSourceGivesEmptyOutput) {
  // The buffer starts with a byte in it, so the emptiness check also shows that a failed
  // conversion clears old content.
  GBytes out = Bytes({1});
  // The source's own conversion to UTF-16 fails: its status, nothing written.
  EXPECT_EQ(Utf8()->Convert(Bytes({0xC3}), Utf8(), out), kFailed);
  EXPECT_TRUE(out.IsEmpty());
  // A lossy source: its status, and the written text.
  EXPECT_EQ(Utf8()->Convert(Bytes({0x41, 0x80}), ASCIIEncoding::Instance(), out), kSubstituted);
  EXPECT_EQ(out, Bytes({0x41, 0x40}));
}

TEST(UTF8EncodingTest, GlyphNames) {
  GBytes name;
  Utf8()->CodeToName(GCharCode(uint16_t{0xC3A9}), name);
  EXPECT_EQ(name, Str("eacute"));
  GCharCode bad;
  bad.SetBytes("\xC3", 1);
  Utf8()->CodeToName(bad, name);
  EXPECT_TRUE(name.IsEmpty());
  GCharCode code;
  Utf8()->NameToCode(Str("Euro"), code);
  GBytes bytes;
  code.ToBytes(bytes);
  EXPECT_EQ(bytes, Bytes({0xE2, 0x82, 0xAC}));
  Utf8()->NameToCode(Str("A"), code);
  EXPECT_EQ(code.Length(), 1);
  // The code still holds "A" here, so an unknown name has to clear it.
  Utf8()->NameToCode(Str("nosuchname"), code);
  EXPECT_TRUE(code.IsEmpty());
}

}  // namespace

/*
 * Checks encodings built on Windows code pages, from the service object that hands them out down
 * to the system calls underneath. Convert is called on the target encoding and is given the source
 * encoding; its status says whether the text was converted, substituted or failed. The system code
 * page comes from an environment variable, which the tests that set it remove again because it
 * applies to the whole process.
 */
#include "foundation/base/GPlatformEncoding.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/win/Windows.h"
#include "tests/support/EncodingEnvironment.h"

namespace {

// The cast is unchecked: it relies on the installed services being the Windows ones.
WinPlatformServices* Services() { return static_cast<WinPlatformServices*>(GetPlatformServices()); }
GEncoding* Unicode() { return UnicodeEncoding::Instance(); }

TEST(GPlatformEncodingTest, CodePageConversions) {
  GEncoding* cp1252 = Services()->GetCodePageEncoding(1252);
  GEncoding* cp932 = Services()->GetCodePageEncoding(932);
  struct Case {
    const char* what;
    GEncoding* encoding;
    GBytes bytes;
    GBytes utf16;
  } readable[] = {
      {"1252 euro", cp1252, Bytes({0x80, 0x41}), Units({0x20AC, 0x41})},
      {"1252 nbsp", cp1252, Bytes({0xA0}), Units({0xA0})},
      {"932 hiragana a", cp932, Bytes({0x82, 0xA0}), Units({0x3042})},
      {"932 half-width katakana", cp932, Bytes({0xB1, 0x41}), Units({0xFF71, 0x41})},
  };
  // Each case goes both ways, to UTF-16 and back, and must return the same bytes.
  for (const Case& c : readable) {
    GBytes out;
    EXPECT_EQ(Unicode()->Convert(c.bytes, c.encoding, out), kConverted) << c.what;
    EXPECT_EQ(out, c.utf16) << c.what;
    EXPECT_EQ(c.encoding->Convert(c.utf16, Unicode(), out), kConverted) << c.what;
    EXPECT_EQ(out, c.bytes) << c.what;
  }
  GBytes out;
  // Code page 1252 has no U+3042, so the character becomes "@" (0x40) and the status reports the
  // substitution.
  EXPECT_EQ(cp1252->Convert(Units({0x41, 0x3042}), Unicode(), out), kSubstituted);
  EXPECT_EQ(out, Bytes({0x41, 0x40}));
  // A lead byte without its trail byte: the lenient second reading fills the
  // output, the status says it failed.
  EXPECT_EQ(Unicode()->Convert(Bytes({0x41, 0x82}), cp932, out), kFailed);
  EXPECT_FALSE(out.IsEmpty());
  EXPECT_EQ(out[0], 0x41);
}

TEST(GPlatformEncodingTest, UnknownCodePageFails) {
  // An unknown code page still yields an encoding object with a name; the failure shows only on
  // converting, and the output is then empty.
  GEncoding* none = Services()->GetCodePageEncoding(4242);
  EXPECT_EQ(none->Name(), Str("WinPlatformEncoding_CodePage4242"));
  GBytes out;
  EXPECT_EQ(Unicode()->Convert(Bytes({0x41}), none, out), kFailed);
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_EQ(none->FromUnicode(Units({0x41}), out), kFailed);
  EXPECT_TRUE(out.IsEmpty());
}

TEST(GPlatformEncodingTest, GlyphNames) {
  GEncoding* cp932 = GetShiftJISEncoding();
  ASSERT_NE(cp932, nullptr);
  GBytes name;
  cp932->CodeToName(GCharCode(uint16_t{0x82A0}), name);
  EXPECT_EQ(name, Str("ahiragana"));
  cp932->CodeToName(GCharCode(uint8_t{0x41}), name);
  EXPECT_EQ(name, Str("A"));
  cp932->CodeToName(GCharCode(), name);
  EXPECT_TRUE(name.IsEmpty());
  GCharCode code;
  cp932->NameToCode(Str("ahiragana"), code);
  EXPECT_EQ(code.Length(), 2);
  EXPECT_EQ(code.Value(), 0x82A0u);
  // Code page 1252 lacks this character, so the code left over from the call before must be
  // cleared.
  Services()->GetCodePageEncoding(1252)->NameToCode(Str("ahiragana"), code);
  EXPECT_TRUE(code.IsEmpty());
}

TEST(GPlatformEncodingTest, ServicesCacheAndFollowTheSystemCodePage) {
  EXPECT_EQ(Services()->GetCodePageEncoding(1252), Services()->GetCodePageEncoding(1252));
  EXPECT_EQ(GetShiftJISEncoding(), Services()->GetCodePageEncoding(932));
  EXPECT_EQ(GetShiftJISEncoding()->Name(), Str("WinPlatformEncoding_CodePage932"));

  unsetenv("DV_SYSTEM_CODEPAGE");
  GEncoding* system = Services()->GetSystemEncoding();
  EXPECT_EQ(system->Name(), Str("WinPlatformEncoding_CodePage1252"));
  EXPECT_EQ(Services()->GetSystemEncoding(), system);
  // The variable is read again on each call, so a change takes effect at once. A value that is no
  // number falls back to 1252, and the cached encoding object comes back.
  setenv("DV_SYSTEM_CODEPAGE", "1251", 1);
  GEncoding* cyrillic = Services()->GetSystemEncoding();
  EXPECT_EQ(cyrillic->Name(), Str("WinPlatformEncoding_CodePage1251"));
  GBytes out;
  EXPECT_EQ(Unicode()->Convert(Bytes({0xC0}), cyrillic, out), kConverted);
  EXPECT_EQ(out, Units({0x0410}));
  setenv("DV_SYSTEM_CODEPAGE", "nonsense", 1);
  EXPECT_EQ(Services()->GetSystemEncoding(), system);
  unsetenv("DV_SYSTEM_CODEPAGE");
}

TEST(GPlatformEncodingTest, EncodingsOutliveTheServicesWhileTextsHoldThem) {
  WinPlatformServices* services = new WinPlatformServices;
  GEncoding* e = services->GetCodePageEncoding(1250);
  // Takes a reference of its own before the services go. Their deletion drops theirs, which leaves
  // a count of 1, and the last Release pairs with this call.
  e->AddRef();
  delete services;
  EXPECT_EQ(e->RefCount(), 1u);
  GBytes out;
  EXPECT_EQ(Unicode()->Convert(Bytes({0x8A}), e, out), kConverted);
  EXPECT_EQ(out, Units({0x0160}));
  e->Release();
}

// The system calls behind the code-page encodings.
TEST(GPlatformEncodingTest, CodePageCalls) {
  char16_t wide[8] = {};
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "a\x80", -1, nullptr, 0), 3);  // with the zero
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "a\x80", -1, wide, 8), 3);
  EXPECT_EQ(wide[1], u'\u20AC');
  // Three characters do not fit into two units: the call returns 0 and the reason is in
  // GetLastError.
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", 3, wide, 2), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // With the strict flag a lone lead byte is an error; without it, the same byte becomes U+FFFD.
  EXPECT_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, "\x82", 1, wide, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  EXPECT_EQ(MultiByteToWideChar(932, 0, "\x82", 1, wide, 8), 1);
  EXPECT_EQ(wide[0], u'\uFFFD');
  EXPECT_EQ(MultiByteToWideChar(9999, 0, "a", 1, wide, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  char bytes[8] = {};
  // Starts as TRUE to show that the call clears it when no default character was needed.
  BOOL used = TRUE;
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"a\u20AC", 2, bytes, 8, "@", &used), 2);
  EXPECT_EQ(used, FALSE);
  EXPECT_EQ(static_cast<uint8_t>(bytes[1]), 0x80);
  // A pair the code page lacks becomes one default character.
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"\U0001F600x", 3, bytes, 8, "@", &used), 2);
  EXPECT_EQ(used, TRUE);
  EXPECT_EQ(std::string(bytes, 2), "@x");
  // A length of -1 includes the terminating zero, so the size needed is 2 + 1 = 3 bytes.
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u3042", -1, nullptr, 0, nullptr, nullptr), 3);
  // Two characters need four bytes, one more than the buffer is said to have.
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u3042\u3042", 2, bytes, 3, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

  unsetenv("DV_SYSTEM_CODEPAGE");
  char text[20] = {};
  // The returned length counts the terminating zero: 5 for "1252" and 4 for "932". A buffer of 3
  // is therefore too short for "932" and gives 0.
  EXPECT_EQ(GetLocaleInfoA(GetSystemDefaultLCID(), LOCALE_IDEFAULTANSICODEPAGE, text, 20), 5);
  EXPECT_STREQ(text, "1252");
  EXPECT_EQ(GetLocaleInfoA(0x0411, LOCALE_IDEFAULTANSICODEPAGE, text, 20), 4);
  EXPECT_STREQ(text, "932");
  EXPECT_EQ(GetLocaleInfoA(0x0411, LOCALE_IDEFAULTANSICODEPAGE, text, 3), 0);
  // The variable also decides the default locale: 932 selects 0x0411, the Japanese one.
  setenv("DV_SYSTEM_CODEPAGE", "932", 1);
  EXPECT_EQ(GetSystemDefaultLCID(), 0x0411u);
  EXPECT_EQ(GetACP(), 932u);
  unsetenv("DV_SYSTEM_CODEPAGE");
}

}  // namespace

/*
 * Checks a byte string that carries a reference to its encoding. The tests follow that pair
 * through construction, copying, conversion, comparison, appending, formatting and indexing. Many
 * operations first bring the text to UTF-16 and leave it there, so they check the encoding as well
 * as the characters. Comparison between texts works across encodings; where the exact bytes
 * matter, the text is cast to GBytes first.
 */
#include "foundation/base/GText.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/EncodingEnvironment.h"

namespace {

GEncoding* Ascii() { return ASCIIEncoding::Instance(); }
GEncoding* Unicode() { return UnicodeEncoding::Instance(); }
GEncoding* WinAnsi() { return WinAnsiEncoding::Instance(); }

GText U(const char16_t* s) { return GText(s); }

TEST(GTextTest, Construction) {
  const GText a("abc");
  EXPECT_EQ(a.Encoding(), Ascii());
  EXPECT_EQ(a.Length(), 3);
  const GText w(u"ab");
  EXPECT_EQ(w.Encoding(), Unicode());
  // The cast compares raw bytes. Comparing as GText would accept the same characters in another
  // encoding and miss a wrong byte form.
  EXPECT_EQ(static_cast<const GBytes&>(w), Units({'a', 'b'}));
  EXPECT_EQ(static_cast<const GBytes&>(GText(-42)), Str("-42"));
  EXPECT_EQ(GText(-42).Encoding(), Ascii());
  EXPECT_EQ(static_cast<const GBytes&>(GText(2.345, 2)), Str("2.35"));
  // 2.5 is an exact tie and goes to the even digit, giving 2 and not 3.
  EXPECT_EQ(static_cast<const GBytes&>(GText(2.5, 0)), Str("2"));
  EXPECT_EQ(static_cast<const GBytes&>(GText(0.5, Str("%.3f"))), Str("0.500"));
  GText t;
  t.SetNumber(1.0 / 3, 4);
  EXPECT_EQ(static_cast<const GBytes&>(t), Str("0.3333"));
  EXPECT_EQ(t.Encoding(), Ascii());
  // The count of 2 limits the copy, so the z is left out.
  t.AssignRange("xyz", 2, WinAnsi());
  EXPECT_EQ(static_cast<const GBytes&>(t), Str("xy"));
  EXPECT_EQ(t.Encoding(), WinAnsi());
  t.SetInteger(7);
  EXPECT_EQ(t.ToInteger(), 7);
  EXPECT_EQ(GText(u"12.5").ToDouble(), 12.5);
  // Reading a number skips leading blanks and stops at the first character that cannot belong to
  // it.
  EXPECT_EQ(GText(u"  34xyz").ToInteger(), 34);
  EXPECT_EQ(GText().ToInteger(), 0);
}

TEST(GTextTest, EncodingReferences) {
  // The encoding is a shared object, so counts are compared with the value found here and not with
  // fixed numbers.
  const uint32_t before = WinAnsi()->RefCount();
  {
    GText a("x", WinAnsi());
    GText b(a);
    GText c;
    c = b;
    // a, b and c each hold one reference.
    EXPECT_EQ(WinAnsi()->RefCount(), before + 3);
    // Self-assignment must neither leak a reference nor drop the one in use.
    c = c;
    EXPECT_EQ(WinAnsi()->RefCount(), before + 3);
    // Clear gives up the encoding along with the bytes, which brings the count down to before + 2.
    c.Clear();
    EXPECT_EQ(c.Encoding(), nullptr);
    EXPECT_EQ(WinAnsi()->RefCount(), before + 2);
    c.EnsureUnicode();
    EXPECT_EQ(c.Encoding(), Unicode());
    EXPECT_TRUE(c.IsEmpty());
  }
  EXPECT_EQ(WinAnsi()->RefCount(), before);
}

TEST(GTextTest, ConvertToAndEnsureUnicode) {
  GBytes out = Bytes({1});
  EXPECT_EQ(GText().ConvertTo(out, WinAnsi()), kConverted);
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_EQ(GText("\xE9", WinAnsi()).ConvertTo(out, WinAnsi()), kConverted);
  EXPECT_EQ(out, Bytes({0xE9}));
  // ASCII has no such character, so 0x40 ('@') is written and the status carries the substitution
  // bit.
  EXPECT_EQ(GText("\xE9", WinAnsi()).ConvertTo(out, Ascii()), kConverted | kSubstituted);
  EXPECT_EQ(out, Bytes({0x40}));
  EXPECT_EQ(GText(u"\u3042").ConvertTo(out, UTF8Encoding::Instance()), kConverted);
  EXPECT_EQ(out, Bytes({0xE3, 0x81, 0x82}));

  GText t("A\x80", WinAnsi());
  t.EnsureUnicode();
  EXPECT_EQ(t.Encoding(), Unicode());
  EXPECT_EQ(static_cast<const GBytes&>(t), Units({'A', 0x2022}));
  // With no source encoding there is nothing to convert from: 41 00 is simply taken as the UTF-16
  // unit 'A', low byte first.
  GText raw(Bytes({0x41, 0x00}), nullptr);
  raw.EnsureUnicode();  // a text without encoding keeps its bytes
  EXPECT_EQ(static_cast<const GBytes&>(raw), Units({'A'}));
}

TEST(GTextTest, EqualityAcrossEncodingsAndHash) {
  EXPECT_TRUE(GText("A") == U(u"A"));
  // Equal texts need equal hashes across encodings, or a hashed map would miss a key given in the
  // other form.
  EXPECT_EQ(GText("A").Hash(), U(u"A").Hash());
  EXPECT_TRUE(GText("\x80", WinAnsi()) == U(u"\u2022"));
  EXPECT_EQ(GText("\x80", WinAnsi()).Hash(), U(u"\u2022").Hash());
  EXPECT_FALSE(GText("a") == GText("b"));
  EXPECT_TRUE(GText("a") != GText("b"));
  // A text without encoding reads as empty against another encoding.
  EXPECT_TRUE(GText(Str("xyz"), nullptr) == GText("", WinAnsi()));
  // When neither side has an encoding, the bytes themselves are compared.
  EXPECT_FALSE(GText(Str("xyz"), nullptr) == GText(Str("abc"), nullptr));
}

TEST(GTextTest, OrderIsTheOrderOfCodePoints) {
  // U+0101 and U+0200 are stored as 01 01 and 00 02, so comparing bytes would reverse them. Two
  // equal texts in different encodings must not be less than one another.
  struct Case {
    GText a;
    GText b;
    bool less;
  } cases[] = {
      {GText("ab"), GText("abc"), true},
      {GText("b"), GText("abc"), false},
      {GText("a"), U(u"a"), false},
      {U(u"\u0101"), U(u"\u0200"), true},
      {U(u"\u0200"), U(u"\u0101"), false},
      // The low byte comes first in memory: the bytes alone would put
      // U+0100 before U+00FF and U+0142 before U+00E9.
      {U(u"\u00FF"), U(u"\u0100"), true},
      {GText("\xE9", WinAnsi()), U(u"\u0142"), true},
      {U(u"\u0142"), GText("\xE9", WinAnsi()), false},
      // A character beyond U+FFFF sorts after every one below it.
      {U(u"\uFFFD"), U(u"\U0001F600"), true},
      {U(u"\U0001F600"), U(u"\uFFFD"), false},
      {GText("B"), GText("a"), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a < c.b, c.less) << c.a.CStr() << " < " << c.b.CStr();
  }
  // With case ignored a comes before B, the reverse of the last case above, where B (0x42) sorts
  // before a (0x61).
  EXPECT_TRUE(GText::LessIgnoreCase(GText("a"), GText("B")));
  EXPECT_FALSE(GText::LessIgnoreCase(GText("B"), GText("a")));
  EXPECT_TRUE(GText::EqualsIgnoreCase(GText("Abc"), U(u"aBC")));
  EXPECT_FALSE(GText::EqualsIgnoreCase(GText("Abc"), GText("abd")));
}

TEST(GTextTest, Append) {
  GText a("ab");
  a.Append(GText("cd"));
  EXPECT_EQ(a.Encoding(), Ascii());
  EXPECT_EQ(static_cast<const GBytes&>(a), Str("abcd"));
  // Mixing two encodings moves the result to UTF-16, which can hold both parts.
  a.Append(GText("\xE9", WinAnsi()));
  EXPECT_EQ(a.Encoding(), Unicode());
  EXPECT_EQ(a, U(u"abcd\u00E9"));
  GText empty;
  // A text without an encoding takes over that of the text appended to it.
  empty.Append(GText("x", WinAnsi()));
  EXPECT_EQ(empty.Encoding(), WinAnsi());
  GText keep("k");
  keep.Append(GText());
  // Appending an empty text must not change the encoding, even if the empty one has another.
  keep.Append(GText("", WinAnsi()));
  EXPECT_EQ(keep.Encoding(), Ascii());
  // Source and target are the same object here, so the source bytes have to survive the growth of
  // the target.
  keep.Append(keep);
  EXPECT_EQ(static_cast<const GBytes&>(keep), Str("kk"));
  EXPECT_EQ(GText::Concat(GText("a"), U(u"b")), U(u"ab"));
}

TEST(GTextTest, CaseMapping) {
  GText t("Abc\xC9", WinAnsi());
  t.MakeUpper();
  EXPECT_EQ(t.Encoding(), Unicode());
  EXPECT_EQ(t, U(u"ABC\u00C9"));  // ASCII letters only, as in the C locale
  t.MakeLower();
  EXPECT_EQ(t, U(u"abc\u00C9"));
  GText none;
  none.MakeLower();
  EXPECT_EQ(none.Encoding(), nullptr);
}

TEST(GTextTest, Placeholders) {
  // A numbered placeholder has a single digit, so "%12" is argument 1 followed by a 2. Each %s
  // takes the next argument counted from the first, whatever numbered ones came before: "%2 %s"
  // gives "b a". Placeholders without an argument stay as written, as does %0.
  struct Case {
    const char* templ;
    std::vector<const char*> args;
    const char16_t* result;
  } cases[] = {
      {"%1 of %2", {"3", "7"}, u"3 of 7"},
      {"%1%1", {"x"}, u"xx"},
      {"%3", {"a", "b"}, u"%3"},
      {"100%", {"a"}, u"100%"},
      {"%s and %s", {"a", "b"}, u"a and b"},
      {"%2 %s", {"a", "b"}, u"b a"},
      {"%%1", {"x"}, u"%x"},
      {"%12", {"x"}, u"x2"},
      {"%0 %s %s", {"a"}, u"%0 a %s"},
      {"%1", {"%1"}, u"%1"},  // substituted text is not scanned again
      {"no args %1", {}, u"no args %1"},
  };
  for (const Case& c : cases) {
    GText t(c.templ, WinAnsi());
    std::vector<GText> args(c.args.begin(), c.args.end());
    GPtrArray list;
    // The list holds pointers into args, so args must be complete before this loop and must
    // outlive FormatList.
    for (GText& a : args) list.Append(&a);
    t.FormatList(list);
    EXPECT_EQ(t.Encoding(), Unicode()) << c.templ;
    EXPECT_EQ(t, U(c.result)) << c.templ;
  }
  GText t("%1-%2-%3");
  t.Format3(GText("a"), GText("b"), U(u"\u00E9"));
  EXPECT_EQ(t, U(u"a-b-\u00E9"));
  const GText x("x");
  const GText y("y");
  t = GText("%2%1");
  // The argument list ends at a null pointer. The cast matters because a variadic call does not
  // convert a plain null to the pointer type that is read back.
  t.FormatV(&x, &y, static_cast<const GText*>(nullptr));
  EXPECT_EQ(t, U(u"yx"));
  t = GText("%1");
  t.FormatV(nullptr);
  EXPECT_EQ(t, U(u"%1"));
  // Just %1 and %s count; %0 and the lone percent sign do not.
  EXPECT_EQ(GText("%1 %s %0 %").CountPlaceholders(), 2);
  EXPECT_EQ(GText().CountPlaceholders(), 0);
}

TEST(GTextTest, CharacterIndexOperations) {
  GText t("abcdef", WinAnsi());
  EXPECT_EQ(t.FindChar('d', 0), 3);
  // Searching turns the text into UTF-16, so the indexes below count characters and not WinAnsi
  // bytes.
  EXPECT_EQ(t.Encoding(), Unicode());
  EXPECT_EQ(t.FindChar('a', 1), -1);
  t.EraseChars(1, 2);
  EXPECT_EQ(t, U(u"adef"));
  // 4 equals the length of "adef", so inserting there appends.
  t.InsertChar(4, 'g');
  t.InsertChar(0, '<');
  t.InsertChar(99, 'z');  // past the end: nothing
  EXPECT_EQ(t, U(u"<adefg"));
  GText out;
  // A count of -1 means up to the end. Other negative counts give an empty text, as a count of 0
  // or a start past the end does.
  t.Mid(out, 2, -1);
  EXPECT_EQ(out, U(u"defg"));
  EXPECT_EQ(out.Encoding(), Unicode());
  t.Mid(out, 1, 2);
  EXPECT_EQ(out, U(u"ad"));
  t.Mid(out, 1, 0);
  EXPECT_TRUE(out.IsEmpty());
  t.Mid(out, 1, -2);
  EXPECT_TRUE(out.IsEmpty());
  t.Mid(out, 10, 1);
  EXPECT_TRUE(out.IsEmpty());
  // Output and source are the same text, so the piece must be taken before the old content goes.
  t.Mid(t, 1, 3);
  EXPECT_EQ(t, U(u"ade"));
}

TEST(GTextTest, SharedEmptyText) {
  EXPECT_TRUE(gEmptyText.IsEmpty());
  EXPECT_EQ(gEmptyText.Encoding(), nullptr);
}

}  // namespace

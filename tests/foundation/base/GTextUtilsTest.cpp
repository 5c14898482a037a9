/*
 * Checks the helpers that split, join, replace, trim and escape texts, and those that turn stored
 * bytes into texts and back. The editing helpers leave UTF-16 behind, while joining keeps the
 * encoding of its parts when they agree. Decoding looks for a byte order mark and zero bytes
 * before it tries single-byte encodings, and both directions accept a caller's list of encodings
 * in place of the default ones. Results are often written into an object used by an earlier case,
 * so stale content would show up.
 */
#include "foundation/base/GTextUtils.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/base/GTextEscapes.h"
#include "tests/support/EncodingEnvironment.h"

namespace {

GEncoding* Unicode() { return UnicodeEncoding::Instance(); }
GEncoding* WinAnsi() { return WinAnsiEncoding::Instance(); }
GText U(const char16_t* s) { return GText(s); }

std::vector<std::u16string> Segments(const GTextArray& list) {
  std::vector<std::u16string> out;
  for (const GText& t : list) {
    EXPECT_EQ(t.Encoding(), Unicode());
    // Length counts bytes, and a UTF-16 unit takes two, hence the division.
    out.emplace_back(reinterpret_cast<const char16_t*>(t.Data()), t.Length() / 2);
  }
  return out;
}

TEST(GTextUtilsTest, SplitAndJoin) {
  // A text with n separators gives n + 1 segments, so "a,b,," yields four and the empty text
  // yields one empty segment. Text and separator may be in different encodings.
  struct Case {
    GText text;
    GText separator;
    std::vector<std::u16string> segments;
  } cases[] = {
      {GText("a,b,,"), GText(","), {u"a", u"b", u"", u""}},
      {GText(""), GText(","), {u""}},
      {GText("abc"), GText(","), {u"abc"}},
      {GText("x::y"), U(u"::"), {u"x", u"y"}},
      {GText("\xE9;\x80", WinAnsi()), GText(";"), {u"\u00E9", u"\u2022"}},
  };
  // One list serves the whole loop, so SplitText has to replace its content and not add to it.
  GTextArray list;
  for (const Case& c : cases) {
    SplitText(c.text, c.separator, list);
    EXPECT_EQ(Segments(list), c.segments);
  }
  GText out("junk");
  GTextArray none;
  // Joining nothing clears the output, encoding included.
  JoinTexts(none, GText(","), out);
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_EQ(out.Encoding(), nullptr);
  GTextArray one;
  one.Append(GText("x", WinAnsi()));
  JoinTexts(one, GText(","), out);
  // A single text needs no separator, so its WinAnsi encoding is kept.
  EXPECT_EQ(out.Encoding(), WinAnsi());
  EXPECT_EQ(out, GText("x"));
  GTextArray three;
  three.Append(GText("a"));
  three.Append(GText("b"));
  three.Append(GText("c"));
  JoinTexts(three, GText(", "), out);
  EXPECT_EQ(out.Encoding(), ASCIIEncoding::Instance());
  EXPECT_EQ(out, GText("a, b, c"));
}

TEST(GTextUtilsTest, ReplaceAll) {
  auto run = [](const char* text, std::vector<std::pair<const char*, const char*>> pairs) {
    GArray<GTextPair> list;
    for (auto& p : pairs) list.Append(GTextPair{GText(p.first), GText(p.second)});
    GText t(text);
    t.ReplaceAll(list);
    EXPECT_EQ(t.Encoding(), UnicodeEncoding::Instance());
    return t;
  };
  // Replacement text is not searched again for the same pair, or a growing pair like this one
  // would never end.
  EXPECT_EQ(run("aa", {{"a", "aa"}}), GText("aaaa"));
  // Pairs run one after another on the result so far: a to b gives "bb", then b to c gives "cc".
  EXPECT_EQ(run("ab", {{"a", "b"}, {"b", "c"}}), GText("cc"));
  EXPECT_EQ(run("a.b.c", {{".", ""}}), GText("abc"));
  EXPECT_EQ(run("xyz", {{"q", "r"}}), GText("xyz"));
  EXPECT_EQ(run("<<>>", {{"<", "&lt;"}, {">", "&gt;"}}), GText("&lt;&lt;&gt;&gt;"));
}

TEST(GTextUtilsTest, Trim) {
  // Tab, line feed, carriage return, vertical tab, backspace and space are trimmed, but form feed
  // is not. A text made up entirely of blanks is cleared, so it loses its encoding too.
  struct Case {
    const char16_t* text;
    const char16_t* left;   // null: cleared
    const char16_t* right;  // null: cleared
  } cases[] = {
      {u"\t x", u"x", u"\t x"},
      {u"\fx", u"\fx", u"\fx"},
      {u"   ", nullptr, nullptr},
      {u"", nullptr, nullptr},
      {u"\r\n a b \x0B\b", u"a b \x0B\b", u"\r\n a b"},
      {u"x\0", u"x\0", u"x\0"},
  };
  for (const Case& c : cases) {
    GText l(c.text);
    l.TrimLeft();
    GText r(c.text);
    r.TrimRight();
    if (c.left) {
      EXPECT_EQ(l, U(c.left));
      EXPECT_EQ(l.Encoding(), Unicode());
    } else {
      EXPECT_TRUE(l.IsEmpty());
      EXPECT_EQ(l.Encoding(), nullptr);
    }
    if (c.right) {
      EXPECT_EQ(r, U(c.right));
    } else {
      EXPECT_TRUE(r.IsEmpty());
      EXPECT_EQ(r.Encoding(), nullptr);
    }
  }
  GText ascii("ab");
  ascii.TrimLeft();  // nothing trimmed: still the UTF-16 form
  EXPECT_EQ(ascii.Encoding(), Unicode());
}

TEST(GTextUtilsTest, EscapeQuoteAndLineEnds) {
  // A carriage return and a line feed side by side, in either order, count as one line end, while
  // two line feeds count as two. Escape writes a line end as backslash and n; FlattenLineEnds
  // writes '@' and leaves quotes, tabs and backslashes alone.
  struct Case {
    const char16_t* text;
    const char16_t* escaped;
    const char16_t* flattened;
  } cases[] = {
      {u"a\"b", u"a\\\"b", u"a\"b"},
      {u"tab\there", u"tab\\there", u"tab\there"},
      {u"a\r\nb\n\rc\rd\ne", u"a\\nb\\nc\\nd\\ne", u"a@b@c@d@e"},
      {u"\n\n", u"\\n\\n", u"@@"},
      {u"back\\slash \u00A5\u0080", u"back\\\\slash \u00A5\u0080", u"back\\slash \u00A5\u0080"},
  };
  for (const Case& c : cases) {
    GText e(c.text);
    e.Escape();
    EXPECT_EQ(e, U(c.escaped));
    GText f(c.text);
    f.FlattenLineEnds();
    EXPECT_EQ(f, U(c.flattened));
    EXPECT_EQ(f.Encoding(), Unicode());
  }
  GText q(u"a\"b");
  q.Quote();
  EXPECT_EQ(q, U(u"\"a\\\"b\""));
  // Six characters, counting the outer quotes and the added backslash, take 12 bytes.
  EXPECT_EQ(q.Length(), 12);
  GText empty;
  empty.Quote();
  EXPECT_EQ(empty, U(u"\"\""));
}

TEST(GTextUtilsTest, StripEscapeSpan) {
  // The span runs from the first escape character to the next one, both included. A lone escape
  // stays, and so does whatever follows the first pair. The literals are split after \x1B because
  // the compiler would otherwise read a following letter such as e as another hex digit.
  struct Case {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {
      {u"\x1B" u"en\x1B" u"word", u"word"},
      {u"a\x1B" u"b", u"a\x1B" u"b"},
      {u"x\x1B\x1By", u"xy"},
      {u"\x1B" u"de\x1B" u"a\x1B" u"b", u"a\x1B" u"b"},
  };
  for (const Case& c : cases) {
    GText t(c.in);
    // The function works on bare UTF-16 bytes, so the encoding is left out here and supplied again
    // for the comparison.
    GBytes b(t.Data(), t.Length());
    StripEscapeSpan(b);
    EXPECT_EQ(GText(b, Unicode()), U(c.out));
  }
}

TEST(GTextUtilsTest, DecodeTextBytes) {
  const GPtrArray defaults;
  // The mark is removed and big-endian input is swapped to low byte first. Without a mark or a
  // zero byte, the first single-byte encoding that accepts the input wins: 0xE9 is refused by
  // ASCII and goes to WinAnsi, while 81 01 ends up in MacRoman.
  struct Case {
    const char* what;
    GBytes bytes;
    GEncoding* (*encoding)();
    GBytes text;
  } cases[] = {
      {"little-endian mark", Bytes({0xFF, 0xFE, 0x41, 0x00}), UnicodeEncoding::Instance,
       Units({'A'})},
      {"big-endian mark", Bytes({0xFE, 0xFF, 0x00, 0x41, 0x30, 0x42}), UnicodeEncoding::Instance,
       Units({'A', 0x3042})},
      {"mark, language escape and trailing zeros",
       Bytes({0xFE, 0xFF, 0x00, 0x1B, 0x00, 'e', 0x00, 'n', 0x00, 0x1B, 0x00, 'x', 0, 0}),
       UnicodeEncoding::Instance, Units({'x'})},
      {"a zero byte leaves only Unicode", Bytes({0x41, 0x00, 0x00}), UnicodeEncoding::Instance,
       Units({'A'})},
      {"plain ASCII", Bytes({'h', 'i'}), ASCIIEncoding::Instance, Bytes({'h', 'i'})},
      {"WinAnsi takes what ASCII refuses", Bytes({0xE9}), WinAnsiEncoding::Instance,
       Bytes({0xE9})},
      {"MacRoman takes what WinAnsi refuses", Bytes({0x81, 0x01}), MacRomanEncoding::Instance,
       Bytes({0x81, 0x01})},
  };
  GText out;
  for (const Case& c : cases) {
    EXPECT_TRUE(DecodeTextBytes(c.bytes, out, defaults)) << c.what;
    EXPECT_EQ(out.Encoding(), c.encoding()) << c.what;
    EXPECT_EQ(static_cast<const GBytes&>(out), c.text) << c.what;
  }
  GPtrArray asciiOnly;
  asciiOnly.Append(ASCIIEncoding::Instance());
  // A caller's list replaces the default one. With ASCII alone, 0x80 has nowhere to go, and the
  // failure clears the text left by the last case.
  EXPECT_FALSE(DecodeTextBytes(Bytes({0x80}), out, asciiOnly));
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_EQ(out.Encoding(), nullptr);
  EXPECT_TRUE(DecodeTextBytes(Bytes({'a', 0, 0}), out, asciiOnly));  // trailing zeros dropped
  EXPECT_EQ(static_cast<const GBytes&>(out), Bytes({'a'}));
}

TEST(GTextUtilsTest, EncodeTextBytes) {
  const GPtrArray defaults;
  GBytes out;
  EXPECT_TRUE(EncodeTextBytes(U(u"plain"), out, defaults));
  EXPECT_EQ(out, Str("plain"));
  // ASCII cannot hold the accented letter, so the text falls to WinAnsi, where it is the single
  // byte 0xE9.
  EXPECT_TRUE(EncodeTextBytes(U(u"caf\u00E9"), out, defaults));
  EXPECT_EQ(out, Bytes({'c', 'a', 'f', 0xE9}));
  EXPECT_TRUE(EncodeTextBytes(U(u"\u3042"), out, defaults));  // Shift-JIS
  EXPECT_EQ(out, Bytes({0x82, 0xA0}));
  GPtrArray latin;
  latin.Append(ASCIIEncoding::Instance());
  latin.Append(WinAnsiEncoding::Instance());
  // Neither encoding in the list has this character. The Shift-JIS bytes from the call before must
  // be gone after the failure.
  EXPECT_FALSE(EncodeTextBytes(U(u"\u3042"), out, latin));
  EXPECT_TRUE(out.IsEmpty());
}

TEST(GTextUtilsTest, WhitespaceSet) {
  // The set is freed first so that the test starts from the empty state, whatever ran before it.
  FreeDelimiterTable();
  EXPECT_EQ(GetWhitespaceSet().Count(), 0);
  InitWhitespaceSet();
  const uint8_t expected[] = {9, 8, 11, 13, 10, 0, 32};
  // This has to stop the test on failure, as the loop below indexes seven entries. The order of
  // the entries is checked too.
  ASSERT_EQ(GetWhitespaceSet().Count(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(GetWhitespaceSet()[i], expected[i]);
  FreeDelimiterTable();
  EXPECT_EQ(GetWhitespaceSet().Count(), 0);
}

}  // namespace

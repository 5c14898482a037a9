/*
 * Pins the ownership, growth, search and comparison rules of GBytes, a byte string that either
 * borrows another's bytes or owns a buffer. Assigning a C string borrows it, while constructing
 * from one copies it; an operation that has to write to borrowed bytes makes an owned copy first,
 * so the lender stays unchanged. Owned buffers keep two spare bytes for terminating zeros, which
 * Capacity() leaves out. Searches work by byte or by 16-bit unit, and the unit forms count
 * positions in units.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/base/GBytes.h"
#include "foundation/base/GCharCode.h"

namespace {
// Goes by the length and avoids CStr(), which can turn a borrowed string into an owned one and so
// disturb what a test checks.
std::string Str(const GBytes& b) {
  return std::string(reinterpret_cast<const char*>(b.Data()), b.Length());
}

GBytes Owned(const char* s) { return GBytes(s, static_cast<int32_t>(std::strlen(s))); }
}  // namespace

TEST(GBytesTest, AssigningACStringBorrowsItAndCopiesShareIt) {
  static const char abc[] = "abc";
  GBytes a;
  a = abc;
  EXPECT_FALSE(a.IsOwned());
  EXPECT_EQ(a.Data(), reinterpret_cast<const uint8_t*>(abc));
  // The capacity of a borrowed string can be below its length, here 2 against 3.
  EXPECT_EQ(a.Capacity(), 2) << "stated capacity 4 less the two spare bytes";
  GBytes b(a);
  EXPECT_EQ(b.Data(), a.Data());
  GBytes c;
  c = a;
  EXPECT_EQ(c.Data(), a.Data());
  EXPECT_EQ(a.CStr(), abc) << "a zero behind the bytes: the lender's pointer";
  // TerminatedData hands out a writable pointer, so it copies even though a zero already follows
  // the bytes. It has to come after the CStr() check, which needs the string still borrowed.
  EXPECT_EQ(a.TerminatedData() != reinterpret_cast<const uint8_t*>(abc), true);
  EXPECT_TRUE(a.IsOwned());
  EXPECT_EQ(Str(a), "abc");
}

TEST(GBytesTest, CStrOfABorrowedPrefixCopiesInsteadOfWritingIntoTheLender) {
  static const char lender[] = "abcd";
  GBytes a;
  a = lender;
  // The byte behind the shortened string is now 'c'. Ending it in place would overwrite the
  // lender, so CStr() must copy.
  a.SetLength(2);
  EXPECT_FALSE(a.IsOwned()) << "the stated capacity had room";
  EXPECT_STREQ(a.CStr(), "ab");
  EXPECT_TRUE(a.IsOwned());
  EXPECT_STREQ(lender, "abcd");
}

TEST(GBytesTest, CopiesOfOwnedStringsAreDeep) {
  GBytes a("xyz");
  EXPECT_TRUE(a.IsOwned());
  EXPECT_EQ(a.Length(), 3);
  GBytes b(a);
  EXPECT_NE(b.Data(), a.Data());
  EXPECT_EQ(b, a);
  b.TerminatedData()[0] = 'X';
  EXPECT_EQ(Str(a), "xyz");
  // A null pointer gives an empty string whatever length is passed with it.
  GBytes empty(nullptr, 5);
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(GBytes(static_cast<const char*>(nullptr)).Length(), 0);
}

TEST(GBytesTest, GrowthFollowsTheRules) {
  static const char abc[] = "abc";
  GBytes a;
  a = abc;
  a.AppendByte('d');
  EXPECT_TRUE(a.IsOwned());
  EXPECT_EQ(a.Capacity(), 10 - 2) << "max(8, 4 + 4/3) + 2 bytes";
  EXPECT_EQ(Str(a), "abcd");

  GBytes b;
  // AppendBytes takes the third after adding the spare bytes: 10 + 2 = 12, and 12 + 4 = 16.
  // AppendByte takes it before: 4 + 1 + 2 would be 7, so its minimum of 8 + 2 applied above.
  b.AppendBytes("0123456789", 10);
  EXPECT_EQ(b.Capacity(), 16 - 2) << "need 12, a third more";
  b.AppendBytes("ab", 2);
  EXPECT_EQ(b.Capacity(), 14) << "fits in place";
  b.AppendByte('c');
  b.AppendByte('d');
  EXPECT_EQ(b.Capacity(), 14) << "a byte fits while length + 3 <= 16";
  // At length 14 the new byte and the two spare ones need 17 of the 16 bytes, so the buffer grows
  // to 15 + 5 + 2 = 22, a capacity of 20.
  b.AppendByte('e');
  EXPECT_EQ(b.Capacity(), (15 + 15 / 3 + 2) - 2);
  EXPECT_EQ(Str(b), "0123456789abcde");

  GBytes u;
  u.AppendUnit(0x0041);
  u.AppendUnit(0x20AC);
  EXPECT_EQ(u.Length(), 4);
  // The result is a unit index: the second unit starts at byte 2 but is number 1.
  EXPECT_EQ(u.FindUnit(0x20AC, 0), 1);

  GBytes self("ab");
  // The source lies in the buffer being extended, so it must stay readable until its bytes are
  // copied.
  self.AppendBytes(self.Data(), self.Length());
  EXPECT_EQ(Str(self), "abab");
}

TEST(GBytesTest, LengthAndCapacity) {
  GBytes a;
  EXPECT_EQ(a.Capacity(), 0);
  // Without a buffer TerminatedData gives null, while CStr() still gives a usable empty string.
  EXPECT_EQ(a.TerminatedData(), nullptr);
  EXPECT_STREQ(a.CStr(), "");
  a.SetLength(8);
  EXPECT_EQ(a.Capacity(), 8);
  const uint8_t* buffer = a.Data();
  a.SetLength(0);
  EXPECT_EQ(a.Data(), buffer) << "shrinking keeps the buffer";
  a.Reserve(4);
  EXPECT_EQ(a.Data(), buffer);
  // Reserve sizes the buffer exactly, without the extra third that appending adds.
  a.Reserve(20);
  EXPECT_EQ(a.Capacity(), 20);
  EXPECT_EQ(a.Length(), 0);
  a.Assign("hello", 5);
  const char* c = a.CStr();
  EXPECT_STREQ(c, "hello");
  // The comparison above covers the zero at index 5; this is the second one.
  EXPECT_EQ(c[6], 0) << "two zero bytes behind the data";
}

TEST(GBytesTest, NumbersAreFormattedLikeTheRuntime) {
  EXPECT_EQ(Str(GBytes(-42)), "-42");
  GBytes b;
  b.SetIntegerDigits(7, 3);
  EXPECT_EQ(Str(b), "007");
  // The digit count is a minimum: 7 is padded to three digits, but a longer number is not cut.
  b.SetIntegerDigits(-12345, 2);
  EXPECT_EQ(Str(b), "-12345");
  b.SetFormatted(3.14159, GBytes("%.2f"));
  EXPECT_EQ(Str(b), "3.14");
  EXPECT_EQ(Str(GBytes(GBytes("%g"), 0.5)), "0.5");
  EXPECT_EQ(GBytes("123abc").ToLong(), 123);
  EXPECT_DOUBLE_EQ(GBytes("2.5").ToDouble(), 2.5);
}

TEST(GBytesTest, ReplaceEraseAndConcat) {
  // A count of 0 inserts, a position equal to the length appends, and an empty replacement erases.
  // The last case grows the text from 2 to 12 bytes.
  const struct {
    const char* text;
    int pos, count;
    const char* with;
    const char* result;
  } cases[] = {
      {"hello world", 6, 5, "there", "hello there"},
      {"hello", 0, 0, ">> ", ">> hello"},
      {"hello", 5, 0, "!", "hello!"},
      {"hello", 1, 3, "", "ho"},
      {"ab", 1, 0, "0123456789", "a0123456789b"},
  };
  for (const auto& c : cases) {
    GBytes b = Owned(c.text);
    // Replace returns the length of what was put in, not that of the whole string.
    EXPECT_EQ(b.Replace(c.pos, c.count, Owned(c.with)), static_cast<int32_t>(std::strlen(c.with)));
    EXPECT_EQ(Str(b), c.result) << c.text;
    static const char borrowedText[] = "borrowed";
    GBytes borrowed;
    borrowed = borrowedText;
    borrowed.Erase(0, 3);
    EXPECT_EQ(Str(borrowed), "rowed");
    EXPECT_STREQ(borrowedText, "borrowed") << "the lender's bytes are untouched";
  }
  GBytes self = Owned("abcdef");
  // The source "cdef" is also the tail that has to move from index 2 to 4 to make room, so it must
  // not be read after being overwritten.
  self.ReplaceBytes(0, 2, self.Data() + 2, 4);
  EXPECT_EQ(Str(self), "cdefcdef");
  EXPECT_EQ(Str(GBytes::Concat(Owned("ab"), Owned("cd"))), "abcd");
}

TEST(GBytesTest, SubstringAndMidRanges) {
  // A length of -1 means up to the end, while -2 gives nothing; a start at or behind the end gives
  // nothing, and a length that is too large is cut.
  const struct {
    int pos, len;
    const char* result;
  } cases[] = {{5, 3, ""}, {4, 1, ""}, {1, -1, "bcd"}, {1, 0, ""}, {1, -2, ""},
               {2, 10, "cd"}, {0, 4, "abcd"}, {1, 2, "bc"}};
  const GBytes text = Owned("abcd");
  for (const auto& c : cases) {
    EXPECT_EQ(Str(text.Substring(c.pos, c.len)), c.result) << c.pos << "," << c.len;
    GBytes out = Owned("keep");
    const uint8_t* buffer = out.Data();
    text.Mid(out, c.pos, c.len);
    EXPECT_EQ(Str(out), c.result);
    if (!*c.result) {
      EXPECT_EQ(out.Data(), buffer) << "an empty result keeps the buffer";
    }
  }
}

TEST(GBytesTest, ByteSearches) {
  const GBytes t = Owned("abab");
  const uint8_t ab[] = {'a', 'b'};
  const uint8_t b[] = {'b'};
  EXPECT_EQ(t.FindByte('b', 0), 1);
  EXPECT_EQ(t.FindByte('b', 2), 3);
  EXPECT_EQ(t.FindByte('a', 4), -1);
  EXPECT_EQ(t.FindByte('z', 0), -1);
  // Reverse searches start at the given position, include it and go down; 99 is beyond the end and
  // starts at the last byte.
  EXPECT_EQ(t.ReverseFindByte('a', 2), 2);
  EXPECT_EQ(t.ReverseFindByte('b', 2), 1);
  EXPECT_EQ(t.ReverseFindByte('a', 99), 2);
  // The arguments are the set, its size and then the start position.
  EXPECT_EQ(t.FindAnyByte(b, 1, 2), 3);
  EXPECT_EQ(t.FindAnyByte(b, 0, 0), -1) << "an empty set finds nothing";
  EXPECT_EQ(t.FindNotAnyByte(b, 1, 1), 2);
  EXPECT_EQ(t.FindNotAnyByte(ab, 2, 0), -1);
  EXPECT_EQ(t.FindNotAnyByte(ab, 0, 1), 1) << "an empty set matches at pos";
  // An empty pattern is found at 0 even though the search starts at 3.
  EXPECT_EQ(t.Find(GBytes(), 3, false), 0);
  EXPECT_EQ(GBytes().Find(Owned("a"), 0, false), -1);
  EXPECT_EQ(t.Find(Owned("ba"), 0, false), 1);
  EXPECT_EQ(t.Find(Owned("ab"), 1, false), 2);
  EXPECT_EQ(t.Find(Owned("abc"), 0, false), -1);
}

TEST(GBytesTest, UnitSearchesCountUnits) {
  GBytes t;
  for (uint16_t u : {0x0100, 0x0001, 0x0100, 0x0002}) t.AppendUnit(u);
  GBytes pattern;
  pattern.AppendUnit(0x0100);
  pattern.AppendUnit(0x0002);
  const uint16_t set[] = {0x0002, 0x0001};
  // The second 0x0100 is unit 2, although it begins at byte 4.
  EXPECT_EQ(t.FindUnit(0x0100, 1), 2);
  EXPECT_EQ(t.ReverseFindUnit(0x0100, 1), 0);
  EXPECT_EQ(t.FindAnyUnit(set, 2, 0), 1);
  EXPECT_EQ(t.FindNotAnyUnit(set, 2, 1), 2);
  EXPECT_EQ(t.Find(pattern, 0, true), 2);
  // A byte search finds the pattern across a unit boundary, a unit search not.
  GBytes odd;
  // The pair 01 02 occurs at bytes 1 and 3, both odd, so neither occurrence begins on a unit.
  for (uint8_t c : {0x00, 0x01, 0x02, 0x01, 0x02, 0x00}) odd.AppendByte(c);
  GBytes p;
  p.AppendByte(0x01);
  p.AppendByte(0x02);
  EXPECT_EQ(odd.Find(p, 0, false), 1);
  EXPECT_EQ(odd.Find(p, 0, true), -1) << "no unit-aligned occurrence";
}

TEST(GBytesTest, UnitAtReadsWhatAppendUnitWrote) {
  GBytes t;
  for (uint16_t u : {0x4E20, 0x000A, 0xFFFE}) t.AppendUnit(u);
  EXPECT_EQ(t.UnitAt(0), 0x4E20);
  EXPECT_EQ(t.UnitAt(1), 0x000A);
  EXPECT_EQ(t.UnitAt(2), 0xFFFE);
  // Borrowed bytes at an odd address: the units are read where they lie.
  alignas(2) char lender[] = "xAB\x01\x02";
  GBytes borrowed;
  borrowed = lender + 1;
  ASSERT_FALSE(borrowed.IsOwned());
  // memcpy reads the expected units in the machine's byte order without needing an aligned
  // address.
  uint16_t first, second;
  std::memcpy(&first, lender + 1, 2);
  std::memcpy(&second, lender + 3, 2);
  EXPECT_EQ(borrowed.UnitAt(0), first);
  EXPECT_EQ(borrowed.UnitAt(1), second);
}

TEST(GBytesTest, OrderingAndEquality) {
  // Bytes compare as unsigned, so 0x80 comes after 0x7f. Length decides only when one string is a
  // prefix of the other: "ab" is less than "abc", yet "b" is greater.
  const struct {
    std::string a, b;
    bool less, greater;
  } cases[] = {{"ab", "abc", true, false},   {"b", "abc", false, true},
               {"\x80", "\x7f", false, true}, {"", "a", true, false},
               {"abc", "abc", false, false}};
  for (const auto& c : cases) {
    GBytes a(c.a.data(), static_cast<int32_t>(c.a.size()));
    GBytes b(c.b.data(), static_cast<int32_t>(c.b.size()));
    EXPECT_EQ(a < b, c.less) << c.a << " " << c.b;
    EXPECT_EQ(a > b, c.greater) << c.a << " " << c.b;
    EXPECT_EQ(a == b, !c.less && !c.greater);
  }
}

TEST(GBytesTest, Hash) {
  EXPECT_EQ(GBytes().Hash(), 0u);
  // The start value fits the length in each case here: 0 for the empty string, 1 for "A", giving
  // (1 << 4) ^ 0x41 = 0x51, and 2 for "AB", giving 0x61 and then 0x610 ^ 0x42 = 0x652.
  EXPECT_EQ(Owned("A").Hash(), 0x51u);
  // Start 2; h = (h >> 28) ^ (h << 4) ^ byte.
  EXPECT_EQ(Owned("AB").Hash(), ((((2u << 4) ^ 0x41) << 4) ^ 0x42));
}

TEST(GBytesTest, AppendsCharacterCodesAndCStrings) {
  GBytes b;
  b.AppendCString("x");
  // The code goes in high byte first, and the null C string after it adds nothing: 1 + 2 + 0
  // bytes.
  b.AppendCharCode(GCharCode(static_cast<uint16_t>(0x1234)));
  b.AppendCString(nullptr);
  ASSERT_EQ(b.Length(), 3);
  EXPECT_EQ(b[1], 0x12);
  EXPECT_EQ(b[2], 0x34);
}

TEST(GBytesTest, TheSharedEmptyStringIsEmpty) {
  EXPECT_TRUE(gEmptyBytes.IsEmpty());
  // Zero shows that this shared object has been given no buffer.
  EXPECT_EQ(gEmptyBytes.Capacity(), 0);
}

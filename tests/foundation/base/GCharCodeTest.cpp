/*
 * Checks how a character code stores its bytes, turns them into a number, steps, compares and
 * manages its buffer. Codes are set from numbers, raw bytes or UTF-16 and read back through
 * CodeBytes, which gives the stored bytes with the high byte first. The last test covers free
 * functions for byte strings that work without a code.
 */
#include "foundation/base/GCharCode.h"

#include <gtest/gtest.h>

#include "foundation/base/GBytes.h"
#include "tests/support/EncodingEnvironment.h"

namespace {

GBytes CodeBytes(const GCharCode& c) {
  GBytes b;
  c.ToBytes(b);
  return b;
}

TEST(GCharCodeTest, ConstructionAndValues) {
  const GCharCode unit(uint16_t{0x1234});
  EXPECT_EQ(CodeBytes(unit), Bytes({0x12, 0x34}));
  EXPECT_EQ(unit.Value(), 0x1234u);
  // The UTF-16 form puts the low byte first, the reverse of the stored order, so 0x1234 comes out
  // as 34 12.
  GBytes utf16;
  unit.ToUnicodeBytes(utf16);
  EXPECT_EQ(utf16, Bytes({0x34, 0x12}));

  GCharCode c(uint8_t{0x41});
  EXPECT_EQ(c.Length(), 1);
  EXPECT_EQ(c.Value(), 0x41u);
  c.SetNumber(0x102, 4);
  EXPECT_EQ(CodeBytes(c), Bytes({0, 0, 1, 2}));
  EXPECT_EQ(c.Value(), 0x102u);
  c.SetNumber(5, 3);  // unsupported width: unchanged
  EXPECT_EQ(CodeBytes(c), Bytes({0, 0, 1, 2}));
  c.SetBytes("\x01\x02\x03", 3);
  EXPECT_EQ(c.Value(), 0u);  // three bytes have no value
  c.Clear();
  EXPECT_TRUE(c.IsEmpty());

  GCharCode fromUtf16;
  fromUtf16.FromBytes(Units({0x3042, 0x41}));
  EXPECT_EQ(CodeBytes(fromUtf16), Bytes({0x30, 0x42, 0x00, 0x41}));
}

// Advance keeps the width of the code: a carry moves into the next higher byte (00 FF becomes 01
// 00) and the ends wrap around. A three-byte code has no numeric value and stays as it was.
TEST(GCharCodeTest, Advance) {
  struct Case {
    GBytes before;
    int32_t delta;
    GBytes after;
  } cases[] = {
      {Bytes({0xFF}), 1, Bytes({0x00})},
      {Bytes({0x00, 0xFF}), 1, Bytes({0x01, 0x00})},
      {Bytes({0x00, 0x00}), -1, Bytes({0xFF, 0xFF})},
      {Bytes({0x00, 0x00, 0x00, 0x10}), 0x10, Bytes({0x00, 0x00, 0x00, 0x20})},
      {Bytes({0x01, 0x02, 0x03}), 1, Bytes({0x01, 0x02, 0x03})},
  };
  for (const Case& k : cases) {
    GCharCode c;
    c.AssignBytes(k.before);
    c.Advance(k.delta);
    EXPECT_EQ(CodeBytes(c), k.after);
  }
}

TEST(GCharCodeTest, Ordering) {
  GCharCode five(uint8_t{5});
  GCharCode one;
  one.SetBytes("\x00\x01", 2);
  EXPECT_TRUE(five < one);  // shorter first
  EXPECT_FALSE(one < five);
  GCharCode a, b;
  a.SetBytes("\x01\x02", 2);
  b.SetBytes("\x01\x03", 2);
  EXPECT_TRUE(a < b);
  EXPECT_TRUE(a <= a);
  EXPECT_FALSE(b <= a);
  // Compare goes by value where operator< puts the shorter code first: 00 01 is 1 and so below the
  // one-byte 2.
  EXPECT_EQ(GCharCode::Compare(one, GCharCode(uint8_t{2})), -1);
  GCharCode three;
  three.SetBytes("\x00\x00\x09", 3);
  // The three-byte code counts as value 0 here, so it equals a one-byte 0 although length and
  // bytes differ.
  EXPECT_EQ(GCharCode::Compare(three, GCharCode(uint8_t{0})), 0);
  EXPECT_TRUE(GCharCode::EqualsBytes(a, a));
  EXPECT_FALSE(GCharCode::EqualsBytes(a, b));
}

TEST(GCharCodeTest, LongCodesOwnTheirBuffer) {
  const char* nine = "123456789";
  GCharCode c;
  c.SetBytes(nine, 9);
  EXPECT_EQ(c.Length(), 9);
  EXPECT_NE(c.Data(), reinterpret_cast<const uint8_t*>(nine));
  GCharCode copy(c);
  EXPECT_NE(copy.Data(), c.Data());
  EXPECT_TRUE(GCharCode::EqualsBytes(copy, c));
  copy = GCharCode(uint8_t{1});  // the buffer goes back, the code is inline again
  EXPECT_EQ(copy.Length(), 1);
  c = c;
  EXPECT_EQ(CodeBytes(c), Str("123456789"));
  std::string big(300, 'x');
  c.SetBytes(big.data(), 300);
  // The length stops at 255, so the last 45 of the 300 bytes are dropped.
  EXPECT_EQ(c.Length(), 255);
}

TEST(GCharCodeTest, ByteStringHelpers) {
  GBytes format;
  MakeFixedFormat(0, format);
  EXPECT_EQ(format, Str("%1.0f"));
  MakeFixedFormat(2, format);
  EXPECT_EQ(format, Str("%1.2f"));

  GBytes b = Bytes({0x41, 0, 0, 0});
  // With true the trim works in 16-bit units, so the zero high byte of 0x41 stays; with false it
  // goes too.
  EXPECT_EQ(TrimTrailingZeros(b, true), Bytes({0x41, 0}));
  b = Bytes({0x41, 0, 0, 0});
  EXPECT_EQ(TrimTrailingZeros(b, false), Bytes({0x41}));
  b = Bytes({0x41, 0, 0});  // odd last byte goes with the zero units
  EXPECT_EQ(TrimTrailingZeros(b, true), Bytes({0x41, 0}));

  GBytes out;
  CStringToUnicodeBytes(out, "A\xE9", WinAnsiEncoding::Instance());
  EXPECT_EQ(out, Units({0x41, 0xE9}));
  CStringToUnicodeBytes(out, u"\u3042z", UnicodeEncoding::Instance());
  EXPECT_EQ(out, Units({0x3042, 'z'}));
}

}  // namespace

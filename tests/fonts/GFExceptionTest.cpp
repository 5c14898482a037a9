/*
 * Checks which handler a thrown font exception reaches, what message id and texts it carries, how
 * the float-to-integer conversions round and fail, and how names are interned in the PostScript
 * layer. The fixture starts the font system before each of its tests and stops it afterwards. The
 * last test stands outside the fixture because it starts and stops the PostScript layer itself,
 * and it expects that layer to be down on entry.
 */
#include "fonts/GFException.h"

#include <cmath>
#include <cstring>
#include <string>

#include "fonts/GFPSMemory.h"
#include "fonts/GFPostScript.h"
#include "tests/fonts/FontTestSupport.h"

namespace {
// Which handler a thrown exception reaches first.
template <class E>
std::string CaughtBy(const E& thrown) {
  // Handlers are tried in order, so a class derived from GException must be listed before it or it
  // would be reported as GException. The floating point family sits in the outer try and is
  // reported only when none of the inner handlers takes the exception.
  try {
    try {
      // The throw copies the argument as type E, so callers must pass the exact class and not a
      // reference to a base.
      throw thrown;
    } catch (const GFExtendedException&) {
      return "GFExtendedException";
    } catch (const GFSimpleException&) {
      return "GFSimpleException";
    } catch (const GException&) {
      return "GException";
    }
  } catch (const GFFloatingPointException&) {
    return "GFFloatingPointException";
  }
  return "none";
}

std::string Detail(const GFExtendedException& e) { return Ascii(*e.GetDetailText()); }

class GFExceptionTest : public ::testing::Test {
 protected:
  void SetUp() override { GFFontSystemStart(); }
  void TearDown() override { GFFontSystemStop(); }
};
}  // namespace

TEST_F(GFExceptionTest, FamiliesAndHandlers) {
  EXPECT_EQ(CaughtBy(GFException(kMsgUnexpectedEndOfData)), "GException");
  EXPECT_EQ(CaughtBy(GFInvalidCompactFont()), "GFSimpleException");
  EXPECT_EQ(CaughtBy(GFType1StackUnderflow("hstem")), "GFExtendedException");
  EXPECT_EQ(CaughtBy(IFloorOverflowException()), "GFFloatingPointException");
  EXPECT_EQ(CaughtBy(IRoundUnderflowException()), "GFFloatingPointException");
}

TEST_F(GFExceptionTest, MessagesAndDetails) {
  // Holding e by value slices each case to its GFExtendedException part, so id and detail have to
  // survive that. Operators print in hex: 3072 is 0xc00, so 3072 + 6 shows as 0xc06.
  const struct {
    GFExtendedException e;
    int32_t id;
    const char* detail;
  } cases[] = {
      {GFNotEnoughArgsException(3072 + 6), 1300010,
       "Corrupt Font: Insufficient arguments in CFF DICT structure for operator 0xc06"},
      {GFTooManyPDArgsException(3072 + 12), 1300011,
       "Corrupt Font: Too many arguments in CFF Private DICT for operator 0xc0c"},
      {GFCFFUnknownSubr(true, 1200), 1300022, "Corrupt Font: CFF font unknown global subr: 1200"},
      {GFCFFIllegalSEAC(300), 1300027, "Corrupt Font: CFF Illegal SEAC instruction, character code: 300"},
      {GFType1StackOverflow("number"), 1300000, "Corrupt Font: Type1 charstring stack overflow. Operator: number"},
      {GFType1BadArgstack("hstem"), 1300002,
       "Corrupt Font: Type1 charstring inappropriate number of args on stack. Operator:  hstem\n"},
      {GFPostScriptException(10, "CALLOTHERSUBR not supported"), 1300003,
       "%% [ Error: invalidfont; CALLOTHERSUBR not supported ] %%"},
      {GFPostScriptException(12, "x"), 1300003, "%% [ Error: ioerror; x ] %%"},
      {GFPostScriptException(31, "x"), 1300003, "%% [ Error: unknownerror; x ] %%"},
      {GFPostScriptException(999, "x"), 1300003, "%% [ Error: unknownerror; x ] %%"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.e.GetMessageId(), c.id);
    EXPECT_EQ(Detail(c.e), c.detail);
    // With start 0, rfind matches only at the very beginning. The PostScript cases pass too,
    // although their detail text starts with %%.
    EXPECT_EQ(Ascii(*c.e.GetMessageText()).rfind("Corrupt Font:", 0), 0u);
  }
  // The copy is read after the original is gone, so it must not lean on storage the original
  // frees.
  GFExtendedException* original = new GFCFFUnknownSubr(false, 3);
  GFExtendedException copy(*original);
  delete original;
  EXPECT_EQ(Detail(copy), "Corrupt Font: CFF font unknown local subr: 3");
}

TEST_F(GFExceptionTest, IntegerConversions) {
  // Floors toward minus infinity, where a plain cast would give -2.
  EXPECT_EQ(ifloor(-2.5f), -3);
  EXPECT_EQ(ifloor(-2.0f), -2);
  EXPECT_EQ(ifloor(2.7f), 2);
  EXPECT_EQ(iround(2.5f), 3);
  // Halves round away from zero; floor(x + 0.5) would give -2 here.
  EXPECT_EQ(iround(-2.5f), -3);
  EXPECT_EQ(iround(-0.4f), 0);
  // 3.0e9 is past the 32-bit limit of 2147483647, and the sign decides between overflow and
  // underflow.
  EXPECT_THROW(ifloor(3.0e9f), IFloorOverflowException);
  EXPECT_THROW(ifloor(-3.0e9f), IFloorUnderflowException);
  EXPECT_THROW(iround(3.0e9f), IRoundOverflowException);
  EXPECT_THROW(iround(-3.0e9f), IRoundUnderflowException);
  // NaN gives 0 instead of an exception.
  EXPECT_EQ(ifloor(std::nanf("")), 0);
  EXPECT_EQ(iround(std::nanf("")), 0);
}

TEST_F(GFExceptionTest, InternedNames) {
  const uint32_t ab = GFPSInternName("ab", 2);
  EXPECT_EQ(ab & kGFPSNameFlag, kGFPSNameFlag);
  EXPECT_EQ(ab & kGFPSExecutableFlag, 0u);
  EXPECT_EQ(ab, GFPSInternNameText("ab"));
  EXPECT_NE(ab, GFPSInternNameText("ba"));
  EXPECT_STREQ(GFPSNameText(ab), "ab");
  // Setting the executable flag on a name does not change the text it finds.
  EXPECT_STREQ(GFPSNameText(ab | kGFPSExecutableFlag), "ab");
  // Byte order counts: for these two names the bucket equals four times the first byte plus the
  // second, 4 * 97 + 98 = 486 and 4 * 98 + 97 = 489.
  EXPECT_EQ(GFPSNameBucket(reinterpret_cast<const uint8_t*>("ab"), 2), 486);
  EXPECT_EQ(GFPSNameBucket(reinterpret_cast<const uint8_t*>("ba"), 2), 489);
  // Names of five or more bytes share a bucket by their first five bytes.
  EXPECT_EQ(GFPSNameBucket(reinterpret_cast<const uint8_t*>("abcdefX"), 7),
            GFPSNameBucket(reinterpret_cast<const uint8_t*>("abcdeY"), 6));
  // With one bucket for all three, only a comparison of length and tail keeps these names apart.
  const uint32_t long1 = GFPSInternNameText("abcdefX");
  const uint32_t long2 = GFPSInternNameText("abcdeY");
  const uint32_t long3 = GFPSInternNameText("abcdefY");
  EXPECT_NE(long1, long2);
  EXPECT_NE(long1, long3);
  EXPECT_EQ(long2, GFPSInternNameText("abcdeY"));
  EXPECT_STREQ(GFPSNameText(long1), "abcdefX");
  EXPECT_STREQ(GFPSNameText(long3), "abcdefY");
  // One-byte names are slots of a static table, each its own text.
  const uint32_t q = GFPSInternNameText("q");
  EXPECT_EQ(q, GFPSInternName("q", 1));
  EXPECT_STREQ(GFPSNameText(q), "q");
  EXPECT_EQ(GFPSInternNameText("r") - q, 4u);
  EXPECT_STREQ(GFPSNameText(GFPSInternNameText("")), "");
  EXPECT_STREQ(GFPSNameText(0), "");
  // The longest name that fits a name chunk, and one byte more.
  const std::string longest(16355, 'n');
  const uint32_t big = GFPSInternName(longest.data(), 16355);
  ASSERT_NE(big, 0u);
  EXPECT_EQ(GFPSNameText(big), longest);
  EXPECT_EQ(GFPSInternName(longest.data(), 16355), big);
  // A name that is too long is refused with 0, not cut short.
  EXPECT_EQ(GFPSInternName((longest + "n").data(), 16356), 0u);
  EXPECT_STREQ(GFPSErrorName(10), "invalidfont");
}

TEST(GFPostScriptLayerTest, CountedStartAndStop) {
  EXPECT_EQ(GFPSInternNameText("x1"), 0u);  // not started
  EXPECT_EQ(GFPSAlloc(8), nullptr);
  GFPostScriptStart();
  const uint32_t name = GFPSInternNameText("counted");
  GFPSMemory* memory = GFPSGetMemory();
  ASSERT_NE(memory, nullptr);
  GFPostScriptStart();  // builds nothing
  EXPECT_EQ(GFPSGetMemory(), memory);
  EXPECT_EQ(GFPSInternNameText("counted"), name);
  // Two starts need two stops; this one only takes the count from 2 to 1.
  GFPostScriptStop();  // releases nothing
  EXPECT_STREQ(GFPSNameText(name), "counted");
  EXPECT_STREQ(GFPSErrorName(12), "ioerror");
  // A request for 10 bytes is rounded up to 12, and the four bytes before the block hold that
  // size.
  auto* block = static_cast<uint8_t*>(GFPSAlloc(10));
  ASSERT_NE(block, nullptr);
  uint32_t header;
  std::memcpy(&header, block - 4, 4);
  EXPECT_EQ(header, 12u);  // the rounded size
  GFPostScriptStop();
  EXPECT_EQ(GFPSGetMemory(), nullptr);
  EXPECT_STREQ(GFPSNameText(name), "");
  EXPECT_STREQ(GFPSErrorName(12), "ioerror");  // the static texts still name it
}

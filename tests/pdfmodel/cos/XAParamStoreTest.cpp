/*
 * Checks how integer keys turn into dictionary entry names and how typed values are stored under
 * them, either as native objects or as strings. The store tests work on a dictionary that the
 * fixture makes anew for each test, and several lay a native and a string-mode store over it at
 * once. Values go in through a store or directly with Put, and come out through a store or as the
 * raw object with At. That way a value written in one mode can be offered to the other.
 */
#include "pdfmodel/cos/XAParamStore.h"

#include <string>

#include "tests/pdfmodel/cos/CosTestFixture.h"

namespace {

std::string KeyName(int32_t key) {
  GBytes out;
  ParamKeyName(key, out);
  // The length is passed along, so the comparison covers the whole name and does not depend on a
  // terminating zero.
  return std::string(reinterpret_cast<const char*>(out.Data()), out.Length());
}

TEST(ParamKeys, AreWrittenInBase62LeastSignificantFirstAndReadBack) {
  // The digits run 0-9, A-Z, a-z, lowest place first. For 100005, 100005 = 1612 * 62 + 61 gives z,
  // 1612 = 26 * 62 + 0 gives 0, and 26 gives Q, hence "z0Q".
  const struct {
    int32_t key;
    const char* name;
  } cases[] = {{0, "0"},    {1, "1"},    {10, "A"},      {29, "T"},      {61, "z"},
               {62, "01"},  {100, "c1"}, {1004, "CG"},   {100000, "u0Q"}, {100005, "z0Q"}};
  for (const auto& c : cases) {
    EXPECT_EQ(KeyName(c.key), c.name) << c.key;
    EXPECT_EQ(ParseParamKey(GBytes(c.name)), c.key) << c.name;
  }
  // The largest key must survive the round trip, so summing its digits may not overflow int32_t.
  EXPECT_EQ(ParseParamKey(GBytes(KeyName(INT32_MAX).c_str())), INT32_MAX);
  EXPECT_EQ(ParseParamKey(GBytes("")), 0);
  // Negative keys keep the stored form of the files that hold them: each
  // negative remainder is the byte that many codes below 0, and the name
  // reads back by the general rule, not as the key.
  const struct {
    int32_t key;
    const char* name;
    // The expected values count a byte below '0' as its code minus 61, as for lower-case letters:
    // '/' is 47, so 47 - 61 = -14. In "0/" it stands in the second place and gives -14 * 62 =
    // -868; "//" adds both, -882.
    int32_t readBack;
  } negatives[] = {{-1, "/", -14}, {-3, "-", -16}, {-62, "0/", -868}, {-63, "//", -882}};
  for (const auto& c : negatives) {
    EXPECT_EQ(KeyName(c.key), c.name) << c.key;
    EXPECT_EQ(ParseParamKey(GBytes(c.name)), c.readBack) << c.name;
  }
}

class XAParamStoreTest : public CosTest {
 protected:
  CosObj At(const char* name) { return Get(dict, name); }
  CosObj dict;
  void SetUp() override {
    // The base set-up runs first, before the first Cos object of the test is made.
    CosTest::SetUp();
    dict = Dict(true);
  }
};

TEST_F(XAParamStoreTest, KeysAreNamedInBase62OrDecimal) {
  // Both stores share the dictionary, yet the same key does not collide, because each spells it
  // differently.
  XAParamStore base62(dict, true, false), decimal(dict, false, false);
  base62.SetInt(100005, 1);
  decimal.SetInt(100005, 2);
  EXPECT_EQ(CosIntegerValue(At("z0Q")), 1);
  EXPECT_EQ(CosIntegerValue(At("100005")), 2);
  EXPECT_TRUE(base62.Has(100005));
  base62.Remove(100005);
  EXPECT_FALSE(base62.Has(100005));
  base62.Remove(100005);  // absent: nothing
  ParamKeyRef ref;
  ref.key = 1004;
  EXPECT_STREQ(ASAtomGetString(ref.ToAtom()), "CG");
  ParamKeyRef back;
  // The key is recovered from the atom's text alone: C is 12 and G is 16, so 12 + 16 * 62 = 1004.
  back.SetFromAtom(ref.ToAtom());
  EXPECT_EQ(back.key, 1004);
}

TEST_F(XAParamStoreTest, ScalarsInNativeAndStringMode) {
  XAParamStore native(dict, true, false), text(dict, true, true);
  bool b = false;
  int32_t i = 0;
  double r = 0;
  text.SetBool(1, true);
  EXPECT_EQ(Text(At("1")), "1");
  EXPECT_TRUE(text.GetBool(1, b));
  EXPECT_TRUE(b);
  EXPECT_FALSE(native.GetBool(1, b));  // a string is no boolean natively
  Put(dict, "2", Str("true"));
  // Success means that a string was found, not that it spelled a true value: "true" reads as
  // false, while the "1" written by SetBool reads as true.
  EXPECT_TRUE(text.GetBool(2, b));
  EXPECT_FALSE(b);
  native.SetBool(3, true);
  // The modes are strict both ways: string mode does not accept a native boolean either.
  EXPECT_FALSE(text.GetBool(3, b));
  text.SetReal(4, 0.5);
  EXPECT_EQ(Text(At("4")), "0.500000");
  EXPECT_TRUE(text.GetReal(4, r));
  EXPECT_DOUBLE_EQ(r, 0.5);
  native.SetReal(5, 1.0);
  // Native reals are 16.16 fixed numbers, so 1.0 is stored as 65536 and -0.5 as -32768.
  EXPECT_EQ(CosFixedValue(At("5")), 65536);
  native.SetReal(5, -0.5);
  EXPECT_EQ(CosFixedValue(At("5")), -32768);
  Put(dict, "6", Int(2));
  // An integer object is also accepted where a real is asked for.
  EXPECT_TRUE(native.GetReal(6, r));
  EXPECT_DOUBLE_EQ(r, 2.0);
  text.SetInt(7, -42);
  EXPECT_TRUE(text.GetInt(7, i));
  EXPECT_EQ(i, -42);
  EXPECT_FALSE(native.GetInt(99, i));
  // A failed read still writes its output: i held -42 from the read before and is now 0.
  EXPECT_EQ(i, 0);
}

TEST_F(XAParamStoreTest, ByteStringsAsNamesOrStringsAndTexts) {
  XAParamStore native(dict, true, false), text(dict, true, true);
  native.SetString(1, GBytes("Word"), false);
  // With the same arguments native mode stores a name, whereas string mode below stores a string.
  EXPECT_EQ(CosObjGetType(At("1")), CosName);
  GBytes out;
  EXPECT_TRUE(native.GetString(1, out));
  EXPECT_EQ(out, GBytes("Word"));
  EXPECT_FALSE(text.GetString(1, out));  // names are not read in string mode
  text.SetString(2, GBytes("Word"), false);
  EXPECT_EQ(CosObjGetType(At("2")), CosString);
  native.SetText(3, GText(u"\u4E2D"));
  GText t;
  EXPECT_TRUE(native.GetText(3, t));
  EXPECT_EQ(t, GText(u"\u4E2D"));
  EXPECT_FALSE(native.GetText(98, t));
  // The failed read empties t, which still held the character read above.
  EXPECT_TRUE(t.IsEmpty());
}

TEST_F(XAParamStoreTest, IntegerListsAreIndirectArraysReadUpToTheFirstStranger) {
  XAParamStore native(dict, true, false), text(dict, true, true);
  GArray<int32_t> list;
  list.Append(1), list.Append(2);
  native.SetIntList(1, list);
  EXPECT_TRUE(CosObjIsIndirect(At("1")));
  text.SetIntList(2, list);  // no text form: nothing stored
  EXPECT_FALSE(native.Has(2));
  CosObj a = Array();
  CosArrayPut(a, 0, Int(4)), CosArrayPut(a, 1, Int(5)), CosArrayPut(a, 2, Fixed(1.5));
  Put(dict, "3", a);
  GArray<int32_t> out;
  // The leftover 9 shows that reading replaces the list instead of appending to it.
  out.Append(9);
  // The result is false because the third item is a fixed number, but the integers before it are
  // kept, so a caller that ignores the result sees a partial list.
  EXPECT_FALSE(native.GetIntList(3, out));
  ASSERT_EQ(out.Count(), 2);
  EXPECT_EQ(out[0], 4);
  EXPECT_EQ(out[1], 5);
  // String mode does not fall back to the array that the native store wrote under this key.
  EXPECT_FALSE(text.GetIntList(1, out));
}

TEST_F(XAParamStoreTest, GeometryInBothModes) {
  XAParamStore native(dict, true, false), text(dict, true, true);
  double m[6], rect[4], pt[2];
  EXPECT_FALSE(native.GetMatrix(1, m));
  // A missing matrix reads as the identity, not as six zeros.
  EXPECT_EQ(std::vector<double>(m, m + 6), (std::vector<double>{1, 0, 0, 1, 0, 0}));
  Put(dict, "2", Str(""));
  EXPECT_TRUE(text.GetMatrix(2, m));
  EXPECT_EQ(m[0], 1);
  CosObj three = Array();
  for (int i = 0; i < 3; ++i) CosArrayPut(three, i, Int(i + 1));
  Put(dict, "3", three);
  // Natively a rectangle needs its four numbers: an array of three is refused whole and leaves
  // zeros, unlike the three-number text further down, which fills what it can.
  EXPECT_FALSE(native.GetRect(3, rect));
  EXPECT_EQ(std::vector<double>(rect, rect + 4), (std::vector<double>{0, 0, 0, 0}));
  const double p[2] = {0.1, 2};
  text.SetPoint(4, p);
  // Points are written in the shortest form, sizes with six decimals (see entry 6), so the same
  // pair yields two different texts.
  EXPECT_EQ(Text(At("4")), "0.1 2");
  EXPECT_TRUE(text.GetPoint(4, pt));
  EXPECT_DOUBLE_EQ(pt[0], 0.1);
  const double r[4] = {1, 2, 3.5, 4};
  native.SetRect(5, r);
  EXPECT_TRUE(native.GetRect(5, rect));
  EXPECT_EQ(std::vector<double>(rect, rect + 4), std::vector<double>(r, r + 4));
  text.SetSize(6, p);
  EXPECT_EQ(Text(At("6")), "0.100000 2.000000");
  // Any text is the stored value: its numbers fill the fields in order, the
  // fields it has none for keep their defaults.
  Put(dict, "7", Str("2 3 4"));
  EXPECT_TRUE(text.GetMatrix(7, m));
  EXPECT_EQ(std::vector<double>(m, m + 6), (std::vector<double>{2, 3, 4, 1, 0, 0}));
  EXPECT_TRUE(text.GetRect(7, rect));
  EXPECT_EQ(std::vector<double>(rect, rect + 4), (std::vector<double>{2, 3, 4, 0}));
  Put(dict, "8", Str("garbage"));
  // The nines show that the defaults are really written when the text holds no number.
  pt[0] = pt[1] = 9;
  EXPECT_TRUE(text.GetPoint(8, pt));
  EXPECT_EQ(std::vector<double>(pt, pt + 2), (std::vector<double>{0, 0}));
  // Not a text at all is no value.
  Put(dict, "9", Int(3));
  EXPECT_FALSE(text.GetSize(9, pt));
}

TEST_F(XAParamStoreTest, RangeListsAndDatesAsTexts) {
  XAParamStore store(dict, true, false);
  GRangeList pages;
  pages.AddRange(1, 3);
  pages.Add(7);
  store.SetRangeList(1, pages);
  GRangeList back;
  EXPECT_TRUE(store.GetRangeList(1, back));
  // Count gives ranges, not pages: 1-3 and 7 make two entries, though they cover four pages.
  EXPECT_EQ(back.Count(), 2);
  EXPECT_FALSE(store.GetRangeList(2, back));
  GDayTime when(3, 4, 2021, true);
  // The ByName calls take the entry name as given, with no key to convert.
  store.SetDateByName(GBytes("When"), when);
  GDayTime read;
  EXPECT_TRUE(store.GetDateByName(GBytes("When"), read));
  EXPECT_TRUE(read == when);
  store.SetBoolByName(GBytes("Flag"), true);
  bool flag = false;
  EXPECT_TRUE(store.GetBoolByName(GBytes("Flag"), flag));
  EXPECT_TRUE(flag);
  store.RemoveNamed(GBytes("Flag"));
  EXPECT_FALSE(store.GetBoolByName(GBytes("Flag"), flag));
}

TEST_F(XAParamStoreTest, AnEmptyStoreTakesADictionaryLater) {
  XAParamStore store(true, false);
  // Until SetDict is called the store holds a null object; the naming and string modes are already
  // fixed by the constructor, so key 1 lands under "1" afterwards.
  EXPECT_EQ(CosObjGetType(store.Dict()), CosNull);
  store.SetDict(dict);
  store.SetInt(1, 5);
  EXPECT_EQ(CosIntegerValue(At("1")), 5);
}

}  // namespace

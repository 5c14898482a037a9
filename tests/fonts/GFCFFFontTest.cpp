/*
 * Feeds small CFF fonts, assembled in memory by cff::Font, to the font loader and checks what it
 * reads or which exception it throws. Most tests set a few fields of the builder, call Build, and
 * pass the bytes through the fixture's Load; others drive the DICT reader and the registry copies
 * directly on arrays. Extra DICT entries are given as raw operator numbers, where a two-byte
 * operator 12 n is written 3072 + n. The last test reads an installed OpenType font instead.
 */
#include "fonts/GFCFFFont.h"

#include <filesystem>
#include <memory>

#include "fonts/GFException.h"
#include "fonts/GFSfnt.h"
#include "foundation/base/GLocalizedText.h"
#include "tests/fonts/CFFBuilder.h"
#include "tests/fonts/FontTestSupport.h"

namespace {
// Starts and stops the font system around each test. Load destroys its stream on return, so
// whatever the tests read from the font afterwards must not depend on that stream.
class GFCFFFontTest : public ::testing::Test {
 protected:
  void SetUp() override { GFFontSystemStart(); }
  void TearDown() override { GFFontSystemStop(); }

  static std::unique_ptr<GFCFFFont> Load(const std::string& data, const std::string& name = "") {
    auto font = std::make_unique<GFCFFFont>();
    auto stream = Mem(data);
    font->Load(stream.get(), B(name));
    return font;
  }
  static std::string Detail(const GFExtendedException& e) { return Ascii(*e.GetDetailText()); }
};
}  // namespace

// The values expected here are the defaults of the CFF format for entries that the Top DICT leaves
// out. With the ISOAdobe charset a glyph's SID equals its index.
TEST_F(GFCFFFontTest, DefaultsOfATopDictWithOnlyCharStrings) {
  auto font = Load(cff::Font().Build());
  EXPECT_EQ(font->FontCount(), 1);
  EXPECT_EQ(font->TopDict().charstringType, 2);
  EXPECT_FLOAT_EQ(font->TopDict().fontMatrix[0], 0.001f);
  EXPECT_EQ(font->TopDict().cidCount, 8720);
  EXPECT_EQ(font->GlyphCount(), 3);
  EXPECT_EQ(font->CharsetAt(2), 2);  // ISOAdobe
  EXPECT_FALSE(font->IsCIDKeyed());
}

// A subset tag is six capital letters and a plus sign, and it is ignored in the wanted name as
// well as in the font's. The lowercase "abcdef+" is no tag, so that name does not match. Selected
// fonts count from 1, and an empty wanted name takes the first.
TEST_F(GFCFFFontTest, SelectsFontsWithAndWithoutSubsetTags) {
  const struct {
    std::vector<std::string> names;
    const char* wanted;
    int selected;  // 0: not found
  } cases[] = {
      {{"Alpha", "Beta"}, "Beta", 2},
      {{"Alpha", "Beta"}, "", 1},
      {{"Alpha", "Beta"}, "ABCDEF+Beta", 2},
      {{"Alpha", "XYZABC+Beta"}, "Beta", 2},
      {{"Alpha", "abcdef+Beta"}, "Beta", 0},
      {{"Alpha"}, "Gamma", 0},
  };
  for (const auto& c : cases) {
    cff::Font f;
    f.names = c.names;
    if (c.selected) {
      EXPECT_EQ(Load(f.Build(), c.wanted)->SelectedFont(), c.selected) << c.wanted;
    } else {
      try {
        Load(f.Build(), c.wanted);
        ADD_FAILURE() << c.wanted;
      } catch (const GFCFFFontNameNotFound& e) {
        EXPECT_NE(Detail(e).find(c.wanted), std::string::npos);
      }
    }
  }
}

TEST_F(GFCFFFontTest, DictOperandsAndTheirFaults) {
  // 1 a 5 f: the real 1.5.
  const uint8_t real[] = {30, 0x1a, 0x5f, 13};
  float registry[48] = {};
  GFCFFDictReader reader(real, real + sizeof real, registry);
  EXPECT_EQ(reader.NextOperator(), 13);
  EXPECT_FLOAT_EQ(reader.Real(), 1.5f);
  // The same operand read as an integer loses its fraction: 1.5 gives 1.
  EXPECT_EQ(reader.Int(), 1);

  // The two-byte integers: 247 to 250 positive, 251 to 255 negative.
  const struct {
    // 247 to 250 give (b0 - 247) * 256 + b1 + 108, so 250, 255 is 768 + 255 + 108 = 1131. From 251
    // on the value is -(b0 - 251) * 256 - b1 - 108, and 255 follows the same formula: 255, 0 gives
    // -1024 - 108 = -1132.
    uint8_t b0, b1;
    int32_t value;
  } twoBytes[] = {{247, 0, 108}, {250, 255, 1131}, {251, 0, -108}, {254, 255, -1131}, {255, 0, -1132}, {255, 255, -1387}};
  for (const auto& t : twoBytes) {
    const uint8_t dict[] = {t.b0, t.b1, 13};
    GFCFFDictReader two(dict, dict + sizeof dict, registry);
    ASSERT_EQ(two.NextOperator(), 13) << int(t.b0);
    EXPECT_EQ(two.Int(), t.value) << int(t.b0) << " " << int(t.b1);
    EXPECT_FLOAT_EQ(two.Real(), static_cast<float>(t.value));
  }

  // 5 -3 2.5 and an operator: the first operands copied, in both forms.
  const uint8_t three[] = {144, 136, 30, 0x2a, 0x5f, 5};
  GFCFFDictReader copies(three, three + sizeof three, registry);
  ASSERT_EQ(copies.NextOperator(), 5);
  int32_t ints[3] = {};
  float reals[3] = {};
  copies.CopyInts(ints, 3);
  copies.CopyReals(reals, 2);
  EXPECT_EQ(std::vector<int32_t>(ints, ints + 3), (std::vector<int32_t>{5, -3, 2}));
  EXPECT_EQ(std::vector<float>(reals, reals + 3), (std::vector<float>{5, -3, 0}));
  EXPECT_THROW(copies.CopyInts(ints, 4), GFNotEnoughArgsException);
  EXPECT_THROW(copies.CopyReals(reals, 4), GFNotEnoughArgsException);

  // A DICT program: 7 5 2 div endchar leaves 7 2.5 and ends after endchar.
  const uint8_t program[] = {146, 144, 141, 12, 12, 14, 99};
  std::vector<float> values;
  // The result 6 is the number of bytes used, endchar included; the trailing 99 is left unread.
  EXPECT_EQ(GFCFFDictProgram(registry).Run(program, program + sizeof program, values), 6);
  EXPECT_EQ(values, (std::vector<float>{7, 2.5f}));

  // Byte 139 pushes a zero, and 49 of them are one more than the 48 operands a DICT operator may
  // have.
  std::string tooMany;
  for (int i = 0; i < 49; ++i) tooMany += static_cast<char>(139);
  std::string longReal = "\x1e" + std::string(40, '\x11') + "\xff";  // 80 digits
  const struct {
    std::string top;
    int kind;  // 1 too many, 2 not enough, 3 invalid
  } faults[] = {
      {tooMany + "\x0d", 1},
      {std::string("\x0c\x06", 2), 2},
      {longReal + "\x0d", 3},
      {std::string("\x1c\x01", 2), 3},  // a 16-bit integer cut off
      {std::string("\x1e\x11", 2), 3},  // a real without its end
  };
  for (const auto& f : faults) {
    cff::Font font;
    font.topExtra = f.top;
    try {
      Load(font.Build());
      ADD_FAILURE() << f.kind;
    } catch (const GFTooManyArgsException&) {
      EXPECT_EQ(f.kind, 1);
    } catch (const GFNotEnoughArgsException& e) {
      EXPECT_EQ(f.kind, 2);
      // The two-byte operator 12 6 is reported as one number, 12 << 8 | 6 = 0xc06.
      EXPECT_NE(Detail(e).find("operator 0xc06"), std::string::npos) << Detail(e);
    } catch (const GFInvalidCompactFont&) {
      EXPECT_EQ(f.kind, 3);
    }
  }
}

TEST_F(GFCFFFontTest, MultipleMasterCharsetAndEmbeddedPrograms) {
  cff::Font f;
  // MultipleMaster with 4 operands is ignored; a program 10 20 endchar leaves
  // 10 20 for UniqueID.
  f.topExtra = cff::Entry({2, 1, 1, 1}, 3072 + 24) + std::string("\x1f\x95\x9f\x0e", 4) + cff::Op(13);
  f.strings = {"one", "two"};
  // SIDs 0 to 390 are the standard strings, so 391 (0x187) is the first of the font's own. Glyph 0
  // has no entry in a charset, hence the first SID belongs to glyph 1.
  f.charset = std::string("\x00\x01\x87\x01\x88", 5);  // format 0: SIDs 391, 392
  auto font = Load(f.Build());
  EXPECT_EQ(font->TopDict().masters, 0);
  EXPECT_EQ(font->TopDict().uniqueID, 10);
  EXPECT_EQ(font->CharsetAt(1), 391);
  EXPECT_EQ(font->CharsetAt(2), 392);
  GHashTable<GText, int32_t> map;
  font->BuildGlyphNameMap(map);
  ASSERT_NE(map.FindValue(GText("two")), nullptr);
  EXPECT_EQ(*map.FindValue(GText("two")), 2);

  cff::Font range;
  // Format 1 holds a first SID and the number that follow it, here 391 and 255. The range must be
  // cut at the glyph count instead of running past the charset.
  range.charset = std::string("\x01\x01\x87\xff", 4);  // a range of 256 SIDs for 2 glyphs
  EXPECT_EQ(Load(range.Build())->CharsetAt(2), 392);

  cff::Font calls;
  calls.topExtra = std::string("\x1f\x8b\x0a", 3) + cff::Op(13);  // callsubr inside a DICT
  EXPECT_THROW(Load(calls.Build()), GFIllegalType2Exception);
}

TEST_F(GFCFFFontTest, StructuralFaults) {
  cff::Font twoNames;
  twoNames.names = {"A", "B"};
  twoNames.topDicts = 1;
  EXPECT_THROW(Load(twoNames.Build()), GFInvalidCompactFont);

  cff::Font cid;
  // Operator 12 30 is ROS, which makes the font CID-keyed. Such a font needs an FDArray, and its
  // charset holds CIDs instead of name SIDs, so no glyph name map can be built even once it loads.
  cid.topExtra = cff::Entry({391, 392, 0}, 3072 + 30);
  cid.strings = {"Adobe", "Identity"};
  EXPECT_THROW(Load(cid.Build()), GFInvalidCompactFont);  // no FDArray
  cid.fdArray = {cff::Entry({0}, 3072 + 38)};
  auto font = Load(cid.Build());
  EXPECT_TRUE(font->IsCIDKeyed());
  EXPECT_EQ(font->FontDictCount(), 1);
  GHashTable<GText, int32_t> map;
  EXPECT_THROW(font->BuildGlyphNameMap(map), GFInvalidCompactFont);

  cff::Font farOffset;
  farOffset.topExtra = cff::Entry({1 << 30}, 15);  // charset far outside the data
  EXPECT_THROW(Load(farOffset.Build()), GFInvalidCompactFont);

  // Every prefix of a good font either parses or throws a font exception.
  cff::Font good;
  good.strings = {"x"};
  good.privateDict = cff::Entry({-15, 15}, 6);
  good.subrs = {"\x0b"};
  const std::string bytes = good.Build();
  // A prefix may load or throw a GFException. Any other exception escapes the handler and fails
  // the test.
  for (size_t n = 0; n < bytes.size(); ++n) {
    try {
      Load(bytes.substr(0, n));
    } catch (const GFException&) {
    }
  }
}

TEST_F(GFCFFFontTest, PrivateDictHintsAndSubroutineBias) {
  cff::Font f;
  // Operators 6, 7 and 8 are BlueValues, OtherBlues and FamilyBlues, each stored as differences.
  // The first BlueValues pair, -15 and 0, is a bottom zone, and OtherBlues adds another, which
  // gives two bottom zones and no top zone.
  f.privateDict = cff::Entry({-15, 15}, 6) + cff::Entry({-250, 10}, 7) + cff::Entry({20, -10}, 8);
  for (int i = 0; i < 100; ++i) f.subrs.push_back("\x0b");
  auto font = Load(f.Build());
  GFCFFCharstringSource* source = font->Source(0);
  EXPECT_EQ(source->fHints.bottomZones, 2);
  EXPECT_EQ(source->fHints.topZones, 0);
  EXPECT_FLOAT_EQ(source->fHints.bottom[1][0], -250);
  EXPECT_FLOAT_EQ(source->fHints.bottom[1][1], -240);  // delta-coded
  EXPECT_FLOAT_EQ(source->fHints.familyBottom[0][0], 10);  // 20, 10 put in order
  // With fewer than 1240 subroutines the bias is 107. Operand -107 therefore names subroutine 0,
  // the first one, and -108 names -1, which must be refused.
  EXPECT_EQ(source->LocalBias(), 107);
  GFOutline outline;
  GFCharstringContext context(&outline, false, false, 0, 2);
  EXPECT_EQ(source->LocalSubr(-107, context).length, 1);
  try {
    source->LocalSubr(-108, context);
    ADD_FAILURE();
  } catch (const GFCFFUnknownSubr& e) {
    EXPECT_NE(Detail(e).find("local subr: -1"), std::string::npos) << Detail(e);
  }
  EXPECT_THROW(source->AccentComponent(300), GFCFFIllegalSEAC);

  // The bias changes exactly at 1240 subroutines, so both sides of the limit are tried.
  for (const auto& [count, bias] : std::vector<std::pair<int, int>>{{1239, 107}, {1240, 1131}}) {
    cff::Font g;
    g.globals.assign(static_cast<size_t>(count), "\x0b");
    EXPECT_EQ(Load(g.Build())->Source(0)->GlobalBias(), bias);
  }

  cff::Font odd;
  // Three values cannot form pairs of zone edges.
  odd.privateDict = cff::Entry({1, 2, 3}, 6);
  EXPECT_THROW(Load(odd.Build()), GFInvalidCFFHintData);
  cff::Font wide;  // 49 operands are refused by the DICT reader before the array is
  std::vector<int32_t> many(49, 1);
  wide.privateDict = cff::Entry(many, 3072 + 12);
  EXPECT_THROW(Load(wide.Build()), GFTooManyArgsException);
}

TEST_F(GFCFFFontTest, StoreAndLoadStayInsideTheRegistry) {
  float registry[48] = {};
  GFIsolatedCharstringSource source(registry);
  std::vector<float> transient{1, 2, 3, 4, 5};
  // An item of the registry is 16 words, so item 1 at offset 2 starts at word 1 * 16 + 2 = 18.
  source.Store(1, 2, 0, 3, transient);
  EXPECT_EQ(registry[18], 1);
  EXPECT_EQ(registry[20], 3);
  source.Store(2, 14, 0, 5, transient);  // words 46, 47 only
  EXPECT_EQ(registry[47], 2);
  // The word starts at -80 and the transient index at -2. When the word reaches 0 the index is
  // already 78, past the five values, so nothing is copied.
  source.Store(-5, 0, -2, 1000000, transient);
  std::vector<float> back(3, 0);
  source.Load(1, 0, 100, back);
  EXPECT_EQ(back, std::vector<float>({0, 0, 1}));
  // The largest counts copy just the words inside both arrays (and finish).
  source.Store(0, 10, -3, INT32_MAX, transient);  // transient 0..4 to words 13..17
  EXPECT_EQ(std::vector<float>(registry + 12, registry + 18), std::vector<float>({0, 1, 2, 3, 4, 5}));
  std::vector<float> all(60, -1);
  source.Load(0, 50, INT32_MAX, all);  // words 0..9 to transient 50..59
  EXPECT_EQ(all[49], -1);
  EXPECT_EQ(all[50], registry[0]);
  EXPECT_EQ(all[59], registry[9]);
  // Item INT32_MAX times 16 does not fit in 32 bits; the load must still copy nothing and leave
  // the array as it was.
  source.Load(INT32_MAX, INT32_MIN, INT32_MAX, all);
  EXPECT_EQ(all[0], -1);
}

TEST_F(GFCFFFontTest, PredefinedCharsetsNameTheirGlyphsByStandardStrings) {
  struct Case {
    int32_t charset, glyph, sid;
    const char* name;
  };
  const Case cases[] = {
      {0, 2, 2, "exclam"},          {0, 1, 1, "space"},
      {1, 2, 229, "exclamsmall"},   {1, 12, 13, "comma"},
      {2, 2, 231, "dollaroldstyle"}, {2, 54, 158, "onequarter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cff::Font f;
    // Just enough glyphs, each a lone endchar, that the tested one is the last in the font.
    f.charStrings.assign(static_cast<size_t>(c.glyph + 1), "\x0e");
    f.topExtra = cff::Entry({c.charset}, 15);
    auto font = Load(f.Build());
    EXPECT_EQ(font->CharsetAt(c.glyph), c.sid);
    EXPECT_EQ(S(font->StringOf(c.sid)), c.name);
    GHashTable<GText, int32_t> map;
    font->BuildGlyphNameMap(map);
    ASSERT_NE(map.FindValue(GText(c.name)), nullptr);
    EXPECT_EQ(*map.FindValue(GText(c.name)), c.glyph);
  }
  // Glyphs past the end of a predefined charset have SID 0.
  cff::Font longer;
  longer.charStrings.assign(100, "\x0e");
  longer.topExtra = cff::Entry({2}, 15);
  auto font = Load(longer.Build());
  EXPECT_EQ(font->CharsetAt(86), 346);  // commainferior, the last of ExpertSubset
  EXPECT_EQ(font->CharsetAt(87), 0);
  // The last standard string, then the font's own strings.
  cff::Font own;
  own.strings = {"mine"};
  auto strings = Load(own.Build());
  EXPECT_EQ(S(strings->StringOf(390)), "Semibold");
  EXPECT_EQ(S(strings->StringOf(391)), "mine");
  EXPECT_TRUE(strings->StringOf(392).IsEmpty());
  EXPECT_TRUE(strings->StringOf(-1).IsEmpty());
}

TEST_F(GFCFFFontTest, AccentComponentsOfARealFontByStandardName) {
  const std::string path = "/usr/share/fonts/opentype/urw-base35/C059-Roman.otf";
  // A missing font fails the test instead of skipping it, so the check cannot drop out unnoticed.
  if (!std::filesystem::exists(path)) GTEST_FAIL() << path << " is missing (scripts/setup installs it)";
  auto file = Mem(ReadFileBytes(path));
  GFSfntTableStream table(*file, GFTag("CFF "));
  ASSERT_TRUE(table.Found());
  GFCFFFont font;
  font.Load(&table, B(""));
  GHashTable<GText, int32_t> map;
  font.BuildGlyphNameMap(map);
  // StandardEncoding codes of a base letter and of accents; their names are
  // standard strings, which the font's charset names by SID.
  struct Case {
    int32_t code;
    const char* name;
  };
  // Each code leads through its StandardEncoding name and the charset to a glyph's charstring.
  // Asking twice must give the same data, and the two letters must give different data.
  for (const Case& c : {Case{65, "A"}, Case{97, "a"}, Case{194, "acute"}, Case{200, "dieresis"}}) {
    SCOPED_TRACE(c.name);
    const int32_t* glyph = map.FindValue(GText(c.name));
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(S(font.StringOf(font.CharsetAt(*glyph))), c.name);
    const GFSubrRef ref = font.Source(0)->AccentComponent(c.code);
    EXPECT_GT(ref.length, 0);
    EXPECT_EQ(ref.data, font.Source(0)->AccentComponent(c.code).data);
  }
  EXPECT_NE(font.Source(0)->AccentComponent(65).data, font.Source(0)->AccentComponent(97).data);
  EXPECT_THROW(font.Source(0)->AccentComponent(0), GFCFFIllegalSEAC);  // not encoded
}

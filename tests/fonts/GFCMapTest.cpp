/*
 * Exercises character code ranges, CMaps, the CMap reader, the CMap registry and the encoding
 * built on top of them. Small CMaps are filled by hand or parsed from text, then queried in both
 * directions: code to CID or Unicode, and back to the code. The registry tests work on files in a
 * temporary folder: records are added, the folder is switched on with SetActiveAt, and only then
 * are names looked up. They share the one registry behind GFCMapRegistry::Get(), so the order of
 * adding, switching and finding decides what a name resolves to. The encoding tests combine such
 * CMaps to convert whole strings.
 */
#include <filesystem>
#include <vector>

#include "fonts/GCharCodeRange.h"
#include "fonts/GFCMap.h"
#include "fonts/GFCMapEncoding.h"
#include "fonts/GFCMapReader.h"
#include "fonts/GFCMapRegistry.h"
#include "fonts/GFFontRecord.h"
#include "tests/fonts/FontTestSupport.h"

namespace {
// The number of list entries becomes the code's length, and the length is part of its identity:
// {0x00, 0x41} is a two-byte code and differs from {0x41}.
GCharCode Code(std::initializer_list<int> bytes) {
  GCharCode c;
  GBytes b = Bytes(bytes);
  c.SetBytes(b.Data(), b.Length());
  return c;
}
// Both lists should have the same length, because a range covers codes of one length only.
GCharCodeRange Range(std::initializer_list<int> low, std::initializer_list<int> high) {
  GCharCodeRange r;
  r.Set(Bytes(low), Bytes(high));
  return r;
}
// Parses a CMap text; the caller releases the result.
GFCMap* ParseText(const std::string& text) {
  // Stream and reader are locals that end with this function; only the CMap goes on to the caller.
  auto stream = Mem(text);
  GFCMapReader reader;
  GFCMap* cmap = reader.Parse(stream.get());
  // This is the reference the caller later gives back, through Held or an explicit Release.
  cmap->AddRef();
  return cmap;
}
// Owns the one reference ParseText took and gives it back at the end of the scope, even when an
// ASSERT leaves the test early. Copying a Held would release the CMap twice, and the pointer must
// not be null.
struct Held {
  explicit Held(GFCMap* c) : cmap(c) {}
  ~Held() { cmap->Release(); }
  GFCMap* cmap;
  // These casts are unchecked, so the text must have produced a CMap of the matching kind:
  // CID-keyed for cid(), Unicode for uni().
  GFCIDCMap* cid() const { return static_cast<GFCIDCMap*>(cmap); }
  GFUnicodeCMap* uni() const { return static_cast<GFUnicodeCMap*>(cmap); }
};
}  // namespace

// Count is high minus low plus one, with the bytes read as one big-endian number: 0x9FFC - 0x8140
// + 1 = 40956 - 33088 + 1 = 7869.
TEST(GCharCodeRangeTest, CountsAndCopies) {
  EXPECT_EQ(Range({0x81, 0x40}, {0x9F, 0xFC}).Count(), 7869);
  EXPECT_EQ(Range({0x00}, {0xFF}).Count(), 256);
  // Codes of three bytes are numbers too (UTF-8, EUC); longer ones are not.
  EXPECT_EQ(Range({1, 2, 3}, {4, 5, 6}).Count(), 0x040506 - 0x010203 + 1);
  // The full four-byte range holds 2^32 codes, one more than 32 bits can express, so the count has
  // to be 64 bits wide.
  EXPECT_EQ(Range({0, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0xFF}).Count(), int64_t{1} << 32);
  // Five bytes are not treated as a number, so the count is 1 although the last bytes are 5 and 9.
  EXPECT_EQ(Range({1, 2, 3, 4, 5}, {1, 2, 3, 4, 9}).Count(), 1);
  GCharCodeRange four = Range({0, 0, 0, 1}, {0, 0, 1, 0});
  GCharCodeRange copy(four);
  // Changing the source after the copy shows that the copy has its own bytes: it still spans
  // 0x0001 to 0x0100, which is 256 codes.
  four.SetLow(Bytes({9, 9, 9, 9}));
  EXPECT_EQ(copy.Count(), 256);
  EXPECT_EQ(copy.Low().Value(), 1u);
  GCharCodeRange pieces;
  pieces.SetLow(Bytes({0x81, 0x40}));
  pieces.SetHigh(Bytes({0x9F, 0xFC, 0x77}));  // longer than the range: cut
  EXPECT_EQ(pieces.Count(), 7869);
  // Membership compares whole numbers, not byte by byte: 0x9000 lies between 0x8140 and 0x9FFC
  // although its second byte is below 0x40.
  EXPECT_TRUE(pieces.Contains(Code({0x90, 0x00})));
  // A code of another length is outside, whatever its value.
  EXPECT_FALSE(pieces.Contains(Code({0x90})));
}

TEST(GFCMapTest, SplitsByTheCodeSpace) {
  GFCMap cmap;
  cmap.AddCodeSpaceRange(Range({0x00}, {0x80}));
  cmap.AddCodeSpaceRange(Range({0x81, 0x40}, {0x9F, 0xFC}));
  std::vector<GCharCode> codes;
  // 0x41 fits the one-byte range and is taken alone; 0x81 is above 0x80, so it needs the next byte
  // to form 0x8140.
  ASSERT_TRUE(cmap.SplitCodes(Bytes({0x41, 0x81, 0x40}), codes));
  ASSERT_EQ(codes.size(), 2u);
  EXPECT_EQ(codes[1].Value(), 0x8140u);
  // A lone 0x81 only begins a two-byte code. The split fails and also clears the two codes left in
  // the vector by the call before.
  EXPECT_FALSE(cmap.SplitCodes(Bytes({0x81}), codes));
  EXPECT_TRUE(codes.empty());
}

TEST(GFCMapTest, CIDRangesAndChars) {
  GFCIDCMap cmap;
  cmap.AddCodeSpaceRange(Range({0x00}, {0xFF}));
  cmap.AddCodeSpaceRange(Range({0x81, 0x40}, {0x9F, 0xFC}));
  cmap.AddCIDRange(Range({0x81, 0x40}, {0x81, 0x7E}), 633);
  cmap.AddCIDRange(Range({0x20}, {0x30}), 1);
  cmap.AddCIDChar(Code({0x22}), 99);
  int32_t cid = 0;
  // A CID is the range's first CID plus the distance from its low code: 633 + (0x8141 - 0x8140) =
  // 634. LookupCID below undoes the same sum.
  ASSERT_TRUE(cmap.LookupCode(Code({0x81, 0x41}), cid));
  EXPECT_EQ(cid, 634);
  GCharCode back;
  ASSERT_TRUE(cmap.LookupCID(634, back));
  EXPECT_EQ(back.Value(), 0x8141u);
  // The last code of a range is included: 1 + (0x30 - 0x20) = 17.
  ASSERT_TRUE(cmap.LookupCode(Code({0x30}), cid));
  EXPECT_EQ(cid, 17);
  ASSERT_TRUE(cmap.LookupCode(Code({0x22}), cid));
  EXPECT_EQ(cid, 99);  // the char wins over the range
  EXPECT_FALSE(cmap.LookupCode(Code({0x31}), cid));
  std::vector<int32_t> cids;
  // 0x31 is inside the code space but has no CID. Decoding reports failure yet keeps what it
  // decoded before that point, the CID 1 for 0x20; DecodeToUnicode behaves differently and empties
  // its output.
  EXPECT_FALSE(cmap.DecodeCodes(Bytes({0x20, 0x31}), cids));
  EXPECT_EQ(cids, std::vector<int32_t>({1}));
}

// Ranges added in file order: a later range takes its codes over from the
// earlier ones, which keep their other codes with the CIDs those had.
TEST(GFCMapTest, LaterRangesOverrideEarlierOnes) {
  using Codes = std::initializer_list<int>;
  struct Add {
    Codes low, high;
    int32_t cid;
  };
  struct Lookup {
    Codes code;
    int32_t cid;  // -1: not found
  };
  // The expected CIDs show which range answered. In the case over three ranges, 0x2F gives 900 +
  // (0x2F - 0x18) = 923 from the last one, while 0x38 is past its end and keeps 300 + 8 = 308.
  const struct {
    const char* what;
    std::vector<Add> ranges;
    std::vector<Lookup> lookups;
  } cases[] = {
      {"a specific range after a catch-all one",
       {{{0x00, 0x00}, {0xFF, 0xFF}, 0}, {{0x00, 0x00}, {0x00, 0x00}, 99}},
       {{{0x00, 0x00}, 99}, {{0x00, 0x01}, 1}, {{0xFF, 0xFF}, 65535}}},
      {"a range inside an earlier one",
       {{{0x00, 0x00}, {0xFF, 0xFF}, 0}, {{0x10, 0x00}, {0x10, 0xFF}, 5000}},
       {{{0x0F, 0xFF}, 4095}, {{0x10, 0x00}, 5000}, {{0x10, 0xFF}, 5255}, {{0x11, 0x00}, 4352}}},
      {"a range over parts of three earlier ones",
       {{{0x10}, {0x1F}, 100}, {{0x20}, {0x2F}, 200}, {{0x30}, {0x3F}, 300}, {{0x18}, {0x37}, 900}},
       {{{0x17}, 107}, {{0x18}, 900}, {{0x2F}, 923}, {{0x37}, 931}, {{0x38}, 308}, {{0x40}, -1}}},
      {"a longer range from the same low code",
       {{{0x20}, {0x25}, 1}, {{0x20}, {0x30}, 500}},
       {{{0x20}, 500}, {{0x30}, 516}, {{0x31}, -1}}},
      {"ranges of three-byte codes (UTF-8)",
       {{{0xE2, 0x80, 0x98}, {0xE2, 0x80, 0x99}, 109}, {{0xEF, 0xBC, 0x81}, {0xEF, 0xBD, 0x9E}, 1000}},
       {{{0xE2, 0x80, 0x98}, 109}, {{0xE2, 0x80, 0x99}, 110}, {{0xEF, 0xBD, 0x81}, 1000 + 0xBD81 - 0xBC81}}},
  };
  for (const auto& c : cases) {
    // A fresh CMap for each case keeps the ranges of one from overriding those of the next. No
    // code space is added, since LookupCode takes a code that is already split off.
    GFCIDCMap cmap;
    for (const Add& a : c.ranges) cmap.AddCIDRange(Range(a.low, a.high), a.cid);
    for (size_t i = 0; i < c.lookups.size(); ++i) {
      int32_t cid = -1;
      const bool found = cmap.LookupCode(Code(c.lookups[i].code), cid);
      // Folding "not found" into -1 lets one comparison check both the result and the CID.
      EXPECT_EQ(found ? cid : -1, c.lookups[i].cid) << c.what << ", lookup " << i;
    }
  }
  // And back from a CID to its three-byte code.
  GFCIDCMap utf8;
  utf8.AddCIDRange(Range({0xE2, 0x80, 0x98}, {0xE2, 0x80, 0x9F}), 109);
  GCharCode back;
  // CID 110 is one past the range's first CID, 109, so the code is one past E2 80 98.
  ASSERT_TRUE(utf8.LookupCID(110, back));
  EXPECT_TRUE(GCharCode::EqualsBytes(back, Code({0xE2, 0x80, 0x99})));
}

TEST(GFCMapTest, UnicodeRangesWithShortAndLongDestinations) {
  GFUnicodeCMap cmap;
  cmap.AddCodeSpaceRange(Range({0x00}, {0xFF}));
  cmap.AddBfRange(Range({0x20}, {0x22}), Code({0x00, 0x41}));
  // Four bytes hold a UTF-16 surrogate pair. The offset is added to the low surrogate, so 0x31
  // gives D835 DC01.
  cmap.AddBfRange(Range({0x30}, {0x32}), Code({0xD8, 0x35, 0xDC, 0x00}));
  // A destination may be a sequence: this one code stands for the three UTF-16 units of "ffi".
  cmap.AddBfChar(Code({0x40}), Code({0x00, 0x66, 0x00, 0x66, 0x00, 0x69}));
  GCharCode dest;
  ASSERT_TRUE(cmap.LookupUnicode(Code({0x21}), dest));
  EXPECT_EQ(dest.Value(), 0x42u);
  ASSERT_TRUE(cmap.LookupUnicode(Code({0x31}), dest));
  EXPECT_EQ(dest.Value(), 0xD835DC01u);
  GBytes out;
  EXPECT_TRUE(cmap.DecodeToUnicode(Bytes({0x20, 0x40}), out));
  EXPECT_EQ(out, Units({0x41, 0x66, 0x66, 0x69}));
  // 0x50 has no mapping, so the whole conversion fails and the unit already found for 0x20 is
  // dropped as well.
  EXPECT_FALSE(cmap.DecodeToUnicode(Bytes({0x20, 0x50}), out));
  EXPECT_TRUE(out.IsEmpty());
  // Encoding runs the range backwards: 0x43 is 2 past 0x41, so it comes from 0x20 + 2 = 0x22.
  EXPECT_TRUE(cmap.EncodeUnicode(Units({0x43, 0x41}), out));
  EXPECT_EQ(out, Bytes({0x22, 0x20}));
}

// A Unicode CMap's own mappings come first, then its parent's ("usecmap"):
// both ways, and a code the child maps is never taken from the parent.
TEST(GFCMapTest, UnicodeCMapsUseTheirParentsUnderTheirOwnMappings) {
  auto* parent = new GFUnicodeCMap;
  parent->AddCodeSpaceRange(Range({0x00}, {0xFF}));
  parent->AddBfRange(Range({0x41}, {0x43}), Code({0x00, 0x41}));
  GFUnicodeCMap child;
  ASSERT_TRUE(child.SetParent(parent));
  // The child now sends 0x41 to U+0061 where the parent has U+0041; 0x42 and 0x43 stay with the
  // parent.
  child.AddBfChar(Code({0x41}), Code({0x00, 0x61}));
  GBytes out;
  EXPECT_TRUE(child.DecodeToUnicode(Bytes({0x41, 0x42, 0x43}), out));
  EXPECT_EQ(out, Units({0x61, 0x42, 0x43}));
  std::vector<GCharCode> sources;
  // The parent does map 0x41 to U+0041, but decoding 0x41 through the child gives U+0061.
  // Returning it here would yield a code that does not decode back to the character asked for.
  EXPECT_FALSE(child.FindSourceCodes(Code({0x00, 0x41}), sources));  // 41 is the child's
  ASSERT_TRUE(child.FindSourceCodes(Code({0x00, 0x42}), sources));
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_EQ(sources[0].Value(), 0x42u);
  EXPECT_TRUE(child.EncodeUnicode(Units({0x61, 0x43}), out));
  EXPECT_EQ(out, Bytes({0x41, 0x43}));
  // For the same reason U+0041 cannot be encoded: no code of the child or its parent still leads
  // to it.
  EXPECT_FALSE(child.EncodeUnicode(Units({0x41}), out));
}

TEST(GFCMapReaderTest, TokensAndHeader) {
  Held h(ParseText(
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
      "/CIDSystemInfo 3 dict dup begin /Registry (Adobe Japan) def /Ordering (Japan1) def\n"
      "/Supplement 6 def end def /CMapName /Adobe-Japan1-UCS2 def /CMapVersion 10.003 def\n"
      "/CMapType 2 def 1 begincodespacerange <00> <ff> endcodespacerange\n"
      "2 beginbfchar <41> <41> <42> <0042> endbfchar\n"
      "1 beginbfrange <20> <22> [<0041> <0042> <0043>] endbfrange\n"
      "1 begincidchar <50> 7 endcidchar endcmap"));
  EXPECT_EQ(h.cmap->GetKind(), GFCMap::kUnicode);
  // The header text has "(Adobe Japan)", but a blank ends a string token, so only the first word
  // is stored.
  EXPECT_EQ(S(h.cmap->fRegistry), "Adobe");
  EXPECT_EQ(S(h.cmap->fOrdering), "Japan1");
  EXPECT_EQ(h.cmap->fSupplement, 6);
  // 10.003 is read as an integer, which drops the fraction.
  EXPECT_EQ(h.cmap->fVersion, 10);
  EXPECT_EQ(Ascii(h.cmap->fName), "Adobe-Japan1-UCS2");
  GCharCode a, b, c;
  ASSERT_TRUE(h.uni()->LookupUnicode(Code({0x41}), a));
  ASSERT_TRUE(h.uni()->LookupUnicode(Code({0x42}), b));
  EXPECT_TRUE(GCharCode::EqualsBytes(a, b) || a.Value() + 1 == b.Value());
  // The destination for 0x41 was written as the single byte <41>; it is widened to the two bytes
  // of a UTF-16 unit.
  EXPECT_EQ(a.Length(), 2);
  // This bfrange lists its destinations in brackets, one per code, so 0x22 takes the third entry,
  // <0043>.
  ASSERT_TRUE(h.uni()->LookupUnicode(Code({0x22}), c));
  EXPECT_EQ(c.Value(), 0x43u);
  EXPECT_FALSE(h.uni()->LookupUnicode(Code({0x50}), c));  // the CID section was skipped
}

// The first mapping section fixes the kind: a bfchar section after a cidchar one does not change
// it. A code space alone leaves the CMap plain, and empty text still yields a CMap rather than
// null.
TEST(GFCMapReaderTest, KindsFromTheFirstSection) {
  const struct {
    const char* text;
    int kind;
  } cases[] = {
      {"1 begincodespacerange <00> <ff> endcodespacerange endcmap", GFCMap::kPlain},
      {"1 begincidchar <41> 5 endcidchar 1 beginbfchar <41> <0041> endbfchar endcmap", GFCMap::kCIDKeyed},
      {"1 beginnotdefrange <00> <1f> 1 endnotdefrange", GFCMap::kCIDKeyed},
      {"", GFCMap::kPlain},
      {"/CMapName/Adobe-Japan1-UCS2 def", GFCMap::kPlain},
  };
  for (const auto& c : cases) {
    Held h(ParseText(c.text));
    EXPECT_EQ(h.cmap->GetKind(), c.kind) << c.text;
    // The last text does contain /CMapName, but the name follows it without a blank, and the
    // reader then sets no name.
    EXPECT_TRUE(h.cmap->fName.IsEmpty()) << c.text;
  }
}

TEST(GFCMapReaderTest, HexStringsAndBrokenInput) {
  auto stream = Mem("<123> <4G> (a b) 1.004 -5");
  GFCMapReader reader;
  reader.Begin(stream.get());
  EXPECT_EQ(reader.NextToken(), GFCMapReader::kHexString);
  // An odd number of hex digits is completed with a zero, so <123> becomes 12 30.
  EXPECT_EQ(reader.StringValue(), Bytes({0x12, 0x30}));
  EXPECT_EQ(reader.NextToken(), GFCMapReader::kHexString);
  // G is not a hex digit; what remains is the lone 4, completed to 40.
  EXPECT_EQ(reader.StringValue(), Bytes({0x40}));
  EXPECT_EQ(reader.NextToken(), GFCMapReader::kWord);
  EXPECT_EQ(S(reader.StringValue()), "a");  // the blank ends the string token
  // The rest of the split string, "b)", comes out as a word of its own.
  EXPECT_EQ(reader.NextToken(), GFCMapReader::kWord);
  EXPECT_EQ(reader.NextToken(), GFCMapReader::kInteger);
  EXPECT_EQ(reader.IntegerValue(), 1);
  // "-5" counts as a word, since the minus sign is not accepted as part of an integer.
  EXPECT_EQ(reader.NextToken(), GFCMapReader::kWord);
  EXPECT_EQ(reader.NextToken(), GFCMapReader::kNothing);
  EXPECT_TRUE(reader.AtEnd());

  // Faults that must not crash or hang: unequal code lengths, codes longer
  // than 255 bytes, huge counts, no endcmap.
  std::string longHex = "<" + std::string(600, 'A') + ">";
  Held h(ParseText("3 begincodespacerange <00> <ffff> " + longHex + " " + longHex +
                   " <00> <ff> endcodespacerange 2000000000 begincidrange <00> <10> 1"));
  std::vector<GCharCode> codes;
  // Only the last of the three code space ranges, <00> to <ff>, is usable: the first has ends of
  // one and two bytes, and 600 hex digits make codes of 300 bytes. Had one of those been kept, the
  // longest code would not be 1 byte.
  EXPECT_TRUE(h.cmap->SplitCodes(Bytes({0x41}), codes));
  EXPECT_EQ(h.cmap->MaxCodeLength(), 1);
  int32_t cid;
  ASSERT_TRUE(h.cmap->LookupCode(Code({0x05}), cid));
  // The one range that is present counts despite the announced two billion and the missing end: 1
  // + 5 = 6.
  EXPECT_EQ(cid, 6);
}

class GFCMapRegistryTest : public FontFileTest {
 protected:
  // Registers the files directly inside the folder under the names they state themselves, not
  // their file names. A file without a readable CMap name is passed over.
  void AddFolder(const std::filesystem::path& dir) {
    auto* registry = GFCMapRegistry::Get();
    for (auto& entry : std::filesystem::directory_iterator(dir)) {
      GFile file = Native(entry.path());
      auto stream = Mem(Read(entry.path()));
      GText name;
      GFCMapReader().ReadName(stream.get(), name);
      if (!name.IsEmpty()) registry->Add(new GFCMapFileInfo(GForkSpec(GText(), file), name, false));
    }
    // Joining with an empty path adds the trailing separator, which marks the path as a folder.
    // The switch comes after the loop, when the records it applies to are present.
    registry->SetActiveAt(Native(dir / ""), true);
  }
};

TEST_F(GFCMapRegistryTest, FindsPopplerCMapsAndConvertsJapaneseText) {
  const std::filesystem::path j1 = "/usr/share/poppler/cMap/Adobe-Japan1";
  ASSERT_TRUE(std::filesystem::exists(j1 / "Adobe-Japan1-UCS2")) << "poppler-data is missing";
  const auto dir = dir_ / "cmap";
  std::filesystem::create_directories(dir);
  for (const char* name : {"Adobe-Japan1-UCS2", "90ms-RKSJ-H", "Adobe-Japan1-7"}) {
    // Missing files are skipped here so that an optional one does not stop the test; the lookups
    // below assert the ones it needs.
    if (std::filesystem::exists(j1 / name)) std::filesystem::copy_file(j1 / name, dir / name);
  }
  // The same name is found once the folder is added, so a failed lookup must not be remembered.
  EXPECT_EQ(GFCMapRegistry::Get()->Find(GFNormalizeName(GText("AdobeJapan1UCS2"))), nullptr);
  AddFolder(dir);
  // The spellings with and without hyphens must lead to the same CMap object, not to two equal
  // ones.
  GFCMap* a = GFCMapRegistry::Get()->Find(GFNormalizeName(GText("AdobeJapan1UCS2")));
  GFCMap* b = GFCMapRegistry::Get()->Find(GFNormalizeName(GText("Adobe-Japan1-UCS2")));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);  // one parse, shared
  EXPECT_EQ(a->GetKind(), GFCMap::kUnicode);

  GFCMap* rksj = GFCMapRegistry::Get()->Find(GFNormalizeName(GText("90ms-RKSJ-H")));
  ASSERT_NE(rksj, nullptr);
  ASSERT_EQ(rksj->GetKind(), GFCMap::kCIDKeyed);  // through its usecmap parent when it has one
  auto* encoding = new GFCMapEncoding;
  encoding->AddRef();
  // This CMap only turns Shift-JIS bytes into CIDs. The ordering set next names the character
  // collection through which those CIDs reach Unicode, so both are needed before converting.
  encoding->SetCIDCMap(rksj);
  encoding->SetOrdering(B("Adobe"), B("Japan1"), 6);
  GBytes utf16;
  // "A", then Shift-JIS 82 A0 (hiragana small a, U+3041).
  ASSERT_EQ(encoding->ConvertToUnicode(Bytes({0x41, 0x82, 0x9F}), nullptr, utf16), kConverted);
  EXPECT_EQ(utf16, Units({0x41, 0x3041}));
  GBytes codes;
  // The units are given in the opposite order from above, so the result mixes code lengths the
  // other way: two bytes, then one.
  EXPECT_EQ(encoding->FromUnicode(Units({0x3041, 0x41}), codes), kConverted);
  EXPECT_EQ(codes, Bytes({0x82, 0x9F, 0x41}));
  GText ch;
  encoding->CodeToCharacter(Code({0x82, 0x9F}), ch);
  EXPECT_EQ(ch, GText(u"\u3041"));
  encoding->Release();

  GFUnicodeCMap* none = GFCIDOrderingEncodings(B("Adobe"), B("Tibet1"), 0);
  EXPECT_EQ(none, nullptr);
  // Supplement 0 instead of 6 still leads to the CMap that Find returned.
  EXPECT_EQ(GFCIDOrderingEncodings(B("Adobe"), B("Japan1"), 0), a);
  GFCMapRegistry::Get()->SetActiveAt(Native(dir / ""), false);
  // Switching the folder off hides its CMaps even though they were already parsed and shared.
  EXPECT_EQ(GFCMapRegistry::Get()->Find(GFNormalizeName(GText("AdobeJapan1UCS2"))), nullptr);
}

// A folder given for first use is read when the registry is first used, in
// the place it was given: its records come before a record added later, and
// a switch of the folder applies to its records.
TEST_F(GFCMapRegistryTest, ReadsAFolderForFirstUseBeforeWhatCameAfterIt) {
  const auto dir = dir_ / "waiting";
  const auto later = dir_ / "later";
  std::filesystem::create_directories(dir);
  std::filesystem::create_directories(later);
  // The two files share one CMap name but send code 0x00 to CID 1 and CID 500, so the CID tells
  // which record answered.
  Write(dir / "Twice", "%!PS-Adobe-3.0 Resource-CMap\n/CMapName /Twice def\n1 begincidrange <00> <ff> 1 endcidrange endcmap\n");
  Write(later / "Twice", "%!PS-Adobe-3.0 Resource-CMap\n/CMapName /Twice def\n1 begincidrange <00> <ff> 500 endcidrange endcmap\n");
  GFCMapRegistry* registry = GFCMapRegistry::Get();
  registry->AddFolderOnFirstUse(Native(dir / ""));
  // The folder is only noted so far; nothing in it has been read into the table.
  EXPECT_EQ(registry->Table().KeyCount(), 0);
  registry->Add(new GFCMapFileInfo(GForkSpec(GText(), Native(later / "Twice")), GText("Twice"), false));
  registry->SetActiveAt(Native(later / ""), true);
  GFCMap* first = registry->Find(GFNormalizeName(GText("Twice")));
  ASSERT_NE(first, nullptr);
  int32_t cid = 0;
  EXPECT_TRUE(first->LookupCode(Code({0x00}), cid));
  EXPECT_EQ(cid, 1);  // the waiting folder's record, given first
  registry->SetActiveAt(Native(dir / ""), false);
  // With the first folder off, the same name falls through to the record added after it.
  GFCMap* second = registry->Find(GFNormalizeName(GText("Twice")));
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->LookupCode(Code({0x00}), cid));
  EXPECT_EQ(cid, 500);
}

namespace {
// A CMap file record that counts how often its file is opened.
class CountedCMapFile : public GFCMapFileInfo {
 public:
  CountedCMapFile(const GFile& file, const GText& name, int& opens)
      : GFCMapFileInfo(GForkSpec(GText(), file), name, false), fOpens(opens) {}
  GStream* Open() const override {
    // Counting works in a const method because the reference itself is not changed, only the
    // test's integer behind it.
    ++fOpens;
    return GFCMapFileInfo::Open();
  }

 private:
  // Refers to a counter owned by the test, which must live as long as this record can still be
  // opened.
  int& fOpens;
};

std::string Repeated(const std::string& line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += line;
  return text;
}
}  // namespace

// Each CMap of the registry is parsed once and shared, however often CMaps
// name it; a CMap that names itself gets no parent instead of parsing itself
// again; the vertical CMap finds the horizontal codes through its parent.
TEST_F(GFCMapRegistryTest, ParsesEachNamedCMapOnceAndResolvesCodesThroughTheParent) {
  const std::filesystem::path j1 = "/usr/share/poppler/cMap/Adobe-Japan1";
  ASSERT_TRUE(std::filesystem::exists(j1 / "UniJIS-UCS2-V")) << "poppler-data is missing";
  const auto dir = dir_ / "counted";
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(j1 / "UniJIS-UCS2-H", dir / "UniJIS-UCS2-H");
  std::filesystem::copy_file(j1 / "UniJIS-UCS2-V", dir / "UniJIS-UCS2-V");
  // Three "usecmap" lines of its own name: without the sharing, each parse
  // parses the file three times again, down to the depth limit.
  Write(dir / "Self", "/CMapName /Self def\n" + Repeated("/Self usecmap\n", 3) +
                          "1 begincidrange <00> <ff> 1 endcidrange endcmap\n");
  int opensH = 0, opensV = 0, opensSelf = 0;
  GFCMapRegistry* registry = GFCMapRegistry::Get();
  registry->Add(new CountedCMapFile(Native(dir / "UniJIS-UCS2-H"), GText("UniJIS-UCS2-H"), opensH));
  registry->Add(new CountedCMapFile(Native(dir / "UniJIS-UCS2-V"), GText("UniJIS-UCS2-V"), opensV));
  registry->Add(new CountedCMapFile(Native(dir / "Self"), GText("Self"), opensSelf));
  registry->SetActiveAt(Native(dir / ""), true);

  // A ToUnicode stream that names the CMap 400 times.
  Held toUnicode(ParseText(Repeated("/UniJIS-UCS2-H usecmap\n", 400) + "endcmap"));
  GFCMap* horizontal = registry->Find(GFNormalizeName(GText("UniJIS-UCS2-H")));
  ASSERT_NE(horizontal, nullptr);
  // 400 mentions during parsing and the Find above together opened the file once.
  EXPECT_EQ(opensH, 1);
  EXPECT_EQ(toUnicode.cmap->Parent(), horizontal);
  int32_t cid = 0;
  EXPECT_TRUE(toUnicode.cmap->LookupCode(Code({0x00, 0x41}), cid));
  // The parsed stream has no mappings of its own, so this CID comes from the parent.
  EXPECT_EQ(cid, 34);

  GFCMap* vertical = registry->Find(GFNormalizeName(GText("UniJIS-UCS2-V")));
  ASSERT_NE(vertical, nullptr);
  EXPECT_EQ(opensV, 1);
  // The vertical CMap names the horizontal one as its parent and receives the object already
  // parsed, so that file is not opened again.
  EXPECT_EQ(opensH, 1);
  EXPECT_EQ(vertical->Parent(), horizontal);
  const struct {
    std::initializer_list<int> code;
    int32_t horizontalCID, verticalCID;
  } codes[] = {
      {{0x00, 0x41}, 34, 34},      // only the parent maps it
      {{0x30, 0x01}, 634, 7887},   // the vertical form overrides the parent's
      {{0x20, 0x26}, 668, 7897},
  };
  for (const auto& c : codes) {
    int32_t h = 0, v = 0;
    EXPECT_TRUE(horizontal->LookupCode(Code(c.code), h));
    EXPECT_TRUE(vertical->LookupCode(Code(c.code), v));
    EXPECT_EQ(h, c.horizontalCID);
    EXPECT_EQ(v, c.verticalCID);
  }
  std::vector<int32_t> cids;
  // One string may draw on both levels: 30 01 comes from the vertical CMap itself, 00 41 from its
  // parent.
  EXPECT_TRUE(vertical->DecodeCodes(Bytes({0x30, 0x01, 0x00, 0x41}), cids));
  EXPECT_EQ(cids, (std::vector<int32_t>{7887, 34}));

  GFCMap* self = registry->Find(GFNormalizeName(GText("Self")));
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(opensSelf, 1);
  EXPECT_EQ(self->Parent(), nullptr);
  EXPECT_TRUE(self->LookupCode(Code({0x41}), cid));
  // The file's own range still works without a parent: 1 + 0x41 = 0x42.
  EXPECT_EQ(cid, 0x42);

  // Switching the folder again may change what a name finds: parsed afresh.
  registry->SetActiveAt(Native(dir / ""), true);
  EXPECT_NE(registry->Find(GFNormalizeName(GText("UniJIS-UCS2-H"))), nullptr);
  // The folder was already on, so even a switch to the same state discards the parsed CMap and the
  // next Find opens the file again.
  EXPECT_EQ(opensH, 2);
}

TEST_F(GFCMapRegistryTest, UnicodeEncodingWinsAndLigaturesHaveNoSingleCharacter) {
  auto* uni = static_cast<GFUnicodeCMap*>(ParseText(
      "1 begincodespacerange <00> <ff> endcodespacerange 2 beginbfchar <01> <006600660069> <02> <0041> endbfchar"));
  GFCMapEncoding encoding;
  encoding.AddRef();
  encoding.SetUnicodeCMap(uni);
  // Gives back ParseText's reference. The conversions below still work because the encoding holds
  // one of its own.
  uni->Release();
  GBytes out;
  EXPECT_EQ(encoding.ConvertToUnicode(Bytes({0x01, 0x02}), nullptr, out), kConverted);
  EXPECT_EQ(out, Units({0x66, 0x66, 0x69, 0x41}));
  GText ch;
  encoding.CodeToCharacter(Code({0x01}), ch);
  // Code 0x01 stands for three units, which is no single character, so the result is empty
  // although the string conversion above succeeds.
  EXPECT_TRUE(ch.IsEmpty());
  GCharCode code;
  encoding.CharacterToCode(Units({0x41}), code);
  EXPECT_EQ(code.Value(), 2u);
  EXPECT_EQ(encoding.FromUnicode(Units({0x42}), out), kFailed);
  // With neither a Unicode CMap nor a CID CMap set there is nothing to convert with, which is
  // reported as a failure.
  GFCMapEncoding empty;
  EXPECT_EQ(empty.ConvertToUnicode(Bytes({1}), nullptr, out), kFailed);
}

/*
 * Builds small Mac resource forks and runs the readers over them: the lookup of types and
 * resources in the map, the stream that joins "POST" resources into one font program, and the
 * folder scan that turns suitcases into font records. ResourceFork makes the bytes and Post makes
 * the content of a single "POST" resource. The first two tests read the fork from memory, while
 * the scan needs real files, since a suitcase is matched with a companion one folder up.
 */
#include "fonts/GMacResourceFile.h"

#include <filesystem>
#include <map>
#include <tuple>

#include "fonts/GFFontFolder.h"
#include "fonts/GFFontRecord.h"
#include "fonts/GFFontSource.h"
#include "fonts/GFMacResourceStream.h"
#include "fonts/GFSfnt.h"
#include "foundation/base/GException.h"
#include "tests/fonts/FontTestSupport.h"
#include "tests/fonts/SfntBuilder.h"

namespace fs = std::filesystem;

namespace {
// The type must have exactly four characters, because its bytes go into the type list unpadded.
struct Resource {
  std::string type;
  int id;
  std::string data;
};

// Gives the low n bytes of v, highest first: BE(0x0102, 3) is 00 01 02.
std::string BE(uint32_t v, int n) {
  std::string s;
  for (int i = n - 1; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 255);
  return s;
}

// A resource fork: header, data area, then the map with its type list and
// reference lists (no names).
std::string ResourceFork(const std::vector<Resource>& resources) {
  // The map sorts the types by tag, so the type list may differ in order from the argument;
  // resources of one type keep their order.
  std::map<std::string, std::vector<std::pair<int, uint32_t>>> types;  // type -> (id, data offset)
  std::string data;
  for (const auto& r : resources) {
    // The offset is taken before the append, so it points at the resource's length word and not at
    // its first data byte.
    types[r.type].push_back({r.id, static_cast<uint32_t>(data.size())});
    data += BE(static_cast<uint32_t>(r.data.size()), 4) + r.data;
  }
  // The header is four words, so the data area starts at 16 and the map follows it directly.
  const uint32_t d = 16, m = d + static_cast<uint32_t>(data.size());
  const uint32_t typeListSize = 2 + 8 * static_cast<uint32_t>(types.size());
  // Counts are stored less one, here and for each type below, so the list of resources must not be
  // empty.
  std::string typeList = BE(static_cast<uint32_t>(types.size() - 1), 2);
  std::string refs;
  for (const auto& [type, list] : types) {
    // Reference lists are found from the start of the type list, so the first one lies at
    // typeListSize: 2 + 8 * 2 = 18 for two types.
    typeList += type + BE(static_cast<uint32_t>(list.size() - 1), 2) + BE(typeListSize + static_cast<uint32_t>(refs.size()), 2);
    // Twelve bytes per resource: the ID, 0xFFFF for no name, an attribute byte, a three-byte data
    // offset and a reserved word.
    for (const auto& [id, offset] : list) refs += BE(static_cast<uint32_t>(id), 2) + BE(0xFFFF, 2) + '\0' + BE(offset, 3) + BE(0, 4);
  }
  // 24 bytes and two offsets put the type list at 28. With two types and three resources the name
  // list offset is 28 + 18 + 36 = 82, the end of the references.
  std::string map = std::string(24, '\0') + BE(28, 2) + BE(static_cast<uint32_t>(28 + typeList.size() + refs.size()), 2) +
                    typeList + refs + std::string(1, '\0');
  return BE(d, 4) + BE(m, 4) + BE(static_cast<uint32_t>(data.size()), 4) + BE(static_cast<uint32_t>(map.size()), 4) + data + map;
}

std::string Post(int kind, const std::string& bytes) { return std::string{static_cast<char>(kind), '\0'} + bytes; }

// Asks for three bytes at a time, so that requests do not line up with the two-byte resources used
// below.
std::string ReadAll(GStream& s) {
  std::string out;
  GBytes b;
  while (s.Read(b, 3) > 0) out += S(b);
  return out;
}

class GMacResourceFileTest : public FontFileTest {};
}  // namespace

TEST_F(GMacResourceFileTest, MapsTypesAndResources) {
  auto stream = Mem(ResourceFork({{"POST", 501, "abc"}, {"sfnt", 128, "xy"}, {"POST", 502, ""}}));
  GMacResourceFile file(*stream);
  EXPECT_EQ(file.GetMap().types, 2);
  const GMacResourceType post = file.GetResourcesOfType(GFTag("POST"));
  EXPECT_EQ(post.count, 2);
  const GMacResourceRecord r = file.ReadResourceByID(post, 501);
  EXPECT_EQ(r.fId, 501);
  EXPECT_EQ(r.fLength, 3u);
  EXPECT_TRUE(r.fName.IsEmpty());
  // A type that is not in the map gives an empty entry, and a lookup through it gives a record
  // with ID 0; only an index outside the type list throws.
  EXPECT_EQ(file.GetResourcesOfType(GFTag("FOND")).count, 0);
  EXPECT_EQ(file.ReadResourceOfType(GFTag("FOND"), 1).fId, 0);
  EXPECT_THROW(file.GetTypeEntry(2), GSimpleException);

  auto shortFork = Mem(std::string(10, '\0'));
  GMacResourceFile broken(*shortFork);
  EXPECT_THROW(broken.GetHeader(), GSimpleException);
  EXPECT_THROW(broken.GetMap(), GSimpleException);  // not retried
  std::string far = ResourceFork({{"sfnt", 1, "x"}});
  // The data area starts at 16, so this is the second byte of the length word: 1 becomes 0x7F0001,
  // or 8323073.
  far[16 + 1] = '\x7f';  // the data length word of the resource points past the end
  auto farStream = Mem(far);
  GMacResourceFile outside(*farStream);
  const GMacResourceRecord record = outside.ReadResourceByID(outside.GetResourcesOfType(GFTag("sfnt")), 1);
  EXPECT_GT(record.fLength, 1000000u);  // read as stored; the readers never read past the end
}

TEST_F(GMacResourceFileTest, PostResourcesStreamTheFontProgram) {
  Write(dir_ / "rest", "REST");
  const GForkSpec companion(GText(), Native(dir_ / "rest"));
  // In order: kinds 1 and 2 give their bytes and kind 5 adds none; kind 4 goes on with the
  // companion's content; without resource 501 the program is empty; kinds 0 and 3 are passed over
  // and the walk goes on.
  const struct {
    std::vector<Resource> resources;
    const char* expected;
  } cases[] = {
      {{{"POST", 501, Post(1, "AB")}, {"POST", 502, Post(2, "CD")}, {"POST", 503, Post(5, "")}}, "ABCD"},
      {{{"POST", 501, Post(1, "AB")}, {"POST", 502, Post(4, "")}}, "ABREST"},
      {{{"POST", 502, Post(1, "AB")}}, ""},
      {{{"POST", 501, Post(0, "zz")}, {"POST", 502, Post(3, "")}, {"POST", 503, Post(1, "EF")}}, "EF"},
  };
  for (const auto& c : cases) {
    auto stream = Mem(ResourceFork(c.resources));
    GMacResourceFile file(*stream);
    GFPostResourceStream program(companion, file);
    EXPECT_EQ(ReadAll(program), c.expected);
  }
  auto stream = Mem(ResourceFork(cases[0].resources));
  GMacResourceFile file(*stream);
  GFPostResourceStream program(companion, file);
  GBytes b;
  ASSERT_EQ(program.Read(b, 1), 1);
  // The clone starts at the original's position, after "A", and reading it to the end does not
  // move the original.
  std::unique_ptr<GStream> clone(program.Clone());
  EXPECT_EQ(ReadAll(*clone), "BCD");
  EXPECT_EQ(ReadAll(program), "BCD");
  program.Rewind();
  EXPECT_EQ(ReadAll(program), "ABCD");
}

TEST_F(GMacResourceFileTest, FolderScanReadsSuitcasesAndPostFonts) {
  std::vector<std::pair<std::string, std::string>> tables;
  for (const char* tag : {"cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "post"}) tables.push_back({tag, "0000"});
  tables.push_back({"name", NameTable({{4, "Mac Sans"}, {6, "MacSans"}})});
  const std::string sfnt = Sfnt(tables);
  // The font name is split between resources 501 and 502, so "MacTypeOne" is found only if the
  // scan reads them as one stream.
  const std::string fork = ResourceFork({{"sfnt", 128, sfnt},
                                         {"POST", 501, Post(1, "%!PS-AdobeFont-1.0\n/FontName /MacType")},
                                         {"POST", 502, Post(1, "One def\n")},
                                         {"POST", 503, Post(5, "")}});
  Write(dir_ / "mac" / "Suitcase", fork);
  Write(dir_ / "deep" / "lonely" / "Suitcase", fork);
  // This is the companion of mac/Suitcase only; the other copy would need deep/Suitcase, which is
  // not written.
  Write(dir_ / "Suitcase", "the data fork of the font file");
  GFAddFontFolder(Native(dir_ / "mac" / ""));
  GFAddFontFolder(Native(dir_ / "deep" / "lonely" / ""));
  GFFontSource* source = GFFontSource::Get();
  const GPtrArray* tt = source->TrueType().Records(GFNormalizeName(GText("MacSans")));
  ASSERT_NE(tt, nullptr);
  EXPECT_EQ(tt->Count(), 2);  // one per suitcase
  EXPECT_EQ(static_cast<GFFileInfo*>((*tt)[0])->GetInfoType(), GFInfoType::MacFontFileRsrcTrueType);
  EXPECT_NE(source->TrueType().Records(GFNormalizeName(GText("Mac Sans"))), nullptr);
  // Only the suitcase whose companion one folder up exists gives the POST font.
  const GPtrArray* t1 = source->Type1().Records(GFNormalizeName(GText("MacTypeOne")));
  ASSERT_NE(t1, nullptr);
  EXPECT_EQ(t1->Count(), 1);
  auto* record = static_cast<GFFontRecord*>((*t1)[0]);
  EXPECT_EQ(record->GetInfoType(), GFInfoType::MacFontFileType1);
  // The active flag is neither copied by Clone nor compared by Equals.
  record->SetActive(true);
  std::unique_ptr<GFFontRecord> clone(record->Clone());
  EXPECT_FALSE(clone->IsActive());
  EXPECT_TRUE(clone->Equals(*record));
}

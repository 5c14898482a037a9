// File kinds by content: small files built here for each test, and real
// fonts, CMaps and profiles from the Debian packages.
#include <cstring>

#include "foundation/system/GFileSniff.h"
#include "foundation/system/GFileStream.h"
#include "tests/foundation/system/FileTestSupport.h"

namespace {

// The braced list keeps both bytes even when one is zero, where a C string would end early. Bits
// above the low 16 are dropped: BE16(28) is 00 1C in hex.
std::string BE16(unsigned v) { return {static_cast<char>(v >> 8), static_cast<char>(v)}; }
std::string BE32(uint32_t v) { return BE16(v >> 16) + BE16(v & 0xFFFF); }
// The mirror of BE32, for the DOS EPS and BMP headers: LE32(40) is 28 00 00 00 in hex.
std::string LE32(uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}

// An sfnt file: the version tag, the table directory (each table at
// offset 256) and padding up to the size.
std::string Sfnt(const std::string& version, std::initializer_list<const char*> tags, size_t size = 1024) {
  // The header is 12 bytes: a version of four characters, the table count, and six bytes of search
  // fields left at zero.
  std::string s = version + BE16(static_cast<unsigned>(tags.size())) + std::string(6, '\0');
  // Each record takes 16 bytes: tag, checksum 0, offset 256, length 16. A tag must have at least
  // four characters, because exactly four are read from the pointer. The tables may share one
  // place, since the tests need only the directory to be sound.
  for (const char* tag : tags) s += std::string(tag, 4) + BE32(0) + BE32(256) + BE32(16);
  // The max keeps a small size from cutting off the directory. Eight tables need 12 + 8 * 16 = 140
  // bytes, so a size of 200 holds the whole directory yet ends before offset 256, which makes the
  // "table past the end" case.
  s.resize(std::max(size, s.size()), '\0');
  return s;
}

const std::initializer_list<const char*> kTrueTypeTables = {"cmap", "glyf", "head", "hhea", "hmtx",
                                                            "loca", "maxp", "name", "post"};
// "CFF " needs its trailing space to fill the four-character tag. The "opentype" cases drop or
// double one of these eight names to show that both the count and the set of tables matter.
const std::initializer_list<const char*> kCFFTables = {"cmap", "CFF ", "head", "hhea",
                                                       "hmtx", "maxp", "name", "post"};

// A Mac resource file with one type and one resource of 4 data bytes.
std::string MacResource() {
  // Resource data carries its own length in front, so 4 bytes of content make a data area of 8.
  const std::string data = BE32(4) + "DATA";
  // The first 24 bytes of the map are the header copy, the handle, the file reference and the
  // attributes, all left at zero. The two list offsets follow and end at byte 28.
  std::string map = std::string(16, '\0') + std::string(8, '\0');
  // Both offsets count from the start of the map. The names begin at 50: 28, then 2 for the type
  // count, 8 for the one type entry and 12 for the one resource entry.
  map += BE16(28) + BE16(28 + 2 + 8 + 12);           // type list and name list offsets
  // Counts in the map are stored less one, here and in the type entry below.
  map += BE16(0);                                      // one type
  map += "sfnt" + BE16(0) + BE16(2 + 8);               // one resource, its list after the types
  map += BE16(128) + BE16(0xFFFF) + BE32(0) + BE32(0); // id, no name, data offset 0
  map += std::string(4, '\0');                         // the (empty) name list
  const uint32_t d = 256;
  const uint32_t m = d + static_cast<uint32_t>(data.size());
  // The header gives the data offset, map offset, data length and map length: 256, 264, 8 and 54.
  // These must agree with the bytes appended below, so a change to the map has to keep its sums in
  // step.
  std::string file = BE32(d) + BE32(m) + BE32(static_cast<uint32_t>(data.size())) +
                     BE32(static_cast<uint32_t>(map.size()));
  // Zeros fill the gap between the 16-byte header and the data at 256.
  file.resize(d, '\0');
  return file + data + map;
}

class GFileSniffTest : public FileTest {
 protected:
  // Each content goes to a file of its own (f1, f2 and so on), so no case can see bytes left by an
  // earlier one.
  int32_t Sniff(const std::string& content) {
    const fs::path p = dir_ / ("f" + std::to_string(++count_));
    Write(p, content);
    GFileStream stream(Native(p));
    return SniffFontFileKind(stream);
  }
  int count_ = 0;
};

TEST_F(GFileSniffTest, SniffsBuiltFiles) {
  const std::string eps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 1 1\n";
  // The PostScript part starts at byte 30, as the header says: 4 bytes of signature, 4 of offset
  // and 22 of padding.
  std::string dosEps = "\xC5\xD0\xD3\xC6" + LE32(30) + std::string(22, '\0') + eps;
  // The size field matches the real length, 2 + 4 + 34 = 40. The "wrong size" case differs only in
  // saying 41, and is then no BMP.
  std::string bmp = "BM" + LE32(40) + std::string(34, '\0');
  // The leading size equals the length, 4 + 196 = 200, and the rest is filler.
  std::string icc = BE32(200) + std::string(196, 'i');
  struct Case {
    const char* what;
    std::string content;
    int32_t kind;
  };
  // Contents with zero bytes are built with an explicit length, or the string would stop at the
  // first zero. The two padded PDF rows bracket how far the search for the mark goes: it is found
  // at 4000 and no longer at 4100.
  const Case cases[] = {
      {"empty", "", kFileKindEmpty},
      {"pdf", "%PDF-1.7\n", kFileKindPDF},
      {"pdf inside the head", std::string(4000, ' ') + "%PDF-1.4", kFileKindPDF},
      {"pdf after the head", std::string(4100, ' ') + "%PDF-1.4", kFileKindNone},
      {"eps", eps, kFileKindEPS},
      {"dos eps", dosEps, kFileKindEPS},
      {"eps on a later line", "%!PS-Adobe-3.0\n%EPSF\n", kFileKindPostScript},
      {"jpeg", "\xFF\xD8\xFF\xE0rest", kFileKindJPEG},
      {"gif", "GIF89a....", kFileKindGIF},
      {"tiff", std::string("II\x2A\0more", 8), kFileKindTIFF},
      {"tiff big-endian", std::string("MM\0\x2Amore", 8), kFileKindTIFF},
      {"bmp", bmp, kFileKindBMP},
      {"bmp with a wrong size", "BM" + LE32(41) + std::string(34, '\0'), kFileKindNone},
      {"pfb", std::string("\x80\x01\x10\0\0\0", 6) + "%!PS-AdobeFont-1.0: X\n", kFileKindPFB},
      {"pfa", "%!PS-AdobeFont-1.0: X\n", kFileKindPFA},
      {"place holder",
       "%!PS-AdobeFont-1.0: X\n%This file serves as a place holder in the Windows font registry\n",
       kFileKindPostScript},  // no Type 1 font, yet PostScript
      {"multiple master", "%!FontType1-1.0\n/BlendDesignPositions [[0][1]] def\n", kFileKindMultipleMaster},
      {"cmap", "%!PS-Adobe-3.0 Resource-CMap\n", kFileKindCMap},
      {"afm", "StartFontMetrics 4.1\n", kFileKindAFM},
      {"truetype", Sfnt(std::string("\0\1\0\0", 4), kTrueTypeTables), kFileKindTrueType},
      {"true wrapper", Sfnt("true", kTrueTypeTables), kFileKindTrueWrapper},
      {"opentype", Sfnt("OTTO", kCFFTables), kFileKindOpenTypeCFF},
      {"opentype with 7 tables", Sfnt("OTTO", {"cmap", "CFF ", "head", "hhea", "hmtx", "maxp", "name"}),
       kFileKindNone},
      {"opentype without post", Sfnt("OTTO", {"cmap", "CFF ", "head", "hhea", "hmtx", "maxp", "name", "name"}),
       kFileKindNone},
      {"table past the end", Sfnt("OTTO", kCFFTables, 200), kFileKindNone},
      {"collection", "ttcf" + BE32(0x10000) + BE32(2) + std::string(20, '\0'), kFileKindTrueTypeCollection},
      {"typ1 wrapper", Sfnt("typ1", {"TYP1"}), kFileKindTyp1Wrapper},
      {"mac resource", MacResource(), kFileKindMacResource},
      {"icc", icc, kFileKindICCProfile},
      {"text", "hello world", kFileKindNone},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the label tells
  // which one failed.
  for (const Case& c : cases) EXPECT_EQ(Sniff(c.content), c.kind) << c.what;
}

TEST_F(GFileSniffTest, SniffsRealFontsCMapsAndProfiles) {
  struct Case {
    const char* path;
    int32_t kind;
  };
  const Case cases[] = {
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", kFileKindTrueType},
      {"/usr/share/fonts/opentype/urw-base35/C059-Roman.otf", kFileKindOpenTypeCFF},
      {"/usr/share/fonts/X11/Type1/C059-Roman.pfb", kFileKindPFB},
      {"/usr/share/fonts/type1/urw-base35/C059-Roman.t1", kFileKindPFA},
      {"/usr/share/fonts/type1/urw-base35/C059-Roman.afm", kFileKindAFM},
      {"/usr/share/poppler/cMap/Adobe-Japan1/78-H", kFileKindCMap},
      {"/usr/share/color/icc/ghostscript/srgb.icc", kFileKindICCProfile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A missing package ends the test here, before a stream is opened on a path that does not
    // exist.
    ASSERT_TRUE(fs::exists(c.path)) << "installed by scripts/setup";
    GFile f = Native(c.path);
    GFileStream stream(f);
    EXPECT_EQ(SniffFontFileKind(stream), c.kind);
    EXPECT_TRUE(IsFileOfKind(f, c.kind));
    // No row is a PDF, so this catches a matcher that says yes to everything.
    EXPECT_FALSE(IsFileOfKind(f, kFileKindPDF));
  }
}

TEST_F(GFileSniffTest, MatchesOneKindWithoutMovingTheStream) {
  Write(dir_ / "a.pdf", "%PDF-1.4\nrest");
  GFile f = Native(dir_ / "a.pdf");
  GFileStream stream(f);
  GBytes out;
  // Moves the stream past "%PDF-". The matches below must still look at the start of the file, and
  // the read after them must go on from byte 5.
  ASSERT_EQ(stream.Read(out, 5), 5);
  EXPECT_TRUE(MatchesFileKind(stream, kFileKindPDF));
  EXPECT_FALSE(MatchesFileKind(stream, kFileKindPostScript));
  // These numbers must be refused even though the content does match a kind.
  for (int32_t kind : {0, 1, 22, -1}) EXPECT_FALSE(MatchesFileKind(stream, kind)) << kind;
  ASSERT_EQ(stream.Read(out, 4), 4);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.Data()), 4), "1.4\n");
  EXPECT_TRUE(IsFileOfKind(f, kFileKindPDF));
  // A folder and a missing file both answer false.
  EXPECT_FALSE(IsFileOfKind(Native(dir_), kFileKindPDF));
  EXPECT_FALSE(IsFileOfKind(Native(dir_ / "missing.pdf"), kFileKindPDF));
  // A stream that cannot be cloned matches nothing.
  GBytes pdf("%PDF-1.4");
  GMemoryStream memory(&pdf);
  // The streams are chained by pointer, so the bytes and the memory stream must outlive this one;
  // the order of declaration sees to that. The content is a valid PDF head, so the refusals below
  // do not come from the bytes.
  GBufferedStream buffered(&memory, 1024);
  EXPECT_FALSE(MatchesFileKind(buffered, kFileKindPDF));
  EXPECT_EQ(SniffFontFileKind(buffered), kFileKindNone);
}

}  // namespace

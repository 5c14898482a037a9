/*
 * Checks how a folder of fonts is scanned into the shared record tables, and how the records in
 * those tables are compared, cloned and looked up. The folder fixture copies installed fonts into
 * a temporary folder and adds corrupt, empty and nameless files. Scanning fills the tables, while
 * registering the folder as a font location switches what was found on or off. The record tests
 * build their records directly and need no font files.
 */
#include "fonts/GFFontFolder.h"

#include <filesystem>
#include <memory>
#include <typeinfo>

#include "fonts/GFAFMReader.h"
#include "fonts/GFCMap.h"
#include "fonts/GFCMapRegistry.h"
#include "fonts/GFException.h"
#include "fonts/GFFontRecord.h"
#include "fonts/GFFontSource.h"
#include "fonts/GFSfnt.h"
#include "tests/fonts/FontTestSupport.h"

namespace fs = std::filesystem;

namespace {
const fs::path kURW = "/usr/share/fonts/type1/urw-base35";
const fs::path kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const fs::path kOTF = "/usr/share/fonts/opentype/urw-base35/C059-Roman.otf";
const fs::path kCMap = "/usr/share/poppler/cMap/Adobe-Japan1/Adobe-Japan1-UCS2";

// An OpenType font whose CFF Top DICT INDEX disagrees with its Name INDEX.
std::string CorruptOpenType() {
  std::string data = FileTest::Read(kOTF);
  auto stream = Mem(data);
  GFSfntHeader header;
  GFTableRecord table;
  if (!GFReadSfntHeader(*stream, header) || !GFFindSfntTable(GFTag("CFF "), table, *stream, header)) return data;
  // Byte 2 of the CFF table is its header length, so this is where the Name INDEX starts.
  const size_t names = table.offset + static_cast<uint8_t>(data[table.offset + 2]);
  // The casts matter: a plain char may be signed, and a byte from 0x80 up would then spread its
  // sign over the higher bits.
  const size_t count = static_cast<uint8_t>(data[names]) << 8 | static_cast<uint8_t>(data[names + 1]);
  const size_t offSize = static_cast<uint8_t>(data[names + 2]);
  size_t last = 0;
  // The offset array has count + 1 entries, and the last one, read here high byte first, marks the
  // end of the names.
  for (size_t k = 0; k < offSize; ++k) last = last << 8 | static_cast<uint8_t>(data[names + 3 + count * offSize + k]);
  // INDEX offsets count from the byte before the data, hence the - 1. With one name of 10 bytes
  // and 1-byte offsets the last offset is 11, so the Top DICT INDEX starts at names + 3 + 2 + 11 -
  // 1 = names + 15.
  const size_t tops = names + 3 + (count + 1) * offSize + last - 1;
  // This is the low byte of the big-endian count.
  data[tops + 1] = 2;  // two Top DICTs for one name
  return data;
}

class GFFontFolderTest : public FontFileTest {
 protected:
  void SetUp() override {
    FontFileTest::SetUp();
    // A failed assertion in SetUp also skips the test body, so a missing font is reported by path
    // before copy_file could throw on it.
    for (const auto& p : {kURW / "C059-Roman.t1", kURW / "C059-Roman.afm", kDejaVu, kOTF, kCMap}) {
      ASSERT_TRUE(fs::exists(p)) << p << " is missing (scripts/setup installs it)";
    }
    fonts_ = dir_ / "fonts";
    fs::create_directories(fonts_ / "sub");
    for (const auto& p : {kURW / "C059-Roman.t1", kURW / "C059-Roman.afm", kDejaVu, kOTF, kCMap}) {
      fs::copy_file(p, fonts_ / p.filename());
    }
    fs::copy_file(kURW / "C059-Bold.t1", fonts_ / "sub" / "C059-Bold.t1");
    Write(fonts_ / "broken.otf", CorruptOpenType());
    // In a name order that ignores case both corrupt files come before the C059 fonts, so the scan
    // has to carry on past them to find those.
    Write(fonts_ / "aaa-broken.otf", CorruptOpenType());
    Write(fonts_ / "notes.txt", "nothing to see");
    Write(fonts_ / "empty.pfa", "");
    // Starts like a Type 1 font but has no /FontName.
    Write(fonts_ / "noname.pfa", "%!PS-AdobeFont-1.0: x\n/FontInfo 1 dict def\n");
  }
  // Looks up the normalized form of the name, as the tables are keyed by it. Records returns null
  // for an unknown key, which counts as 0.
  static int Count(GFFontRecordTable& table, const char* name) {
    const GPtrArray* records = table.Records(GFNormalizeName(GText(name)));
    return records ? records->Count() : 0;
  }
  fs::path fonts_;
};
}  // namespace

TEST_F(GFFontFolderTest, ScansAFolderSkippingCorruptFilesAndSubfolders) {
  // Neither a missing folder nor a plain file is accepted as a font folder.
  EXPECT_FALSE(GFAddFontFolder(Native(fonts_ / "missing" / "")));
  EXPECT_FALSE(GFAddFontFolder(Native(fonts_ / "notes.txt")));
  const GFile folder = Native(fonts_ / "");
  // The scan succeeds even though two of the files are corrupt.
  ASSERT_TRUE(GFAddFontFolder(folder));

  GFFontSource* source = GFFontSource::Get();
  // Each kind has its own table, so the Type 1 font, the OpenType font and the AFM file can share
  // the name C059-Roman and still count 1 apiece.
  EXPECT_EQ(Count(source->Type1(), "C059-Roman"), 1);
  EXPECT_EQ(Count(source->Type1(), "C059-Bold"), 0);  // subfolders are not searched
  EXPECT_EQ(Count(source->TrueType(), "DejaVuSans"), 1);
  // Spaces drop out in normalizing, so this is the same key as the line above. The count of 1
  // shows that a font whose two names share a key is entered once.
  EXPECT_EQ(Count(source->TrueType(), "DejaVu Sans"), 1);
  EXPECT_EQ(Count(source->OpenTypeCFF(), "C059-Roman"), 1);
  EXPECT_EQ(Count(GFMetricsList(), "C059-Roman"), 1);
  EXPECT_EQ(GFUnknownFileTable().KeyCount(), 1);  // notes.txt; the empty file and the nameless font give none

  // A second scan finds every path scanned before.
  ASSERT_TRUE(GFAddFontFolder(folder));
  EXPECT_EQ(Count(source->Type1(), "C059-Roman"), 1);
  EXPECT_EQ(GFUnknownFileTable().KeyCount(), 1);
  EXPECT_EQ(Count(GFMetricsList(), "C059-Roman"), 1);

  // The CMap is found only while its folder is an active font location.
  const GFNormalizedName cmap = GFNormalizeName(GText("Adobe-Japan1-UCS2"));
  EXPECT_EQ(GFCMapRegistry::Get()->Find(cmap), nullptr);
  // Scanning alone left the CMap out of reach; registering the location as active is what makes it
  // available.
  GFRegisterFontLocation(folder, true);
  GFCMap* found = GFCMapRegistry::Get()->Find(cmap);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetKind(), GFCMap::kUnicode);
  // The array is kept and read again after the location is switched off: the record stays in the
  // table and only its active state changes.
  const auto* records = source->TrueType().Records(GFNormalizeName(GText("DejaVuSans")));
  EXPECT_TRUE(static_cast<GFFileInfo*>((*records)[0])->IsActive());
  GFRegisterFontLocation(folder, false);
  EXPECT_EQ(GFCMapRegistry::Get()->Find(cmap), nullptr);
  EXPECT_FALSE(static_cast<GFFileInfo*>((*records)[0])->IsActive());
}

TEST_F(GFFontFolderTest, ACorruptFontThrowsOnlyWhenScannedAlone) {
  // The folder scan passes over this same file, but a scan of a single file lets the exception
  // reach the caller.
  EXPECT_THROW(GFScanFontFile(Native(fonts_ / "broken.otf")), GException);
  EXPECT_FALSE(GFScanFontFile(Native(fonts_ / "noname.pfa")));
  EXPECT_TRUE(GFScanFontFile(Native(fonts_ / "C059-Roman.t1")));
  // A path already scanned gives true again, so true does not mean that a record was added.
  EXPECT_TRUE(GFScanFontFile(Native(fonts_ / "C059-Roman.t1")));
}

class GFFontRecordTest : public FontFileTest {};

// A clone is a record of the same class with the same identity; the Mac
// kinds are made afresh (inactive, no CID flag), the others copied whole.
TEST_F(GFFontRecordTest, ClonesKeepTheirClass) {
  GMacResourceRecord location;
  location.fId = 128;
  location.fOffset = 300;
  location.fLength = 4000;
  // The test makes no file at this path, as the records are only built and compared.
  const GForkSpec fork(GText(), Native(dir_ / "Fonts" / "Suitcase"));
  const GText name("Face");
  // The table holds raw pointers, and each pass of the loop hands one to a unique_ptr that frees
  // it. The cloneActive column gives the expected value of the CID flag as well.
  const struct {
    GFFontRecord* record;
    bool cloneActive;
  } cases[] = {
      {new GFWinSfntFontRecord(fork, name, GFInfoType::WinFontFileTTCTrueType, false, 12), true},
      {new GFWinType1FontRecord(fork, name, false, GFInfoType::WinFontFileMMType1), true},
      {new GFPSType1FontRecord(fork, name, false), true},
      {new GFMacType1FontRecord(fork, name, false), false},
      {new GFMacRsrcTrueTypeRecord(fork, name, location, false), false},
      {new GFMacRsrcType1Record(fork, name, location, false), false},
  };
  for (const auto& c : cases) {
    std::unique_ptr<GFFontRecord> record(c.record);
    record->SetActive(true);
    record->SetCIDFont(true);
    record->SetLicenseRights(0x0104);
    std::unique_ptr<GFFontRecord> clone(record->Clone());
    // Applied to a reference, typeid gives the class of the object itself, so a clone cut down to
    // its base class would be noticed.
    const GFFontRecord& original = *record;
    const GFFontRecord& copy = *clone;
    const char* kind = typeid(original).name();
    EXPECT_EQ(typeid(copy), typeid(original)) << kind;
    EXPECT_EQ(copy.GetInfoType(), original.GetInfoType()) << kind;
    // The Mac clones pass too, although their active and CID flags differ, so identity does not
    // include those flags.
    EXPECT_TRUE(copy.Equals(original)) << kind;
    EXPECT_EQ(copy.IsActive(), c.cloneActive) << kind;
    EXPECT_EQ(copy.IsCIDFont(), c.cloneActive) << kind;
    EXPECT_EQ(copy.GetLicenseRights(), 0x0104) << kind;
  }
}

TEST_F(GFFontRecordTest, RightsIdentityClonesAndNames) {
  // Of the bits 2, 4 and 8 only the highest is kept, and higher bits pass through: 0x020E is
  // 0x0200 plus 0x000E, and 0x000E shrinks to 0x0008.
  const struct {
    uint16_t in, out;
  } rights[] = {{0x000C, 0x0008}, {0x0006, 0x0004}, {0x0102, 0x0102}, {0x020E, 0x0208}};
  for (const auto& r : rights) {
    GFPSType1FontRecord record(GForkSpec(), GText("X"), false);
    record.SetLicenseRights(r.in);
    EXPECT_EQ(record.GetLicenseRights(), r.out);
  }
  // The kind picks the primary name: an OpenType CFF record answers with its CFF name and a
  // TrueType collection member with its TrueType name, both ahead of the name given at
  // construction.
  GFWinSfntFontRecord cff(GForkSpec(), GText("Name"), GFInfoType::WinFontFileOpenTypeCFF, false, 0);
  cff.SetCFFName(GText("CFF"));
  EXPECT_EQ(Ascii(cff.GetPrimaryName()), "CFF");
  GFWinSfntFontRecord member(GForkSpec(), GText("Name"), GFInfoType::WinFontFileTTCTrueType, false, 12);
  member.SetTrueTypeName(GText("TT"));
  EXPECT_EQ(Ascii(member.GetPrimaryName()), "TT");
  GFWinSfntFontRecord other(GForkSpec(), GText("Name"), GFInfoType::WinFontFileTTCTrueType, true, 12);
  other.SetTrueTypeName(GText("TT"));
  other.SetActive(true);
  other.SetCIDFont(true);
  EXPECT_TRUE(member.Equals(other));
  // Members of a collection share one file, so the offset has to tell them apart.
  other.SetOffset(24);
  EXPECT_FALSE(member.Equals(other));
  member.SetActive(true);
  std::unique_ptr<GFFontRecord> clone(member.Clone());
  EXPECT_TRUE(clone->IsActive());
  EXPECT_TRUE(clone->Equals(member));

  GFFontRecordTable table;
  EXPECT_TRUE(table.Add(new GFPSType1FontRecord(GForkSpec(), GText("A"), false), GFNormalizeName(GText("A-B"))));
  // A-B and A B normalize to the same key and the two records are equal, so the second is refused.
  EXPECT_FALSE(table.Add(new GFPSType1FontRecord(GForkSpec(), GText("A"), true), GFNormalizeName(GText("A B"))));
  for (int i = 0; i < 40; ++i) table.Add(new GFUnknownFileInfo(GForkSpec(), false), GText(i));
  // The 40 numbered keys join the single key AB.
  EXPECT_EQ(table.KeyCount(), 41);
  EXPECT_EQ(table.Records(GFNormalizeName(GText("AB")))->Count(), 1);
  EXPECT_EQ(table.FirstActiveStream(GFNormalizeName(GText("AB"))), nullptr);  // inactive
  // Case is kept in normalizing, while spaces, commas and underscores make no difference.
  EXPECT_NE(GFNormalizeName(GText("arial")), GFNormalizeName(GText("Arial")));
  EXPECT_EQ(GFNormalizeName(GText("Times New Roman, Bold")), GFNormalizeName(GText("TimesNewRoman_Bold")));

  // A prefix is exactly six capitals and a plus sign, and it is stripped repeatedly:
  // ABCDEF+GHIJKL+Base becomes GHIJKL+Base and then Base. A small letter or a digit rules it out,
  // and a name that would end up empty is left whole.
  const struct {
    const char* in;
    const char* out;
  } prefixes[] = {{"ABCDEF+GHIJKL+Base", "Base"}, {"aBCDEF+Base", "aBCDEF+Base"}, {"ABCDE1+Base", "ABCDE1+Base"},
                  {"ABCDEF+", "ABCDEF+"}};
  for (const auto& p : prefixes) EXPECT_EQ(Ascii(GFStripSubsetPrefix(GText(p.in))), p.out);
}

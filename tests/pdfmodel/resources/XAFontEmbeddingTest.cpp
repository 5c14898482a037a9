// Fonts found and made through the host: installed fonts of the stand-in's
// font folder (Debian's DejaVu and URW fonts), fonts created from them and
// cached, embedded, subset and un-embedded, and the editing permission of
// embedded TrueType programs.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "binding/PagePDEContentCalls.h"
#include "binding/ViewCalls.h"
#include "pdfmodel/elements/XADocument.h"
#include "pdfmodel/resources/XAFont.h"
#include "tests/pdfmodel/cos/CosTestFixture.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A TrueType program with its OS/2 fsType replaced.
std::string WithFsType(std::string program, uint16_t fsType) {
  size_t offset = 0, length = 0;
  if (FindTrueTypeTable(reinterpret_cast<const uint8_t*>(program.data()), program.size(), "OS/2", offset, length)) {
    program[offset + 8] = static_cast<char>(fsType >> 8);
    program[offset + 9] = static_cast<char>(fsType & 0xFF);
  }
  return program;
}

std::string NameOf(const XAFont& font) {
  GText name;
  font.GetName(name);
  GBytes bytes;
  name.ConvertTo(bytes, name.Encoding());
  return std::string(reinterpret_cast<const char*>(bytes.Data()), bytes.Length());
}

class FontEmbeddingTest : public CosTest {
 protected:
  void SetUp() override {
    const fs::path fonts = root.Path() / "win" / "Windows" / "Fonts";
    fs::create_directories(fonts);
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", fonts / "DejaVuSans.ttf");
    fs::copy_file("/usr/share/fonts/opentype/urw-base35/C059-Roman.otf", fonts / "C059-Roman.otf");
    // A font whose licence forbids embedding.
    std::ofstream(fonts / "DejaVuSansMono.ttf", std::ios::binary)
        << WithFsType(ReadFile("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"), 2);
    CosTest::SetUp();
  }
  void TearDown() override {
    XAFontHandleModule::Instance().Exit();  // caches and lists release their fonts while the host runs
    CosTest::TearDown();
  }

  PDSysFont System(const char* name) {
    XAFontArray& list = GetSystemFontList();
    for (int i = 0; i < list.Count(); ++i)
      if (NameOf(list[i]) == name) return list[i].GetSysFont();
    return nullptr;
  }
  CosObj Binary(const std::string& bytes, CosObj dict) {
    ASStm stm = ASMemStmRdOpen(bytes.data(), static_cast<ASUns32>(bytes.size()));
    CosObj s = CosNewStream(cos, 1, stm, 0, 0, dict, CosNewNull(), -1);
    ASStmClose(stm);
    return s;
  }
  // A document font; a program adds a descriptor with it under the key.
  XAFont Font(const char* subtype, const char* base, const char* fileKey = nullptr, const std::string& program = "") {
    CosObj d = Dict(true);
    Put(d, "Type", Name("Font")), Put(d, "Subtype", Name(subtype)), Put(d, "BaseFont", Name(base));
    Put(d, "Encoding", Name("WinAnsiEncoding"));
    if (fileKey != nullptr) {
      CosObj fd = Dict(true);
      Put(fd, "Type", Name("FontDescriptor")), Put(fd, "FontName", Name(base)), Put(fd, "Flags", Int(32));
      Put(fd, fileKey, Binary(program, Dict()));
      Put(d, "FontDescriptor", fd);
    }
    PDEFont font = PDEFontCreateFromCosObj(&d);
    XAFont handle(font);
    PDERelease(font);
    return handle;
  }
  PDPage NewPage() {
    ASFixedRect media;
    media.right = 612 << 16, media.top = 792 << 16;
    return PDDocCreatePage(doc, -1, media);
  }
  // One text element with a run in each font.
  void Show(PDPage page, std::initializer_list<XAFont*> fonts) {
    PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
    PDEGraphicState gs;
    PDEDefaultGState(&gs, sizeof gs);
    PDETextState ts;
    ts.fontSize = 12 << 16;
    ASFixedMatrix m{1 << 16, 0, 0, 1 << 16, 72 << 16, 700 << 16}, id{1 << 16, 0, 0, 1 << 16, 0, 0};
    PDEText text = PDETextCreate();
    for (XAFont* f : fonts) {
      PDEFontCreateCosObj(f->HeldPDEFont(), cos);
      PDETextAdd(text, kPDETextRun, PDETextGetNumRuns(text), reinterpret_cast<const ASUns8*>("Hi"), 2,
                 f->HeldPDEFont(), &gs, sizeof gs, &ts, sizeof ts, &m, &id);
    }
    PDEContentAddElem(content, -1, text);
    PDERelease(text);
    ASSERT_TRUE(PDPageSetPDEContent(page, gHostBinding.extension));
    PDPageReleasePDEContent(page, gHostBinding.extension);
  }
  CosObj DictOf(const XAFont& font) {
    CosObj d;
    PDEFontGetCosObj(font.HeldPDEFont(), &d);
    return d;
  }
  std::string NameIn(CosObj dict, const char* key) {
    CosObj v = Get(dict, key);
    return CosObjGetType(v) == CosName ? ASAtomGetString(CosNameValue(v)) : "";
  }
};

TEST_F(FontEmbeddingTest, SystemFontsAnswerFromTheHostsRecords) {
  XAFontArray& list = GetSystemFontList();
  EXPECT_EQ(&GetSystemFontList(), &list);  // made once
  ASSERT_EQ(list.Count(), 3);
  XAFont dejavu(System("DejaVuSans")), c059(System("C059-Roman"));
  ASSERT_TRUE(dejavu.IsSystemFont());
  ASSERT_TRUE(c059.IsSystemFont());
  EXPECT_EQ(dejavu.GetFontType(), 5);
  EXPECT_EQ(c059.GetFontType(), 1);
  EXPECT_EQ(dejavu.GetEmbeddingState(), 4);
  EXPECT_FALSE(dejavu.IsEmbedded());
  EXPECT_FALSE(dejavu.IsOpenType());  // a plain TrueType file
  EXPECT_TRUE(c059.IsOpenType());     // OpenType with CFF outlines
  EXPECT_FALSE(dejavu.IsMultiByte());
  EXPECT_FALSE(dejavu.IsVertical());
  EXPECT_FALSE(dejavu.IsStandard14());
  EXPECT_EQ(dejavu.GetFlags() & 32, 32u);
  EXPECT_EQ(dejavu.GetEncodingKind(), 4);
  GText encoding;
  dejavu.GetEncodingName(encoding);
  EXPECT_EQ(encoding, GText("WinAnsiEncoding"));
  EXPECT_EQ(dejavu.FindSystemFont(), dejavu.GetSysFont());

  // The standard set: the fourteen names and no other.
  EXPECT_EQ(StandardFontSet().Count(), 14);
  EXPECT_TRUE(IsStandardFontName("Times-BoldItalic"));
  EXPECT_FALSE(IsStandardFontName("Arial"));

  // A system-font handle turns into a handle on a font made from it.
  XAFont converted(dejavu);
  PDEFont font = converted.GetPDEFont();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(converted.Kind(), 1);
  PDEFontCreateCosObj(font, cos);  // its dictionary, in the document
  EXPECT_EQ(NameOf(converted), "DejaVuSans");
  EXPECT_EQ(converted.GetEmbeddingState(), 3);
}

TEST_F(FontEmbeddingTest, CreationsAreCachedByRequest) {
  PDSysFont dejavu = System("DejaVuSans");
  ASSERT_NE(dejavu, nullptr);
  FontCreateArgs args;
  args.SetEncodingName(GBytes("WinAnsiEncoding"));
  RefHolder none;
  GArray<int32_t> noDesign;
  PDEFont a = CreatePDEFontFromSysFont(dejavu, true, false, args, none, noDesign);
  PDEFont b = CreatePDEFontFromSysFont(dejavu, true, false, args, none, noDesign);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);  // the same font, one more reference
  XAFont created(a);
  PDERelease(a);
  PDERelease(b);
  EXPECT_TRUE(created.IsEmbedded());  // from the request, before any document holds it
  EXPECT_FALSE(created.IsSubset());
  EXPECT_EQ(created.GetEmbeddingState(), 1);

  // Another width table gives another font.
  CosObj source = Dict(true);
  CosObj w = Array();
  CosArrayPut(w, 0, Int(999));
  Put(source, "FirstChar", Int(65)), Put(source, "LastChar", Int(65)), Put(source, "Widths", w);
  RefHolder widths;
  widths.SetFromFontDict(source, 1);
  PDEFont c = CreatePDEFontFromSysFont(dejavu, true, false, args, widths, noDesign);
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c, created.HeldPDEFont());
  CosObj imposed;  // the widths are in the new font's dictionary from its creation on
  PDEFontGetCosObj(c, &imposed);
  const CosObj first = CosDictGet(imposed, ASAtomFromString("FirstChar"));
  ASSERT_EQ(CosObjGetType(first), CosInteger);
  EXPECT_EQ(CosIntegerValue(CosArrayGet(CosDictGet(imposed, ASAtomFromString("Widths")), 65 - CosIntegerValue(first))), 999);
  EXPECT_EQ(CreatePDEFontFromSysFont(dejavu, true, false, args, widths, noDesign), c);
  PDERelease(c);
  PDERelease(c);

  // Other difference names: another font.
  std::vector<GBytes> differences(256);
  differences[65] = GBytes("Aring");
  FontCreateArgs other = args;
  other.SetDifferences(differences);
  PDEFont d = CreatePDEFontFromSysFont(dejavu, true, false, other, none, noDesign);
  EXPECT_NE(d, created.HeldPDEFont());
  PDERelease(d);

  // A font whose licence forbids embedding is made only without embedding.
  PDSysFont mono = System("DejaVuSansMono");
  ASSERT_NE(mono, nullptr);
  EXPECT_EQ(CreatePDEFontFromSysFont(mono, true, false, args, none, noDesign), nullptr);
  PDEFont plain = CreatePDEFontFromSysFont(mono, false, false, args, none, noDesign);
  EXPECT_NE(plain, nullptr);
  PDERelease(plain);
}

TEST_F(FontEmbeddingTest, EncodingsOfCreationAttributes) {
  FontCreateArgs empty;
  empty.SetDifferences(std::vector<GBytes>(256));
  EXPECT_EQ(CosObjGetType(empty.MakeEncoding(cos)), CosNull);
  FontCreateArgs named;
  named.SetEncodingName(GBytes("MacRomanEncoding"));
  EXPECT_EQ(NameIn(Dict(), "x"), "");
  CosObj name = named.MakeEncoding(cos);
  ASSERT_EQ(CosObjGetType(name), CosName);
  EXPECT_STREQ(ASAtomGetString(CosNameValue(name)), "MacRomanEncoding");

  std::vector<GBytes> names(256);
  names[32] = GBytes("space"), names[33] = GBytes("exclam"), names[65] = GBytes("Aring");
  named.SetDifferences(names);
  CosObj dict = named.MakeEncoding(cos);
  ASSERT_EQ(CosObjGetType(dict), CosDict);
  EXPECT_EQ(NameIn(dict, "Type"), "Encoding");
  EXPECT_EQ(NameIn(dict, "BaseEncoding"), "MacRomanEncoding");
  CosObj diffs = Get(dict, "Differences");
  ASSERT_EQ(CosArrayLength(diffs), 5);
  EXPECT_EQ(CosIntegerValue(CosArrayGet(diffs, 0)), 32);
  EXPECT_STREQ(ASAtomGetString(CosNameValue(CosArrayGet(diffs, 2))), "exclam");
  EXPECT_EQ(CosIntegerValue(CosArrayGet(diffs, 3)), 65);
  EXPECT_STREQ(ASAtomGetString(CosNameValue(CosArrayGet(diffs, 4))), "Aring");
}

TEST_F(FontEmbeddingTest, DocumentFontsAreEmbeddedSubsetAndMatched) {
  XAFont font = Font("TrueType", "DejaVuSans");
  EXPECT_FALSE(font.IsEmbedded());
  EXPECT_EQ(font.FindSystemFont(), System("DejaVuSans"));
  // Not in the list by that spelling: the host's own search finds it.
  EXPECT_EQ(Font("TrueType", "DEJAVUSANS").FindSystemFont(), System("DejaVuSans"));
  EXPECT_TRUE(font.HasSystemFont());
  EXPECT_EQ(font.GetEmbeddingPermission(), 0);
  FontCreateArgs attrs;
  font.GetCreateAttrs(attrs);
  EXPECT_EQ(attrs.EncodingName(), GBytes("WinAnsiEncoding"));
  EXPECT_TRUE(attrs.GetDifferences().empty());

  PDEFont before = font.HeldPDEFont();
  ASSERT_TRUE(font.Embed());
  EXPECT_NE(font.HeldPDEFont(), before);
  EXPECT_EQ(font.GetEmbeddingState(), 1);
  PDEFont full = font.HeldPDEFont();
  EXPECT_TRUE(font.Embed());  // already embedded in full: nothing made
  EXPECT_EQ(font.HeldPDEFont(), full);
  PDEFontCreateCosObj(full, cos);  // written into the document, as the page model does
  ASSERT_TRUE(font.EmbedSubset());  // a full font is made again as a subset
  EXPECT_NE(font.HeldPDEFont(), full);
  EXPECT_EQ(font.GetEmbeddingState(), 2);

  // No installed font of that name: nothing to embed, the handle stays.
  XAFont unknown = Font("TrueType", "NoSuchFont");
  PDEFont held = unknown.HeldPDEFont();
  EXPECT_FALSE(unknown.Embed());
  EXPECT_EQ(unknown.HeldPDEFont(), held);
  // An installed font that forbids embedding: refused, the handle stays.
  XAFont restricted = Font("TrueType", "DejaVuSansMono");
  held = restricted.HeldPDEFont();
  EXPECT_FALSE(restricted.Embed());
  EXPECT_EQ(restricted.HeldPDEFont(), held);

  XAFont byName;
  XAFont::FromFontName(byName, GText("DejaVuSans"), FontCreateArgs(), RefHolder());
  ASSERT_EQ(byName.Kind(), 1);
  PDEFontCreateCosObj(byName.HeldPDEFont(), cos);
  EXPECT_EQ(NameOf(byName), "DejaVuSans");
  EXPECT_FALSE(byName.IsEmbedded());
  XAFont::FromFontName(byName, GText("Arial"), FontCreateArgs(), RefHolder());
  EXPECT_FALSE(byName.IsSet());

  // A system font takes the place of another font with WinAnsi codes.
  XAFont like(System("DejaVuSans"));
  ASSERT_TRUE(like.CreatePDEFontLike(font));
  EXPECT_EQ(like.Kind(), 1);
  PDEFontCreateCosObj(like.HeldPDEFont(), cos);
  EXPECT_EQ(like.GetEncodingKind(), 4);
  EXPECT_FALSE(font.CreatePDEFontLike(like));  // only system-font handles
}

TEST_F(FontEmbeddingTest, BaseNamesDropEncodingsAndDesignCoordinates) {
  CosObj d = Dict(true), list = Array(), desc = Dict(true);
  Put(desc, "Type", Name("Font")), Put(desc, "Subtype", Name("CIDFontType0")), Put(desc, "BaseFont", Name("FontA-Light"));
  CosArrayPut(list, 0, desc);
  Put(d, "Type", Name("Font")), Put(d, "Subtype", Name("Type0")), Put(d, "BaseFont", Name("FontA-Light-83pv-RKSJ-H"));
  Put(d, "Encoding", Name("83pv-RKSJ-H")), Put(d, "DescendantFonts", list);
  PDEFont type0 = PDEFontCreateFromCosObj(&d);
  XAFont cjk(type0);
  PDERelease(type0);
  XAFont mm = Font("MMType1", "MinionMM_367_400_");
  XAFont plain = Font("Type1", "ABCDEF+Minion");
  const struct {
    const XAFont* font;
    const char* base;
  } cases[] = {{&cjk, "FontA-Light"}, {&mm, "MinionMM"}, {&plain, "Minion"}};
  for (const auto& c : cases) {
    GText base;
    c.font->GetBaseName(base);
    EXPECT_EQ(base, GText(c.base)) << c.base;
  }
}

TEST_F(FontEmbeddingTest, EditingPermissionFollowsTheTrueTypeLicence) {
  const std::string program = ReadFile("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
  const struct {
    const char* subtype;
    const char* key;
    std::string program;
    int32_t permission;
  } cases[] = {
      {"TrueType", "FontFile2", WithFsType(program, 4), 2},   // preview and print only
      {"TrueType", "FontFile2", WithFsType(program, 12), 1},  // editable wins
      {"TrueType", "FontFile2", WithFsType(program, 0), 1},
      {"TrueType", "FontFile2", program.substr(0, 40), 1},    // directory cut short: no OS/2 table
      {"Type1", "FontFile", "%!PS-AdobeFont-1.0", 3},
      {"TrueType", "FontFile3", WithFsType(program, 4), 3},
  };
  for (const auto& c : cases) {
    XAFont font = Font(c.subtype, "ABCDEF+Serif", c.key, c.program);
    ASSERT_TRUE(font.IsEmbedded()) << c.permission;
    EXPECT_EQ(font.GetEmbeddingPermission(), c.permission) << c.subtype << " " << c.key << " " << c.program.size();
  }
  EXPECT_EQ(Font("TrueType", "Serif").GetEmbeddingPermission(), 4);

  // A composite font: its one CIDFontType2 descendant holds the program.
  for (const auto& [subtype, permission] : {std::pair{"CIDFontType2", 2}, std::pair{"CIDFontType0", 3}}) {
    CosObj d = Dict(true), list = Array(), desc = Dict(true), fd = Dict(true);
    Put(fd, "Type", Name("FontDescriptor")), Put(fd, "FontName", Name("QWERTY+Serif"));
    Put(fd, "FontFile2", Binary(WithFsType(program, 4), Dict()));
    Put(desc, "Type", Name("Font")), Put(desc, "Subtype", Name(subtype)), Put(desc, "BaseFont", Name("QWERTY+Serif"));
    Put(desc, "FontDescriptor", fd);
    CosArrayPut(list, 0, desc);
    Put(d, "Type", Name("Font")), Put(d, "Subtype", Name("Type0")), Put(d, "BaseFont", Name("QWERTY+Serif"));
    Put(d, "Encoding", Name("Identity-H")), Put(d, "DescendantFonts", list);
    PDEFont type0 = PDEFontCreateFromCosObj(&d);
    XAFont cid(type0);
    PDERelease(type0);
    EXPECT_EQ(cid.GetEmbeddingPermission(), permission) << subtype;
  }
}

// Text may be edited in a font that is installed (the standard 14 count as
// installed) or embedded whole, unless its licence forbids it; a subset
// needs the user's word, a font with no program anywhere is refused.
TEST_F(FontEmbeddingTest, EditabilityFollowsInstallationEmbeddingAndLicence) {
  const std::string program = ReadFile("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
  const struct {
    const char* subtype;
    const char* base;
    const char* key;
    std::string program;
    int32_t editability;
  } cases[] = {
      {"Type1", "Helvetica", nullptr, "", 0},
      {"Type1", "ABCDEF+Times-Roman", "FontFile", "%!PS-AdobeFont-1.0", 0},
      {"TrueType", "Serif", "FontFile2", WithFsType(program, 0), 1},
      {"TrueType", "Serif", "FontFile2", WithFsType(program, 4), 2},
      {"TrueType", "ABCDEF+Serif", "FontFile2", WithFsType(program, 4), 2},
      {"TrueType", "ABCDEF+Serif", "FontFile2", WithFsType(program, 8), 3},
      {"Type1", "ABCDEF+Minion", "FontFile", "%!PS-AdobeFont-1.0", 3},
      {"TrueType", "Serif", nullptr, "", 4},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Font(c.subtype, c.base, c.key, c.program).GetEditability(), c.editability) << c.base << " " << c.key;
}

TEST_F(FontEmbeddingTest, TableDirectoriesAreReadWithinTheData) {
  // numTables, then one record: tag, checksum, offset, length.
  auto directory = [](uint16_t tables, uint32_t offset, uint32_t length) {
    std::string d(12, '\0');
    d[4] = static_cast<char>(tables >> 8), d[5] = static_cast<char>(tables);
    d += "OS/2";
    d += std::string(4, '\0');
    for (uint32_t v : {offset, length})
      for (int s = 24; s >= 0; s -= 8) d += static_cast<char>(v >> s);
    d += std::string(16, 'x');
    return d;
  };
  const struct {
    std::string data;
    bool found;
  } cases[] = {
      {directory(1, 28, 16), true},
      {directory(1, 28, 17), false},           // table runs past the end
      {directory(1, 0xFFFFFFF0u, 32), false},  // offset past the end
      {directory(60000, 200, 4), false},       // records past the end, no match before
      {std::string(11, '\0'), false},
  };
  for (const auto& c : cases) {
    size_t offset = 0, length = 0;
    EXPECT_EQ(FindTrueTypeTable(reinterpret_cast<const uint8_t*>(c.data.data()), c.data.size(), "OS/2", offset, length),
              c.found);
  }
  size_t offset = 0, length = 0;
  const std::string ok = directory(1, 28, 16);
  ASSERT_TRUE(FindTrueTypeTable(reinterpret_cast<const uint8_t*>(ok.data()), ok.size(), "OS/2", offset, length));
  EXPECT_EQ(offset, 28u);
  EXPECT_EQ(length, 16u);
}

TEST_F(FontEmbeddingTest, UnembeddingDropsProgramsAndSubsetPrefixes) {
  XAFont font = Font("TrueType", "ABCDEF+Arial", "FontFile2", "program");
  ASSERT_TRUE(font.IsEmbedded());
  const CosObj original = DictOf(font);
  ASSERT_TRUE(font.Unembed());
  CosObj dict = DictOf(font);
  EXPECT_FALSE(CosObjEqual(dict, original));
  EXPECT_EQ(NameIn(dict, "BaseFont"), "Arial");
  CosObj descriptor = Get(dict, "FontDescriptor");
  EXPECT_EQ(NameIn(descriptor, "FontName"), "Arial");
  EXPECT_FALSE(CosDictKnown(descriptor, ASAtomFromString("FontFile2")));
  EXPECT_FALSE(font.IsEmbedded());
  EXPECT_TRUE(font.Unembed());  // nothing left to do
  // The original keeps its program.
  EXPECT_TRUE(CosDictKnown(Get(original, "FontDescriptor"), ASAtomFromString("FontFile2")));
  EXPECT_EQ(NameIn(original, "BaseFont"), "ABCDEF+Arial");

  // A CID font: its descendant loses the program.
  CosObj d = Dict(true), list = Array(), desc = Dict(true), fd = Dict(true);
  Put(fd, "Type", Name("FontDescriptor")), Put(fd, "FontName", Name("QWERTY+Sans")), Put(fd, "FontFile2", Stream("x", Dict()));
  Put(desc, "Type", Name("Font")), Put(desc, "Subtype", Name("CIDFontType2")), Put(desc, "BaseFont", Name("QWERTY+Sans"));
  Put(desc, "FontDescriptor", fd);
  CosArrayPut(list, 0, desc);
  Put(d, "Type", Name("Font")), Put(d, "Subtype", Name("Type0")), Put(d, "BaseFont", Name("QWERTY+Sans"));
  Put(d, "Encoding", Name("Identity-H")), Put(d, "DescendantFonts", list);
  PDEFont type0 = PDEFontCreateFromCosObj(&d);
  XAFont cid(type0);
  PDERelease(type0);
  ASSERT_TRUE(cid.IsEmbedded());
  ASSERT_TRUE(cid.Unembed());
  CosObj copy = CosArrayGet(Get(DictOf(cid), "DescendantFonts"), 0);
  EXPECT_EQ(NameIn(copy, "BaseFont"), "Sans");
  EXPECT_EQ(NameIn(Get(copy, "FontDescriptor"), "FontName"), "Sans");
  EXPECT_FALSE(CosDictKnown(Get(copy, "FontDescriptor"), ASAtomFromString("FontFile2")));
  EXPECT_FALSE(cid.IsEmbedded());
}

TEST_F(FontEmbeddingTest, FontsOfPagesAndDocuments) {
  XAFontArray fonts;
  PDPage page = NewPage();
  CollectPageFonts(page, fonts);
  EXPECT_EQ(fonts.Count(), 0);  // nothing shown yet
  XAFont serif = Font("Type1", "Times-Roman"), sans = Font("Type1", "Helvetica");
  Show(page, {&serif, &sans});
  CollectPageFonts(page, fonts);
  ASSERT_EQ(fonts.Count(), 2);
  EXPECT_EQ(NameOf(fonts[0]), "Times-Roman");
  EXPECT_EQ(NameOf(fonts[1]), "Helvetica");
  PDPageRelease(page);

  for (bool progress : {false, true}) {
    XAFontArray all;
    all.Append(serif);  // emptied first
    EnumDocumentFonts(doc, all, progress);
    std::vector<std::string> names;
    for (const XAFont& f : all) names.push_back(NameOf(f));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Helvetica", "Times-Roman"}));
  }
}

// With a session on the front document: fonts by name come from the
// document first, subset fonts join the document's list of created fonts
// once, and un-embedded fonts are shared through the document's map.
TEST_F(FontEmbeddingTest, TheFrontDocumentsModelTakesPart) {
  PDPage page = NewPage();
  XAFont sans = Font("Type1", "Helvetica");
  Show(page, {&sans});
  PDPageRelease(page);
  XAFont none;
  XAFont::FromFontName(none, GText("Helvetica"), FontCreateArgs(), RefHolder());
  EXPECT_FALSE(none.IsSet());  // no session: only installed fonts, and none has that name

  ASSERT_NE(AVDocOpenFromPDDoc(doc, "fonts"), nullptr);
  static XADocument* front = nullptr;
  XADocument model(doc);
  front = &model;
  SetCurrentFontDocumentLookup([]() -> XAFontDocument* { return front; });
  ASSERT_EQ(GetCurrentFontDocument(), &model);
  {
    XAFont byName;
    XAFont::FromFontName(byName, GText("Helvetica"), FontCreateArgs(), RefHolder());
    ASSERT_TRUE(byName.IsSet());
    EXPECT_EQ(NameOf(byName), "Helvetica");
    XAFont::FromFontName(byName, GText("DejaVuSans"), FontCreateArgs(), RefHolder());
    EXPECT_EQ(byName.Kind(), 1);  // not in the document: made from the installed font

    XAFont font = Font("TrueType", "DejaVuSans");
    ASSERT_TRUE(font.EmbedSubset());
    ASSERT_EQ(model.GetCreatedFonts().Count(), 1);
    EXPECT_EQ(model.GetCreatedFonts()[0].HeldPDEFont(), font.HeldPDEFont());
    XAFont again = Font("TrueType", "DejaVuSans");
    ASSERT_TRUE(again.EmbedSubset());  // the same request: the same font, listed once
    EXPECT_EQ(again.HeldPDEFont(), font.HeldPDEFont());
    EXPECT_EQ(model.GetCreatedFonts().Count(), 1);

    XAFont a = Font("TrueType", "ABCDEF+Arial", "FontFile2", "program");
    XAFont b(a);
    ASSERT_TRUE(a.Unembed());
    ASSERT_TRUE(b.Unembed());
    EXPECT_EQ(a.HeldPDEFont(), b.HeldPDEFont());  // the replacement the document keeps
  }
  SetCurrentFontDocumentLookup(nullptr);
}

}  // namespace

namespace {

// Hosts before version 5 make fonts from system fonts with the plain entry,
// no composite fonts, and are not asked to match a font themselves.
TEST(FontEmbeddingOlderHost, PlainCreationAndNoHostSearch) {
  CosTestRoot root;
  const fs::path fonts = root.Path() / "win" / "Windows" / "Fonts";
  fs::create_directories(fonts);
  fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", fonts / "DejaVuSans.ttf");
  HostSettings settings;
  settings.appMajor = 4;
  Host host(settings);
  ASSERT_TRUE(LoadTestPlugin(host).loaded);
  StartCosUtilities();
  {
    PDDoc doc = PDDocCreate();
    XAFontArray& list = GetSystemFontList();
    ASSERT_EQ(list.Count(), 1);
    PDSysFont dejavu = list[0].GetSysFont();
    FontCreateArgs args;
    PDEFont font = CreatePDEFontFromSysFont(dejavu, true, false, args, RefHolder(), GArray<int32_t>());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(PDEFontGetCreateFlags(font), kPDEFontCreateEmbedded);
    XAFont created(font);
    PDERelease(font);
    EXPECT_TRUE(created.IsEmbedded());
    // A document font of another name: the list has no match and the host
    // is not asked.
    CosObj d = CosNewDict(PDDocGetCosDoc(doc), true, 4);
    CosDictPut(d, ASAtomFromString("Type"), CosNewName(PDDocGetCosDoc(doc), 0, ASAtomFromString("Font")));
    CosDictPut(d, ASAtomFromString("Subtype"), CosNewName(PDDocGetCosDoc(doc), 0, ASAtomFromString("TrueType")));
    CosDictPut(d, ASAtomFromString("BaseFont"), CosNewName(PDDocGetCosDoc(doc), 0, ASAtomFromString("DEJAVUSANS")));
    PDEFont other = PDEFontCreateFromCosObj(&d);
    XAFont handle(other);
    PDERelease(other);
    EXPECT_EQ(handle.FindSystemFont(), nullptr);
    XAFontHandleModule::Instance().Exit();
    PDDocClose(doc);
  }
  StopCosUtilities();
}

}  // namespace

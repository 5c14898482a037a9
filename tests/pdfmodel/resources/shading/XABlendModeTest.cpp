/*
 * Checks how blend mode names move between a graphics state's BM entry and a list of atoms, and
 * how the helpers for atoms, dictionary entries and fonts sort and search. Most tests work on
 * small Cos dictionaries built in memory through the fixture's Write and Read. One goes the whole
 * way: it writes every mode from Normal on into a page, saves the document, renders it with
 * pdftoppm and reads gray values back from the image. That test needs pdftoppm on the path.
 */
#include "pdfmodel/resources/XABlendMode.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "pdfmodel/resources/XAFont.h"
#include "tests/pdfmodel/resources/shading/ShadingFixture.h"

namespace {

class BlendModeTest : public ShadingTest {
 protected:
  std::vector<std::string> Names(const XABlendModeList& list) {
    std::vector<std::string> out;
    for (ASAtom a : list) out.push_back(ASAtomGetString(a));
    return out;
  }
  // The list is emptied first, so one list can be filled again.
  static void Fill(XABlendModeList& list, std::initializer_list<const char*> names) {
    list.RemoveAll();
    for (const char* n : names) list.Append(ASAtomFromString(n));
  }
  void Write(CosObj gs, std::initializer_list<const char*> names) {
    XABlendModeList list;
    Fill(list, names);
    SetBlendModes(gs, list);
  }
  // A zero CosObj stands for a dictionary without BM. The Screen put into the list beforehand
  // would show up in the result if reading failed to clear it.
  std::vector<std::string> Read(CosObj bm) {
    CosObj gs = Dict();
    if (bm != CosObj{}) Put(gs, "BM", bm);
    XABlendModeList out;
    out.Append(ASAtomFromString("Screen"));  // reading empties it first
    GetBlendModes(gs, out);
    return Names(out);
  }
};

using Strings = std::vector<std::string>;

TEST_F(BlendModeTest, TableHoldsThePdfNamesInListOrder) {
  const Strings names = Names(BlendModeTable());
  ASSERT_EQ(names.size(), 17u);
  // The kBlend constants are indexes into this table, so its order and the enumeration must change
  // together.
  EXPECT_EQ(names[kBlendCompatible], "Compatible");
  EXPECT_EQ(names[kBlendNormal], "Normal");
  EXPECT_EQ(names[kBlendHardLight], "HardLight");
  EXPECT_EQ(names[kBlendSoftLight], "SoftLight");
  EXPECT_EQ(names[16], "Color");
  // A restart fills it again without duplicates.
  StopEngine();
  ASSERT_TRUE(StartEngine());
  EXPECT_EQ(BlendModeTable().Count(), 17);
}

TEST_F(BlendModeTest, ReadsTheBMEntry) {
  EXPECT_EQ(Read(CosObj{}), Strings{"Normal"});
  EXPECT_EQ(Read(Name("Multiply")), Strings{"Multiply"});
  EXPECT_EQ(Read(Name("Compatible")), Strings{"Compatible"});
  // Compatible is turned into Normal inside an array but kept when it stands alone, as the line
  // above shows.
  EXPECT_EQ(Read(Array({Name("Compatible"), Name("Screen")})), (Strings{"Normal", "Screen"}));
  // A missing entry reads as Normal, but one of the wrong type reads as an empty list.
  EXPECT_EQ(Read(Int(3)), Strings{});
  // Names read as the document spells them, known or not.
  EXPECT_EQ(Read(Name("Hardlight")), Strings{"Hardlight"});
  EXPECT_EQ(Read(Array({Name("Softlight"), Name("Normal")})), (Strings{"Softlight", "Normal"}));
  XABlendModeList out;
  Fill(out, {"Screen"});
  GetBlendModes(Int(1), out);
  EXPECT_TRUE(out.IsEmpty());
}

TEST_F(BlendModeTest, WritesANameOrAnArray) {
  CosObj gs = Dict();
  Write(gs, {"Multiply"});
  EXPECT_EQ(NameOf(Get(gs, "BM")), "Multiply");
  // An empty list replaces the earlier Multiply with an explicit Normal and does not remove the
  // entry.
  Write(gs, {});
  EXPECT_EQ(NameOf(Get(gs, "BM")), "Normal");
  // Names are written as the list holds them.
  Write(gs, {"Multiply", "Hardlight"});
  CosObj array = Get(gs, "BM");
  ASSERT_EQ(CosObjGetType(array), CosArray);
  ASSERT_EQ(CosArrayLength(array), 2);
  EXPECT_EQ(NameOf(CosArrayGet(array, 0)), "Multiply");
  EXPECT_EQ(NameOf(CosArrayGet(array, 1)), "Hardlight");
  Write(gs, {"Softlight"});
  EXPECT_EQ(NameOf(Get(gs, "BM")), "Softlight");
}

// The table's names written into a document are blend modes that a viewer
// knows: poppler draws a page whose graphics states carry each of them
// without a complaint, and hard and soft light blend a light gray over a
// dark one as they should (a name it did not know would paint as Normal).
TEST_F(BlendModeTest, TableNamesAreBlendModesAViewerKnows) {
  // A dark gray 0.2 background lies under one light gray 0.8 square per mode. The square of mode i
  // starts at x = i * 12 and is 10 wide, so neighbours do not touch.
  std::string gstates, ops = "0.2 g 0 0 200 100 re f ";
  for (int i = kBlendNormal; i < kBlendModeCount; ++i) {
    const std::string name = "G" + std::to_string(i);
    gstates += "/" + name + " << /Type /ExtGState >> ";
    ops += "q /" + name + " gs 0.8 g " + std::to_string(i * 12) + " 10 10 10 re f Q ";
  }
  OpenPage("/ExtGState << " + gstates + ">>", ops);
  // The graphics states are empty in the written page and get their modes here through
  // SetBlendModes, so what the viewer reads is the output of the code being tested.
  const CosObj states = Get(Get(PDPageGetCosObj(page), "Resources"), "ExtGState");
  for (int i = kBlendNormal; i < kBlendModeCount; ++i) {
    XABlendModeList modes;
    modes.Append(BlendModeTable()[i]);
    SetBlendModes(Get(states, ("G" + std::to_string(i)).c_str()), modes);
  }
  // The page and its content are released before saving. The document itself stays open until
  // TearDown closes it.
  ClosePage();
  const std::filesystem::path out = root / "blend.pdf";
  ASPathName p = ASFileSysCreatePathName(ASGetDefaultFileSys(), ASAtomFromString("Cstring"), out.c_str(), nullptr);
  PDDocSave(pageDoc, PDSaveFull, p, ASGetDefaultFileSys(), nullptr, nullptr);
  ASFileSysReleasePath(ASGetDefaultFileSys(), p);

  const std::string prefix = (root / "blend").string(), complaints = (root / "blend.txt").string();
  // At 72 dots per inch one pixel is one point, so page coordinates serve as pixel positions.
  // Error output goes to a file, which must end up empty.
  const std::string command =
      "pdftoppm -r 72 -gray -singlefile '" + out.string() + "' '" + prefix + "' 2>'" + complaints + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream text(complaints);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(text), {}), "");
  std::ifstream image(prefix + ".pgm", std::ios::binary);
  const std::string pgm((std::istreambuf_iterator<char>(image)), {});
  int width = 0, height = 0, max = 0, header = 0;
  // The %n stores how many characters were read but does not count as a conversion, hence 3 and
  // not 4.
  ASSERT_EQ(std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &width, &height, &max, &header), 3);
  auto gray = [&](int index) {  // the middle of the square of a table place
    // One whitespace byte follows the header, hence the + 1. Rows run from the top down, so row
    // height - 15 crosses the squares, which lie 10 to 20 points above the bottom edge. A position
    // past the end gives -1, which fails the checks.
    const size_t at = static_cast<size_t>(header + 1) + static_cast<size_t>(height - 15) * width + index * 12 + 5;
    return at < pgm.size() ? static_cast<unsigned char>(pgm[at]) : -1;
  };
  EXPECT_NEAR(gray(kBlendNormal), 204, 2);     // 0.8
  // The grays are fractions of 255: 0.68 * 255 = 173.4 here and 0.3488 * 255 = 88.9 for soft
  // light. Painting as Normal would give 204 for both.
  EXPECT_NEAR(gray(kBlendHardLight), 173, 2);  // screen of 0.2 and 0.6: 0.68
  EXPECT_NEAR(gray(kBlendSoftLight), 89, 2);   // 0.2 + 0.6 (0.448 - 0.2)
}

TEST_F(BlendModeTest, DuplicateNeighboursCollapse) {
  XABlendModeList list;
  // The last Normal survives because Screen stands between it and the others: equal names are
  // merged just when adjacent.
  Fill(list, {"Normal", "Normal", "Screen", "Normal"});
  RemoveDuplicateAtoms(list);
  EXPECT_EQ(Names(list), (Strings{"Normal", "Screen", "Normal"}));
}

TEST_F(BlendModeTest, DictionaryEntriesSortByKeyIgnoringCaseFirst) {
  GArray<CosDictEntry> entries;
  for (const char* key : {"banana", "Cherry", "apple", "Banana", "ban"}) {
    entries.Append(CosDictEntry{ASAtomFromString(key), CosNewNull()});
  }
  SortAtomEntries(entries);
  Strings keys;
  for (const CosDictEntry& e : entries) keys.push_back(ASAtomGetString(static_cast<ASAtom>(e.key)));
  // Letter case decides only between otherwise equal keys, so Banana comes before banana and both
  // before Cherry. A key that is a prefix of another, such as ban, comes first.
  EXPECT_EQ(keys, (Strings{"apple", "ban", "Banana", "banana", "Cherry"}));
  // The search distinguishes case: it finds banana at 3 and not Banana at 2.
  EXPECT_EQ(FindAtomEntry(entries, ASAtomFromString("banana")), 3);
  EXPECT_EQ(FindAtomEntry(entries, ASAtomFromString("durian")), -1);
}

TEST_F(BlendModeTest, FontsSortByNameThenByType) {
  OpenPage("/Font << /F1 5 0 R /F2 6 0 R /F3 7 0 R >>",
           "BT /F1 12 Tf (a) Tj ET BT /F2 12 Tf (b) Tj ET BT /F3 12 Tf (c) Tj ET",
           {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
            "<< /Type /Font /Subtype /TrueType /BaseFont /Arial /FirstChar 32 /LastChar 32 /Widths [278] "
            "/FontDescriptor << /Type /FontDescriptor /FontName /Arial /Flags 32 /FontBBox [0 0 1000 1000] "
            "/ItalicAngle 0 /Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 >> >>",
            "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"});
  XAFontArray fonts;
  // Each text object on the page has one run, so run 0 of elements 0 to 2 yields the three fonts
  // in the order F1, F2, F3.
  for (int i = 0; i < 3; ++i) fonts.Append(XAFont(PDETextGetFont(static_cast<PDEText>(Element(i)), kPDETextRun, 0)));
  auto names = [&]() {
    Strings out;
    for (const XAFont& f : fonts) {
      GText name;
      f.GetName(name);
      out.emplace_back(reinterpret_cast<const char*>(name.Data()), static_cast<size_t>(name.Length()));
    }
    return out;
  };
  SortFontsByName(fonts);
  EXPECT_EQ(names(), (Strings{"Arial", "Courier", "Helvetica"}));
  // Every sort starts from the order left by the one before, and that order differs from the
  // expected result, so a sort that did nothing would fail.
  SortFontsByType(fonts);  // Type1 (1) before TrueType (5), then by name
  EXPECT_EQ(names(), (Strings{"Courier", "Helvetica", "Arial"}));
  SortFontsByEmbedding(fonts);  // none embedded: by name
  EXPECT_EQ(names(), (Strings{"Arial", "Courier", "Helvetica"}));
}

}  // namespace

#include "pdfmodel/resources/XABlendMode.h"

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
  static void Fill(XABlendModeList& list, std::initializer_list<const char*> names) {
    list.RemoveAll();
    for (const char* n : names) list.Append(ASAtomFromString(n));
  }
  void Write(CosObj gs, std::initializer_list<const char*> names) {
    XABlendModeList list;
    Fill(list, names);
    SetBlendModes(gs, list);
  }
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
  EXPECT_EQ(Read(Array({Name("Compatible"), Name("Screen")})), (Strings{"Normal", "Screen"}));
  EXPECT_EQ(Read(Int(3)), Strings{});
  // Older files' spellings read as the PDF names.
  EXPECT_EQ(Read(Name("Hardlight")), Strings{"HardLight"});
  EXPECT_EQ(Read(Array({Name("Softlight"), Name("Normal")})), (Strings{"SoftLight", "Normal"}));
  XABlendModeList out;
  Fill(out, {"Screen"});
  GetBlendModes(Int(1), out);
  EXPECT_TRUE(out.IsEmpty());
}

TEST_F(BlendModeTest, WritesANameOrAnArray) {
  CosObj gs = Dict();
  Write(gs, {"Multiply"});
  EXPECT_EQ(NameOf(Get(gs, "BM")), "Multiply");
  Write(gs, {});
  EXPECT_EQ(NameOf(Get(gs, "BM")), "Normal");
  Write(gs, {"Multiply", "Hardlight"});
  CosObj array = Get(gs, "BM");
  ASSERT_EQ(CosObjGetType(array), CosArray);
  ASSERT_EQ(CosArrayLength(array), 2);
  EXPECT_EQ(NameOf(CosArrayGet(array, 0)), "Multiply");
  EXPECT_EQ(NameOf(CosArrayGet(array, 1)), "HardLight");
  Write(gs, {"Softlight"});
  EXPECT_EQ(NameOf(Get(gs, "BM")), "SoftLight");
}

TEST_F(BlendModeTest, DuplicateNeighboursCollapse) {
  XABlendModeList list;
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
  EXPECT_EQ(keys, (Strings{"apple", "ban", "Banana", "banana", "Cherry"}));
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
  SortFontsByType(fonts);  // Type1 (1) before TrueType (5), then by name
  EXPECT_EQ(names(), (Strings{"Courier", "Helvetica", "Arial"}));
  SortFontsByEmbedding(fonts);  // none embedded: by name
  EXPECT_EQ(names(), (Strings{"Arial", "Courier", "Helvetica"}));
}

}  // namespace

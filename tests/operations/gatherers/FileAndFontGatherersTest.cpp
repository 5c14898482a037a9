// The pages, filters and fonts gatherers, and the gatherers of a report
// run, over small documents written for each case.
#include <gtest/gtest.h>

#include <filesystem>

#include "operations/framework/PrototypeRegistry.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/XAVGatherColorInformation.h"
#include "operations/selections/XAVGatherFileInformation.h"
#include "operations/selections/XAVGatherFontInformation.h"
#include "operations/selections/XAVGatherImageInformation.h"
#include "operations/selections/XAVReportGatherers.h"
#include "tests/operations/gatherers/GathererFixture.h"

namespace {

using Strings = std::vector<std::string>;

// The catalog (1), the page tree (2) and n empty pages from object 3.
std::vector<std::string> EmptyPages(int n) {
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
  std::string kids;
  for (int i = 0; i < n; ++i) {
    kids += std::to_string(3 + i) + " 0 R ";
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>");
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(n) + " >>";
  return objects;
}

TEST_F(GathererTest, PrototypesStandInTheirOrderWithTheirNamesAndKeys) {
  XAVActionSequence* prototypes = PrototypeRegistry::Get();
  ASSERT_NE(prototypes, nullptr);
  const struct {
    int32_t code;
    const char* name;
  } expected[] = {{1211, "Gather DEZ2Uz Information"}, {1207, "Gather Color Information"},
                  {1208, "Gather Filters Information"}, {1209, "Gather Font Information"},
                  {1210, "Gather Image Information"},  {1212, "Gather OPI Information"},
                  {1213, "Gather Pages Information"}};
  ASSERT_EQ(prototypes->Count(), 7);
  for (int32_t i = 0; i < 7; ++i) {
    XAVOperation* op = prototypes->At(i);
    EXPECT_EQ(op->GetTypeCode(), expected[i].code);
    GText name, description;
    op->GetName(name);
    op->GetDescription(description);
    EXPECT_EQ(Utf8Of(name), expected[i].name);
    EXPECT_EQ(Utf8Of(description), expected[i].name);
    EXPECT_EQ(op->GetListCategory(), 5);
    auto* wrapper = dynamic_cast<XAVItemWrapper*>(op);
    ASSERT_NE(wrapper, nullptr);
    XAVLightOperation* light = wrapper->GetInner();
    EXPECT_EQ(light->GetKind(), 3);
    EXPECT_TRUE(light->IsEnabled());
    // The stored keys are the common ones only.
    XAVPropertyDictionary store(CosNewDict(cos, false, 8));
    light->WriteProperties(store, nullptr);
    int32_t value = -1;
    ASSERT_TRUE(store.GetInt(100000, value));
    EXPECT_EQ(value, expected[i].code);
    ASSERT_TRUE(store.GetInt(100001, value));
    EXPECT_EQ(value, 3);
    ASSERT_TRUE(store.GetInt(100002, value));
    EXPECT_EQ(value, 0);
    std::unique_ptr<XAVLightOperation> clone(light->Clone());
    EXPECT_EQ(clone->GetTypeCode(), expected[i].code);
  }
  auto* pages = dynamic_cast<XAVGatherPagesInformation*>(
      static_cast<XAVItemWrapper*>(prototypes->At(6))->GetInner());
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->GetFirstPage(), -1);
  EXPECT_EQ(pages->GetLastPage(), -1);
}

TEST_F(GathererTest, PagesRecordTheCountAndTheRangeOfTheRun) {
  PDDoc pdf = Open(EmptyPages(10));
  ASSERT_NE(pdf, nullptr);
  const struct {
    int32_t first, last;
    const char* entries;
  } cases[] = {
      {2, 4, "15=10 17=3 20=5"},   {-1, -1, "15=10 17=1 20=10"}, {10, 4, "15=10 17=1 20=5"},
      {2, 12, "15=10 17=3 20=10"}, {0, 9, "15=10 17=1 20=10"},   {-5, -2, "15=10 17=1 20=10"},
  };
  for (const auto& c : cases) {
    Gather(pdf, {new XAVGatherPagesInformation(c.first, c.last)});
    ASSERT_EQ(Count(1213), 1) << c.first;
    EXPECT_EQ(Entries(Record(1213)), c.entries) << c.first << " " << c.last;
  }
  // The header: type 5, the type code ZJ in base 62, Inform (F), version 1;
  // no object entry for the document.
  EXPECT_EQ(Entries(Record(1213), 0), "2=/5 6=/ZJ 7=/F 15=10 17=1 20=10 29=[1]");
}

TEST_F(GathererTest, NothingIsGatheredWithoutAReportTarget) {
  PDDoc pdf = Open(EmptyPages(2));
  ASSERT_NE(pdf, nullptr);
  RunOptions options;
  options.withReport = false;
  Gather(pdf, {new XAVGatherPagesInformation, new XAVGatherFiltersInformation}, options);
  EXPECT_EQ(Count(1213), 0);
  EXPECT_EQ(Count(1208), 0);
}

TEST_F(GathererTest, FiltersRecordTheFiltersTheDataFormatAndCompression) {
  // The page tree, then whatever the catalog's /Extra reaches (an array of
  // streams numbered from 4).
  auto document = [&](const std::vector<std::string>& streams, const std::string& more = "") {
    std::string refs;
    for (size_t i = 0; i < streams.size(); ++i) refs += std::to_string(4 + i) + " 0 R ";
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R /Extra [" + refs + "] " + more + " >>",
                                        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>"};
    objects.insert(objects.end(), streams.begin(), streams.end());
    return Open(objects);
  };
  const std::string binary = "text\x80more";
  const struct {
    const char* what;
    std::vector<std::string> streams;
    std::string more;
    const char* entries;
  } cases[] = {
      {"no streams", {}, "", "15=[1] 17=true 20=false"},
      {"ASCII85 then Flate", {StreamObject("/Filter [/ASCII85Decode /FlateDecode]", "x")}, "",
       "15=[3 5] 17=true 20=true 24=[1 4]"},
      {"one byte of 128 or more", {StreamObject("", binary)}, "", "15=[1] 17=false 20=false"},
      {"a control byte", {StreamObject("", "ab\x01" "cd")}, "", "15=[1] 17=false 20=false"},
      {"line ends only", {StreamObject("", "line one\r\nline two\n")}, "", "15=[1] 17=true 20=false"},
      {"image filters, each listed once",
       {StreamObject("/Filter /DCTDecode", "x"), StreamObject("/Filter [/JPXDecode]", "x"),
        StreamObject("/Filter /JBIG2Decode", "x"), StreamObject("/Filter /DCTDecode", "y"),
        StreamObject("/Filter /LZWDecode", "x"), StreamObject("/Filter /RunLengthDecode", "x"),
        StreamObject("/Filter /CCITTFaxDecode", "x"), StreamObject("/Filter /ASCIIHexDecode", "41")},
       "", "15=[8 9 9 4 6 7 2] 17=false 20=true 24=[3 8 255 5 6 2 0]"},
      // Only the first filter decides whether the data is ASCII.
      {"Flate then ASCII85", {StreamObject("/Filter [/FlateDecode /ASCII85Decode]", "x")}, "",
       "15=[5 3] 17=false 20=true 24=[4 1]"},
      // The metadata stream is left out.
      {"binary metadata", {StreamObject("", "plain")}, "/Metadata 5 0 R",
       "15=[1] 17=true 20=false"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> streams = c.streams;
    if (!c.more.empty()) streams.push_back(StreamObject("/Type /Metadata /Subtype /XML", binary));
    PDDoc pdf = document(streams, c.more);
    ASSERT_NE(pdf, nullptr) << c.what;
    Gather(pdf, {new XAVGatherFiltersInformation});
    ASSERT_EQ(Count(1208), 1) << c.what;
    EXPECT_EQ(Entries(Record(1208)), c.entries) << c.what;
    // 1208 in base 62, lowest digit first.
    EXPECT_EQ(Entries(Record(1208), 0).substr(0, 16), "2=/5 6=/UJ 7=/F ") << c.what;
  }
}

TEST_F(GathererTest, FiltersSurviveDamagedObjects) {
  // Streams and dictionaries that point at each other, a missing object and
  // a filter that is no name: the walk ends and records what it found.
  PDDoc pdf = Open({"<< /Type /Catalog /Pages 2 0 R /A 4 0 R /B 99 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Back 1 0 R >>",
                    "<< /Self 4 0 R /S 5 0 R /T 6 0 R >>", StreamObject("/Filter 42 /Loop 4 0 R", "x"),
                    StreamObject("/Filter [/FlateDecode 7 /Bogus]", "x")});
  ASSERT_NE(pdf, nullptr);
  Gather(pdf, {new XAVGatherFiltersInformation});
  ASSERT_EQ(Count(1208), 1);
  EXPECT_EQ(Entries(Record(1208)), "15=[5 9] 17=false 20=true 24=[4 255]");
}

TEST_F(GathererTest, AFailureToReadTheStreamsIsRecordedAsSuch) {
  // The file is cut short inside a stream's data after the document was
  // opened, as when it changes under an open document: the host cannot read
  // that stream. The record says so instead of guessing "binary" and "not
  // compressed".
  const std::string data(200000, 'x');  // beyond what a file read keeps buffered
  const std::string pdf = HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R /Extra [5 0 R 4 0 R] >>",
                                          "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>",
                                          StreamObject("/Filter /FlateDecode", "z"), "<< /Big 6 0 R >>",
                                          StreamObject("", data)});
  PDDoc doc = OpenWrittenPdf("cut.pdf", pdf);
  ASSERT_NE(doc, nullptr);
  // The stream's dictionary is read while the file is whole.
  const CosObj extra = CosDictGet(CosDocGetRoot(PDDocGetCosDoc(doc)), ASAtomFromString("Extra"));
  CosStreamDict(CosDictGet(CosArrayGet(extra, 0), ASAtomFromString("Big")));
  std::filesystem::resize_file(root.Path() / "cut.pdf", pdf.find("xxxx") + 10);
  Gather(doc, {new XAVGatherFiltersInformation});
  ASSERT_EQ(Count(1208), 1);
  EXPECT_EQ(Entries(Record(1208)), "15=[9] 22=true");
}

// ---- Fonts --------------------------------------------------------------------

class FontGathererTest : public GathererTest {
 protected:
  // Runs in six fonts: a subset Type 1 font with an OpenType program, an
  // embedded TrueType font, Helvetica (not embedded), a composite TrueType
  // font, a Type 3 font and a symbolic embedded TrueType font; the content
  // uses them in the given order.
  PDDoc Fonts(const std::string& content, const std::string& second = "") {
    auto simple = [](const std::string& subtype, const std::string& name, int descriptor,
                     const std::string& encoding) {
      return "<< /Type /Font /Subtype /" + subtype + " /BaseFont /" + name + " " + encoding +
             " /FirstChar 97 /LastChar 101 /Widths [500 500 500 500 500] /FontDescriptor " +
             std::to_string(descriptor) + " 0 R >>";
    };
    auto descriptor = [](const std::string& name, int flags, const std::string& file) {
      return "<< /Type /FontDescriptor /FontName /" + name + " /Flags " + std::to_string(flags) +
             " /FontBBox [0 0 1000 1000] /ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 " +
             file + " >>";
    };
    const std::string resources = "/Font << /F1 6 0 R /F2 7 0 R /F3 8 0 R /F4 9 0 R /F5 10 0 R /F6 11 0 R >>";
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << " + resources + " >> /Contents 5 0 R >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << " + resources + " >> /Contents 21 0 R >>",
        StreamObject("", content),
        /* 6 */ simple("Type1", "ABCDEF+Sample", 12, "/Encoding /MacRomanEncoding"),
        /* 7 */ simple("TrueType", "Other", 13, "/Encoding /WinAnsiEncoding"),
        /* 8 */ "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /StandardEncoding >>",
        /* 9 */ "<< /Type /Font /Subtype /Type0 /BaseFont /Courier /Encoding /Identity-H /DescendantFonts [16 0 R] >>",
        /* 10 */ "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
                 "/CharProcs << /a 18 0 R >> /Encoding << /Type /Encoding /Differences [97 /a] >> /FirstChar 97 "
                 "/LastChar 97 /Widths [500] /Resources << >> >>",
        /* 11 */ simple("TrueType", "Dings", 14, ""),
        /* 12 */ descriptor("ABCDEF+Sample", 32, "/FontFile3 15 0 R"),
        /* 13 */ descriptor("Other", 32, "/FontFile2 17 0 R"),
        /* 14 */ descriptor("Dings", 4, "/FontFile2 17 0 R"),
        /* 15 */ StreamObject("/Subtype /OpenType", "OTTO"),
        /* 16 */ "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Courier /CIDSystemInfo << /Registry (Adobe) "
                  "/Ordering (Identity) /Supplement 0 >> /FontDescriptor 19 0 R >>",
        /* 17 */ StreamObject("", "true"),
        /* 18 */ StreamObject("", "500 0 d0"),
        /* 19 */ descriptor("Courier", 32, ""),
        /* 20 */ "<< >>",
        /* 21 */ StreamObject("", second)};
    return Open(objects);
  }
};

TEST_F(FontGathererTest, OneRecordPerFontWithItsFacts) {
  PDDoc pdf = Fonts("BT /F1 12 Tf 10 10 Td (a) Tj /F2 12 Tf (c) Tj /F3 12 Tf (d) Tj /F4 12 Tf <0041> Tj "
                    "/F5 12 Tf (a) Tj /F6 12 Tf (c) Tj /F1 12 Tf (b) Tj ET");
  ASSERT_NE(pdf, nullptr);
  Gather(pdf, {new XAVGatherFontInformation});
  EXPECT_EQ(All(1209), (Strings{
                           // 15 name, 17 type, 20 embedded, 23 subset, 24 encoding, 26 RIP, 31 OpenType,
                           // 32 the type of the program.
                           "15=(Sample) 17=1 20=true 23=true 24=2 26=false 31=true 32=1",
                           "15=(Other) 17=5 20=true 23=false 24=4 26=false 31=false 32=5",
                           "15=(Helvetica) 17=1 20=false 23=false 24=5 26=false 31=false 32=1",
                           "15=(Courier) 17=3 20=false 23=false 24=13 26=false 27=(Identity-H) 31=false 32=5",
                           // A Type 3 font without a name: its resource key and object.
                           "15=(F5 (10 0 R)) 17=2 20=true 23=false 24=6 26=false 31=false 32=2",
                           "15=(Dings) 17=5 20=true 23=false 24=7 26=false 31=false 32=5",
                       }));
  // Each record carries the header and the object entry of its first run.
  EXPECT_EQ(Entries(Record(1209, 0), 0).substr(0, 23), "2=/5 6=/VJ 7=/F 15=(Sam");
  EXPECT_NE(Entries(Record(1209, 0), 0).find("28=512 29=[1]"), std::string::npos);
  EXPECT_EQ(Where(Record(1209, 0)).substr(0, 2), "p1");
}

TEST_F(FontGathererTest, AFontUsedByManyRunsGivesOneRecordAtTheFirstRun) {
  std::string first = "BT /F2 12 Tf 150 150 Td (c) Tj ET ";
  std::string many;
  for (int i = 0; i < 300; ++i)
    many += "BT /F" + std::to_string(i % 3 == 0 ? 1 : 2) + " 10 Tf " + std::to_string(i % 150) + " 20 Td (a) Tj ET ";
  PDDoc pdf = Fonts(first + many, many + "BT /F3 10 Tf 5 5 Td (d) Tj ET");
  ASSERT_NE(pdf, nullptr);
  Gather(pdf, {new XAVGatherFontInformation});
  ASSERT_EQ(Count(1209), 3);
  EXPECT_EQ(Entries(Record(1209, 0)).substr(0, 11), "15=(Other) ");
  EXPECT_EQ(Entries(Record(1209, 1)).substr(0, 12), "15=(Sample) ");
  EXPECT_EQ(Entries(Record(1209, 2)).substr(0, 15), "15=(Helvetica) ");
  // The first run of Other stands at 150 150 on page 1; Helvetica's only run
  // is on page 2.
  const std::string where = Where(Record(1209, 0));
  EXPECT_EQ(where.substr(0, 6), "p1 150") << where;
  EXPECT_EQ(Where(Record(1209, 2)).substr(0, 2), "p2");
}

TEST_F(FontGathererTest, DamagedFontsEndCleanly) {
  // A font that is no dictionary, one without a subtype and one whose
  // descriptor is a number.
  PDDoc pdf = Open({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources << /Font << /A 5 0 R /B 6 0 R "
                    "/C 7 0 R >> >> /Contents 4 0 R >>",
                    StreamObject("", "BT /A 10 Tf (a) Tj /B 10 Tf (b) Tj /C 10 Tf (c) Tj /D 10 Tf (d) Tj ET"), "42",
                    "<< /Type /Font /BaseFont /NoSubtype >>",
                    "<< /Type /Font /Subtype /TrueType /BaseFont /Broken /FontDescriptor 12 >>"});
  ASSERT_NE(pdf, nullptr);
  Gather(pdf, {new XAVGatherFontInformation});
  // The font that is no dictionary cannot be described and the missing one
  // is no font: neither gets a record. The others are described as far as
  // their dictionaries go.
  EXPECT_EQ(All(1209), (Strings{"15=(NoSubtype) 17=0 20=false 23=false 24=1 26=false 31=false 32=0",
                                "15=(Broken) 17=5 20=false 23=false 24=1 26=false 31=false 32=5"}));
}

// ---- The gatherers of a report run ------------------------------------------------

TEST_F(GathererTest, AReportRunAppendsSelectAllAndTheGatherersItsSettingsAsk) {
  const struct {
    int32_t kind;
    std::vector<int32_t> on;  // settings that hold a non-zero number
    std::vector<int32_t> codes;
  } cases[] = {
      {1, {}, {1215, 1213, 1208, 1209, 1207, 1210, 1212, 1211}},
      {3, {}, {1215, 1213, 1208, 1209, 1207, 1210, 1212, 1211}},
      {2, {2002, 2004, 2003, 2005}, {1215, 1213, 1208, 1209, 1207, 1210, 1212, 1211}},
      {2, {}, {1215, 1213, 1208, 1211}},
      {2, {2004, 2003}, {1215, 1213, 1208, 1207, 1210, 1211}},
      {2, {2002, 2005}, {1215, 1213, 1208, 1209, 1212, 1211}},
  };
  for (const auto& c : cases) {
    XAVActionSequence list(0, 0, 0, -1);
    AppendReportGatherers(
        list, c.kind,
        [&](int32_t key) {
          return std::find(c.on.begin(), c.on.end(), key) != c.on.end() ? 1 : 0;
        },
        2, 4);
    std::vector<int32_t> codes;
    for (int32_t i = 0; i < list.Count(); ++i) codes.push_back(list.At(i)->GetTypeCode());
    EXPECT_EQ(codes, c.codes) << c.kind << " " << c.on.size();
    auto* pages = dynamic_cast<XAVGatherPagesInformation*>(static_cast<XAVItemWrapper*>(list.At(1))->GetInner());
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->GetFirstPage(), 2);
    EXPECT_EQ(pages->GetLastPage(), 4);
    list.Clear();
  }
}

TEST_F(GathererTest, TheGatherersOfAReportRunRecordADocument) {
  PDDoc pdf = Open({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources << /Font << /F 5 0 R >> "
                    "/XObject << /I 6 0 R >> >> /Contents 4 0 R >>",
                    StreamObject("", "1 0 0 rg 0 0 10 10 re f BT /F 10 Tf (a) Tj ET q 20 0 0 10 0 0 cm /I Do Q"),
                    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                    StreamObject("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceGray "
                                 "/BitsPerComponent 8",
                                 "\x10\xf0")});
  ASSERT_NE(pdf, nullptr);
  XAVActionSequence list(0, 0, 0, -1);
  AppendReportGatherers(list, 1, nullptr, -1, -1);
  std::vector<XAVOperation*> operations;
  for (int32_t i = 0; i < list.Count(); ++i) operations.push_back(list.At(i));
  RunOptions options;
  options.selectAll = false;  // the list brings its own
  runner.Run(pdf, operations, options);
  list.Clear();
  EXPECT_EQ(Count(1213), 1);
  EXPECT_EQ(Count(1208), 1);
  EXPECT_EQ(Count(1209), 1);
  // Red fill, gray image: two colour spaces (the text's black fill is gray
  // too).
  EXPECT_EQ(All(1207), (Strings{"15=2", "15=1"}));
  EXPECT_EQ(Count(1210), 1);
  EXPECT_EQ(Count(1212), 0);
  EXPECT_EQ(Count(1211), 0);
}

}  // namespace

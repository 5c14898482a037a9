// The report steps of the gatherers: their records turned into the lines of
// the record files, read back through the report's own reader.
#include "operations/selections/XAVGatherColorInformation.h"
#include "operations/selections/XAVGatherFileInformation.h"
#include "operations/selections/XAVGatherFontInformation.h"
#include "operations/selections/XAVGatherImageInformation.h"
#include "operations/framework/XAVItemWrapper.h"
#include "tests/report/ReportWriterFixture.h"

namespace {

using Rows = std::vector<RecordLine>;

// Runs gatherers over small hand-written documents, has the report writer turn their records into
// record files, and compares the rows read back. A test opens a document, hands Report the
// gatherers, then calls Lines with the number of a record file: 2 for file information, 4 for
// fonts, 5 for colours, 6 for images, 7 for OPI and 8 for layers. Whole rows are compared in
// order, so a blank row, a blank label or a changed field count matters as much as the text.
class GathererReportTest : public ReportWriterTestBase {
 protected:
  void SetUp() override {
    ReportWriterTestBase::SetUp();
    // The writer needs the registered operations to read the records back, so they must be in
    // place before a test calls Report.
    RegisterGathererPrototypes();
  }
  // Gathers with the light gatherers (taken), then writes the document
  // results into fresh record files.
  void Report(PDDoc pdf, std::vector<XAVLightOperation*> gatherers) {
    // Owns the wrappers, while the list below holds only plain pointers to them. It has to live
    // until RunChecks returns.
    std::vector<std::unique_ptr<XAVOperation>> wrapped;
    std::vector<XAVOperation*> list;
    for (XAVLightOperation* g : gatherers) {
      wrapped.push_back(std::make_unique<XAVItemWrapper>(g));
      list.push_back(wrapped.back().get());
    }
    // Fills the records that AddDocumentResults reads two steps later, so the run comes before any
    // writing.
    RunChecks(pdf, list);
    ASSERT_TRUE(OpenFiles());
    W().AddDocumentResults(*records);
    // The files are closed before a test reads them through Lines.
    ASSERT_TRUE(W().CloseRecordFiles());
  }
  // A page (listed `pages` times in the page tree) with its resources and
  // content; further objects from 5.
  PDDoc OnePage(const std::string& resources, const std::string& content, const std::vector<std::string>& more = {},
                int pages = 1) {
    std::string kids;
    // Each entry names the same page object. With 3 pages the array becomes "3 0 R 3 0 R 3 0 R "
    // and /Count is 3, which gives a document of three pages from one page object.
    for (int i = 0; i < pages; ++i) kids += "3 0 R ";
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << " + resources +
            " >> /Contents 4 0 R >>",
        StreamObject("", content)};
    // The fixed objects take numbers 1 to 4, so the first extra one is object 5, the next 6 and so
    // on. Resource strings in the tests rely on this numbering.
    objects.insert(objects.end(), more.begin(), more.end());
    return Open(objects);
  }
};

TEST_F(GathererReportTest, PagesAndFiltersWriteTheFileInformation) {
  PDDoc pdf = OnePage("", "0 0 5 5 re f", {}, 3);
  ASSERT_NE(pdf, nullptr);
  // The writer puts lines of its own into this file. Opening and closing the files with no results
  // added gives their count, so that the test can drop them later.
  const size_t before = [&] {
    ReportWriterTestBase::OpenFiles();
    W().CloseRecordFiles();
    return Lines(2).size();
  }();
  // The page numbers given here count from 0 and the reported ones from 1. The range 1 to 7 runs
  // past the end of a three-page document and is cut to its last page, so it reads "2 - 3".
  Report(pdf, {new XAVGatherPagesInformation(1, 7), new XAVGatherFiltersInformation});
  Rows lines = Lines(2);
  // Guards the erase below, whose end iterator would lie past the end of the rows if there were
  // fewer than in the empty run.
  ASSERT_GE(lines.size(), before);
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(before));
  // After the writer's own block; the writer reports the type codes in its
  // order (filters 1208 before pages 1213).
  EXPECT_EQ(lines, (Rows{{u"Filters", u"None"},
                         {u"Data Format", u"ASCII"},
                         {u"Compressed", u"no"},
                         {u"Pages", u"3"},
                         {u"Page Range", u"2 - 3"}}));
}

TEST_F(GathererReportTest, FiltersInUseAreListedByTheirDisplayNames) {
  // The stream hangs from the catalog's /Extra entry and no page uses it, so its filters are found
  // only if the gatherer looks beyond page content. Its single byte is not valid ASCII 85 data, so
  // the names expected below have to come from the /Filter array.
  PDDoc pdf = Open({"<< /Type /Catalog /Pages 2 0 R /Extra [4 0 R] >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>",
                    StreamObject("/Filter [/ASCII85Decode /FlateDecode]", "x")});
  ASSERT_NE(pdf, nullptr);
  const size_t before = [&] {
    ReportWriterTestBase::OpenFiles();
    W().CloseRecordFiles();
    return Lines(2).size();
  }();
  Report(pdf, {new XAVGatherFiltersInformation});
  Rows lines = Lines(2);
  ASSERT_GE(lines.size(), before);
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(before));
  // Two filters make two rows in the order of the /Filter array, and only the first carries the
  // label.
  EXPECT_EQ(lines, (Rows{{u"Filters", u"ASCII 85"}, {u"", u"ZIP"}, {u"Data Format", u"ASCII"}, {u"Compressed", u"yes"}}));
}

TEST_F(GathererReportTest, AFileWhoseStreamsCannotBeReadIsReportedAsUnknown) {
  // The file is cut short inside a stream's data after it was opened.
  const std::string data(200000, 'x');
  // The stream is object 6, reached from the catalog through /Extra and then /Big in object 5.
  // Object 4 is an empty filler that keeps this numbering.
  const std::string pdf = HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R /Extra [5 0 R] >>",
                                          "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>", "<< >>",
                                          "<< /Big 6 0 R >>", StreamObject("", data)});
  PDDoc doc = OpenWrittenPdf("cut.pdf", pdf);
  ASSERT_NE(doc, nullptr);
  const CosObj extra = CosDictGet(CosDocGetRoot(PDDocGetCosDoc(doc)), ASAtomFromString("Extra"));
  // Follows the references down to the stream and asks for its dictionary while the file is still
  // whole, because the cut below also removes what follows the stream's data.
  CosStreamDict(CosDictGet(CosArrayGet(extra, 0), ASAtomFromString("Big")));
  // Finds where the stream's data begins in the written bytes and keeps ten of its 200000 bytes.
  // The offset holds because the file on disk has the same bytes as the string.
  std::filesystem::resize_file(root.Path() / "cut.pdf", pdf.find("xxxx") + 10);
  const size_t before = [&] {
    ReportWriterTestBase::OpenFiles();
    W().CloseRecordFiles();
    return Lines(2).size();
  }();
  Report(doc, {new XAVGatherFiltersInformation});
  Rows lines = Lines(2);
  ASSERT_GE(lines.size(), before);
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(before));
  // All three values become unknown together; the writer does not fall back to "None" and "no" as
  // it might for a file without filters.
  EXPECT_EQ(lines, (Rows{{u"Filters", u"Unknown Filter"}, {u"Data Format", u"Unknown"}, {u"Compressed", u"Unknown"}}));
}

TEST_F(GathererReportTest, FontsWriteOneLinePerFontAndNoFontsWithout) {
  // /H is selected twice with /C in between, yet two rows are expected below: a font gets one row
  // however often it is used, in order of first use. The type of /C is taken from its descendant,
  // a CIDFontType2, hence "Composite TT".
  PDDoc pdf = OnePage("/Font << /H 5 0 R /C 6 0 R >>",
                      "BT /H 10 Tf 10 10 Td (a) Tj /C 10 Tf <0041> Tj /H 10 Tf (b) Tj ET",
                      {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
                       "<< /Type /Font /Subtype /Type0 /BaseFont /Courier /Encoding /Identity-H /DescendantFonts "
                       "[7 0 R] >>",
                       "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Courier /CIDSystemInfo << /Registry (Adobe) "
                       "/Ordering (Identity) /Supplement 0 >> >>"});
  ASSERT_NE(pdf, nullptr);
  Report(pdf, {new XAVGatherFontInformation});
  const Rows lines = Lines(4);
  ASSERT_EQ(lines.size(), 2u);
  // The comparisons below take the first five fields by iterator, so each row must have at least
  // that many.
  ASSERT_GE(lines[0].size(), 5u);
  ASSERT_GE(lines[1].size(), 5u);
  // Name, type, encoding, embedded as, subset, then the object link.
  EXPECT_EQ(RecordLine(lines[0].begin(), lines[0].begin() + 5),
            (RecordLine{u"Helvetica", u"Type 1", u"WinAnsi", u"-", u"-"}));
  EXPECT_EQ(RecordLine(lines[1].begin(), lines[1].begin() + 5),
            (RecordLine{u"Courier", u"Composite TT", u"Identity-H", u"-", u"-"}));
  // The sixth field is the object link. Only its presence is checked here, not its text.
  EXPECT_EQ(lines[0].size(), 6u);

  // A document without text gets the "No Fonts" line instead.
  PDDoc plain = OnePage("", "0 0 5 5 re f");
  ASSERT_NE(plain, nullptr);
  Report(plain, {new XAVGatherFontInformation});
  // Report opened fresh files, so nothing of the first document is left. An empty row stands
  // before the "No Fonts" row.
  EXPECT_EQ(Lines(4), (Rows{{}, {u"", u"No Fonts", u"", u"", u""}}));
}

TEST_F(GathererReportTest, ColoursWriteABlockPerSpace) {
  // One space of each kind is selected and painted with once. /CG has no black point, and /DN
  // lists /None beside two real colorants.
  PDDoc pdf = OnePage(
      "/ColorSpace << /CG [/CalGray << /WhitePoint [0.9505 1 1.089] /Gamma 2.2 >>] "
      "/SP [/Separation /Gold /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0.2 1 0] /N 1 >>] "
      "/DN [/DeviceN [/Cyan /Spot /None] /DeviceCMYK << /FunctionType 4 /Domain [0 1 0 1 0 1] "
      "/Range [0 1 0 1 0 1 0 1] /Length 13 >>] /IX [/Indexed /DeviceRGB 1 <FF000000FF00>] >>",
      "/CG cs 0.5 sc 0 0 5 5 re f /SP cs 1 sc 10 0 5 5 re f /DN cs 1 0 1 sc 20 0 5 5 re f "
      "/IX cs 1 sc 30 0 5 5 re f");
  ASSERT_NE(pdf, nullptr);
  Report(pdf, {new XAVGatherColorInformation});
  Rows lines = Lines(5);
  // The space lines carry the object link as a third field.
  for (RecordLine& line : lines)
    if (line.size() == 3) line.pop_back();
  // Each block ends with an empty row. The missing black point is written as zeros, the CMYK
  // values of Gold are its /C1 colour at full tint, and /None is left out, so DeviceN counts 2
  // separations. The page never selects RGB itself; it gets the last block as the base of the
  // Indexed space, while CMYK, used only as an alternate, gets none.
  EXPECT_EQ(lines, (Rows{{u"Color Space", u"CalGray"},
                          {u"White Point", u"[0.9505, 1.0000, 1.0890]"},
                          {u"Black Point", u"[0.0000, 0.0000, 0.0000]"},
                          {u"Gamma", u"2.20"},
                          {},
                          {u"Color Space", u"Spot Color"},
                          {u"Name", u"Gold"},
                          {u"Alternate Space", u"CMYK"},
                          {u"CMYK values", u"[0.00, 0.20, 1.00, 0.00]"},
                          {},
                          {u"Color Space", u"DeviceN"},
                          {u"Separations", u"2"},
                          {u"Separation Names", u"Cyan"},
                          {u"", u"Spot"},
                          {u"Alternate Space", u"CMYK"},
                          {},
                          {u"Color Space", u"Indexed"},
                          {u"Base Space", u"RGB"},
                          {u"Range", u"1"},
                          {},
                          {u"Color Space", u"RGB"},
                          {}}));
}

TEST_F(GathererReportTest, ImagesWriteOneLineEachWithTheirSpaces) {
  // Resolution is pixels per inch as placed. /G covers 72 by 72 points, one inch each way, so
  // 10x20 pixels give 10.0x20.0. /S is turned by 90 degrees with sides of 36 points, half an inch,
  // so 2 pixels give 4.0.
  PDDoc pdf = OnePage(
      "/XObject << /G 5 0 R /S 6 0 R >>", "q 72 0 0 72 0 0 cm /G Do Q q 0 36 -36 0 100 0 cm /S Do Q",
      {StreamObject("/Type /XObject /Subtype /Image /Width 10 /Height 20 /ColorSpace /DeviceGray /BitsPerComponent 8",
                    std::string(200, 'x')),
       StreamObject("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace [/Separation /Gold /DeviceCMYK "
                    "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0.2 1 0] /N 1 >>] /BitsPerComponent 8",
                    "xxxx")});
  ASSERT_NE(pdf, nullptr);
  Report(pdf, {new XAVGatherImageInformation});
  Rows lines = Lines(6);
  ASSERT_EQ(lines.size(), 3u);
  // Twelve fields and the object link. The link is removed from the two image rows before
  // comparing; the follow-on row has none and only 11 fields.
  ASSERT_EQ(lines[0].size(), 13u);
  lines[0].pop_back();
  lines[1].pop_back();
  EXPECT_EQ(lines[0], (RecordLine{u"GrayScale", u"Gray", u"10x20", u"10.0x20.0", u"1", u"0.0", u"-", u"-", u"-",
                                  u"-", u"-", u"-"}));
  EXPECT_EQ(lines[1], (RecordLine{u"Color", u"Spot Color", u"2x2", u"4.0x4.0", u"1", u"0.0", u"-", u"-", u"-",
                                  u"-", u"-", u"-"}));
  // The spot image's alternate on its follow-on line.
  EXPECT_EQ(lines[2], (RecordLine{u"", u"... CMYK", u"", u"", u"", u"", u"", u"", u"", u"", u""}));
}

TEST_F(GathererReportTest, OPIAndLayersWriteTheirBlocks) {
  auto form = [](const std::string& opi) {
    return StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /OPI << " + opi + " >>", "");
  };
  // The image has 2 by 1 pixels on 20 by 10 points, so both directions come to 7.2 dpi (2 / 20 *
  // 72 and 1 / 10 * 72). The second layer has an unfamiliar name and no version, and paints with
  // one CMYK colour.
  PDDoc pdf = OnePage(
      "/XObject << /A 5 0 R /Im 6 0 R >>",
      "/A Do /SCTX_TagLayer << /Layer /Scitex_CT /Version 3 >> BDC q 20 0 0 10 0 0 cm /Im Do Q EMC "
      "/SCTX_TagLayer << /Layer /Other >> BDC 0 0 0 1 k 0 0 5 5 re f EMC",
      {form("/2.0 << /Type /OPI /Version 2.0 /F (b.tif) /MainImage (main.tif) /Inks /full_color >>"),
       StreamObject("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8",
                    "\x10\xf0")});
  ASSERT_NE(pdf, nullptr);
  // Both gatherers share one run, but their records end up in different files, 7 and 8.
  Report(pdf, {new XAVGatherOPIInformation, new XAVGatherDEZ2UzInformation});
  Rows opi = Lines(7);
  ASSERT_FALSE(opi.empty());
  ASSERT_EQ(opi[0].size(), 3u);
  // Only the page row carries the object link as a third field.
  opi[0].pop_back();
  // The form has no overprint entry, and the row then says "false". The blanks at the end of some
  // labels are part of the text.
  EXPECT_EQ(opi, (Rows{{u"Page", u"1"},
                        {u"Type", u"OPI 2.0"},
                        {u"File ", u"b.tif"},
                        {u"Inks ", u"full_color"},
                        {u"Overprint ", u"false"},
                        {u"MainImage ", u"main.tif"},
                        {}}));
  EXPECT_EQ(Lines(8), (Rows{{u"Layer on page", u"1"},
                             {u"Type of layer", u"CT layer"},
                             {u"Version", u"3"},
                             {u"Resolution", u"7.2 * 7.2 dpi"},
                             {u"Dimensions", u"2 * 1 pixels"},
                             {u"Color type", u"Gray"},
                             {u"Bits Per Sample", u"8"},
                             {},
                             {u"Layer on page", u"1"},
                             {u"Type of layer", u"Unknown layer"},
                             {u"Version", u"0"},
                             {u"Number of CMYK mixes", u"1"},
                             {u"Number of spot colors", u"0"},
                             {}}));
}

}  // namespace

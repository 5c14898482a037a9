// The checks on page objects: images by bits per component, annotations in
// the printable area, and what needs a PostScript 3 device.
#include <gtest/gtest.h>

#include "operations/checks/XAVCheckAnnotationsInPrintableArea.h"
#include "operations/checks/XAVCheckImages16Bits.h"
#include "operations/checks/XAVCheckRequiresPS3.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/elements/XAElement.h"
#include "tests/operations/checks/CheckRun.h"

namespace {

using Lines = std::vector<std::string>;

// Builds documents whose pages share one resource dictionary and runs the image, annotation and
// PostScript 3 checks on them. A test first works out the numbers of its extra objects with Ref,
// puts them into page and resource text, and then passes the objects themselves to Pages in the
// same order. Most tests go through RunChecks and compare the report lines; the last one sets up
// the edit context and the records by hand and calls the check directly.
class ObjectChecksTest : public CheckTest {
 protected:
  // One page per entry (its dictionary's extra text and its content), with
  // shared resources and further objects from number 4 + pages on.
  PDDoc Pages(const std::vector<std::pair<std::string, std::string>>& pages, const std::string& resources,
              const std::vector<std::string>& more = {}) {
    // Page i is object 3 + 2i and its content the one after it, so the objects in `more` begin at
    // 3 + 2 * count: number 7 in a document of two pages.
    const int first = 3, count = static_cast<int>(pages.size());
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::string kids;
    for (int i = 0; i < count; ++i) {
      kids += std::to_string(first + 2 * i) + " 0 R ";
      objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] " + pages[i].first + " /Contents " +
                        std::to_string(first + 2 * i + 1) + " 0 R /Resources << " + resources + " >> >>");
      objects.push_back(StreamObject("", pages[i].second));
    }
    // The page tree is object 2 and had to hold its place in the list until the page numbers were
    // collected.
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>";
    objects.insert(objects.end(), more.begin(), more.end());
    return Open(objects);
  }
  // The number of the first further object of a document of n pages.
  static std::string Ref(int pages, int k) { return std::to_string(3 + 2 * pages + k) + " 0 R"; }
};

// The image is counted by placement, not by object: /Deep is drawn twice on page 1 and once on
// page 2, giving 3, though it exists once in the file. /Flat has 8 bits and is not a hit.
TEST_F(ObjectChecksTest, ImagesAreReportedByTheirBitsPerComponent) {
  // Page 1 places the 16-bit image twice and the 8-bit image once; page 2
  // the 16-bit image once.
  const std::string place = "q 10 0 0 10 0 0 cm /Deep Do Q q 10 0 0 10 20 0 cm /Flat Do Q ";
  PDDoc pdf = Pages({{"", place + "q 10 0 0 10 40 0 cm /Deep Do Q"}, {"", "q 10 0 0 10 0 0 cm /Deep Do Q"}},
                    "/XObject << /Deep " + Ref(2, 0) + " /Flat " + Ref(2, 1) + " >>",
                    {StreamObject("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                                  "/BitsPerComponent 16",
                                  std::string("\x80\x00", 2)),
                     StreamObject("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                                  "/BitsPerComponent 8",
                                  "\x80")});
  ASSERT_NE(pdf, nullptr);
  std::unique_ptr<XAVOperation> deep = Make(kCheckImages16BitsCode);
  RunChecks(pdf, {deep.get()});
  EXPECT_EQ(ReportLines(), Lines{"Caution: Image uses 16 bits per channel (3x)"});
  // Three hits share one line, and that line has one link, which leads to the first page with a
  // hit.
  ASSERT_EQ(ReportWriter::Get().GetLocations().size(), 1u);
  EXPECT_EQ(ReportWriter::Get().GetLocations()[0].page, 1);
  // Stored with 8 bits, the check reports the other image with the same words.
  std::unique_ptr<XAVOperation> flat = Make(kCheckImages16BitsCode, 3);
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  // Writing the properties first gives a complete dictionary, in which just the entry under key 1,
  // the number of bits, is then replaced.
  flat->WriteProperties(dict, nullptr);
  dict.SetInt(1, 8);
  flat->ReadProperties(dict, nullptr);
  // With 8 bits wanted, the single placement of /Flat on page 1 is the only hit.
  RunChecks(pdf, {flat.get()});
  EXPECT_EQ(ReportLines(), Lines{"Error: Image uses 16 bits per channel"});
  GText name;
  flat->GetName(name);
  EXPECT_EQ(Utf8Of(name), "Check for Images with 16 Bits Per Channel");
}

// The area is the bleed box, or without it the trim box, or without both the crop box, and it is
// cut to the media box. Any contact with it is a hit. The same square 5 5 15 15 stands on pages 2
// and 3: it misses the trim box that starts at 20 but lies inside the crop box from 0 to 50.
TEST_F(ObjectChecksTest, AnnotationsTouchingThePrintableAreaAreReported) {
  auto annots = [](const std::string& rects) { return "/Annots [" + rects + "]"; };
  auto square = [](const std::string& rect) { return "<< /Type /Annot /Subtype /Square /Rect [" + rect + "] >>"; };
  // Must match the number of pages listed below, since each Ref(n, k) depends on it; the first
  // annotation is object 3 + 12 = 15.
  const int n = 6;
  PDDoc pdf = Pages(
      {
          // In the slug outside the bleed box, and touching its edge.
          {"/BleedBox [10 10 90 90] " + annots(Ref(n, 0) + " " + Ref(n, 1)), ""},
          // Against the trim box when there is no bleed box.
          {"/TrimBox [20 20 80 80] " + annots(Ref(n, 2)), ""},
          // Against the crop box when there is neither.
          {"/CropBox [0 0 50 50] " + annots(Ref(n, 2)), ""},
          // A bleed box larger than the media box counts inside the media box.
          {"/BleedBox [-10 -10 300 300] " + annots(Ref(n, 3)), ""},
          // A rectangle that cannot be read is no hit.
          {"/BleedBox [-10 -10 300 300] " + annots(Ref(n, 4)), ""},
          {"/TrimBox [0 0 100 100] " + annots(Ref(n, 5)), ""},
      },
      "", {square("92 92 98 98"), square("90 50 95 60"), square("5 5 15 15"), square("150 150 160 160"),
           "<< /Type /Annot /Subtype /Square /Rect (unreadable) >>", square("95 95 99 99")});
  ASSERT_NE(pdf, nullptr);
  std::unique_ptr<XAVOperation> check = Make(kCheckAnnotationsInPrintableAreaCode);
  RunChecks(pdf, {check.get()});
  // Page 1 (touching), page 3 (crop box) and page 6.
  EXPECT_EQ(ReportLines(), Lines{"Caution: Annotation lies inside printable area (3x)"});
  ASSERT_EQ(ReportWriter::Get().GetLocations().size(), 1u);
  // The first square on page 1 is clear of the bleed box that ends at 90. The link therefore shows
  // the second one, 90 50 95 60, whose left edge lies exactly on that border.
  const ReportLocation& link = ReportWriter::Get().GetLocations()[0];
  EXPECT_EQ(link.page, 1);
  EXPECT_EQ(link.bounds[0], 90);
  EXPECT_EQ(link.bounds[3], 60);
  EXPECT_EQ(check->GetObjectMask(), 0x2000010u);
}

TEST_F(ObjectChecksTest, WhatNeedsPostScript3) {
  // These numbers are valid for a document with one page, where the further objects start at 5.
  const std::string icc = Ref(1, 0), tint = Ref(1, 1), shading = Ref(1, 2), tile = Ref(1, 3);
  // Every case below gets this whole dictionary, including the plain CMYK one that must stay
  // unreported. So an entry that is merely listed is no hit; the page content has to use it.
  const std::string resources =
      "/ColorSpace << /DevN [/DeviceN [/Spot] /DeviceCMYK " + tint + "] /ICC [/ICCBased " + icc +
      "] /IdxICC [/Indexed [/ICCBased " + icc + "] 1 <000000ffffff>] /IdxRGB [/Indexed /DeviceRGB 1 <000000ffffff>]"
      " /SepICC [/Separation /Spot [/ICCBased " + icc + "] " + tint + "] /IdxSepICC [/Indexed [/Separation /Spot "
      "[/ICCBased " + icc + "] " + tint + "] 1 <00ff>] /SepCMYK [/Separation /Spot /DeviceCMYK " + tint +
      "] /Pat /Pattern >> /Pattern << /Shade << /PatternType 2 /Shading " + shading + " >> /Tile " + tile +
      " >> /Shading << /Sh " + shading + " >> /ExtGState << /Opm1 << /OPM 1 >> /Opm0 << /OPM 0 >> /OpDiffers << "
      "/op true /OP false >> /OpSame << /op true /OP true >> /Smooth << /SM 0.02 >> /Ht16 << /HT << /HalftoneType "
      "16 /Width 1 /Height 1 >> >> >>";
  // The order has to follow the numbers above: profile, tint function, shading, tile.
  const std::vector<std::string> more = {
      StreamObject("/N 3 /Alternate /DeviceRGB", "profile"),
      "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0 0 1] /N 1 >>",
      "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 10 0] /Function << /FunctionType 2 /Domain [0 1] "
      "/C0 [0] /C1 [1] /N 1 >> >>",
      StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 5 5] /XStep 5 /YStep 5 /Resources << >>",
                   "0 0 1 0 k 0 0 5 5 re f")};
  const std::string box = " 0 0 10 10 re f";
  // An ICC-based space counts wherever it sits in the chain: used directly, as the base of an
  // Indexed space, as the alternate of a Separation, or through both. The same constructions over
  // device colours pass, and so does DeviceN. Graphics state entries count by value: overprint
  // mode 1 but not 0, and /op with /OP only when the two differ.
  struct Case {
    const char* what;
    std::string content;
    bool reported;
  } cases[] = {
      {"DeviceN fill", "/DevN cs 1 scn" + box, false},
      {"ICC-based fill", "/ICC cs 0.5 0.5 0.5 scn" + box, true},
      {"ICC-based stroke", "/ICC CS 0 0 0 SCN 0 0 m 10 10 l S", true},
      {"Indexed over ICC", "/IdxICC cs 1 sc" + box, true},
      {"Indexed over RGB", "/IdxRGB cs 1 sc" + box, false},
      {"Separation over ICC", "/SepICC cs 1 scn" + box, true},
      {"Separation over CMYK", "/SepCMYK cs 1 scn" + box, false},
      {"Indexed over Separation over ICC", "/IdxSepICC cs 1 sc" + box, true},
      {"shading pattern", "/Pat cs /Shade scn" + box, true},
      {"coloured tiling over CMYK", "/Pat cs /Tile scn" + box, false},
      {"overprint mode 1", "/Opm1 gs 0 0 0 1 k" + box, true},
      {"overprint mode 0", "/Opm0 gs 0 0 0 1 k" + box, false},
      {"different overprint", "/OpDiffers gs 0 0 0 1 k" + box, true},
      {"same overprint", "/OpSame gs 0 0 0 1 k" + box, false},
      {"smoothness", "/Smooth gs 0 0 0 1 k" + box, true},
      {"halftone type 16", "/Ht16 gs 0 0 0 1 k" + box, true},
      {"smooth shading", "/Sh sh", true},
      {"plain CMYK", "0 0 0 1 k" + box, false},
  };
  for (const Case& c : cases) {
    // Each case has its own document and its own check, so a hit cannot carry over into the next
    // case.
    PDDoc pdf = Pages({{"", c.content}}, resources, more);
    ASSERT_NE(pdf, nullptr) << c.what;
    std::unique_ptr<XAVOperation> check = Make(kCheckRequiresPS3Code);
    RunChecks(pdf, {check.get()});
    EXPECT_EQ(ReportLines(), c.reported ? Lines{"Caution: Document needs PostScript 3 for high-quality output"}
                                        : Lines{})
        << c.what;
  }
  // Many hits: a record each, one line.
  PDDoc many = Pages({{"", "/Sh sh /Sh sh /ICC cs 0 0 0 scn" + box}, {"", "/Sh sh"}}, resources, more);
  ASSERT_NE(many, nullptr);
  std::unique_ptr<XAVOperation> check = Make(kCheckRequiresPS3Code, 3);
  RunChecks(many, {check.get()});
  EXPECT_EQ(XACosDict::OpenChildRef(records.get(), kCheckRequiresPS3Code).CountChildren(kCheckRequiresPS3Code), 4);
  // The line has no "(4x)" although there are four records: this check speaks of the document as a
  // whole, unlike the image check above.
  EXPECT_EQ(ReportLines(), Lines{"Error: Document needs PostScript 3 for high-quality output"});
  GText name;
  check->GetName(name);
  EXPECT_EQ(Utf8Of(name), "Check Document requires PS 3");
}

TEST_F(ObjectChecksTest, ACIDFontWithATrueTypeProgramNeedsPostScript3AsItsDictionaryStandsNow) {
  // Two pages of runs in a CID font whose descriptor holds a TrueType
  // program, and a run in Helvetica: a hit per CID run, also while the
  // elements' reads are shared (where each dictionary is judged once). Once
  // the program is gone and what was kept is stale, the runs pass.
  const std::string cid = Ref(2, 0), descriptor = Ref(2, 1), program = Ref(2, 2), helvetica = Ref(2, 3);
  const std::vector<std::string> more = {
      "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Sample /CIDSystemInfo << /Registry (Adobe) /Ordering "
      "(Identity) /Supplement 0 >> /FontDescriptor " + descriptor + " >>",
      "<< /Type /FontDescriptor /FontName /Sample /Flags 4 /FontBBox [0 0 1000 1000] /ItalicAngle 0 /Ascent 800 "
      "/Descent -200 /CapHeight 700 /StemV 80 /FontFile2 " + program + " >>",
      StreamObject("", "not a program"),
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  // Each page has two runs in /C and one in /H. Two pages give the four hits expected below, with
  // the Helvetica runs left out.
  const std::string text = "BT /C 10 Tf 10 10 Td (ab) Tj 0 20 Td (cd) Tj /H 10 Tf 0 20 Td (ef) Tj ET";
  PDDoc pdf = Pages({{"", text}, {"", text}}, "/Font << /C " + cid + " /H " + helvetica + " >>", more);
  ASSERT_NE(pdf, nullptr);
  // Runs a new check each time and counts the records of that run alone, so a second call gives 4
  // again and not 8.
  auto hits = [&] {
    std::unique_ptr<XAVOperation> check = Make(kCheckRequiresPS3Code);
    RunChecks(pdf, {check.get()});
    return XACosDict::OpenChildRef(records.get(), kCheckRequiresPS3Code).CountChildren(kCheckRequiresPS3Code);
  };
  EXPECT_EQ(hits(), 4);
  // From here to the end of the test, reads are shared between elements. The count must be the
  // same with and without this object.
  XAElementSharedReads shared;
  EXPECT_EQ(hits(), 4);
  // The 8 is the number that Ref(2, 1) gives for the descriptor, so it changes with the number of
  // pages or the order of the objects.
  const CosObj dict = CosDocGetObjByID(PDDocGetCosDoc(pdf), 8);  // the descriptor
  ASSERT_EQ(CosObjGetType(dict), CosDict);
  // The hit depends on this key being present and not on the program's bytes, which are no font at
  // all.
  CosDictRemove(dict, ASAtomFromString("FontFile2"));
  // Has to follow the removal: the results kept while reads are shared were made with the program
  // still in place.
  XAElementSharedReads::Forget();
  EXPECT_EQ(hits(), 0);
}

TEST_F(ObjectChecksTest, ItemsHandedToThePostScript3CheckDirectlyAreHitsUnderTheSameConditions) {
  PDDoc pdf = Pages({{"", ""}, {"", ""}}, "");
  ASSERT_NE(pdf, nullptr);
  XAVCheckRequiresPS3 check;
  check.SetSeverity(2);
  XADocument document(pdf);
  XAPage* page = document.GetPage(1);
  ASSERT_NE(page, nullptr);
  // RunChecks is not used in this test, so the records it would otherwise provide are created
  // here, before the context is told to report into them.
  records = std::make_unique<ReportDatabase>(PDDocGetCosDoc(pdf), CosNewDict(PDDocGetCosDoc(pdf), true, 4));
  XAEditContext edit(pdf, 0, nullptr, nullptr, {});
  edit.SetReportTarget(records.get());
  auto count = [&] {
    return XACosDict::OpenChildRef(records.get(), kCheckRequiresPS3Code).CountChildren(kCheckRequiresPS3Code);
  };
  check.VisitDirect(*page);  // no current edit
  XAEditContext::SetCurrent(&edit);
  check.VisitDirect(*page);  // not selected
  // One expectation covers both calls above: without a current edit there is nowhere to report,
  // and with one the page still has to be selected.
  EXPECT_EQ(count(), 0);
  // This selects the page, which is the last condition missing for a hit.
  page->PushBit(true);
  check.VisitDirect(*page);
  // The same page visited twice gives two records; repeated visits are not merged.
  check.VisitDirect(*page);
  // The context is a local object, so the pointer to it is withdrawn before it goes out of scope.
  XAEditContext::SetCurrent(nullptr);
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(ReportLines(), Lines{"Caution: Document needs PostScript 3 for high-quality output"});
}

}  // namespace

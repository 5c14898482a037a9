// The checks on separations and spot colours: the number of plates a
// document prints on, spot colourants by name, by colour-book suffix and by
// alternate colour space.
#include <gtest/gtest.h>

#include "operations/checks/XAVCheckNumberOfSeparations.h"
#include "operations/checks/XAVCheckSpotColors.h"
#include "operations/framework/XAVFormFindings.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/checks/CheckRun.h"

namespace {

using Lines = std::vector<std::string>;

// Type 2 functions interpolate between C0 and C1: tint 0 gives no ink, tint 0.5 gives 0 0.1 0.5 0.
// The four outputs fit a DeviceCMYK alternate, so this tint can't be used with another alternate
// space.
const char kTint[] = "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0.2 1 0] /N 1 >>";
// The three outputs belong to a DeviceRGB alternate: tint 0 is white and tint 1 is red.
const char kRgbTint[] = "<< /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [1 0 0] /N 1 >>";

// Every page gets this whole set, whether its content uses it or not. "Gold" and "gold" differ
// only in case, and #20 writes a space in a PDF name, so the last two names end on " CVC" and "
// CV", with the separator the suffix check needs.
std::string ColorSpaces() {
  const std::string tint = kTint;
  return "/ColorSpace << /Gold [/Separation /Gold /DeviceCMYK " + tint + "] " +
         "/gold [/Separation /gold /DeviceCMYK " + tint + "] " +
         "/Red [/Separation /Red /DeviceRGB " + kRgbTint + "] " +
         "/Grey [/Separation /Grey /DeviceGray " + kGrayTint + "] " +
         "/LabSpot [/Separation /LabSpot [/Lab << /WhitePoint [0.95 1 1.09] >>] << /FunctionType 2 /Domain [0 1] "
         "/C0 [100 0 0] /C1 [50 20 20] /N 1 >>] " +
         "/All [/Separation /All /DeviceCMYK " + tint + "] " +
         "/None [/Separation /None /DeviceCMYK " + tint + "] " +
         "/Duo [/DeviceN [/Gold /Blue] /DeviceCMYK << /FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1] "
         "/Length 24 >>] " +
         "/IdxRed [/Indexed [/Separation /Red /DeviceRGB " + kRgbTint + "] 1 <00FF>] " +
         "/CVC [/Separation /PANTONE#20123#20CVC /DeviceCMYK " + tint + "] " +
         "/CV [/Separation /PANTONE#20123#20CV /DeviceCMYK " + tint + "] >>";
}

// Pages here differ by their content streams, since these checks look at the colours that objects
// are painted with. The tests pick colour spaces from the shared resources by name and add forms
// or images as further objects after the pages.
class SeparationChecksTest : public CheckTest {
 protected:
  PDDoc Pages(const std::vector<std::string>& contents, const std::string& extra = "",
              const std::vector<std::string>& more = {}) {
    // Each page takes two objects, the page at 3 + 2i and its content at 4 + 2i, so the further
    // objects start at 3 + 2 * count.
    const int count = static_cast<int>(contents.size());
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::string kids;
    for (int i = 0; i < count; ++i) {
      kids += std::to_string(3 + 2 * i) + " 0 R ";
      objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents " + std::to_string(4 + 2 * i) +
                        " 0 R /Resources << " + ColorSpaces() + " " + extra + " >> >>");
      objects.push_back(StreamObject("", contents[i]));
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>";
    objects.insert(objects.end(), more.begin(), more.end());
    return Open(objects);
  }
  // Reference to the k-th further object, counted from 0. The page count must be that of the
  // document it is used in: Ref(3, 0) is object 9, Ref(1, 2) is object 7.
  static std::string Ref(int pages, int k) { return std::to_string(3 + 2 * pages + k) + " 0 R"; }
  // The number of plates the prototype's clone counts on the document.
  int32_t Plates(PDDoc pdf) {
    // With the three skip flags off and no listed names, process plates, "All" and every spot
    // colour count. The result is read from the check itself, so the mode and the limit don't
    // matter here.
    XAVCheckNumberOfSeparations check(2, 0, false, false, false, {});
    check.SetSeverity(2);
    counted = &check;
    RunChecks(pdf, {&check});
    counted = nullptr;
    return check.CountFound();
  }
  XAVCheckNumberOfSeparations* counted = nullptr;
};

TEST_F(SeparationChecksTest, ThePrototypeWantsExactlyFourPlates) {
  // The count is for the whole document: a CMYK fill on one page and a CMYK stroke on the other
  // still make four plates.
  PDDoc process = Pages({"1 1 1 1 k 0 0 10 10 re f", "0 0 1 0 K 0 0 m 5 5 l S"});
  // Gold adds a fifth plate to the four process plates.
  PDDoc spot = Pages({"1 1 1 1 k 0 0 10 10 re f /Gold cs 1 scn 0 0 5 5 re f"});
  ASSERT_NE(process, nullptr);
  ASSERT_NE(spot, nullptr);
  auto check = Make(kCheckNumberOfSeparationsCode);
  RunChecks(process, {check.get()});
  EXPECT_EQ(ReportLines(), Lines{});
  RunChecks(spot, {check.get()});
  // Starts false, so that the check below shows it was set by the report.
  bool warnings = false;
  EXPECT_EQ(ReportLines(&warnings), Lines{"Caution: Document uses 5 separations, should be equal to 4"});
  EXPECT_TRUE(warnings);
}

TEST_F(SeparationChecksTest, AFormDrawnAgainCountsThePlatesOfEachUse) {
  // One form whose square takes its fill from where it is drawn: a run that
  // only reads (where a use in the same state takes an earlier use's
  // findings) counts what a run that walks every use counts, and a use in a
  // state of its own adds its plates.
  const auto use = [](const std::string& fill) { return "q " + fill + " /Fm Do Q "; };
  const std::string gold = "/Gold cs 1 scn", grey = "0.5 g", red = "/Red cs 1 scn";
  // Gold, the black of the grey fill and Red make three plates, however often a fill is repeated.
  // In the second case every use is Gold and the count stays 1.
  struct Case {
    std::vector<std::string> pages;
    int32_t plates;
  } cases[] = {
      {{use(gold) + use(gold), use(grey), use(gold) + use(red)}, 3},
      {{use(gold) + use(gold), use(gold), use(gold)}, 1},
  };
  for (const Case& c : cases) {
    // Ref(3, 0) relies on every case having exactly three pages. The form sets no colour itself,
    // so its square takes the fill in force at each use.
    PDDoc pdf = Pages(c.pages, "/XObject << /Fm " + Ref(3, 0) + " >>",
                      {StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 10 10]", "0 0 10 10 re f")});
    ASSERT_NE(pdf, nullptr);
    for (const bool keep : {false, true}) {
      // Lives for one pass of the loop only, so each count runs under its own setting.
      const XAVFormFindings findings(keep);
      EXPECT_EQ(Plates(pdf), c.plates) << keep;
    }
  }
}

TEST_F(SeparationChecksTest, PlatesComeFromTheColoursPainted) {
  // White leaves no plate, and 0.99999 is near enough to white to leave none, while 0.9 needs
  // black. A CMYK colour counts only the inks it uses, but an RGB red counts all four. An Indexed
  // space counts the colourant of its base. The stencil mask has no colour of its own and takes
  // the plate of the current fill, Gold.
  struct Case {
    std::string content;
    int32_t plates;
  } cases[] = {
      {"1 g 0 0 5 5 re f 0.99999 g 0 0 5 5 re f", 0},
      {"0.9 g 0 0 5 5 re f", 1},
      {"0 0.5 0 0 k 0 0 5 5 re f", 1},
      {"1 0 0 rg 0 0 5 5 re f", 4},
      // A spot used by fill, stroke and on an image counts once; None never.
      {"/Gold cs 1 scn /Gold CS 1 SCN 0 0 5 5 re B /None cs 1 scn 0 0 5 5 re f", 1},
      {"/All cs 1 scn 0 0 5 5 re f /Duo cs 1 1 scn 0 0 5 5 re f", 3},
      {"/IdxRed cs 1 sc 0 0 5 5 re f", 1},
      // A DeviceCMYK image counts four plates whatever its samples.
      {"q 10 0 0 10 0 0 cm /Cmyk Do Q", 4},
      {"q 10 0 0 10 0 0 cm /Two Do Q", 2},
      {"/Gold cs 1 scn q 10 0 0 10 0 0 cm /Mask Do Q", 1},
  };
  // All three images, objects 5 to 7, are in the resources of every case. The white case still
  // counts 0, so an image adds plates only when it is drawn.
  const std::string images = "/XObject << /Cmyk " + Ref(1, 0) + " /Two " + Ref(1, 1) + " /Mask " + Ref(1, 2) + " >>";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    PDDoc pdf = Pages({c.content}, images,
                      {StreamObject("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceCMYK "
                                    "/BitsPerComponent 8",
                                    std::string(4, '\0')),
                       StreamObject("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace [/DeviceN [/Gold /Blue] "
                                    "/DeviceCMYK << /FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1] "
                                    "/Length 24 >>] /BitsPerComponent 8",
                                    std::string(2, '\0')),
                       StreamObject("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ImageMask true", "\x80")});
    ASSERT_NE(pdf, nullptr);
    EXPECT_EQ(Plates(pdf), c.plates);
  }
}

TEST_F(SeparationChecksTest, SkippedNamesAndComparisons) {
  // Six plates in all: four process plates, "All" and Gold. The flags in the cases take these away
  // in turn, giving 2 without the process plates, 1 without "All" as well and 0 when the listed
  // Gold is skipped too.
  PDDoc pdf = Pages({"1 1 1 1 k 0 0 10 10 re f /All cs 1 scn 0 0 5 5 re f /Gold cs 1 scn 0 0 5 5 re f"});
  ASSERT_NE(pdf, nullptr);
  // A line appears when the comparison does not hold. Modes 1 and 5 include equality, as 0 against
  // 0 and 6 against 6 pass, while modes 0 and 4 do not.
  struct Case {
    int32_t mode, limit;
    bool process, all, listed;
    Lines lines;
  } cases[] = {
      {2, 6, false, false, false, {}},
      {2, 6, true, false, false, {"Error: Document uses 2 separations, should be equal to 6"}},
      {0, 1, true, true, false, {"Error: Document uses 1 separations, should be less than 1"}},
      {1, 0, true, true, true, {}},
      {3, 6, false, false, false, {"Error: Document uses 6 separations, should be not equal to 6"}},
      {4, 6, false, false, false, {"Error: Document uses 6 separations, should be more than 6"}},
      {5, 6, false, false, false, {}},
      // A damaged mode always reports, with "equal to".
      {9, 6, false, false, false, {"Error: Document uses 6 separations, should be equal to 6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    XAVCheckNumberOfSeparations check(c.mode, c.limit, c.process, c.all, c.listed, {GBytes("Gold")});
    check.SetSeverity(3);
    RunChecks(pdf, {&check});
    EXPECT_EQ(ReportLines(), c.lines);
  }
}

TEST_F(SeparationChecksTest, TheNamesFieldIsSplitTrimmedAndStored) {
  XAVCheckNumberOfSeparations check(2, 4, false, false, true, {});
  // The empty part between the commas is dropped and the blanks around Silver are trimmed, but the
  // second Gold stays: duplicates fall away only in the set built by BeginRun.
  const GText shown = check.SetListedNames(GText("Gold,, Silver ,Gold"));
  EXPECT_EQ(Utf8Of(shown), "Gold, Silver, Gold");
  ASSERT_EQ(check.GetListedNames().size(), 3u);
  EXPECT_EQ(check.GetListedNames()[1], GBytes("Silver"));
  check.BeginRun();
  // "None" and the two names once.
  EXPECT_EQ(check.GetIgnoredNames().size(), 3u);
  // At most 30 names are kept; the parts after them stay untrimmed.
  std::string many;
  // 32 parts with a blank before each comma: N0 to N29 fill the list, and N30 and N31 are left
  // over for the text returned.
  for (int i = 0; i < 32; ++i) many += "N" + std::to_string(i) + " ,";
  const GText rest = check.SetListedNames(GText(many.c_str()));
  EXPECT_EQ(check.GetListedNames().size(), 30u);
  EXPECT_NE(Utf8Of(rest).find("N30 , N31 , "), std::string::npos);
  // Stored and read back, the list ends at the empty string.
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  check.WriteProperties(dict, nullptr);
  // The old name must be gone after reading, so the stored list has to replace the present one,
  // not extend it.
  XAVCheckNumberOfSeparations back(0, 0, false, false, false, {GBytes("stale")});
  back.ReadProperties(dict, nullptr);
  EXPECT_EQ(back.GetListedNames(), check.GetListedNames());
}

TEST_F(SeparationChecksTest, SpotColorsByNameHaveOneRecordPerName) {
  const std::string gold = "/Gold cs 1 scn 0 0 5 5 re f";
  // Gold is hit on pages 2, 3 and 5, and Blue only on page 3. The empty pages make sure that the
  // page numbers reported are those of the document.
  PDDoc pdf = Pages({"", gold, "/Duo CS 1 1 SCN 0 0 m 5 5 l S /gold cs 1 scn 0 0 5 5 re f", "", gold});
  ASSERT_NE(pdf, nullptr);
  // The braces matter: with parentheses the last declarator would declare a function. A check
  // without a name matches nothing and leaves no line in the report.
  XAVCheckSpotColorByName byGold(GBytes("Gold")), byBlue(GBytes("Blue")), empty{GBytes()};
  byGold.SetSeverity(2);
  byBlue.SetSeverity(3);
  empty.SetSeverity(2);
  RunChecks(pdf, {&byGold, &byBlue, &empty});
  const Lines lines = ReportLines();
  // The DeviceN stroke on page 3 holds both names; "gold" differs in case.
  EXPECT_EQ(lines, (Lines{"Caution: Spot color Gold is used (3x)", "Error: Spot color Blue is used"}));
  // One location is kept for each record, the page of its first hit, so the three hits of Gold
  // give page 2 alone.
  const auto& locations = ReportWriter::Get().GetLocations();
  ASSERT_EQ(locations.size(), 2u);
  EXPECT_EQ(locations[0].page, 2);
  EXPECT_EQ(locations[1].page, 3);
  GText text;
  byGold.GetDescription(text);
  EXPECT_EQ(Utf8Of(text), "Check for Spot Color Gold");
  empty.GetDescription(text);
  EXPECT_EQ(Utf8Of(text), "Check Spot Color by Name");
  // Index 1 is the record of Blue. Asking the Gold check for its report name shows that the name
  // comes from the record and not from the check's own setting.
  XACosDict record = XACosDict::OpenChildAt(records.get(), kCheckSpotColorByNameCode, 1);
  byGold.GetReportName(record, text);
  EXPECT_EQ(Utf8Of(text), "Spot color Blue is used");
}

TEST_F(SeparationChecksTest, SuffixesNeedASeparatorAndTheChosenOneWins) {
  // A hit is a name that ends on a known suffix other than the chosen one, after a separator:
  // blank, hyphen or underscore. "GoldC" has no separator and "CV" nothing before it. With index 5
  // both "Gold C" and "Gold 7C" pass and "Gold CVC" is a hit. Index 99 is treated as index 0,
  // "CV".
  struct Case {
    int32_t index;
    const char* name;
    bool hit;
  } cases[] = {
      {0, "PANTONE 123 CVC", true},  {0, "PANTONE 123 CV", false}, {0, "Gold", false},
      {0, "Gold PC", true},          {0, "GoldC", false},          {0, "Gold-C", true},
      {0, "Gold_EC", true},          {0, "CV", false},             {5, "Gold 7C", false},
      {5, "Gold C", false},          {5, "Gold CVC", true},        {99, "Gold CV", false},
  };
  for (const Case& c : cases) {
    XAVCheckSpotColorSuffix check(c.index);
    EXPECT_EQ(check.HasOtherSuffix(GBytes(c.name)), c.hit) << c.index << " " << c.name;
  }
  EXPECT_EQ(XAVCheckSpotColorSuffix(99).GetSuffixIndex(), 0);
  EXPECT_EQ(SpotSuffixAt(-1), GBytes("CV"));
  // The CVC colour is painted on both pages, once as a fill and once as a stroke, which makes the
  // two hits. The CV colour already ends on the chosen suffix.
  PDDoc pdf = Pages({"/CVC cs 1 scn 0 0 5 5 re f /CV cs 1 scn 0 0 5 5 re f", "/CVC CS 1 SCN 0 0 m 5 5 l S"});
  ASSERT_NE(pdf, nullptr);
  auto check = Make(kCheckSpotColorSuffixCode);
  RunChecks(pdf, {check.get()});
  EXPECT_EQ(ReportLines(), Lines{"Caution: Spot color PANTONE 123 CVC does not end on CV (2x)"});
  // A stored index outside the table reads as "CV".
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  check->WriteProperties(dict, nullptr);
  // Key 1 holds the suffix index, and 12 lies past the end of the table.
  dict.SetInt(1, 12);
  check->ReadProperties(dict, nullptr);
  EXPECT_EQ(dynamic_cast<XAVCheckSpotColorSuffix*>(check.get())->GetSuffixIndex(), 0);
}

TEST_F(SeparationChecksTest, AlternateSpacesOtherThanGrayOrCmykAreReported) {
  // Red has an RGB alternate and LabSpot a Lab one, so both are hits. Gold and Grey are allowed,
  // and the plain RGB fill has no alternate space to judge. For an Indexed space the check looks
  // at the base, which is Red.
  struct Case {
    std::string content;
    Lines lines;
  } cases[] = {
      {"/Red cs 1 scn 0 0 5 5 re f /LabSpot CS 1 SCN 0 0 m 5 5 l S",
       {"Error: Alternate color space is not CMYK or Gray (2x)"}},
      {"/Gold cs 1 scn 0 0 5 5 re f /Grey cs 1 scn 0 0 5 5 re f 1 0 0 rg 0 0 5 5 re f 0 0 0 1 k 0 0 5 5 re f", {}},
      {"/IdxRed cs 1 sc 0 0 5 5 re f", {"Error: Alternate color space is not CMYK or Gray"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    PDDoc pdf = Pages({c.content});
    ASSERT_NE(pdf, nullptr);
    auto check = Make(kCheckSpotColorAlternativeCode, 3);
    RunChecks(pdf, {check.get()});
    EXPECT_EQ(ReportLines(), c.lines);
  }
}

TEST_F(SeparationChecksTest, HostileColourSpacesEndWithAClearResult) {
  // A DeviceN space with a huge colourant list, an Indexed space whose
  // base is missing and a Separation without its parts.
  std::string names;
  // 5000 names are enough to show that the plate count has no lower cap: the expected total is
  // 5001.
  for (int i = 0; i < 5000; ++i) names += "/N" + std::to_string(i) + " ";
  PDDoc pdf = Pages({"/Big cs 0 scn 0 0 5 5 re f /Self cs 0 sc 0 0 5 5 re f /Bad cs 1 scn 0 0 5 5 re f"},
                    "/ColorSpace << /Big [/DeviceN [" + names + "] /DeviceCMYK " + kTint + "] /Self " + Ref(1, 0) +
                        " /Bad [/Separation] >>",
                    {"[/Indexed 99 0 R 1 <00FF>]"});
  ASSERT_NE(pdf, nullptr);
  auto count = Make(kCheckNumberOfSeparationsCode);
  // Made directly and not from the prototype, because the colourant name is given in the
  // constructor. N7 is one of the names in the long list.
  auto name = std::make_unique<XAVCheckSpotColorByName>(GBytes("N7"));
  name->SetSeverity(2);
  auto suffix = Make(kCheckSpotColorSuffixCode);
  auto alternative = Make(kCheckSpotColorAlternativeCode);
  // The plate count is handed in first but its line comes last, since the total can be compared
  // only after the whole document is counted. The suffix check finds nothing, as names like N7
  // have no suffix.
  RunChecks(pdf, {count.get(), name.get(), suffix.get(), alternative.get()});
  // The paths whose space cannot be read keep the colour painted before.
  EXPECT_EQ(ReportLines(), (Lines{"Caution: Spot color N7 is used (2x)",
                                  "Caution: Alternate color space is not CMYK or Gray",
                                  "Caution: Document uses 5001 separations, should be equal to 4"}));
}

}  // namespace

// The colours, images, OPI and DEZ2Uz layer gatherers over pages written for
// each case.
#include <gtest/gtest.h>

#include "operations/framework/XAVFormFindings.h"
#include "operations/selections/XAVGatherColorInformation.h"
#include "operations/selections/XAVGatherImageInformation.h"
#include "tests/operations/gatherers/GathererFixture.h"

namespace {

using Strings = std::vector<std::string>;

// The tests here write a small PDF, run one gatherer over it and compare the records it reports
// under its type code, each printed as a line of key=value pairs. The order of the records is
// checked too: it follows the order in which the content uses things. Objects 1 to 4 are fixed, so
// the resources refer to the further objects as 5 0 R, 6 0 R and so on.
class PageGathererTest : public GathererTest {
 protected:
  // One page of 200 x 200 with its resources and content; further objects
  // numbered from 5.
  PDDoc OnePage(const std::string& resources, const std::string& content, const std::vector<std::string>& more = {}) {
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << " + resources +
            " >> /Contents 4 0 R >>",
        StreamObject("", content)};
    objects.insert(objects.end(), more.begin(), more.end());
    return Open(objects);
  }
};

// ---- Colours ---------------------------------------------------------------------

TEST_F(PageGathererTest, OneRecordPerColourSpaceWithItsParameters) {
  const std::string spaces =
      "/ColorSpace << /CG [/CalGray << /WhitePoint [0.9505 1 1.089] /BlackPoint [0.01 0.02 0.03] /Gamma 2.2 >>] "
      "/CR [/CalRGB << /WhitePoint [0.9505 1 1.089] /Gamma [1.8 1.8 1.8] "
      "/Matrix [0.4497 0.2446 0.0252 0.3163 0.672 0.1412 0.1845 0.0833 0.9227] >>] "
      "/LB [/Lab << /WhitePoint [0.9642 1 0.8249] /Range [-50 50 -60 60] >>] "
      "/SP [/Separation /Gold /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0.2 1 0] /N 1 >>] "
      "/DN [/DeviceN [/Cyan /Spot /None] /DeviceCMYK << /FunctionType 4 /Domain [0 1 0 1 0 1] "
      "/Range [0 1 0 1 0 1 0 1] /Length 13 >>] "
      "/IX [/Indexed /DeviceCMYK 1 <00000000FFFFFFFF>] "
      "/PT [/Pattern /DeviceRGB] >> /Pattern << /P 5 0 R >>";
  PDDoc pdf = OnePage(spaces,
                      // Indexed CMYK first: its base CMYK follows it.
                      "/IX cs 1 sc 0 0 10 10 re f "
                      "1 0 0 rg 10 0 10 10 re f 0 0 0 1 K 20 0 10 10 re S "
                      "/CG cs 0.5 sc 30 0 10 10 re f /CR cs 0.1 0.2 0.3 sc 40 0 10 10 re f "
                      "/LB cs 50 0 0 sc 50 0 10 10 re f /SP cs 1 sc 60 0 10 10 re f "
                      "/DN cs 1 0 1 sc 70 0 10 10 re f /PT cs 0 1 0 /P scn 80 0 10 10 re f "
                      "0.5 g 0 0 1 RG 90 0 10 10 re B",
                      {StreamObject("/Type /Pattern /PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 4 4] "
                                    "/XStep 4 /YStep 4 /Resources << >>",
                                    "0 0 2 2 re f")});
  ASSERT_NE(pdf, nullptr);
  Gather(pdf, {new XAVGatherColorInformation});
  // Uses of a space that already has a record add nothing: the CMYK stroke after the Indexed
  // space, the RGB under the pattern and the blue stroke at the end. Numbers are rounded to three
  // decimals, so 0.9505 becomes 0.951. A black point that is not given is reported as [0 0 0], as
  // for CalRGB and Lab. For Gold, 20=3 is the CMYK alternate and 23 the CMYK values at full tint,
  // taken from /C1.
  EXPECT_EQ(All(1207), (Strings{
                           "15=10 17=3 20=1 31=false",
                           "15=3",
                           "15=2",
                           "15=4 17=[0.951 1 1.089] 20=[0.01 0.02 0.03] 23=2.2",
                           "15=5 17=[0.951 1 1.089] 20=[0 0 0] 23=[1.8 1.8 1.8] "
                           "24=[0.45 0.245 0.025 0.316 0.672 0.141 0.184 0.083 0.923]",
                           "15=6 17=[0.964 1 0.825] 20=[0 0 0] 23=[-50 50 -60 60]",
                           "15=8 17=(Gold) 20=3 23=[0 0.2 1 0]",
                           "15=9 17=[(Cyan) (Spot) (None)] 20=3 31=false",
                           "15=11 17=1 20=2",
                           "15=1",
                       }));
  // Each record stands at the first object that used its space.
  EXPECT_EQ(Where(Record(1207, 0)), "p1 0 0 10 10");
  EXPECT_EQ(Where(Record(1207, 1)), "p1 0 0 10 10");  // the base of the Indexed space
  // The second square is the first to paint in RGB, so the record has its box, from x 10 to x 20.
  EXPECT_EQ(Where(Record(1207, 2)), "p1 10 0 20 10");
  // Just the first 16 characters are compared; the entries that follow them are left open.
  EXPECT_EQ(Entries(Record(1207, 2), 0).substr(0, 16), "2=/5 6=/TJ 7=/F ");
}

TEST_F(PageGathererTest, AColourSpaceUsedManyTimesGivesOneRecordAtItsFirstUse) {
  std::string content = "0 1 0 rg ";
  for (int i = 0; i < 400; ++i) {
    // There are 190 squares to a row, one point apart, and the next row starts 10 points higher.
    const int x = i % 190, y = (i / 190) * 10;
    content += std::to_string(x) + " " + std::to_string(y) + " 5 5 re " + (i % 2 ? "f " : "S ");
    // Even squares are stroked and odd ones filled. The change after square 200 brings in CMYK for
    // the fills; the new stroke colour is RGB, which has had its record since square 1.
    if (i == 200) content += "0 0 0 0 k 0 1 1 RG ";
  }
  PDDoc pdf = OnePage("", content);
  ASSERT_NE(pdf, nullptr);
  Gather(pdf, {new XAVGatherColorInformation});
  // RGB from the first fill, gray from the first stroke, CMYK from the
  // fill after the change.
  EXPECT_EQ(All(1207), (Strings{"15=1", "15=2", "15=3"}));
  // The stroke's box takes in half the line width.
  EXPECT_EQ(Where(Record(1207, 0)), "p1 -0.5 -0.5 5.5 5.5");
  // Square 1 is the first filled one and starts at x = 1.
  EXPECT_EQ(Where(Record(1207, 1)), "p1 1 0 6 5");
  // Square 201 is the first fill after the change: 201 % 190 = 11 gives x, and row 1 gives y = 10.
  EXPECT_EQ(Where(Record(1207, 2)), "p1 11 10 16 15");
}

TEST_F(PageGathererTest, AFormDrawnAgainGivesTheColourSpacesOfEachUse) {
  // One form whose square takes its fill from where it is drawn: in RGB
  // twice, then in CMYK. A run that only reads (where a use in the same
  // state takes an earlier use's findings) gives the records a run that
  // walks every use gives: one at the first use of each space.
  PDDoc pdf = OnePage("/XObject << /Fm 5 0 R >>",
                      "q 0 1 0 rg /Fm Do Q q 0 1 0 rg 1 0 0 1 20 0 cm /Fm Do Q q 0 0 0 1 k 1 0 0 1 40 0 cm /Fm Do Q",
                      {StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 10 10]", "0 0 10 10 re f")});
  ASSERT_NE(pdf, nullptr);
  // The same document is gathered with both settings, and the expected records do not depend on
  // the setting.
  for (const bool keep : {false, true}) {
    {
      // The object covers just the gathering: it is gone at the end of the block, before the
      // records are read.
      const XAVFormFindings findings(keep);
      Gather(pdf, {new XAVGatherColorInformation});
    }
    EXPECT_EQ(All(1207), (Strings{"15=2", "15=3"})) << keep;  // RGB, CMYK
    EXPECT_EQ(Where(Record(1207, 0)), "p1 0 0 10 10") << keep;
    // The third use is the first in CMYK. The form's box of 10 by 10 is moved by 40, which gives x
    // 40 to 50. The second use, in RGB at x 20, adds no record.
    EXPECT_EQ(Where(Record(1207, 1)), "p1 40 0 50 10") << keep;
  }
}

TEST_F(PageGathererTest, DamagedColourSpacesEndCleanly) {
  // Six squares give three records. /B comes out as a Separation with an empty name and alternate
  // 0, and /C as an ICC space whose data is no profile. /A has no base, /D is a number and /E is
  // not defined; they leave no record. The RGB square comes last, so its record shows that the
  // walk went on past the damage.
  PDDoc pdf = OnePage("/ColorSpace << /A [/Indexed] /B [/Separation /X] /C [/ICCBased 5 0 R] /D 42 >>",
                      "/A cs 0 sc 0 0 5 5 re f /B cs 1 sc 5 0 5 5 re f /C cs 0.5 sc 10 0 5 5 re f "
                      "/D cs 1 sc 15 0 5 5 re f /E cs 1 sc 20 0 5 5 re f 1 0 0 rg 25 0 5 5 re f",
                      {StreamObject("/N 1", "not a profile")});
  ASSERT_NE(pdf, nullptr);
  Gather(pdf, {new XAVGatherColorInformation});
  // The damaged spaces are described as far as they go; what is no colour
  // space at all is left out.
  EXPECT_EQ(All(1207), (Strings{"15=8 17=() 20=0", "15=7 17=[0 1] 20=() 23=0", "15=2"}));
}

// ---- Images --------------------------------------------------------------------------

class ImageGathererTest : public PageGathererTest {
 protected:
  // Places the image XObject /I (object 5) with each matrix.
  PDDoc Placed(const std::string& imageDict, const std::string& data, const std::vector<std::string>& matrices,
               const std::string& before = "", const std::string& resources = "") {
    std::string content = before;
    // Each placement has its own q and Q, so the matrices do not add up. What is passed in before
    // stands outside them and holds for every placement.
    for (const std::string& m : matrices) content += "q " + m + " cm /I Do Q ";
    return OnePage("/XObject << /I 5 0 R >> " + resources, content,
                   {StreamObject("/Type /XObject /Subtype /Image " + imageDict, data)});
  }
};

TEST_F(ImageGathererTest, PlacementGivesResolutionAngleAndOrientation) {
  PDDoc pdf = Placed("/Width 10 /Height 20 /ColorSpace /DeviceGray /BitsPerComponent 8", std::string(200, 'x'),
                     {"72 0 0 72 0 0", "0 72 -72 0 100 0", "-72 0 0 72 100 100", "72 0 20 72 0 100",
                      "144 0 0 36 10 10", "0 0 0 72 50 50"});
  ASSERT_NE(pdf, nullptr);
  Gather(pdf, {new XAVGatherImageInformation});
  // Resolution is samples times 72 divided by the size of the box around the image in points. 10
  // samples over 72 points give 10, and 20 give 20. The skewed image has a box 72 + 20 = 92 points
  // wide, so 10 * 72 / 92 = 7.826. At 144 by 36 points the result is 5 by 40. The quarter turn
  // swaps the two numbers and leaves the angle at 0, and the mirrored image is told apart just by
  // its first flag.
  EXPECT_EQ(All(1210), (Strings{
                           // 15 type, 16 family, 17 samples, 19 process family, 20 effective resolution,
                           // 23 angle, 24 flipped, skewed, BG, UCR, transfer, halftone, 26 base, 27 NChannel.
                           "15=3 16=1 17=[10 20] 19=1 20=[10 20] 23=0 24=[0 0 0 0 0 0] 26=1 27=false",
                           // Turned by 90 degrees: width and height change roles.
                           "15=3 16=1 17=[10 20] 19=1 20=[20 10] 23=0 24=[0 0 0 0 0 0] 26=1 27=false",
                           "15=3 16=1 17=[10 20] 19=1 20=[10 20] 23=0 24=[1 0 0 0 0 0] 26=1 27=false",
                           "15=3 16=1 17=[10 20] 19=1 20=[7.826 20] 23=0 24=[0 1 0 0 0 0] 26=1 27=false",
                           "15=3 16=1 17=[10 20] 19=1 20=[5 40] 23=0 24=[0 0 0 0 0 0] 26=1 27=false",
                           // A box without width: no resolution across it, and no division by zero.
                           "15=3 16=1 17=[10 20] 19=1 20=[0 20] 23=0 24=[0 0 0 0 0 0] 26=1 27=false",
                       }));
  EXPECT_EQ(Where(Record(1210, 0)), "p1 0 0 72 72");
  EXPECT_EQ(Entries(Record(1210, 0), 0).substr(0, 16), "2=/5 6=/WJ 7=/F ");
}

TEST_F(PageGathererTest, AFormDrawnAgainGivesTheResolutionOfEachUse) {
  // A form that places one image, drawn at two scales at several places: a
  // run that only reads (where a use at the scale of an earlier one could
  // take its findings) gives each use its own record, with the resolution
  // its scale gives, as a run that walks every use does.
  const auto use = [](const std::string& matrix) { return "q " + matrix + " cm /Fm Do Q "; };
  // The image has 10 by 20 samples on 10 by 20 points, which is 72 samples per inch at scale 1 and
  // 36 at scale 2. The uses alternate between the scales, so equal uses are never next to each
  // other.
  PDDoc pdf = OnePage("/XObject << /Fm 5 0 R >>",
                      use("1 0 0 1 0 0") + use("2 0 0 2 50 50") + use("1 0 0 1 100 0") + use("2 0 0 2 10 120"),
                      {StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 20 20] /Resources << /XObject << "
                                    "/I 6 0 R >> >>",
                                    "q 10 0 0 20 0 0 cm /I Do Q"),
                       StreamObject("/Type /XObject /Subtype /Image /Width 10 /Height 20 /ColorSpace /DeviceGray "
                                    "/BitsPerComponent 8",
                                    std::string(200, 'x'))});
  ASSERT_NE(pdf, nullptr);
  // Filled by the first run, which has keep off, and compared with the second, so the order of the
  // loop's values matters.
  Strings everyUse;
  for (const bool keep : {false, true}) {
    {
      const XAVFormFindings findings(keep);
      Gather(pdf, {new XAVGatherImageInformation});
    }
    const Strings records = All(1210);
    ASSERT_EQ(records.size(), 4u) << keep;
    // Uses 0 and 2 are drawn at scale 1, uses 1 and 3 at scale 2. Printed records hold no
    // position, so uses at one scale compare equal although they stand in different places.
    EXPECT_NE(records[0], records[1]) << keep;
    EXPECT_EQ(records[0], records[2]) << keep;
    EXPECT_EQ(records[1], records[3]) << keep;
    // The third use must have its own place even when its findings come from an earlier use: the
    // box is moved by 100, not taken over from the first.
    EXPECT_EQ(Where(Record(1210, 2)), "p1 100 0 110 20") << keep;
    if (keep)
      EXPECT_EQ(records, everyUse);
    else
      everyUse = records;
  }
}

TEST_F(ImageGathererTest, ImageTypesColourSpacesAndFilters) {
  // A mask has no colour space of its own and takes the family of the fill colour, here RGB. For
  // Indexed images 16 is 10 while 19 and 26 give the base space; for the spot image 19 gives the
  // alternate, CMYK, and 26 stays at 8. The bytes given for the JPEG and Flate images are not
  // valid compressed data, so their entries have to come from the dictionaries.
  const struct {
    const char* what;
    std::string dict;
    std::string data;
    std::string before;
    const char* entries;
  } cases[] = {
      {"a mask in blue", "/Width 8 /Height 8 /ImageMask true", std::string(8, '\xff'), "0 0 1 rg ",
       "15=1 16=2 17=[8 8] 19=2 20=[8 8] 23=0 24=[0 0 0 0 0 0] 26=2 27=false"},
      {"single bit", "/Width 8 /Height 8 /ColorSpace /DeviceGray /BitsPerComponent 1", std::string(8, '\x0f'), "",
       "15=2 16=1 17=[8 8] 19=1 20=[8 8] 23=0 24=[0 0 0 0 0 0] 26=1 27=false"},
      {"RGB, JPEG", "/Width 4 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode", "jpeg", "",
       "15=4 16=2 17=[4 2] 19=2 20=[4 2] 23=0 24=[0 0 0 0 0 0] 26=2 27=false"},
      {"CMYK, Flate", "/Width 2 /Height 2 /ColorSpace /DeviceCMYK /BitsPerComponent 8 /Filter /FlateDecode", "zip",
       "", "15=4 16=3 17=[2 2] 19=3 20=[2 2] 23=0 24=[0 0 0 0 0 0] 26=3 27=false"},
      {"Indexed RGB", "/Width 2 /Height 2 /ColorSpace [/Indexed /DeviceRGB 1 <FF000000FF00>] /BitsPerComponent 8",
       "\x00\x01\x01\x00", "", "15=4 16=10 17=[2 2] 19=2 20=[2 2] 23=0 24=[0 0 0 0 0 0] 26=2 27=false"},
      {"Indexed gray", "/Width 2 /Height 2 /ColorSpace [/Indexed /DeviceGray 1 <00FF>] /BitsPerComponent 8",
       "\x00\x01\x01\x00", "", "15=3 16=10 17=[2 2] 19=1 20=[2 2] 23=0 24=[0 0 0 0 0 0] 26=1 27=false"},
      {"spot", "/Width 2 /Height 2 /ColorSpace [/Separation /Gold /DeviceCMYK << /FunctionType 2 /Domain [0 1] "
               "/C0 [0 0 0 0] /C1 [0 0.2 1 0] /N 1 >>] /BitsPerComponent 8",
       "\x00\x40\x80\xff", "", "15=4 16=8 17=[2 2] 19=3 20=[2 2] 23=0 24=[0 0 0 0 0 0] 26=8 27=false"},
  };
  for (const auto& c : cases) {
    PDDoc pdf = Placed(c.dict, c.data, {"72 0 0 72 0 0"}, c.before);
    ASSERT_NE(pdf, nullptr) << c.what;
    Gather(pdf, {new XAVGatherImageInformation});
    // The comparison is with a list of one, so a second record for the same image would fail too.
    EXPECT_EQ(All(1210), Strings{c.entries}) << c.what;
  }
}

TEST_F(ImageGathererTest, CustomGraphicStateFunctions) {
  // /T sets a transfer function, /I sets the predefined /Identity, and /B sets black generation
  // and undercolour removal. The function itself is object 6.
  const std::string resources =
      "/ExtGState << /T << /TR 6 0 R >> /I << /TR /Identity >> /B << /BG2 6 0 R /UCR2 6 0 R >> >>";
  PDDoc pdf = OnePage("/XObject << /I 5 0 R >> " + resources,
                      "q 72 0 0 72 0 0 cm /I Do Q q /T gs 72 0 0 72 0 0 cm /I Do Q q /I gs 72 0 0 72 0 0 cm /I Do Q "
                      "q /B gs 72 0 0 72 0 0 cm /I Do Q",
                      {StreamObject("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceCMYK "
                                    "/BitsPerComponent 8",
                                    std::string(16, 'x')),
                       "<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>"});
  ASSERT_NE(pdf, nullptr);
  Gather(pdf, {new XAVGatherImageInformation});
  const Strings records = All(1210);
  ASSERT_EQ(records.size(), 4u);
  // Cuts out the six flags of key 24. They are single digits, so the piece is always 16 characters
  // long.
  auto flags = [](const std::string& r) { return r.substr(r.find("24="), 16); };
  EXPECT_EQ(flags(records[0]), "24=[0 0 0 0 0 0]");
  EXPECT_EQ(flags(records[1]), "24=[0 0 0 0 1 0]");
  // /Identity changes nothing and does not count as a custom transfer function. The function set
  // by /T is not seen here either, since its Q has ended it.
  EXPECT_EQ(flags(records[2]), "24=[0 0 0 0 0 0]");
  // The third flag stands for /BG2 and the fourth for /UCR2.
  EXPECT_EQ(flags(records[3]), "24=[0 0 1 1 0 0]");
}

TEST_F(ImageGathererTest, DamagedImagesEndCleanly) {
  // /A has no width, which is read as 0 and gives resolution 0 across; its height gives 2 * 72 /
  // 10 = 14.4. /B keeps its width of -3, so its resolution is -3 * 72 / 10 = -21.6, and its
  // unknown colour space is reported as family 0. /C is a dictionary without a stream and /D is
  // not in the resources.
  PDDoc pdf = OnePage("/XObject << /A 5 0 R /B 6 0 R /C 7 0 R >>",
                      "q 10 0 0 10 0 0 cm /A Do Q q 10 0 0 10 20 0 cm /B Do Q q 10 0 0 10 40 0 cm /C Do Q "
                      "q 10 0 0 10 60 0 cm /D Do Q",
                      {StreamObject("/Type /XObject /Subtype /Image /Height 2 /ColorSpace /DeviceGray "
                                    "/BitsPerComponent 8",
                                    "xxxx"),
                       StreamObject("/Type /XObject /Subtype /Image /Width -3 /Height 2 /ColorSpace /Nonsense "
                                    "/BitsPerComponent 8",
                                    "xxxx"),
                       "<< /Type /XObject /Subtype /Image /Width 2 /Height 2 >>"});
  ASSERT_NE(pdf, nullptr);
  Gather(pdf, {new XAVGatherImageInformation});
  // The dictionary that is no stream and the missing XObject are no images;
  // the others are described as far as their dictionaries go.
  EXPECT_EQ(All(1210), (Strings{"15=3 16=1 17=[0 2] 19=1 20=[0 14.4] 23=0 24=[0 0 0 0 0 0] 26=1 27=false",
                                "15=4 16=0 17=[-3 2] 19=0 20=[-21.6 14.4] 23=0 24=[0 0 0 0 0 0] 26=0 27=false"}));
}

// ---- OPI ---------------------------------------------------------------------------------

TEST_F(PageGathererTest, OneRecordPerFormWithOPIComments) {
  // The content of the forms is empty: what is recorded depends on the /OPI entry, not on anything
  // the form paints.
  auto form = [](const std::string& opi) {
    return StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 10 10]" + opi, "");
  };
  const std::string opi13 =
      "/1.3 << /Type /OPI /Version 1.3 /F (a.tif) /Size [100 200] /CropRect [0 0 100 200] "
      "/Position [0 0 0 200 100 200 100 0] >>";
  const std::string opi20 = "/2.0 << /Type /OPI /Version 2.0 /F (b.tif) /MainImage (main.tif) >>";
  // N has no OPI comments, X damaged ones, Y OPI 1.3 comments without their
  // required entries: none of them is recorded.
  PDDoc pdf = OnePage("/XObject << /A 5 0 R /B 6 0 R /C 7 0 R /N 8 0 R /X 9 0 R /Y 10 0 R >>",
                      "/A Do /B Do q 2 0 0 2 50 50 cm /C Do Q /N Do /X Do /Y Do /A Do",
                      {form(" /OPI << " + opi13 + " >>"), form(" /OPI << " + opi20 + " >>"),
                       form(" /OPI << " + opi13 + " " + opi20 + " >>"), form(""), form(" /OPI 42"),
                       form(" /OPI << /1.3 << /Type /OPI /F (c.tif) >> >>")});
  ASSERT_NE(pdf, nullptr);
  Gather(pdf, {new XAVGatherOPIInformation});
  // Four records from seven uses: /A, /B, /C and /A once more. A form drawn again is recorded
  // again, unlike a colour space, which is recorded at its first use.
  ASSERT_EQ(Count(1212), 4);
  const struct {
    // One bit for each OPI version: 1 for 1.3, 2 for 2.0, and 3 for the form that has both.
    int32_t present;
    const char* file13;
    const char* file20;
    const char* where;
  } expected[] = {{1, "a.tif", "", "p1 0 0 10 10"},
                  {2, "", "b.tif", "p1 0 0 10 10"},
                  {3, "a.tif", "b.tif", "p1 50 50 70 70"},
                  {1, "a.tif", "", "p1 0 0 10 10"}};
  for (int32_t i = 0; i < 4; ++i) {
    XACosDict record = Record(1212, i);
    XAOPIInfo info;
    ASSERT_TRUE(record.GetOPIInfo(15, info)) << i;
    EXPECT_EQ(info.present, expected[i].present) << i;
    // The name is built with its stored length but compared up to the first zero byte, so a
    // terminator counted in the length makes no difference.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(info.file13.Data()), info.file13.Length()).c_str(),
              std::string(expected[i].file13))
        << i;
    // For OPI 2.0 the name is the /F entry, b.tif, and not the /MainImage entry.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(info.file20.Data()), info.file20.Length()).c_str(),
              std::string(expected[i].file20))
        << i;
    // The box is that of the form on the page: /C is drawn at twice its size from 50, 50, so its
    // 10 points reach to 70.
    EXPECT_EQ(Where(record), expected[i].where) << i;
    EXPECT_EQ(Entries(record, 0).substr(0, 16), "2=/5 6=/YJ 7=/F ");
  }
  XAOPIInfo first;
  ASSERT_TRUE(Record(1212, 0).GetOPIInfo(15, first));
  // Width and height as given in /Size [100 200].
  EXPECT_EQ(first.size13[0], 100);
  EXPECT_EQ(first.size13[1], 200);
}

// ---- DEZ2Uz layers --------------------------------------------------------------------------

TEST_F(PageGathererTest, OneRecordPerLayerWithContent) {
  // Four layers, marked by /SCTX_TagLayer. The second names its properties through the resources,
  // as /P2, and the others write them in place. The last one has nothing between BDC and EMC and
  // gets no record.
  PDDoc pdf = OnePage(
      "/Properties << /P2 << /Layer /Scitex_LW >> >> "
      "/ColorSpace << /Gold [/Separation /Gold /DeviceCMYK << /FunctionType 2 /Domain [0 1] "
      "/C0 [0 0 0 0] /C1 [0 0.2 1 0] /N 1 >>] >> /XObject << /Im 5 0 R >>",
      "/SCTX_TagLayer << /Layer /Scitex_CT /Version 3 >> BDC q 20 0 0 10 0 0 cm /Im Do Q EMC "
      "/SCTX_TagLayer /P2 BDC "
      "0.1 0.2 0.3 0.4 k 100 100 10 10 re f 0.1 0.2 0.3 0.4 k 120 100 10 10 re f "
      "/Gold cs 0.5 scn 100 150 10 10 re f 0.5 scn 120 150 10 10 re f 0.25 scn 140 150 10 10 re f EMC "
      "/SCTX_TagLayer << /Layer /Other >> BDC q 10 0 0 10 0 100 cm /Im Do Q EMC "
      "/SCTX_TagLayer << /Layer /Scitex_LW >> BDC EMC",
      {StreamObject("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8",
                    "\x10\xf0")});
  ASSERT_NE(pdf, nullptr);
  Gather(pdf, {new XAVGatherDEZ2UzInformation});
  // Key 15 is 1 for Scitex_CT, 2 for Scitex_LW and 0 for another name; 27 is the /Version, or 0
  // without one. The first image puts 2 by 1 samples on 20 by 10 points: 2 * 72 / 20 = 7.2 and 1 *
  // 72 / 10 = 7.2. The third layer draws it on 10 by 10 points, so 14.4 by 7.2. The squares of the
  // second layer use one CMYK colour, one spot colour and two tints of it, 0.5 and 0.25, which
  // gives [1 1 2]; repeated colours are counted once.
  EXPECT_EQ(All(1211), (Strings{
                           "15=1 17=[7.2 7.2] 20=[2 1] 23=1 24=8 27=3",
                           "15=2 26=[1 1 2] 27=0",
                           // Its image is no mask: no colours to count.
                           "15=0 17=[14.4 7.2] 26=[0 0 0] 27=0",
                       }));
  // Just the page is checked, not the box.
  EXPECT_EQ(Where(Record(1211, 0)).substr(0, 2), "p1");
}

}  // namespace

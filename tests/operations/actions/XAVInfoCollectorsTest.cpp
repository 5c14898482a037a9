// The spot colour collector and the element statistics passed over a page
// written for them: the colorants found in fills, strokes, images, Indexed
// and DeviceN spaces, once each; the counts, sums and maxima of sub-paths,
// text runs, images and shadings, and nothing counted when only the
// selection counts and nothing is selected.
#include "operations/actions/XAVInfoCollectors.h"

#include "binding/HostCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "pdfmodel/elements/XADocument.h"
#include "pdfmodel/elements/XAPage.h"
#include "tests/operations/actions/ActionFixture.h"

namespace action_test {
namespace {

// Runs two page visitors, the spot colour collector and the element statistics, over small PDFs
// written out as text in each test. The helpers build colour space arrays; a test joins them into
// resources and page content, opens the result with OpenPdf, hands the visitor to the page's
// AcceptExecute and reads what it gathered. OpenPdf has to come first, since Page() reaches into
// the opened session. Objects passed to OnePage are referred to as 5 0 R onwards in list order, so
// reordering them breaks the resource entries.
const std::string kTint = "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [1 0 0 0] /N 1 >>";

std::string Separation(const std::string& name) { return "[/Separation /" + name + " /DeviceCMYK " + kTint + "]"; }

// A DeviceN space over the colourant names, with the attributes when given.
std::string DeviceN(const std::string& names, const std::string& attributes) {
  // The attributes dictionary is the optional fifth element of a DeviceN array; without it the
  // array ends at the tint transform.
  return "[/DeviceN [" + names + "] /DeviceCMYK " + kTint + (attributes.empty() ? "" : " " + attributes) + "]";
}

class InfoCollectorsTest : public ActionTest {
 protected:
  XAPage& Page() { return *session_->GetDocumentModel()->GetPage(0); }
  std::vector<std::string> Names(const XAVColorantList& list) {
    std::vector<std::string> out;
    for (const XAVColorantEntry& e : list) out.push_back(ASAtomGetString(e.name));
    return out;
  }
};

TEST_F(InfoCollectorsTest, SpotColorantsOfFillsStrokesImagesAndDeviceNAttributesAreListedOnce) {
  // Shares CS1 with the first fill, so Spot1 is met twice on the page and has to be listed once.
  // The two bytes are its two 8-bit samples.
  const std::string image1 = Stream("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /CS1 /BitsPerComponent 8", "\x80\xff");
  // An Indexed image over a Separation base contributes nothing.
  const std::string indexedSeparation =
      Stream("/Type /XObject /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace [/Indexed " +
                 Separation("Spot6") + " 1 <00ff>]",
             std::string(1, '\x01'));
  // An Indexed image over DeviceN with Colorants contributes the colourant.
  const std::string indexedDeviceN =
      Stream("/Type /XObject /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace [/Indexed " +
                 DeviceN("/Spot7 /Spot8", "<< /Colorants << /Spot7 " + Separation("Spot7") + " >> >>") +
                 " 1 <00000000ffff>]",
             std::string(1, '\x01'));
  // CS4 has no attributes, so Spot4 and Spot5 have no Separation space to report and are expected
  // to be left out. CS3 lists its Colorants in the opposite order to its names.
  const std::string resources =
      "/ColorSpace << /CS1 " + Separation("Spot1") + " /CS2 " + Separation("Spot2") + " /CS3 " +
      DeviceN("/Spot3 /Spot9", "<< /Colorants << /Spot9 " + Separation("Spot9") + " /Spot3 " + Separation("Spot3") +
                                   " >> >>") +
      " /CS4 " + DeviceN("/Spot4 /Spot5", "") + " >> /XObject << /Im1 5 0 R /Im2 6 0 R /Im3 7 0 R >>";
  OpenPdf(OnePage("/CS1 cs 1 scn 10 10 20 20 re f\n"
                  "/CS2 CS 1 SCN 40 40 m 80 80 l S\n"
                  "/CS3 cs 1 1 scn 100 10 20 20 re f\n"
                  "/CS4 cs 1 1 scn 130 10 20 20 re f\n"
                  "q 20 0 0 20 10 100 cm /Im1 Do Q\n"
                  "q 20 0 0 20 40 100 cm /Im2 Do Q\n"
                  "q 20 0 0 20 70 100 cm /Im3 Do Q\n",
                  resources, {image1, indexedSeparation, indexedDeviceN}));
  XAVColorantList list;
  XAVSpotColorInfoCollector collector(&list);
  EXPECT_EQ(collector.GetTypeCode(), 3107);
  EXPECT_EQ(S(GetLocalizedText(113107)), "Gathered spot color information");
  Page().AcceptExecute(collector);
  std::vector<std::string> names = Names(list);
  // Sorting leaves the order of discovery untested. Spot8 is missing from the expected names
  // because the Colorants dictionary describes only Spot7.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Spot1", "Spot2", "Spot3", "Spot7", "Spot9"}));
  // Each entry, also one found through DeviceN attributes, carries a Separation array whose second
  // element is the entry's own name; the names are compared as atoms, not as text.
  for (const XAVColorantEntry& e : list) {
    ASSERT_EQ(CosObjGetType(e.space), CosArray);
    EXPECT_STREQ(ASAtomGetString(CosNameValue(CosArrayGet(e.space, 0))), "Separation");
    EXPECT_EQ(CosNameValue(CosArrayGet(e.space, 1)), e.name);
  }
}

TEST_F(InfoCollectorsTest, DamagedSpacesContributeNothingAndEndCleanly) {
  // A Separation array without its alternate and tint transform, and a
  // DeviceN whose Colorants entry is no dictionary.
  OpenPdf(OnePage("/CS1 cs 1 scn 10 10 20 20 re f\n/CS2 cs 1 1 scn 40 10 20 20 re f\n",
                  "/ColorSpace << /CS1 [/Separation /Broken] /CS2 " + DeviceN("/A /B", "<< /Colorants 5 >>") + " >>"));
  XAVColorantList list;
  XAVSpotColorInfoCollector collector(&list);
  Page().AcceptExecute(collector);
  // Broken, A and B are all readable names, yet none may be listed without a usable Separation
  // space. Reaching this line also shows that the walk returned.
  EXPECT_TRUE(list.empty()) << Names(list).size();
}

TEST_F(InfoCollectorsTest, StatisticsCountSubPathsRunsImagesAndShadings) {
  const std::string gray = Stream("/Type /XObject /Subtype /Image /Width 4 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8",
                                  std::string(8, '\x40'));
  const std::string rgb = Stream("/Type /XObject /Subtype /Image /Width 3 /Height 3 /ColorSpace /DeviceRGB /BitsPerComponent 8",
                                 std::string(27, '\x40'));
  const std::string shading =
      "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 100 0] /Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >>";
  // The first path holds a closed triangle and an open line, so one painted path gives two
  // sub-paths. The two Tj operators share one text object but count as separate runs.
  OpenPdf(OnePage("10 10 m 50 10 l 50 50 l h 60 60 m 70 70 l S\n"
                  "BT /F1 12 Tf 10 150 Td (Hello) Tj 0 20 Td (Hi) Tj ET\n"
                  "q 20 0 0 20 100 100 cm /Im1 Do Q q 20 0 0 20 130 100 cm /Im2 Do Q\n"
                  "q 0 0 50 50 re W n /Sh1 sh Q\n",
                  "/Font << /F1 5 0 R >> /XObject << /Im1 6 0 R /Im2 7 0 R >> /Shading << /Sh1 8 0 R >>",
                  {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>", gray, rgb, shading}));
  XAVElementStatistics statistics;
  Page().AcceptExecute(statistics);
  // Two sub-paths drawn and the clipping rectangle.
  EXPECT_EQ(statistics.SubPaths().count, 3);
  EXPECT_GE(statistics.SubPaths().maximum, 3);
  EXPECT_GE(statistics.SubPaths().total, statistics.SubPaths().maximum);
  EXPECT_EQ(statistics.TextRuns().count, 2);
  EXPECT_EQ(statistics.TextRuns().total, 7);
  EXPECT_EQ(statistics.TextRuns().maximum, 5);
  EXPECT_EQ(statistics.Images().count, 2);
  // The size of an image includes its components: pixels alone would give 8 + 9 = 17.
  EXPECT_EQ(statistics.Images().total, 8 + 27);
  EXPECT_EQ(statistics.Images().maximum, 27);
  EXPECT_EQ(statistics.GetShadingCount(), 1);

  // Only the selection, and nothing selected: nothing counts.
  XAVElementStatistics selected;
  selected.SetSelectedOnly(true);
  Page().AcceptExecute(selected);
  EXPECT_EQ(selected.SubPaths().count, 0);
  EXPECT_EQ(selected.TextRuns().total, 0);
  EXPECT_EQ(selected.Images().maximum, 0);
  EXPECT_EQ(selected.GetShadingCount(), 0);
}

TEST(ElementStatisticsTallyTest, SumsStopAtTheLargestValue) {
  XAVElementStatistics::Tally tally;
  // 3000000000 is above the 32-bit limit of 2147483647, so total and maximum stop there. Adding 5
  // afterwards must neither wrap the total nor move it, while the count still goes up to 2.
  tally.Add(int64_t{3000000000});
  tally.Add(5);
  EXPECT_EQ(tally.count, 2);
  EXPECT_EQ(tally.total, 2147483647);
  EXPECT_EQ(tally.maximum, 2147483647);
}

}  // namespace
}  // namespace action_test

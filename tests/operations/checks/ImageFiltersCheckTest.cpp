// The image filters check over images compressed with various filters.
#include <gtest/gtest.h>

#include "operations/checks/XAVCheckImageFilters.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/checks/CheckRun.h"

namespace {

using Lines = std::vector<std::string>;

// Runs the image filter check over small documents whose pages draw the same four one-pixel
// images, and compares the whole report with the lines expected. Pages builds the document, Place
// writes the operators that draw an image a given number of times, and RunOne runs one check and
// hands back its report, so a test controls each count through its page contents. The settings
// test needs no document: it passes the forbidden set through a property dictionary and changes
// the version list in between.
class ImageFiltersTest : public CheckTest {
 protected:
  // Pages placing the images /A (DCT), /B (ASCII85 then Flate), /C (none)
  // and /D (an unknown filter): objects 3 + 2n on.
  PDDoc Pages(const std::vector<std::string>& contents) {
    const int n = static_cast<int>(contents.size());
    auto ref = [n](int k) { return std::to_string(3 + 2 * n + k) + " 0 R"; };
    // A position in this vector decides an object's number: the catalogue is 1 and the page tree
    // 2. The page tree stays empty until the loop has collected the kids.
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::string kids;
    for (int i = 0; i < n; ++i) {
      kids += std::to_string(3 + 2 * i) + " 0 R ";
      objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents " + std::to_string(4 + 2 * i) +
                        " 0 R /Resources << /XObject << /A " + ref(0) + " /B " + ref(1) + " /C " + ref(2) + " /D " +
                        ref(3) + " >> >> >>");
      objects.push_back(StreamObject("", contents[i]));
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(n) + " >>";
    const std::string image = "/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                              "/BitsPerComponent 8 ";
    objects.push_back(StreamObject(image + "/Filter /DCTDecode", "x"));
    objects.push_back(StreamObject(image + "/Filter [/ASCII85Decode /FlateDecode]", "x"));
    objects.push_back(StreamObject(image, "\x80"));
    objects.push_back(StreamObject(image + "/Filter /Mystery", "x"));
    return Open(objects);
  }
  // The q and Q around each placement keep the matrices apart; without them a second placement
  // would be scaled to 100 units instead of 10.
  static std::string Place(const char* name, int times = 1) {
    std::string ops;
    for (int i = 0; i < times; ++i) ops += std::string("q 10 0 0 10 10 10 cm /") + name + " Do Q ";
    return ops;
  }
  Lines RunOne(PDDoc pdf, XAVOperation& check) {
    RunChecks(pdf, {&check});
    return ReportLines();
  }
};

TEST_F(ImageFiltersTest, ForbiddenFiltersGetALineEach) {
  // /A is drawn 4 times on the first page and 6 on the second, which gives the single line with
  // 10x.
  PDDoc pdf = Pages({Place("A", 4) + Place("B") + Place("C") + Place("D"), Place("A", 6)});
  ASSERT_NE(pdf, nullptr);
  std::unique_ptr<XAVOperation> check = Make(kCheckImageFiltersCode);
  ASSERT_NE(check, nullptr);
  // The ASCII85 and Flate image is reported for its ZIP filter only.
  EXPECT_EQ(RunOne(pdf, *check),
            (Lines{"Caution: Image with JPEG Filter found (10x)", "Caution: Image with ZIP Filter found"}));
  // The unknown filter counts only with its bit.
  XAVCheckImageFilters unknown(512);
  unknown.SetSeverity(3);
  EXPECT_EQ(RunOne(pdf, unknown).size(), 1u);
}

TEST_F(ImageFiltersTest, AnEmptySetReportsImagesWithoutFilter) {
  PDDoc pdf = Pages({Place("A") + Place("C", 2)});
  ASSERT_NE(pdf, nullptr);
  XAVCheckImageFilters none(0);
  none.SetSeverity(2);
  EXPECT_EQ(RunOne(pdf, none), Lines{"Caution: Image without Filter found (2x)"});
}

TEST_F(ImageFiltersTest, SettingsByVersion) {
  XAVCheckImageFilters prototype(508);
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  prototype.WriteProperties(dict, nullptr);
  GArray<int32_t> versions;
  ASSERT_TRUE(dict.GetIntList(kVersionListKey, versions));
  EXPECT_EQ(versions[0], 2);
  GArray<int32_t> old;
  old.Append(1);
  dict.SetIntList(kVersionListKey, old);
  // The check starts with an empty set, so the result can only come from the dictionary. 508 is
  // the sum of the bits 4 to 256; read as version 1 it loses 256, which leaves 252.
  XAVCheckImageFilters back(0);
  back.ReadProperties(dict, nullptr);
  EXPECT_EQ(back.GetForbiddenFilters(), 252);
  // A fresh dictionary keeps the version list set above out of this case. The set 8 lacks bit 256
  // and is written as version 1.
  XAVPropertyDictionary second(CosNewDict(cos, false, 8));
  XAVCheckImageFilters(8).WriteProperties(second, nullptr);
  ASSERT_TRUE(second.GetIntList(kVersionListKey, versions));
  EXPECT_EQ(versions[0], 1);
}

}  // namespace

// The page orientation check and the checks for form fields, thumbnails,
// bookmarks, article threads and marked content.
#include <gtest/gtest.h>

#include "operations/checks/XAVCheckDocumentContains.h"
#include "operations/checks/XAVCheckPageOrientation.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/checks/CheckRun.h"

namespace {

using Lines = std::vector<std::string>;

// Runs the orientation check and the document content checks on small documents made of page
// dictionary text, content and catalog text. Pages numbers and joins the objects, Run sets the
// severity to 2 and returns the report lines, and RecordCount reads the records that the latest
// run has left. The page dictionaries inherit no media box here, so each test supplies one in its
// page text.
class OrientationContentTest : public CheckTest {
 protected:
  // Pages of (page dictionary text, content); catalog text; further
  // objects from 3 + 2 * pages on.
  PDDoc Pages(const std::vector<std::pair<std::string, std::string>>& pages, const std::string& catalog = "",
              const std::vector<std::string>& more = {}) {
    const int count = static_cast<int>(pages.size());
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R " + catalog + " >>", ""};
    std::string kids;
    // Page i is object 3 + 2i and its content 4 + 2i, so the first further object of a document
    // with three pages is 9.
    for (int i = 0; i < count; ++i) {
      kids += std::to_string(3 + 2 * i) + " 0 R ";
      objects.push_back("<< /Type /Page /Parent 2 0 R " + pages[i].first + " /Contents " + std::to_string(4 + 2 * i) +
                        " 0 R >>");
      objects.push_back(StreamObject("", pages[i].second));
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>";
    objects.insert(objects.end(), more.begin(), more.end());
    return Open(objects);
  }
  int32_t RecordCount(int32_t code) {
    XACosDict record = XACosDict::OpenChildAt(records.get(), code, 0);
    return record.CountChildren(code);
  }
  // Takes the check by reference, so its severity stays at 2 after the call and the caller can go
  // on using it.
  Lines Run(PDDoc pdf, XAVOperation& check) {
    check.SetSeverity(2);
    RunChecks(pdf, {&check});
    return ReportLines();
  }
};

const char kPortraitBox[] = "/MediaBox [0 0 595 842]";
const char kLandscapeBox[] = "/MediaBox [0 0 842 595]";

// A quarter turn swaps width and height: 595 x 842 is portrait as it stands and landscape at 90
// degrees. A square has no orientation at any rotation, and neither has a page turned by an angle
// that is not a multiple of 90.
TEST_F(OrientationContentTest, OrientationComesFromTheMediaBoxAndTheRotation) {
  EXPECT_EQ(OrientationOf(XARect{0, 0, 595, 842}, 0), kPortrait);
  EXPECT_EQ(OrientationOf(XARect{0, 0, 595, 842}, 90), kLandscape);
  EXPECT_EQ(OrientationOf(XARect{0, 0, 842, 595}, 270), kPortrait);
  EXPECT_EQ(OrientationOf(XARect{0, 0, 595, 842}, 45), kNoOrientation);
  for (int32_t rotation : {0, 90, 180, 270}) EXPECT_EQ(OrientationOf(XARect{0, 0, 500, 500}, rotation), kNoOrientation);
}

TEST_F(OrientationContentTest, PagesAgainstTheWantedOrientation) {
  // The third page is a landscape box turned by 90 degrees and so counts as portrait. Only the
  // second page breaks the portrait rule, hence the single record.
  PDDoc mixed = Pages({{kPortraitBox, ""}, {kLandscapeBox, ""}, {std::string(kLandscapeBox) + " /Rotate 90", ""}});
  PDDoc square = Pages({{"/MediaBox [0 0 500 500]", ""}, {kLandscapeBox, ""}});
  PDDoc landscape = Pages({{kLandscapeBox, ""}, {kLandscapeBox, ""}, {kPortraitBox, ""}});
  ASSERT_NE(mixed, nullptr);
  ASSERT_NE(square, nullptr);
  ASSERT_NE(landscape, nullptr);
  XAVCheckPageOrientation portrait(kPortraitMode);
  EXPECT_EQ(Run(mixed, portrait), Lines{"Caution: Not all pages have a portrait layout"});
  EXPECT_EQ(RecordCount(kCheckPageOrientationCode), 1);
  XAVCheckPageOrientation wide(kLandscapeMode);
  // The landscape page passes; it is the square one, having no orientation, that fails.
  EXPECT_EQ(Run(square, wide), Lines{"Caution: Not all pages have a landscape layout"});
  XAVCheckPageOrientation same(kSameOrientationMode);
  // The first page sets the orientation that the others must share, so the portrait page at the
  // end is the one that differs.
  EXPECT_EQ(Run(landscape, same), Lines{"Caution: Not all pages have the same orientation"});
  XAVCheckPageOrientation fresh(kSameOrientationMode);
  PDDoc allWide = Pages({{kLandscapeBox, ""}, {kLandscapeBox, ""}});
  ASSERT_NE(allWide, nullptr);
  EXPECT_EQ(Run(allWide, fresh), Lines{});
  // Stored without a first page, every page is compared with the stored
  // orientation.
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  XAVCheckPageOrientation(kSameOrientationMode).WriteProperties(dict, nullptr);
  // Key 2 tells whether the first page sets the orientation and key 8 holds the orientation to
  // compare with. With false and portrait, the two landscape pages agree with each other and are
  // still reported.
  dict.SetBool(2, false);
  dict.SetInt(8, kPortrait);
  XAVCheckPageOrientation stored(kPortraitMode);
  stored.ReadProperties(dict, nullptr);
  EXPECT_EQ(stored.GetMode(), kSameOrientationMode);
  EXPECT_EQ(Run(allWide, stored), Lines{"Caution: Not all pages have the same orientation"});
  // A mode outside the known ones becomes the same-orientation mode.
  EXPECT_EQ(XAVCheckPageOrientation(5).GetMode(), kSameOrientationMode);
}

// With three pages the further objects start at 9, so 9 is the thumbnail that all pages share and
// 10 the article thread. An empty form dictionary and an outline with a count of 0 are enough for
// a hit.
TEST_F(OrientationContentTest, DocumentContentsGiveOneLineEach) {
  PDDoc pdf = Pages({{"/MediaBox [0 0 100 100] /Thumb 9 0 R", "/Tag BMC 0 0 5 5 re f EMC /Point MP /Other BMC EMC"},
                     {"/MediaBox [0 0 100 100] /Thumb 9 0 R", ""},
                     {"/MediaBox [0 0 100 100] /Thumb 9 0 R", ""}},
                    "/AcroForm << >> /Outlines << /Count 0 >> /Threads [10 0 R]",
                    {StreamObject("/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", "\x80"),
                     "<< /Type /Thread /I << /Title (Story) >> >>"});
  PDDoc plain = Pages({{"/MediaBox [0 0 100 100]", "0 0 5 5 re f"}});
  ASSERT_NE(pdf, nullptr);
  ASSERT_NE(plain, nullptr);
  const std::pair<int32_t, const char*> kinds[] = {
      {kCheckFormFieldsCode, "Caution: Form fields found in document"},
      {kCheckThumbnailsCode, "Caution: Thumbnails found in document"},
      {kCheckBookmarksCode, "Caution: Bookmarks found in document"},
      {kCheckArticleThreadsCode, "Caution: Article threads found in document"},
      {kCheckMarkedContentCode, "Caution: Marked content found in document"},
  };
  for (const auto& [code, line] : kinds) {
    SCOPED_TRACE(code);
    auto check = Make(code);
    ASSERT_NE(check, nullptr);
    RunChecks(pdf, {check.get()});
    EXPECT_EQ(ReportLines(), Lines{line});
    // The same check object goes on to a document without any of these, which shows that nothing
    // remains from the run before.
    RunChecks(plain, {check.get()});
    EXPECT_EQ(ReportLines(), Lines{});
  }
  auto thumbs = Make(kCheckThumbnailsCode);
  RunChecks(pdf, {thumbs.get()});
  // Thumbnails are recorded per page, although the three pages refer to one object. The report
  // line shows no count all the same.
  EXPECT_EQ(RecordCount(kCheckThumbnailsCode), 3);
  auto marked = Make(kCheckMarkedContentCode);
  RunChecks(pdf, {marked.get()});
  // The three are the /Tag sequence, the single point /Point and the empty /Other sequence.
  EXPECT_EQ(RecordCount(kCheckMarkedContentCode), 3);
  GText name;
  marked->GetName(name);
  EXPECT_EQ(Utf8Of(name), "Check Marked Content");
  // A kind that is not known yields the type code -1.
  EXPECT_EQ(XAVCheckDocumentContains(7).GetTypeCode(), -1);
}

}  // namespace

// The image selections over a page of image XObjects with and without
// alternates and filters, an inline image, and forms with OPI comments.
#include "operations/selections/XAVImageSelections.h"

#include "binding/CosCalls.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "tests/operations/selections/SelectionFixture.h"

namespace {

// Checks the selections that pick images by their alternates, by their filters and by OPI
// comments. The tests build a small page, run a selection over it and compare the flags of one
// element kind, in walk order, with the expected bits. Stored settings are checked through
// property dictionaries without running a selection. The page built last is the one the selections
// run on, so a test builds its page first.
class ImageSelectionsTest : public SelectionTest {
 protected:
  // I1 unfiltered with an empty Alternates; I2 ASCIIHex with an alternate
  // not for printing; I3 ASCIIHex then ASCII85 with an alternate for
  // printing; then an inline image.
  PDDoc Images() {
    // The images share one shape and differ only in the extra dictionary entries and the data, so
    // a difference in selection comes from those.
    auto image = [](const std::string& entries, const std::string& data) {
      return StreamObject("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                          "/BitsPerComponent 8 " + entries,
                          data);
    };
    // The extra objects are numbered from 5 in list order, so the resource names and the /Image 8
    // 0 R references depend on that order. Object 8 serves only as an alternate; it is never drawn
    // and so has no place in the expected bits, which stand for I1, I2, I3 and the inline image.
    return OnePage("", "/XObject << /I1 5 0 R /I2 6 0 R /I3 7 0 R >>",
                   "q 5 0 0 5 0 0 cm /I1 Do Q q 5 0 0 5 10 0 cm /I2 Do Q q 5 0 0 5 20 0 cm /I3 Do Q "
                   "q 5 0 0 5 30 0 cm BI /W 1 /H 1 /CS /G /BPC 8 ID \x80 EI Q",
                   {image("/Alternates []", "\x80"),
                    image("/Filter /AHx /Alternates [<< /Image 8 0 R /DefaultForPrinting false >>]", "80>"),
                    image("/Filter [/AHx /A85] /Alternates [<< /Image 8 0 R >> << /Image 8 0 R /DefaultForPrinting "
                          "true >>]",
                          "4A2C7E3E>"),
                    image("", "\x40")});
  }
  // Reads the flags before operator 5 runs, so the result is the selection of this one run. Each
  // call runs the selection again from the start, which matters to operations that also fill a
  // result list.
  std::vector<bool> BitsOf(XAVOperation& select, uint32_t kind) {
    Run({&select});
    std::vector<bool> out;
    for (const Marked& m : Walk())
      if (m.kind == kind) out.push_back(m.selected);
    XAVSelectionOperator pop(5);
    Run({&pop});
    return out;
  }
};

TEST_F(ImageSelectionsTest, AlternatesAndFiltersDecide) {
  ASSERT_NE(Images(), nullptr);
  // With false an alternate of either sort is enough; the empty array of I1 counts as none. With
  // true an alternate must have DefaultForPrinting set to true. In I3 only the second one has it,
  // so the search must go past the first.
  XAVSelectByAlternateImages any(false), forPrinting(true);
  EXPECT_EQ(BitsOf(any, kImageKind), (std::vector<bool>{0, 1, 1, 0}));
  EXPECT_EQ(BitsOf(forPrinting, kImageKind), (std::vector<bool>{0, 0, 1, 0}));
  // The filter value is a set of bits: 1 is ASCIIHex, 2 is ASCII85, and 0 asks for images without
  // a filter. One shared bit is enough: 3 selects I2, which has only ASCIIHex. For I3 both filters
  // of the chain count, so 1 and 2 each find it.
  const struct {
    int32_t filter;
    std::vector<bool> bits;
  } cases[] = {
      {0, {1, 0, 0, 1}}, {1, {0, 1, 1, 0}}, {2, {0, 0, 1, 0}}, {16, {0, 0, 0, 0}}, {3, {0, 1, 1, 0}},
  };
  for (const auto& c : cases) {
    XAVSelectImageByFilterType select(c.filter);
    EXPECT_EQ(BitsOf(select, kImageKind), c.bits) << c.filter;
  }
}

TEST_F(ImageSelectionsTest, SettingsAreStoredForTheOldestReader) {
  // The first version in the stored list depends on the filter: 128 gives 1, while 256 gives 2.
  for (int32_t filter : {128, 256}) {
    XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
    XAVSelectImageByFilterType(filter).WriteProperties(dict, nullptr);
    GArray<int32_t> versions;
    ASSERT_TRUE(dict.GetIntList(kVersionListKey, versions));
    EXPECT_EQ(versions[0], filter == 256 ? 2 : 1);
  }
  // A missing key keeps the value.
  XAVPropertyDictionary empty(CosNewDict(cos, false, 8));
  // Built with true and read from an empty dictionary, then written out again to make the value
  // visible. The flag below starts as false, so the true must come from key 1.
  XAVSelectByAlternateImages kept(true);
  kept.ReadProperties(empty, nullptr);
  XAVPropertyDictionary written(CosNewDict(cos, false, 8));
  kept.WriteProperties(written, nullptr);
  bool flag = false;
  ASSERT_TRUE(written.GetBool(1, flag));
  EXPECT_TRUE(flag);

  RegisterSelectionPrototypes();
  const struct {
    int32_t code;
    const char* name;
  } cases[] = {{3209, "Select by Alternate Images"},
               {3146, "Select Image by Filter Type"},
               {2087, "Select Images with OPI Info"}};
  for (const auto& c : cases) {
    std::unique_ptr<XAVOperation> op(CreateOperationByType(c.code));
    ASSERT_NE(op, nullptr) << c.code;
    EXPECT_EQ(Name(*op), c.name);
  }
}

TEST_F(ImageSelectionsTest, ImagesAndFormsWithOPICommentsAreSelected) {
  // One form has a 2.0 comment, one form has none, and the image has a 1.3 comment, so both OPI
  // versions and both element kinds are covered.
  ASSERT_NE(OnePage("", "/XObject << /F1 5 0 R /F2 6 0 R /Im 7 0 R >>",
                    "/F1 Do /F2 Do q 5 0 0 5 50 0 cm /Im Do Q",
                    {StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /OPI << /2.0 << /Type /OPI "
                                  "/Version 2.0 /F (hi.tif) >> >>",
                                  "0 0 5 5 re f"),
                     StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 10 10]", "0 0 5 5 re f"),
                     StreamObject("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                                  "/BitsPerComponent 8 /OPI << /1.3 << /Type /OPI /Version 1.3 /F (hi.tif) /Size "
                                  "[1 1] /CropRect [0 0 1 1] /Position [0 0 0 1 1 1 1 0] >> >>",
                                  "\x80")}),
            nullptr);
  GPtrArray results;
  XAVSelectImagesWithOPIInfo select(&results);
  EXPECT_EQ(BitsOf(select, kFormKind), (std::vector<bool>{1, 0}));
  // The call above already ran the whole selection and listed its hits. Without emptying the list,
  // the count below would cover two runs instead of one.
  results.RemoveAll();
  EXPECT_EQ(BitsOf(select, kImageKind), std::vector<bool>{1});
  EXPECT_EQ(results.Count(), 2);  // the form, then the image
  // The walk goes into the forms and meets a sub-path in each, but selecting a form does not
  // select what it draws. This call fills the list again, so the count has to be checked before
  // it.
  EXPECT_EQ(BitsOf(select, kSubPathKind), (std::vector<bool>{0, 0}));
}

}  // namespace

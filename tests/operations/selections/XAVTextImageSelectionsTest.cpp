// Selections of text runs by font name and point size, and of images by
// their kind, over pages written for them.
#include "operations/selections/XAVTextImageSelections.h"

#include "binding/CosCalls.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "tests/operations/selections/SelectionFixture.h"

namespace {

// Turns a selection into a list of flags, one per page element of the wanted kind in walk order,
// so an expected vector reads like the page's content from first to last.
class TextImageSelectionsTest : public SelectionTest {
 protected:
  // Runs the selection, reads the flags it left on the elements, and then runs operator 5 to take
  // that result off again. The flags must be read before that second run. Because of it, several
  // selections can be tried on the same page within one test.
  std::vector<bool> BitsOf(XAVOperation& select, uint32_t kind) {
    Run({&select});
    std::vector<bool> out;
    for (const Marked& m : Walk())
      if (m.kind == kind) out.push_back(m.selected);
    XAVSelectionOperator pop(5);
    Run({&pop});
    return out;
  }
  // Callers hand in a freshly created object and keep no pointer to it. The wrapper makes it an
  // operation that can be run, and stays alive until the flags are read.
  std::vector<bool> LightBits(XAVLightOperation* light, uint32_t kind) {
    XAVItemWrapper select(light);
    return BitsOf(select, kind);
  }
};

TEST_F(TextImageSelectionsTest, RunsAreSelectedByFontNameAndPointSize) {
  // Sizes 10, 9.995, 10.005 and 9.985 in a Courier subset, then 10 turned by
  // 90 degrees and 18 in Helvetica.
  ASSERT_NE(OnePage("",
                    "/Font << /C << /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+Courier >> /H << /Type /Font "
                    "/Subtype /Type1 /BaseFont /Helvetica >> >>",
                    "BT /C 10 Tf 0 0 Td (a) Tj ET BT /C 9.995 Tf 0 20 Td (a) Tj ET BT /C 10.005 Tf 0 40 Td (a) Tj ET "
                    "BT /C 9.985 Tf 0 60 Td (a) Tj ET BT /C 1 Tf 0 10 -10 0 50 50 Tm (a) Tj ET "
                    "BT /H 18 Tf 0 80 Td (a) Tj ET"),
            nullptr);
  // The subset prefix ABCDEF+ does not count: "Courier" finds all five runs set in that font,
  // whatever their size or rotation.
  EXPECT_EQ(LightBits(new XAVSelectFontByName(GBytes("Courier", 7)), kTextRunKind),
            (std::vector<bool>{1, 1, 1, 1, 1, 0}));
  EXPECT_EQ(LightBits(new XAVSelectFontByName(GBytes("courier", 7)), kTextRunKind),
            (std::vector<bool>{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(LightBits(new XAVSelectFontByName(GBytes()), kTextRunKind), (std::vector<bool>{0, 0, 0, 0, 0, 0}));
  // The size compared is the one seen on the page: the turned run has font size 1 under a matrix
  // scaling by 10, so it counts as 10. Equality has a tolerance: against 10, mode 3 takes 9.995
  // and 10.005 but not 9.985. Mode 1 (less) and mode 6 (greater) leave out what counts as equal,
  // so 9.995 is not less than 10. Mode 0 selects nothing.
  const struct {
    int32_t mode;
    double size;
    std::vector<bool> bits;
  } cases[] = {
      {3, 10, {1, 1, 1, 0, 1, 0}}, {1, 10, {0, 0, 0, 1, 0, 0}}, {6, 10, {0, 0, 0, 0, 0, 1}},
      {3, 18, {0, 0, 0, 0, 0, 1}}, {0, 10, {0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LightBits(new XAVSelectTextByPointSize(c.mode, c.size), kTextRunKind), c.bits) << c.mode << " " << c.size;

  GText text;
  XAVSelectTextByPointSize(2, 4).GetDescription(text);
  EXPECT_EQ(Utf8(text), "Select Text if PointSize is <= 4.00 pt");
  XAVSelectFontByName(GBytes("Courier", 7)).GetDescription(text);
  EXPECT_EQ(Utf8(text), "Select Font Courier");
  // Stored name read back; a missing name reads empty.
  XAVItemWrapper stored(new XAVSelectFontByName(GBytes("Helvetica", 9)));
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  stored.WriteProperties(dict, nullptr);
  // Starts without a name, so the Helvetica run can be found below just because the name came back
  // from the dictionary.
  XAVItemWrapper read(new XAVSelectFontByName);
  read.ReadProperties(dict, nullptr);
  EXPECT_EQ(BitsOf(read, kTextRunKind), (std::vector<bool>{0, 0, 0, 0, 0, 1}));
}

TEST_F(TextImageSelectionsTest, ImagesAreSingleBitGrayscaleOrColour) {
  auto image = [](const std::string& entries, const std::string& data) {
    return StreamObject("/Type /XObject /Subtype /Image /Width 1 /Height 1 " + entries, data);
  };
  std::string content;
  // q and Q keep the matrices from adding up: the images stand side by side, 5 wide at x = 6, 12
  // and so on to 36.
  for (int i = 1; i <= 6; ++i) content += "q 5 0 0 5 " + std::to_string(i * 6) + " 0 cm /I" + std::to_string(i) + " Do Q ";
  ASSERT_NE(OnePage("", "/XObject << /I1 5 0 R /I2 6 0 R /I3 7 0 R /I4 8 0 R /I5 9 0 R /I6 10 0 R >>", content,
                    {image("/ColorSpace /DeviceGray /BitsPerComponent 1", "\x80"),
                     image("/ColorSpace /DeviceGray /BitsPerComponent 8", "\x80"),
                     image("/ColorSpace [/Indexed /DeviceGray 1 <00FF>] /BitsPerComponent 8", "\x01"),
                     image("/ColorSpace [/Indexed /DeviceRGB 1 <000000FFFFFF>] /BitsPerComponent 8", "\x01"),
                     image("/ColorSpace /DeviceRGB /BitsPerComponent 1", "\x80"),
                     image("/ImageMask true", "\x80")}),
            nullptr);
  // One bit per component decides first, so the 1-bit RGB image and the image mask are single-bit,
  // not colour. For indexed images the base space decides: over DeviceGray they are grayscale,
  // over DeviceRGB colour. Kind 4 matches no image and leaves its word in the description empty,
  // hence the two spaces.
  const struct {
    int32_t kind;
    std::vector<bool> bits;
    const char* description;
  } cases[] = {
      {1, {1, 0, 0, 0, 1, 1}, "Select Single-Bit Images"},
      {2, {0, 1, 1, 0, 0, 0}, "Select Grayscale Images"},
      {3, {0, 0, 0, 1, 0, 0}, "Select Color Images"},
      {4, {0, 0, 0, 0, 0, 0}, "Select  Images"},
  };
  for (const auto& c : cases) {
    XAVSelectImageType select(c.kind);
    EXPECT_EQ(BitsOf(select, kImageKind), c.bits) << c.kind;
    EXPECT_EQ(Description(select), c.description);
  }
  // Starts at 3 so that the fallback shows: reading a dictionary without entries sets kind 1 and
  // does not keep the old one.
  XAVSelectImageType read(3);
  read.ReadProperties(XAVPropertyDictionary(CosNewDict(cos, false, 8)), nullptr);
  EXPECT_EQ(Description(read), "Select Single-Bit Images");

  // The prototypes must be registered before an operation can be created from its type code.
  RegisterSelectionPrototypes();
  for (int32_t code : {1230, 1233, 1227}) {
    std::unique_ptr<XAVOperation> op(CreateOperationByType(code));
    ASSERT_NE(op, nullptr) << code;
    EXPECT_EQ(op->GetKind(), kSelectionOperation);
  }
}

}  // namespace

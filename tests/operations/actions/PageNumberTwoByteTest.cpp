// A page-number sample in a two-byte (Identity-H) font, whose digit codes
// are two bytes that hold no ASCII digit: the digits are found through the
// font's ToUnicode map, the runs are split between characters, and the
// number is written in the font's own two-byte codes (judged by pdftotext).
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "operations/actions/XAVChangeAddPageNumber.h"
#include "pdfmodel/elements/XAPage.h"
#include "pdfmodel/elements/XATextRun.h"
#include "session/ClipboardDocument.h"
#include "session/XASelection.h"
#include "tests/operations/actions/ActionFixture.h"
#include "tools/XAVRectSelection.h"

namespace action_test {
namespace {

// Code 00 1d shows the digit d (d = 0..9), 00 33 "P", 00 03 a space.
const char* const kToUnicode =
    "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
    "/CMapName /Digits-UCS2 def /CMapType 2 def\n"
    "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
    "1 beginbfrange <0010> <0019> <0030> endbfrange\n"
    "2 beginbfchar <0003> <0020> <0033> <0050> endbfchar\n"
    "endcmap CMapName currentdict /CMap defineresource pop end end\n";

class PageNumberTwoByteTest : public ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    RegisterToolServices();
  }
  void TearDown() override {
    FreeClipboardDocument();
    UnregisterToolServices();
    ActionTest::TearDown();
  }
  // One page whose text "P 12" sits at its bottom right in the two-byte font.
  void OpenTwoBytePage() {
    OpenPdf(OnePage("BT /F1 10 Tf 150 15 Td <0033000300110012> Tj ET\n", "/Font << /F1 5 0 R >>",
                    {"<< /Type /Font /Subtype /Type0 /BaseFont /Helvetica /Encoding /Identity-H "
                     "/DescendantFonts [6 0 R] /ToUnicode 7 0 R >>",
                     "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Helvetica /CIDSystemInfo << /Registry (Adobe) "
                     "/Ordering (Identity) /Supplement 0 >> /DW 500 /CIDToGIDMap /Identity >>",
                     Stream("", kToUnicode)}));
  }
  // Selects every text run of the current page.
  void SelectAllRuns() {
    struct Collect : XAVOperation {
      uint32_t GetObjectMask() const override { return 0x4000; }
      void VisitItem(XANode& node) override {
        if (auto* run = dynamic_cast<XATextRun*>(&node)) found.Append(run);
      }
      GPtrArray found;
    } collect;
    session_->GetCurrentPage()->AcceptExecute(collect);
    ASSERT_EQ(collect.found.Count(), 1);
    session_->GetSelection().AddList(collect.found, false);
  }
  static std::string CodesOf(PDEText text) {
    std::string codes;
    for (int32_t run = 0; run < PDETextGetNumRuns(text); ++run) {
      ASUns8 buffer[32] = {};
      codes.append(reinterpret_cast<const char*>(buffer),
                   static_cast<size_t>(PDETextGetText(text, kPDETextRun, run, buffer)));
    }
    return codes;
  }
  std::string PageText() {
    const std::string path = Save();
    const std::string out = (root_ / ("text" + std::to_string(files_++) + ".txt")).string();
    const std::string command = "pdftotext -raw '" + path + "' '" + out + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return "(pdftotext failed)";
    std::ifstream in(out);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
};

TEST_F(PageNumberTwoByteTest, DigitsAreFoundPerCharacterThroughTheToUnicodeMap) {
  OpenTwoBytePage();
  SelectAllRuns();
  XAVChangeAddPageNumber action;
  action.GrabSample();
  ASSERT_TRUE(action.HasTemplate());
  PDEText sample = action.GetSample();
  // Split between the second and the third character (byte 4), not inside
  // a character.
  ASSERT_EQ(PDETextGetNumRuns(sample), 2);
  EXPECT_EQ(PDETextRunGetNumChars(sample, 0), 2);
  EXPECT_EQ(PDETextRunGetNumChars(sample, 1), 2);
  int32_t digit = -1, other = -1;
  XAVChangeAddPageNumber::FindDigitRun(sample, 0, digit, other);
  EXPECT_EQ(digit, -1);
  EXPECT_EQ(other, 0);
  XAVChangeAddPageNumber::FindDigitRun(sample, 1, digit, other);
  EXPECT_EQ(digit, 0);
  EXPECT_EQ(other, -1);
  const std::vector<PageNumberRunGroup> groups = XAVChangeAddPageNumber::GroupDigitRuns(sample);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_FALSE(groups[0].digits);
  EXPECT_TRUE(groups[1].digits);
  EXPECT_EQ(action.GetVariableNumber(), 1);

  // The number 7 is written in the font's two-byte code for seven.
  PDEText number = action.MakeNumberElement(7);
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(CodesOf(number), std::string("\x00\x33\x00\x03\x00\x17", 6));
  PDERelease(reinterpret_cast<PDEObject>(number));
}

TEST_F(PageNumberTwoByteTest, ThePageGetsItsNumberInTheSampleFont) {
  OpenTwoBytePage();
  SelectAllRuns();
  XAVChangeAddPageNumber action;
  action.GrabSample();
  ASSERT_TRUE(action.HasTemplate());
  action.SetFirstNumber(305);
  Run(new XAVChangeAddPageNumber(action));
  const std::string text = PageText();
  EXPECT_NE(text.find("P 305"), std::string::npos) << text;
}

}  // namespace
}  // namespace action_test

// Apply Transfer Function and Apply Decode Arrays over documents written
// for them: colours and samples that carry the functions and decodings
// afterwards, judged by poppler where the look must stay; what they leave
// alone; undo back to the saved pages.
#include "operations/fixes/XAVApplyDecodeArrays.h"
#include "operations/fixes/XAVApplyTransferFunction.h"

#include <cstdlib>

#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "session/XAEditCommand.h"
#include "tests/operations/actions/ActionFixture.h"

namespace action_test {
namespace {

// f(x) = x^2 and f(x) = 1 - x.
const std::string kSquare = "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 2 >>";
const std::string kInvert = "<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>";

std::string States(const std::string& g1) { return "/ExtGState << /G1 << /Type /ExtGState " + g1 + " >> >>"; }

class ColorBakingFixTest : public ActionTest {
 protected:
  // Two renderings alike: the same size and every pixel within two steps
  // (poppler rounds a transfer function and a baked colour apart).
  static bool SameLook(const std::string& a, const std::string& b) {
    if (a.empty() || a.size() != b.size()) return false;
    const size_t header = a.find("255\n");
    if (header == std::string::npos || a.compare(0, header, b, 0, header) != 0) return false;
    for (size_t i = header + 4; i < a.size(); ++i)
      if (std::abs(static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i])) > 2) return false;
    return true;
  }
  // Runs the fixes in this order as one edit, which owns them from then on.
  void RunAll(const std::vector<XAVOperation*>& fixes) {
    if (!records_)
      records_ = std::make_unique<ReportDatabase>(PDDocGetCosDoc(pd_), CosNewDict(PDDocGetCosDoc(pd_), true, 4));
    XAVActionSequence sequence(0, 0, -1, -1);
    for (XAVOperation* fix : fixes) sequence.Append(Logged(fix));
    ASSERT_EQ(RunEditCommandFor(&sequence, session_, records_.get()), 0);
  }
  // The entries of the ExtGState that the content sets last.
  std::string UsedState() {
    const std::vector<std::string> used = Operands(PageContent(), "gs");
    if (used.empty()) return "";
    PDPage p = PDDocAcquirePage(pd_, 0);
    const std::string out =
        Deep(host_->Documents().PageDict(p).getKey("/Resources").getKey("/ExtGState").getKey(used.back()));
    PDPageRelease(p);
    return out;
  }
  QPDFObjectHandle PlacedImage() {
    const std::vector<std::string> placed = Operands(PageContent(), "Do");
    if (placed.empty()) return QPDFObjectHandle::newNull();
    PDPage p = PDDocAcquirePage(pd_, 0);
    QPDFObjectHandle image =
        host_->Documents().PageDict(p).getKey("/Resources").getKey("/XObject").getKey(placed.back());
    PDPageRelease(p);
    return image;
  }
};

// ---- Apply Transfer Function ----

TEST_F(ColorBakingFixTest, ACMYKFillTakesTheFunctionAndTheTransferGoes) {
  OpenPdf(OnePage("/G1 gs 0.2 0 0 0 k 20 20 160 160 re f\n", States("/TR " + kSquare)));
  const std::vector<std::string> before = AllPages();
  const std::string look = Render();
  Run(Logged(new XAVApplyTransferFunction));
  const std::vector<std::string> after = AllPages();
  // Cyan 1 - 0.8^2, the other inks 1 - 1^2.
  EXPECT_NE(PageContent().find("0.36 0 0 0 k"), std::string::npos) << PageContent();
  EXPECT_EQ(UsedState().find("/TR "), std::string::npos) << UsedState();
  EXPECT_EQ(Reported(kApplyTransferFunctionCode), 1);
  EXPECT_TRUE(SameLook(Render(), look));
  History().Undo();
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(before));
  History().Redo();
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(after));
}

TEST_F(ColorBakingFixTest, TheFunctionsOfTR2AreUsedBeforeThoseOfTR) {
  OpenPdf(OnePage("/G1 gs 0.2 0 0 0 k 20 20 160 160 re f\n", States("/TR " + kSquare + " /TR2 " + kInvert)));
  Run(Logged(new XAVApplyTransferFunction));
  EXPECT_NE(PageContent().find("0.8 1 1 1 k"), std::string::npos) << PageContent();
  // No transfer function is left: the state the file gave one keeps only
  // the default transfer.
  EXPECT_EQ(UsedState().find("/TR "), std::string::npos) << UsedState();
  EXPECT_EQ(UsedState().find("/TR2 /Default"), UsedState().find("/TR2")) << UsedState();
}

TEST_F(ColorBakingFixTest, AnIdentityTransferIsRemovedWithoutChangingColours) {
  OpenPdf(OnePage("/G1 gs 0 0 1 RG 4 w 20 20 160 160 re S\n", States("/TR /Identity")));
  Run(Logged(new XAVApplyTransferFunction));
  EXPECT_NE(PageContent().find("0 0 1 RG"), std::string::npos) << PageContent();
  EXPECT_EQ(UsedState().find("/TR /Identity"), std::string::npos) << UsedState();
  EXPECT_EQ(Reported(kApplyTransferFunctionCode), 1);
}

TEST_F(ColorBakingFixTest, AnElementThatCannotTakeAllItsColoursIsLeftWhole) {
  // The stroke could take the function, the spot fill cannot: nothing
  // changes, the transfer function stays, nothing is recorded.
  OpenPdf(OnePage("/G1 gs /CS1 cs 0.5 scn 0 0 1 RG 20 20 160 160 re B\n",
                  States("/TR " + kSquare) + " /ColorSpace << /CS1 [/Separation /Gold /DeviceCMYK " + kInvert + "] >>"));
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVApplyTransferFunction));
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Reported(kApplyTransferFunctionCode), 0);
  XAEditCommand* last = LastCommand();
  EXPECT_EQ(last != nullptr ? last->ChangeCount() : 0, 0);
}

TEST_F(ColorBakingFixTest, DamagedTransferFunctionsAndImagesEndCleanly) {
  // A function dictionary without a type, and a function that lacks its
  // samples: the elements keep their colours and their transfer function.
  for (const std::string& tr : {std::string("<< /Domain [0 1] >>"),
                                std::string("[<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] >> /Identity]")}) {
    OpenPdf(OnePage("/G1 gs 0.2 0 0 0 k 20 20 160 160 re f\n", States("/TR " + tr)));
    const std::vector<std::string> before = AllPages();
    Run(Logged(new XAVApplyTransferFunction));
    EXPECT_EQ(AllPages(), before) << tr;
    EXPECT_EQ(Reported(kApplyTransferFunctionCode), 0) << tr;
    records_.reset();
    Close();
  }
  // An image whose data is shorter than its size asks for.
  const std::string image = Stream(
      "/Type /XObject /Subtype /Image /Width 4 /Height 4 /ColorSpace /DeviceGray /BitsPerComponent 8 "
      "/Filter /ASCIIHexDecode",
      "0040>");
  OpenPdf(OnePage("/G1 gs q 160 0 0 160 20 20 cm /Im1 Do Q\n", States("/TR " + kSquare) + " /XObject << /Im1 5 0 R >>",
                  {image}));
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVApplyTransferFunction));
  History().Undo();
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(before));
  records_.reset();
  Close();
  // A decode array shorter than the image's components.
  const std::string decoded = Stream(
      "/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
      "/Filter /ASCIIHexDecode /Decode [1 0]",
      "FF0000 00FF00>");
  OpenPdf(OnePage("/G1 gs q 160 0 0 160 20 20 cm /Im1 Do Q\n", States("/TR /Identity") + " /XObject << /Im1 5 0 R >>",
                  {decoded}));
  RunAll({new XAVApplyDecodeArrays, new XAVApplyTransferFunction(kImageKind)});
  QPDFObjectHandle placed = PlacedImage();
  ASSERT_TRUE(placed.isStream());
  EXPECT_EQ(placed.getDict().getKey("/Width").getIntValue(), 2);
}

TEST_F(ColorBakingFixTest, TheMaskChoosesTheKindsOfElements) {
  OpenPdf(OnePage("/G1 gs 0.2 0 0 0 k 20 20 160 160 re f\n", States("/TR " + kSquare)));
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVApplyTransferFunction(kTextRunKind)));
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(XAVApplyTransferFunction(0x123).GetObjectMask(), 0xC400u);
  EXPECT_EQ(XAVApplyTransferFunction(kImageKind | kPathKind).GetObjectMask(), 0x8400u);
}

TEST_F(ColorBakingFixTest, AGrayImageTakesTheFunctionInItsSamples) {
  const std::string image = Stream(
      "/Type /XObject /Subtype /Image /Width 4 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 "
      "/Filter /ASCIIHexDecode",
      "00408CFF>");
  OpenPdf(OnePage("/G1 gs q 160 0 0 160 20 20 cm /Im1 Do Q\n", States("/TR " + kSquare) + " /XObject << /Im1 5 0 R >>",
                  {image}));
  const std::vector<std::string> before = AllPages();
  const std::string look = Render();
  Run(Logged(new XAVApplyTransferFunction));
  QPDFObjectHandle placed = PlacedImage();
  ASSERT_TRUE(placed.isStream());
  std::shared_ptr<Buffer> data = placed.getStreamData(qpdf_dl_all);
  ASSERT_EQ(data->getSize(), 4u);
  const unsigned char* samples = data->getBuffer();
  // 0x40 / 255 squared is 0x10 / 255, within a step.
  EXPECT_EQ(samples[0], 0x00);
  EXPECT_NEAR(samples[1], 0x10, 1);
  EXPECT_EQ(samples[3], 0xFF);
  EXPECT_TRUE(SameLook(Render(), look));
  History().Undo();
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(before));
}

TEST_F(ColorBakingFixTest, TheFixStoresItsMask) {
  OpenPdf(OnePage(""));
  XAVPropertyDictionary dict(CosNewDict(PDDocGetCosDoc(pd_), false, 8));
  XAVApplyTransferFunction(kImageKind).WriteProperties(dict, nullptr);
  XAVApplyTransferFunction read;
  read.ReadProperties(dict, nullptr);
  EXPECT_EQ(read.GetObjectMask(), kImageKind);
  // A damaged mask reads as every kind.
  dict.SetInt(1, -5);
  read.ReadProperties(dict, nullptr);
  EXPECT_EQ(read.GetObjectMask(), 0xC400u);
  // The page model's colour conversions reach the fix.
  EXPECT_EQ(GetTransferPassProc(), &XAVApplyTransferFunction::RunOn);
}

// ---- Apply Decode Arrays ----

struct DecodeCase {
  const char* name;
  std::string space, decode, data;
  bool baked;
};

class DecodeTest : public ColorBakingFixTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(DecodeTest, ADecodeArrayOtherThanTheDefaultIsBakedIn) {
  const DecodeCase& c = GetParam();
  const std::string image = Stream("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace " + c.space +
                                       " /BitsPerComponent 8 /Filter /ASCIIHexDecode " + c.decode,
                                   c.data);
  // As the page model does before a conversion: the decoding is baked in,
  // then the (identity) transfer function goes, which writes the page.
  OpenPdf(OnePage("/G1 gs q 160 0 0 160 20 20 cm /Im1 Do Q\n", States("/TR /Identity") + " /XObject << /Im1 5 0 R >>",
                  {image}));
  const std::string look = Render();
  RunAll({new XAVApplyDecodeArrays, new XAVApplyTransferFunction(kImageKind)});
  // Never a change of its own: no report and no undo step of its own.
  EXPECT_EQ(Reported(kApplyDecodeArraysCode), 0);
  EXPECT_EQ(Reported(kApplyTransferFunctionCode), 1);
  XAEditCommand* last = LastCommand();
  ASSERT_NE(last, nullptr);
  for (int32_t i = 0; i < last->ChangeCount(); ++i)
    EXPECT_NE(last->ChangeAt(i)->GetTypeCode(), kApplyDecodeArraysCode);
  QPDFObjectHandle placed = PlacedImage();
  ASSERT_TRUE(placed.isStream());
  EXPECT_EQ(placed.getDict().hasKey("/Decode"), !c.baked && !c.decode.empty()) << c.name;
  EXPECT_TRUE(SameLook(Render(), look));
}

INSTANTIATE_TEST_SUITE_P(
    Images, DecodeTest,
    ::testing::Values(
        DecodeCase{"InvertedRGB", "/DeviceRGB", "/Decode [1 0 1 0 1 0]", "FF0000 00FF00 0000FF 808080>", true},
        DecodeCase{"NoDecode", "/DeviceRGB", "", "FF0000 00FF00 0000FF 808080>", false},
        DecodeCase{"TheDefaultDecode", "/DeviceRGB", "/Decode [0 1 0 1 0 1]", "FF0000 00FF00 0000FF 808080>", false},
        DecodeCase{"IndexedIsLeft", "[/Indexed /DeviceGray 3 <00408CFF>]", "/Decode [3 0]", "00010203>", false}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace action_test

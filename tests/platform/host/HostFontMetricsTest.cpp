// Advance widths and vertical metrics read from font dictionaries: the
// value of each code as the dictionary gives it (a later entry of a code
// over an earlier one), and the font's default for the codes it does not
// list, whether its codes are dense (a simple font's Widths) or spread out
// (a CID font's W).
#include <gtest/gtest.h>

#include <qpdf/QPDFObjectHandle.hh>

#include <string>
#include <utility>
#include <vector>

#include "platform/host/HostFontMetrics.h"

namespace {

struct WidthCase {
  const char* name;
  const char* font;
  std::vector<std::pair<unsigned, double>> widths;  // code (CID for Type 0) -> width
};

class HostFontMetricsWidths : public ::testing::TestWithParam<WidthCase> {};

TEST_P(HostFontMetricsWidths, EachCodeReadsItsWidthAndOthersTheDefault) {
  const WidthCase& c = GetParam();
  auto metrics = HostFontMetricsOf(QPDFObjectHandle::parse(c.font));
  ASSERT_TRUE(metrics->haveWidths);
  for (const auto& [code, width] : c.widths) EXPECT_DOUBLE_EQ(metrics->Width(code), width) << "code " << code;
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, HostFontMetricsWidths,
    ::testing::Values(
        WidthCase{"SimpleFontFromFirstChar",
                  "<< /Type /Font /Subtype /Type1 /BaseFont /Xyz /FirstChar 32 /LastChar 35 /Widths [250 333.5 0 500]"
                  " /FontDescriptor << /MissingWidth 111 >> >>",
                  {{31, 111}, {32, 250}, {33, 333.5}, {34, 0}, {35, 500}, {36, 111}, {0, 111}, {4000000000u, 111}}},
        // A range given again later in W replaces the widths given first.
        WidthCase{"CidWidthsLaterEntryWins",
                  "<< /Type /Font /Subtype /Type0 /BaseFont /Xyz /Encoding /Identity-H /DescendantFonts [<<"
                  " /Type /Font /Subtype /CIDFontType2 /DW 900 /W [1 [500 600 650] 2 3 300 10 [700]] >>] >>",
                  {{0, 900}, {1, 500}, {2, 300}, {3, 300}, {4, 900}, {9, 900}, {10, 700}, {11, 900}}},
        // Codes far apart: a few widths spread over the whole CID range.
        WidthCase{"CidWidthsSpreadOut",
                  "<< /Type /Font /Subtype /Type0 /BaseFont /Xyz /Encoding /Identity-H /DescendantFonts [<<"
                  " /Type /Font /Subtype /CIDFontType2 /W [5 [410] 30000 30001 420 65535 [430] 5 [415]] >>] >>",
                  {{4, 1000}, {5, 415}, {6, 1000}, {29999, 1000}, {30000, 420}, {30001, 420}, {30002, 1000},
                   {65535, 430}, {65536, 1000}}},
        // The differences come first, then the base encoding's widths of the
        // standard font.
        WidthCase{"StandardFontDifferencesOverEncoding",
                  "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica"
                  " /Encoding << /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences [65 /period] >> >>",
                  {{65, 278}, {66, 667}, {87, 944}, {32, 278}}}),
    [](const ::testing::TestParamInfo<WidthCase>& info) { return std::string(info.param.name); });

// A W that gives the same wide range again and again (as a damaged or
// hostile file may): the last range holds, over many rounds of ranges.
TEST(HostFontMetrics, RangesGivenAgainAndAgainKeepTheLastWidth) {
  std::string w;
  for (int round = 0; round < 40; ++round) w += "0 19999 " + std::to_string(100 + round) + " ";
  w += "0 [7] 5000 9999 900";
  auto metrics = HostFontMetricsOf(QPDFObjectHandle::parse(
      "<< /Type /Font /Subtype /Type0 /BaseFont /Xyz /Encoding /Identity-H /DescendantFonts [<<"
      " /Type /Font /Subtype /CIDFontType2 /DW 1 /W [" + w + "] >>] >>"));
  for (const auto& [cid, width] : std::vector<std::pair<unsigned, double>>{
           {0, 7}, {1, 139}, {4999, 139}, {5000, 900}, {9999, 900}, {10000, 139}, {19999, 139}, {20000, 1}})
    EXPECT_DOUBLE_EQ(metrics->Width(cid), width) << "cid " << cid;
}

TEST(HostFontMetrics, VerticalMetricsOfListedAndUnlistedCids) {
  auto metrics = HostFontMetricsOf(QPDFObjectHandle::parse(
      "<< /Type /Font /Subtype /Type0 /BaseFont /Xyz /Encoding /Identity-V /DescendantFonts [<<"
      " /Type /Font /Subtype /CIDFontType0 /DW 1000 /W [7 [600]] /DW2 [870 -990]"
      " /W2 [7 [-900 250 860] 20 22 -800 300 850 21 [-700 200 840]] >>] >>"));
  ASSERT_TRUE(metrics->vertical);
  auto at = [&](unsigned cid) {
    const std::string codes{static_cast<char>(cid >> 8), static_cast<char>(cid & 0xFF)};
    return metrics->VerticalAt(codes, 0);
  };
  struct Expected {
    unsigned cid;
    double w1y, vx, vy;
  };
  // CID 21 is given twice: the later entry holds. CID 8 is not listed: DW2
  // and half its width.
  for (const Expected& e : {Expected{7, -900, 250, 860}, Expected{20, -800, 300, 850}, Expected{21, -700, 200, 840},
                            Expected{22, -800, 300, 850}, Expected{8, -990, 500, 870}}) {
    const HostFontMetrics::Vertical v = at(e.cid);
    EXPECT_DOUBLE_EQ(v.w1y, e.w1y) << "cid " << e.cid;
    EXPECT_DOUBLE_EQ(v.vx, e.vx) << "cid " << e.cid;
    EXPECT_DOUBLE_EQ(v.vy, e.vy) << "cid " << e.cid;
  }
}

}  // namespace

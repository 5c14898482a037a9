// Check Font Vendor over text in documents written by hand whose fonts carry
// small embedded programs: Type 1 comment headers and plain tokens, CFF
// programs stored compressed (by qpdf), and TrueType name tables.
#include <gtest/gtest.h>

#include <filesystem>

#include "operations/checks/XAVCheckFontVendor.h"
#include "tests/operations/checks/CheckRun.h"
#include "tests/support/ToolOutput.h"

namespace {

std::string Big16(uint32_t v) { return std::string{static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)}; }
std::string Big32(uint32_t v) { return Big16(v >> 16) + Big16(v & 0xFFFF); }

// A TrueType program of one table, "name" (after four bytes of padding, as
// tables follow the directory in real fonts), holding (name id, text) records
// as Windows Unicode strings.
std::string TrueTypeWithNames(const std::vector<std::pair<uint32_t, std::string>>& names) {
  std::string strings, records;
  for (const auto& [id, text] : names) {
    std::string utf16;
    for (char c : text) utf16 += std::string{'\0', c};
    records += Big16(3) + Big16(1) + Big16(0x409) + Big16(id) + Big16(static_cast<uint32_t>(utf16.size())) +
               Big16(static_cast<uint32_t>(strings.size()));
    strings += utf16;
  }
  const std::string table = Big16(0) + Big16(static_cast<uint32_t>(names.size())) +
                            Big16(static_cast<uint32_t>(6 + records.size())) + records + strings;
  const uint32_t offset = 12 + 16 + 4;
  return Big32(0x00010000) + Big16(1) + Big16(16) + Big16(0) + Big16(0) + "name" + Big32(0) + Big32(offset) +
         Big32(static_cast<uint32_t>(table.size())) + std::string(4, '\0') + table;
}

class FontVendorTest : public CheckTest {
 protected:
  // Two pages of text; page 1 in font F1, page 2 in F2. Each font is given
  // by the inside of its descriptor's program entry ("/FontFile 7 0 R"…)
  // and its program stream (object 7 for F1, 8 for F2).
  PDDoc Doc(const std::string& descriptor1, const std::string& program1, const std::string& descriptor2,
            const std::string& program2, bool compress = false) {
    const std::string text = "BT /F 12 Tf 10 10 Td (Hello) Tj ET";
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources << /Font << /F 9 0 R >> >> /Contents 5 0 R >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources << /Font << /F 10 0 R >> >> /Contents 6 0 R >>",
        StreamObject("", text),
        StreamObject("", text),
        program1,
        program2,
        "<< /Type /Font /Subtype /Type1 /BaseFont /One /FontDescriptor 11 0 R >>",
        "<< /Type /Font /Subtype /TrueType /BaseFont /Two /FontDescriptor 12 0 R >>",
        "<< /Type /FontDescriptor /FontName /One /Flags 32 /FontBBox [0 0 500 700] /ItalicAngle 0 /Ascent 700 "
        "/Descent 0 /CapHeight 700 /StemV 80 " + descriptor1 + " >>",
        "<< /Type /FontDescriptor /FontName /Two /Flags 32 /FontBBox [0 0 500 700] /ItalicAngle 0 /Ascent 700 "
        "/Descent 0 /CapHeight 700 /StemV 80 " + descriptor2 + " >>",
    };
    if (!compress) return Open(objects);
    // qpdf stores every stream compressed with its compressed "Length".
    const std::filesystem::path plain = root.Path() / ("plain" + std::to_string(files) + ".pdf");
    const std::filesystem::path packed = root.Path() / ("packed" + std::to_string(files++) + ".pdf");
    std::ofstream(plain, std::ios::binary) << HandWrittenPdf(objects);
    int status = -1;
    ToolOutput("qpdf --compress-streams=y --object-streams=disable '" + plain.string() + "' '" + packed.string() + "'",
               &status);
    if (status != 0) return nullptr;
    return OpenWrittenPdf(packed.filename().string() + ".copy.pdf", FileBytes(packed.string()));
  }
  std::vector<std::string> Run(PDDoc pdf, const char* vendor, bool mustBe, int32_t level = 2) {
    XAVCheckFontVendor check(GText(vendor), mustBe);
    check.SetSeverity(level);
    RunChecks(pdf, {&check});
    return ReportLines();
  }
  static std::string Type1(const std::string& program) {
    return StreamObject("/Length1 " + std::to_string(program.size()) + " /Length2 0 /Length3 0", program);
  }
  int files = 0;
};

const std::string kTrueType = "/FontFile2 8 0 R";

TEST_F(FontVendorTest, Type1CommentHeaderAndPlainTokens) {
  struct Case {
    const char* what;
    std::string program;
    const char* vendor;
    bool found;
  } cases[] = {
      {"comment header, line feeds", "%!PS-AdobeFont-1.0: One 001\n%Copyright Alpha Beta Inc\n/FontName /One def\n",
       "Alpha Beta", true},
      {"carriage return and line feed: found in the plain phase",
       "%!PS-AdobeFont-1.0: One\r\n%Copyright Alpha Beta\r\n/FontName /One def\r\n", "Alpha Beta", true},
      {"one trailing full stop", "%!PS\n/Notice (Made by Alpha Beta Gamma. ) readonly def\n", "Alpha Beta Gamma",
       true},
      {"two trailing bytes", "%!PS\n/Notice (Made by Alpha Beta Gamma.)) readonly def\n", "Alpha Beta Gamma", false},
      {"a one-word name in parentheses", "%!PS\n/Notice (Alpha) readonly def\n", "Alpha", true},
      {"case matters", "%!PS\n/Notice (Alpha) readonly def\n", "alpha", false},
      {"two spaces make a token that begins with a space", "%!PS\n/Notice (Alpha  Beta) def\n", "Alpha Beta", false},
      {"no vendor in the program", "%!PS\n/FontName /One def\n", "Nowhere", false},
  };
  const std::string tt = StreamObject("", TrueTypeWithNames({{1, "Other"}}));
  for (const Case& c : cases) {
    PDDoc pdf = Doc("/FontFile 7 0 R", Type1(c.program), kTrueType, tt);
    ASSERT_NE(pdf, nullptr) << c.what;
    const std::vector<std::string> expected =
        c.found ? std::vector<std::string>{"Caution: Font used from vendor " + std::string(c.vendor)}
                : std::vector<std::string>{};
    EXPECT_EQ(Run(pdf, c.vendor, false), expected) << c.what;
  }
}

TEST_F(FontVendorTest, TrueTypeNamesAndMustBeRule) {
  // Page 1: a Type 1 program without the vendor; page 2: TrueType whose
  // manufacturer (8) names it, the family name (1) another.
  PDDoc pdf = Doc("/FontFile 7 0 R", Type1("%!PS\n/FontName /One def\n"), kTrueType,
                  StreamObject("", TrueTypeWithNames({{1, "Vendor Sans"}, {8, "Made by Acme Fonts"}})));
  ASSERT_NE(pdf, nullptr);
  EXPECT_EQ(Run(pdf, "Acme", false), (std::vector<std::string>{"Caution: Font used from vendor Acme"}));
  EXPECT_EQ(ReportWriter::Get().GetLocations().at(0).page, 2);
  EXPECT_EQ(Run(pdf, "Acme", true, 3), (std::vector<std::string>{"Error: Font used which is not from vendor Acme"}));
  EXPECT_EQ(ReportWriter::Get().GetLocations().at(0).page, 1);
  // The family name alone does not count; an empty vendor records nothing.
  EXPECT_EQ(Run(pdf, "Vendor Sans", true), (std::vector<std::string>{"Caution: Font used which is not from vendor "
                                                                     "Vendor Sans (2x)"}));
  EXPECT_TRUE(Run(pdf, "", true).empty());
}

TEST_F(FontVendorTest, CompressedCffIsScannedToItsEnd) {
  // The vendor stands past the compressed length of the program.
  const std::string cff = std::string(3000, 'x') + " Copyright Acme Fonts ";
  PDDoc pdf = Doc("/FontFile3 7 0 R", StreamObject("/Subtype /Type1C", cff), "/FontFile3 8 0 R",
                  StreamObject("/Subtype /OpenType", cff), true);
  ASSERT_NE(pdf, nullptr);
  const CosObj program = CosDocGetObjByID(PDDocGetCosDoc(pdf), 7);
  ASSERT_EQ(CosObjGetType(CosDictGet(CosStreamDict(program), ASAtomFromString("Filter"))), CosName);
  ASSERT_LT(CosIntegerValue(CosDictGet(CosStreamDict(program), ASAtomFromString("Length"))), 3000);
  // Only the Type1C program is scanned; the OpenType one never matches.
  EXPECT_EQ(Run(pdf, "Acme Fonts", false), (std::vector<std::string>{"Caution: Font used from vendor Acme Fonts"}));
}

TEST_F(FontVendorTest, FontsWithoutProgramsAreNotFromTheVendor) {
  PDDoc pdf = Doc("", StreamObject("", "unused"), "", StreamObject("", "unused"));
  ASSERT_NE(pdf, nullptr);
  EXPECT_EQ(Run(pdf, "Acme", true), (std::vector<std::string>{"Caution: Font used which is not from vendor Acme (2x)"}));
  EXPECT_TRUE(Run(pdf, "Acme", false).empty());
}

TEST_F(FontVendorTest, TwoVendorsGiveTwoRecords) {
  PDDoc pdf = Doc("", StreamObject("", "unused"), "", StreamObject("", "unused"));
  ASSERT_NE(pdf, nullptr);
  XAVCheckFontVendor acme(GText("Acme"), true), other(GText("Other"), true);
  acme.SetSeverity(2);
  other.SetSeverity(2);
  RunChecks(pdf, {&acme, &other});
  EXPECT_EQ(ReportLines(), (std::vector<std::string>{"Caution: Font used which is not from vendor Acme (2x)",
                                                     "Caution: Font used which is not from vendor Other (2x)"}));
}

}  // namespace

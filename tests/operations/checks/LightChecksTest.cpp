// The light checks of text point size, custom graphics-state entries and
// inline PostScript, run over small documents the way an edit runs them.
#include <gtest/gtest.h>

#include <map>

#include "operations/checks/XAVCheckTextPointSize.h"
#include "operations/checks/XAVGraphicsStateDetections.h"
#include "operations/framework/XAVItemWrapper.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "tests/operations/checks/CheckRun.h"

namespace {

using Lines = std::vector<std::string>;

// Builds small documents, runs light checks over them by type code and compares both the report
// lines and the records behind them. Pages, Ref, Font and Run write the document, with the sizes
// and graphics states to be found placed in its content; RunOne makes the check for a code and
// returns the report. Tests that look into a record open it from the shared records by code after
// the run. Others store settings in a property dictionary or read the prototype registry.
class LightChecksTest : public CheckTest {
 protected:
  // One page per content, all with the resources; further objects are
  // numbered from 3 + 2 * pages on.
  PDDoc Pages(const std::vector<std::string>& contents, const std::string& resources,
              const std::vector<std::string>& more = {}) {
    const int count = static_cast<int>(contents.size());
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::string kids;
    for (int i = 0; i < count; ++i) {
      kids += std::to_string(3 + 2 * i) + " 0 R ";
      objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents " + std::to_string(4 + 2 * i) +
                        " 0 R /Resources << " + resources + " >> >>");
      objects.push_back(StreamObject("", contents[i]));
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>";
    // The further objects follow the last page's content, so Ref with the same page count finds
    // them by their index in this list.
    objects.insert(objects.end(), more.begin(), more.end());
    return Open(objects);
  }
  // The page count must be the number of contents given to Pages, or the reference points at
  // another object: with 3 pages, Ref(3, 0) is "9 0 R", as the pages and contents take 3 to 8.
  static std::string Ref(int pages, int k) { return std::to_string(3 + 2 * pages + k) + " 0 R"; }
  static std::string Font(int pages) { return "/Font << /F1 " + Ref(pages, 0) + " >>"; }
  static std::string Helvetica() { return "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"; }
  // A text run of one glyph drawn with the matrix.
  static std::string Run(const std::string& matrix) { return "BT /F1 1 Tf " + matrix + " Tm (A) Tj ET "; }

  Lines RunOne(PDDoc pdf, int32_t code, int32_t level = 2) {
    std::unique_ptr<XAVOperation> check = Make(code, level);
    // A fatal assertion cannot be used in a function that returns a value, so a missing check is
    // recorded as a failure and the early return avoids using the null pointer.
    EXPECT_NE(check, nullptr) << code;
    if (!check) return {};
    RunChecks(pdf, {check.get()});
    return ReportLines();
  }
};

TEST_F(LightChecksTest, SizesSetWithTfAreTheRunsSizes) {
  // 8 pt and 24 pt set with "Tf" under a text matrix of scale 1, and 4.5 pt
  // as 1.5 times a 3 pt font.
  PDDoc pdf = Pages({"BT /F1 8 Tf 10 10 Td (A) Tj ET BT /F1 24 Tf 10 50 Td (B) Tj ET "
                     "BT /F1 3 Tf 1.5 0 0 1.5 10 90 Tm (C) Tj ET"},
                    Font(1), {Helvetica()});
  ASSERT_NE(pdf, nullptr);
  // The third run is 3 pt times 1.5, so 4.5 is reported and not the 3 given to Tf. The minimum
  // line names the size found, the maximum line only the limit.
  EXPECT_EQ(RunOne(pdf, kCheckTextPointSizeMinCode), Lines{"Caution: Text point size 4.5 is less than 5.0"});
  EXPECT_EQ(RunOne(pdf, kCheckTextPointSizeMaxCode), Lines{"Caution: Point size of text is greater than 20.0"});
  XACosDict record = XACosDict::OpenChildAt(records.get(), kCheckTextPointSizeMaxCode, 0);
  double size = 0;
  ASSERT_TRUE(record.GetReal(17, size));
  EXPECT_NEAR(size, 24, 1e-3);
}

TEST_F(LightChecksTest, MinimumAndMaximumSizesWithTheirTolerance) {
  // Sizes 4.995 (passes 5.0), 4.98 (too small), 12, 20.005 (passes 20.0)
  // and 20.02 (too large).
  PDDoc pdf = Pages({Run("4.995 0 0 4.995 10 10") + Run("4.98 0 0 4.98 10 30") + Run("12 0 0 12 10 50") +
                     Run("20.005 0 0 20.005 10 80") + Run("20.02 0 0 20.02 10 120")},
                    Font(1), {Helvetica()});
  // Run sets a font of size 1, so the scale of its matrix is the text size. 4.995 misses its limit
  // by 0.005 and passes, while 4.98 misses it by 0.02 and is reported; the two sizes above 20 show
  // the same margin on the other side.
  ASSERT_NE(pdf, nullptr);
  EXPECT_EQ(RunOne(pdf, kCheckTextPointSizeMinCode), Lines{"Caution: Text point size 4.98 is less than 5.0"});
  EXPECT_EQ(RunOne(pdf, kCheckTextPointSizeMaxCode, 3), Lines{"Error: Point size of text is greater than 20.0"});
  // The record holds the limit, the size found and the plate count.
  std::unique_ptr<XAVOperation> plates = Make(kCheckTextPointSizePlatesCode);
  // This check's limit is 7.0, so 4.995 is now a clear hit beside 4.98, while the 12 pt run still
  // passes.
  RunChecks(pdf, {plates.get()});
  XACosDict record = XACosDict::OpenChildAt(records.get(), kCheckTextPointSizePlatesCode, 0);
  double limit = 0, size = 0;
  int32_t count = 0, plateCount = 0;
  ASSERT_TRUE(record.GetReal(16, limit));
  ASSERT_TRUE(record.GetReal(17, size));
  ASSERT_TRUE(record.GetInt(20, plateCount));
  ASSERT_TRUE(record.GetInt(kRecordOccurrencesKey, count));
  EXPECT_DOUBLE_EQ(limit, 7.0);
  EXPECT_EQ(plateCount, 4);
  EXPECT_EQ(count, 2);  // 4.995 and 4.98
  EXPECT_NEAR(size, 4.98, 1e-3);  // the latest hit
  // To one decimal both 4.995 and 4.98 read 5.0, so the line does not show which hit its size came
  // from; the record's size above does.
  EXPECT_EQ(ReportLines(),
            Lines{"Caution: Text point size 5.0, colored with 4 or more color plates, is less than 7.0 (2x)"});
}

TEST_F(LightChecksTest, HitsOnSeveralPagesShareOneRecordLinkedToTheFirst) {
  // The first page holds only a 12 pt run and gives no hit. The second page gives two and the
  // third one, which makes 3x and the page range 2-3.
  PDDoc pdf = Pages({Run("12 0 0 12 10 10"), Run("3 0 0 3 10 10") + Run("2 0 0 2 50 50"), Run("2 0 0 2 10 10")},
                    Font(3), {Helvetica()});
  ASSERT_NE(pdf, nullptr);
  // The first hit was 3 pt, yet the line shows 2.0: the size follows a later hit, while the
  // location stays with the first one on page 2.
  EXPECT_EQ(RunOne(pdf, kCheckTextPointSizeMinCode), Lines{"Caution: Text point size 2.0 is less than 5.0 (3x)"});
  ASSERT_EQ(ReportWriter::Get().GetLocations().size(), 1u);
  EXPECT_EQ(ReportWriter::Get().GetLocations()[0].page, 2);
  XACosDict record = XACosDict::OpenChildAt(records.get(), kCheckTextPointSizeMinCode, 0);
  GRangeList pages;
  ASSERT_TRUE(record.GetRangeList(kRecordPageRangeKey, pages));
  GText text;
  pages.ToText(text, 1);
  EXPECT_EQ(Utf8Of(text), "2-3");
}

TEST_F(LightChecksTest, TextPointSizeSettingsAndTexts) {
  std::unique_ptr<XAVOperation> check = Make(kCheckTextPointSizeMaxCode);
  ASSERT_NE(check, nullptr);
  GText text;
  check->GetName(text);
  EXPECT_EQ(Utf8Of(text), "Check Text Point Size");
  check->GetDescription(text);
  EXPECT_EQ(Utf8Of(text), "Check Maximum Text Point Size");
  EXPECT_EQ(check->GetListCategory(), 1);
  EXPECT_EQ(Make(kCheckTextPointSizeMinCode)->GetListCategory(), 4);
  // Stored and read back into a check of another code.
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  check->WriteProperties(dict, nullptr);
  double limit = 0;
  int32_t mode = 0, plates = 0;
  ASSERT_TRUE(dict.GetReal(1, limit));
  ASSERT_TRUE(dict.GetInt(2, mode));
  ASSERT_TRUE(dict.GetInt(3, plates));
  EXPECT_DOUBLE_EQ(limit, 20.0);
  EXPECT_EQ(mode, 2);
  EXPECT_EQ(plates, 4);
  // The limit is changed in the dictionary so that the value read back can be neither the 20.0 of
  // the check that wrote it nor the 5.0 of the one that reads it.
  dict.SetReal(1, 3.5);
  std::unique_ptr<XAVOperation> other = Make(kCheckTextPointSizeMinCode);
  other->ReadProperties(dict, nullptr);
  // The light check sits inside a wrapper, so its own getters are reached through GetInner. The
  // dynamic cast gives null if the wrapped check is of another class.
  auto* inner = dynamic_cast<XAVCheckTextPointSize*>(static_cast<XAVItemWrapper*>(other.get())->GetInner());
  ASSERT_NE(inner, nullptr);
  EXPECT_DOUBLE_EQ(inner->GetLimit(), 3.5);
  // The settings read replace the mode too: a check made with the minimum code now looks for a
  // maximum.
  EXPECT_EQ(inner->GetSizeMode(), 2);
  // Another mode keeps the light default code and finds nothing.
  XAVCheckTextPointSize odd(5, 7, 2, 4);
  EXPECT_EQ(odd.GetTypeCode(), 1239);
}

// One ExtGState per case, applied to a filled rectangle.
struct GStateCase {
  const char* entries;
  int32_t code;  // the detection that reports it; 0 none
};

TEST_F(LightChecksTest, DetectionsReportCustomEntriesOnly) {
  // The name /Default is not custom, while /Identity, a function, an array or a halftone
  // dictionary is. Where both keys of a pair stand, the one ending in 2 wins: a /BG2 of /Default
  // hides the function under /BG.
  const GStateCase cases[] = {
      {"/TR /Identity", kDetectCustomTransferFunctionCode},
      {"/TR /Default", 0},
      {"/TR /Identity /TR2 /Default", 0},  // TR2 alone decides
      {"/TR2 [/Identity /Identity /Identity /Identity]", kDetectCustomTransferFunctionCode},
      {"/UCR /Default", 0},
      {"/UCR2 << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>", kDetectCustomUndercolorRemovalCode},
      {"/BG << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>", kDetectCustomBlackGenerationCode},
      {"/BG2 /Default /BG << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>", 0},
      {"/HT /Default", 0},
      {"/HT << /Type /Halftone /HalftoneType 1 /Frequency 60 /Angle 45 /SpotFunction /Round >>",
       kDetectCustomHalftoneCode},
  };
  const int32_t detections[] = {kDetectCustomTransferFunctionCode, kDetectCustomUndercolorRemovalCode,
                                kDetectCustomBlackGenerationCode, kDetectCustomHalftoneCode};
  const std::map<int32_t, std::string> lines = {
      {kDetectCustomTransferFunctionCode, "Caution: Custom transfer function found"},
      {kDetectCustomUndercolorRemovalCode, "Caution: Custom undercolor removal function found"},
      {kDetectCustomBlackGenerationCode, "Caution: Custom black generation function found"},
      {kDetectCustomHalftoneCode, "Caution: Custom halftone found"},
  };
  // Each detection runs over each document, so a case also proves that the other three stay
  // silent: a /TR entry must not be taken for a halftone.
  for (const GStateCase& c : cases) {
    PDDoc pdf = Pages({"/G gs 10 10 50 50 re f"}, "/ExtGState << /G << " + std::string(c.entries) + " >> >>");
    ASSERT_NE(pdf, nullptr) << c.entries;
    for (int32_t code : detections) {
      // With code 0 no detection matches and an empty report is expected from all four. The map is
      // looked up only for a code that matches, so at() always finds its key.
      const Lines expected = code == c.code ? Lines{lines.at(code)} : Lines{};
      EXPECT_EQ(RunOne(pdf, code), expected) << c.entries << " / " << code;
    }
  }
}

TEST_F(LightChecksTest, DetectionVariantsDifferOnlyInTheirTexts) {
  // A halftone on a rectangle, an image and a form: the form has no graphics
  // state of its own and is never a hit.
  PDDoc pdf = Pages({"/G gs 10 10 50 50 re f q 10 0 0 10 100 100 cm /Im Do Q /Fm Do"},
                    "/ExtGState << /G << /HT << /HalftoneType 1 /Frequency 60 /Angle 0 /SpotFunction /Round >> >> >> "
                    "/XObject << /Im " + Ref(1, 0) + " /Fm " + Ref(1, 1) + " >>",
                    {StreamObject("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                                  "/BitsPerComponent 8",
                                  "\x80"),
                     StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 10 10]", "")});
  ASSERT_NE(pdf, nullptr);
  // The graphics state is set before the q, so it also holds for the image. The rectangle and the
  // image are the two hits.
  EXPECT_EQ(RunOne(pdf, kDetectCustomHalftoneCode), Lines{"Caution: Custom halftone found (2x)"});
  // The variant for text or line art still counts the image, and the one for images still counts
  // the rectangle: both give 2x.
  EXPECT_EQ(RunOne(pdf, kDetectCustomHalftoneCode + 1, 3),
            Lines{"Error: Custom halftone found for text or line art (2x)"});
  EXPECT_EQ(RunOne(pdf, kDetectCustomHalftoneCode + 2), Lines{"Caution: Custom halftone found for image (2x)"});
  // Names, list ranks and the light default code of an unknown variant.
  GText name;
  Make(kDetectCustomBlackGenerationCode + 2)->GetName(name);
  EXPECT_EQ(Utf8Of(name), "Detect Custom Black Generation");
  EXPECT_EQ(Make(kDetectCustomUndercolorRemovalCode)->GetListCategory(), 4);
  // The base code has list category 4 and the next variant 1, so the category depends on the
  // variant and not on the kind of detection.
  EXPECT_EQ(Make(kDetectCustomUndercolorRemovalCode + 1)->GetListCategory(), 1);
  EXPECT_EQ(XAVDetectCustomHalftone(5, 2).GetTypeCode(), 1239);
}

TEST_F(LightChecksTest, InlinePostScriptKeepsCountedRecordsInDataMode) {
  PDDoc pdf = Pages({"/PS1 Do /PS1 Do", "/PS1 Do"}, "/XObject << /PS1 " + Ref(2, 0) + " >>",
                    {StreamObject("/Type /XObject /Subtype /Form /Subtype2 /PS /BBox [0 0 10 10]", "")});
  ASSERT_NE(pdf, nullptr);
  // Two placements on the first page and one on the second add up to 3x, though they all name one
  // object.
  EXPECT_EQ(RunOne(pdf, kCheckInlinePSCode), Lines{"Caution: Page description contains inline PS code (3x)"});
  // In the report data mode each hit has a record of its own, which still
  // counts its hit and names it under key 9.
  SetReportDataMode(true);
  // The mode is set before the run because it decides how the run keeps its records: three hits
  // now give three records, where a single line counted them before.
  std::unique_ptr<XAVOperation> check = Make(kCheckInlinePSCode);
  RunChecks(pdf, {check.get()});
  XACosDict record = XACosDict::OpenChildAt(records.get(), kCheckInlinePSCode, 0);
  EXPECT_EQ(record.CountChildren(kCheckInlinePSCode), 3);
  int32_t count = 0;
  ASSERT_TRUE(record.GetInt(kRecordOccurrencesKey, count));
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(record.HasObjectRef(kRecordFirstKey));
  // A detection's records hold the reference under key 11 and no count.
  PDDoc gs = Pages({"/G gs 10 10 50 50 re f 60 60 10 10 re f"}, "/ExtGState << /G << /TR /Identity >> >>");
  // Two rectangles are filled under one graphics state, and each is a hit with its own record.
  std::unique_ptr<XAVOperation> transfer = Make(kDetectCustomTransferFunctionCode);
  RunChecks(gs, {transfer.get()});
  XACosDict first = XACosDict::OpenChildAt(records.get(), kDetectCustomTransferFunctionCode, 0);
  EXPECT_EQ(first.CountChildren(kDetectCustomTransferFunctionCode), 2);
  // The getter has to report the key as absent; count still holds the 1 read earlier, so its value
  // would prove nothing here.
  EXPECT_FALSE(first.GetInt(kRecordOccurrencesKey, count));
  EXPECT_TRUE(first.HasObjectRef(kRecordReferenceKey));
}

TEST_F(LightChecksTest, PrototypesStandInCatalogueOrder) {
  std::vector<int32_t> codes;
  XAVActionSequence* registry = PrototypeRegistry::Get();
  ASSERT_NE(registry, nullptr);
  for (int32_t i = 0; i < registry->Count(); ++i) {
    const int32_t code = registry->At(i)->GetTypeCode();
    // Only the codes of this family are picked, so prototypes registered between them do not
    // disturb the comparison. The ranges admit 16 codes, and the list below expects each of them
    // once.
    if ((code >= 1121 && code <= 1122) || code == 1147 || (code >= 1168 && code <= 1179) || code == 1189)
      codes.push_back(code);
  }
  // The order is the registry's and not numeric: 1174 to 1176 stand before 1171 to 1173, and 1189
  // before 1121.
  EXPECT_EQ(codes, (std::vector<int32_t>{1174, 1175, 1176, 1171, 1172, 1173, 1189, 1121, 1122, 1147, 1168, 1169, 1170,
                                         1177, 1178, 1179}));
}

}  // namespace

// The checks on font names: city fonts and a font of a given name, both
// compared byte for byte after the subset prefix.
#include <gtest/gtest.h>

#include "operations/checks/XAVCheckFontNames.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/checks/CheckRun.h"

namespace {

using Lines = std::vector<std::string>;

// Lays out a fixed document: catalog 1, page tree 2, first page 3 with content 4, second page 5
// with content 6, and the fonts from 7 on. Font i is resource /Fi and object 7 + i, so the first
// name given is /F0 in object 7.
class FontNameChecksTest : public CheckTest {
 protected:
  // One page with one run per font, and a second page with the first font
  // again.
  PDDoc WithFonts(const std::vector<std::string>& fonts) {
    std::string resources, content;
    // The empty strings hold places 3 to 6, so that the fonts pushed in the loop start at 7. They
    // are filled in afterwards, once resources and content are complete.
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                        "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>", "", "", "", ""};
    for (size_t i = 0; i < fonts.size(); ++i) {
      const std::string key = "/F" + std::to_string(i);
      resources += key + " " + std::to_string(7 + i) + " 0 R ";
      // Every font gets its own text object, 12 units above the one before: y is 10, 22, 34 and so
      // on.
      content += "BT " + key + " 12 Tf 10 " + std::to_string(10 + 12 * i) + " Td (a) Tj ET ";
      objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /" + fonts[i] + " >>");
    }
    objects[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 400] /Contents 4 0 R /Resources << /Font << " +
                 resources + ">> >> >>";
    objects[3] = StreamObject("", content);
    objects[4] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 400] /Contents 6 0 R /Resources << /Font << " +
                 resources + ">> >> >>";
    objects[5] = StreamObject("", "BT /F0 12 Tf 10 10 Td (b) Tj ET");
    return Open(objects);
  }
};

TEST_F(FontNameChecksTest, CityFontsAreMatchedExactly) {
  // In a PDF name #20 stands for a space, so the fifth font is called New York and differs from
  // the two spellings after it. The first font is drawn on both pages and therefore has two runs.
  PDDoc pdf = WithFonts({"ABCDEF+Geneva", "Geneva-Bold", "geneva", "GenevaCE", "New#20York", "NewYork", "New-York"});
  ASSERT_NE(pdf, nullptr);
  auto check = Make(kCheckCityFontsCode, 3);
  RunChecks(pdf, {check.get()});
  bool warnings = true;
  EXPECT_EQ(ReportLines(&warnings), Lines{"Error: City font is used (4x)"});
  EXPECT_FALSE(warnings);
  // Four uses still leave a single location. The size is asserted first because the next line
  // indexes the list.
  ASSERT_EQ(ReportWriter::Get().GetLocations().size(), 1u);
  EXPECT_EQ(ReportWriter::Get().GetLocations()[0].page, 1);
  EXPECT_TRUE(XAVCheckCityFonts::IsCityFont(GBytes("San Francisco")));
  // The trailing space alone is enough to prevent a match.
  EXPECT_FALSE(XAVCheckCityFonts::IsCityFont(GBytes("Monaco ")));
}

TEST_F(FontNameChecksTest, FontByNameHasOneRecordPerName) {
  PDDoc pdf = WithFonts({"Helvetica", "XYZABC+Helvetica", "Helvetica-Bold", "helvetica", "Times-Roman"});
  ASSERT_NE(pdf, nullptr);
  // The braces on the last one matter: with parentheses it would declare a function and not an
  // object.
  XAVCheckFontByName helvetica(GBytes("Helvetica")), same(GBytes("Helvetica")), times(GBytes("Times-Roman")),
      empty{GBytes()};
  for (XAVCheckFontByName* c : {&helvetica, &same, &times, &empty}) c->SetSeverity(2);
  RunChecks(pdf, {&helvetica, &times, &same, &empty});
  // Helvetica is drawn in three runs: plain and with a subset prefix on page one, plain again on
  // page two. Two checks ask for it and share a record, hence 2 x 3 = 6. The empty name adds no
  // line. The outer parentheses keep the macro from splitting the list at its comma.
  EXPECT_EQ(ReportLines(), (Lines{"Caution: Font Helvetica is used (6x)", "Caution: Font Times-Roman is used"}));
  GText text;
  helvetica.GetDescription(text);
  EXPECT_EQ(Utf8Of(text), "Check for Font Helvetica");
  empty.GetDescription(text);
  EXPECT_EQ(Utf8Of(text), "Check Font by Name");
  // The name is stored as a string and read back as bytes.
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  times.WriteProperties(dict, nullptr);
  XAVCheckFontByName back(GBytes("stale"));
  back.ReadProperties(dict, nullptr);
  EXPECT_EQ(back.GetFontName(), GBytes("Times-Roman"));
  XAVPropertyDictionary bare(CosNewDict(cos, false, 8));
  // With no stored name the old one is cleared: Times-Roman from the previous read must not
  // survive.
  back.ReadProperties(bare, nullptr);
  EXPECT_TRUE(back.GetFontName().IsEmpty());
}

}  // namespace

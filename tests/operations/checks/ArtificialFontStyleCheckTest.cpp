// The artificial font style check over pages with text painted twice, in
// fill-and-stroke mode, stroked only and with slanted text matrices.
#include <gtest/gtest.h>

#include "operations/checks/XAVCheckArtificialFontStyle.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/checks/CheckRun.h"

namespace {

using Lines = std::vector<std::string>;

// Writes small PDF documents by hand, runs the artificial font style check over them and compares
// the report lines it leaves. A test composes page content from text objects, wraps it in a
// document with two fonts, runs one check or several together, and reads the lines back; style 1
// is bold, 2 italic and 3 outline. The lines come from the records of the latest run, so they have
// to be read before another run replaces them. One test leaves the pages aside and covers how a
// style is named, stored and made from its prototype.
class ArtificialFontStyleTest : public CheckTest {
 protected:
  // Pages of content under the fonts F1 (Helvetica) and F2 (Times-Roman).
  PDDoc Pages(const std::vector<std::string>& contents) {
    // Object numbers follow from the page count: after the catalog (1) and the page tree (2), page
    // i is 3 + 2i and its content 4 + 2i, and the fonts come last. One page gives page 3, content
    // 4 and fonts 5 and 6. The pushes below must keep this order, or the references point at the
    // wrong objects.
    const int count = static_cast<int>(contents.size());
    // The empty second entry holds the place of object 2, which can be written only after the loop
    // has collected the kids.
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    const std::string fonts = std::to_string(3 + 2 * count);
    std::string kids;
    for (int i = 0; i < count; ++i) {
      kids += std::to_string(3 + 2 * i) + " 0 R ";
      objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Resources << /Font << /F1 " + fonts +
                        " 0 R /F2 " + std::to_string(4 + 2 * count) + " 0 R >> >> /Contents " +
                        std::to_string(4 + 2 * i) + " 0 R >>");
      objects.push_back(StreamObject("", contents[i]));
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>";
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>");
    return Open(objects);
  }
  Lines Run(const std::vector<std::string>& contents, int32_t style) {
    PDDoc pdf = Pages(contents);
    EXPECT_NE(pdf, nullptr);
    // The made-up line makes the caller's comparison fail too, even where it expects no lines at
    // all.
    if (pdf == nullptr) return {"no document"};
    XAVCheckArtificialFontStyle check(style);
    // Level 2 is a warning, which is why the expected lines begin with "Caution".
    check.SetSeverity(2);
    RunChecks(pdf, {&check});
    return ReportLines();
  }
  // The state operators go inside the text object, but colours and render mode outlast ET and
  // nothing here restores them. A later text object therefore starts with those of the one before
  // unless it sets its own.
  static std::string Text(const std::string& state, double x, double y, const std::string& text = "Bold",
                          const std::string& font = "/F1") {
    return "BT " + font + " 20 Tf " + state + " 1 0 0 1 " + std::to_string(x) + " " + std::to_string(y) + " Tm (" +
           text + ") Tj ET\n";
  }
};

const char kBold[] = "Caution: Font Helvetica uses an artificial bold style";
const char kItalic[] = "Caution: Font Helvetica uses an artificial italic style";
const char kOutline[] = "Caution: Font Helvetica uses an artificial outline style";

TEST_F(ArtificialFontStyleTest, BoldIsTextPaintedTwiceOrFilledAndStrokedInOneColour) {
  const struct {
    const char* what;
    std::string content;
    // The lines expected from style 1, and below them those from style 3; an empty list means that
    // the style must stay silent on this content.
    Lines bold;
    Lines outline;
  } cases[] = {
      {"painted twice 0.2 points apart", Text("0 g", 50, 50) + Text("0 g", 50.2, 50), {kBold}, {}},
      {"painted twice half a character apart", Text("0 g", 50, 50) + Text("0 g", 57, 50), {}, {}},
      {"painted twice in two colours", Text("0 g", 50, 50) + Text("1 0 0 rg", 50.2, 50), {}, {}},
      {"painted twice in two fonts", Text("0 g", 50, 50) + Text("0 g", 50.2, 50, "Bold", "/F2"), {}, {}},
      // The fill of one against the stroke of the other, whose fill differs;
      // a stroke that paints a character again is bold, not an outline.
      {"filled, then stroked in its colour", Text("0 g", 50, 50) + Text("1 0 0 rg 0 G 1 Tr", 50.2, 50), {kBold}, {}},
      {"filled, then stroked in another colour", Text("0 g", 50, 50) + Text("0 g 1 0 0 RG 1 Tr", 50.2, 50), {},
       {kOutline}},
      {"fill and stroke in black", Text("0 g 0 G 2 Tr", 50, 50), {kBold}, {}},
      {"fill black, stroke red", Text("0 g 1 0 0 RG 2 Tr", 50, 50), {}, {kOutline}},
      {"stroked only", Text("0 G 1 Tr", 50, 50), {}, {kOutline}},
      {"invisible, twice", Text("3 Tr", 50, 50) + Text("3 Tr", 50.1, 50), {kBold}, {}},
      {"plain text", Text("0 g", 50, 50), {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each style gets a fresh document and run, so a hit of one cannot show up in the lines of the
    // other.
    EXPECT_EQ(Run({c.content}, 1), c.bold);
    EXPECT_EQ(Run({c.content}, 3), c.outline);
  }
}

TEST_F(ArtificialFontStyleTest, ItalicIsASlantedTextMatrix) {
  auto slanted = [](const std::string& matrix) {
    return "BT /F1 20 Tf " + matrix + " Tm (Slant) Tj ET";
  };
  // The third matrix number leans the glyphs: 0.2 is a slant of about 11 degrees.
  EXPECT_EQ(Run({slanted("1 0 0.2 1 50 50")}, 2), Lines{kItalic});
  // This is a plain rotation by 30 degrees. Both axes turn together and stay at right angles, so
  // the text is not slanted.
  EXPECT_EQ(Run({slanted("0.866 0.5 -0.5 0.866 50 50")}, 2), Lines{});
  // A slant of 0.0087 is about half a degree, too little to count as italic.
  EXPECT_EQ(Run({slanted("1 0 0.0087 1 50 50")}, 2), Lines{});
  EXPECT_EQ(Run({slanted("1 0 0.2 1 50 50")}, 1), Lines{});
}

TEST_F(ArtificialFontStyleTest, HitsOfOneFontShareALine) {
  const std::string twice = Text("0 g", 50, 50) + Text("0 g", 50.2, 50);
  const std::string other = Text("0 g", 50, 100, "Other", "/F2") + Text("0 g", 50.2, 100, "Other", "/F2");
  const std::string again = Text("0 g", 50, 150, "Again") + Text("0 g", 50.2, 150, "Again");
  // Two Helvetica hits become one line with a count, although the Times-Roman hit lies between
  // them; a single hit carries no count.
  EXPECT_EQ(Run({twice + other + again}, 1),
            (Lines{std::string(kBold) + " (2x)", "Caution: Font Times-Roman uses an artificial bold style"}));
  XACosDict record = XACosDict::OpenChildAt(records.get(), kArtificialBoldCode, 0);
  // The page has three hits but the record two children, as many as there are fonts.
  EXPECT_EQ(record.CountChildren(kArtificialBoldCode), 2);
  int32_t style = 0;
  EXPECT_TRUE(record.GetInt(16, style));
  EXPECT_EQ(style, 1);
}

// The three styles' checks of one run share what they learn of a page's
// characters and runs; together they find what each finds alone.
TEST_F(ArtificialFontStyleTest, TheStylesRunTogetherFindWhatEachFindsAlone) {
  // The slanted run sets neither colours nor render mode, so it still has the black fill, red
  // stroke and mode 2 of the run before it.
  const std::string content = Text("0 g", 50, 20) + Text("0 g", 50.2, 20) +                       // twice
                              Text("0 g", 50, 50, "Red") + Text("1 0 0 rg", 50.2, 50, "Red") +   // two colours
                              Text("0 g 0 G 2 Tr", 50, 80, "Both", "/F2") +                      // fill and stroke
                              Text("0 g 1 0 0 RG 2 Tr", 50, 110, "Edge") +                        // other stroke
                              "BT /F2 20 Tf 1 0 0.2 1 150 140 Tm (Slant) Tj ET\n" +               // slanted
                              Text("0 G 1 Tr", 150, 170, "Line", "/F2");                          // stroked only
  Lines alone;
  // Styles are gathered in the order 1, 2, 3. The joint run below lists its checks in the same
  // order, since the comparison at the end depends on the order of lines.
  for (int32_t style : {1, 2, 3})
    for (const std::string& line : Run({content}, style)) alone.push_back(line);
  ASSERT_EQ(alone.size(), 5u);  // bold twice, italic once, outline twice
  PDDoc pdf = Pages({content});
  ASSERT_NE(pdf, nullptr);
  XAVCheckArtificialFontStyle bold(1), italic(2), outline(3);
  for (XAVCheckArtificialFontStyle* check : {&bold, &italic, &outline}) check->SetSeverity(2);
  RunChecks(pdf, {&bold, &italic, &outline});
  EXPECT_EQ(ReportLines(), alone);
}

TEST_F(ArtificialFontStyleTest, StyleNamesStorageAndPrototypes) {
  XAVCheckArtificialFontStyle italic(2);
  EXPECT_EQ(italic.GetTypeCode(), kArtificialItalicCode);
  GText description;
  italic.GetDescription(description);
  EXPECT_EQ(Utf8Of(description), "Check for Artificial Italic");
  EXPECT_EQ(italic.GetListCategory(), 1);
  EXPECT_EQ(XAVCheckArtificialFontStyle(1).GetListCategory(), 4);
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  XAVCheckArtificialFontStyle(3).WriteProperties(dict, nullptr);
  // Starts as bold, so the 3 read back can only have come from the dictionary.
  XAVCheckArtificialFontStyle read(1);
  read.ReadProperties(dict, nullptr);
  EXPECT_EQ(read.GetStyle(), 3);
  for (int32_t code : {kArtificialBoldCode, kArtificialItalicCode, kArtificialOutlineCode}) {
    std::unique_ptr<XAVOperation> check = Make(code);
    ASSERT_NE(check, nullptr) << code;
    // The three type codes are consecutive, so the distance from the bold code plus one gives the
    // style: bold 1, italic 2, outline 3.
    EXPECT_EQ(dynamic_cast<XAVCheckArtificialFontStyle&>(*check).GetStyle(), code - kArtificialBoldCode + 1);
  }
  // A stored style outside the three finds nothing.
  XAVCheckArtificialFontStyle none(7);
  none.GetDescription(description);
  EXPECT_EQ(Utf8Of(description), "Check for Artificial ");
}

TEST_F(ArtificialFontStyleTest, DamagedTextEndsCleanly) {
  // F9 is not among the page's fonts, and the second string never closes before the content ends.
  // The run must still finish, with nothing reported.
  EXPECT_EQ(Run({"BT /F9 20 Tf 1 0 0 1 50 50 Tm (Missing) Tj ET BT /F1 20 Tf (unterminated"}, 1), Lines{});
}

}  // namespace

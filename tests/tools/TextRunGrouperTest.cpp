// The text run grouper over pages written for it: two columns of lines
// whose runs are split mid-line in other fonts and sizes, a line turned by
// 90 degrees, a column of vertical writing, runs of another direction, and
// paragraphs of each alignment; line extents judged by pdftotext -bbox.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "binding/PDFEditCalls.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XAEngine.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XATextRun.h"
#include "tests/pdfmodel/elements/PageFixture.h"
#include "tools/TextRunGrouper.h"
#include "tools/XATextEditLayout.h"

namespace {

// Text is written at font size 1 with the size in the text matrix, as many
// producers write it, so that one text-space unit is one size.
const std::string kFonts =
    "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> "
    "/F2 << /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding /WinAnsiEncoding >> "
    "/F3 << /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >> >>";

std::string Shown(const std::string& font, double size, double x, double y, const std::string& text) {
  return "BT /" + font + " 1 Tf " + std::to_string(size) + " 0 0 " + std::to_string(size) + " " + std::to_string(x) +
         " " + std::to_string(y) + " Tm (" + text + ") Tj ET\n";
}

// The same with the size in the text state ("10 Tf") and a plain matrix.
std::string ShownAtTf(const std::string& font, double size, double x, double y, const std::string& text) {
  return "BT /" + font + " " + std::to_string(size) + " Tf 1 0 0 1 " + std::to_string(x) + " " + std::to_string(y) +
         " Tm (" + text + ") Tj ET\n";
}

// Text runs of a node in walking order.
struct Runs : XANodeVisitor {
  uint32_t GetObjectKindMask() const override { return kTextRunKind; }
  void ExecuteTextRun(XAElement& e) override { found.push_back(static_cast<XATextRun*>(&e)); }
  std::vector<XATextRun*> found;
};

std::string TextOf(const XATextRun& run) {
  GBytes bytes;
  run.GetTextBytes(bytes);
  return std::string(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Length()));
}

std::vector<std::string> Texts(const GPtrArray& elements) {
  std::vector<std::string> out;
  for (int i = 0; i < elements.Count(); ++i)
    out.push_back(TextOf(*static_cast<XATextRun*>(static_cast<XAElement*>(elements[i]))));
  return out;
}

bool SameMatrix(const ASFixedMatrix& m, const ASFixed expected[6]) {
  const ASFixed got[6] = {m.a, m.b, m.c, m.d, m.h, m.v};
  for (int i = 0; i < 6; ++i)
    if (std::abs(got[i] - expected[i]) > 1) return false;
  return true;
}

const ASFixed kIdentity[6] = {fixedOne, 0, 0, fixedOne, 0, 0};

// The codes of a line's runs, run by run.
std::string LineText(GroupedLine& line) {
  std::string out;
  for (int r = 0; r < line.Count(); ++r) {
    const GroupedRun& run = line.Run(r);
    const ASInt32 length = PDETextGetText(run.text, kPDETextRun, run.runIndex, nullptr);
    std::string codes(static_cast<size_t>(length) + 1, '\0');
    PDETextGetText(run.text, kPDETextRun, run.runIndex, reinterpret_cast<ASUns8*>(codes.data()));
    codes.resize(static_cast<size_t>(length));
    out += (r == 0 ? "" : "|") + codes;
  }
  return out;
}

class TextRunGrouperTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    ASSERT_TRUE(StartEngine());
  }
  void TearDown() override {
    pages.clear();
    StopEngine();
    PageTest::TearDown();
  }
  // One page of 300 x 200 points per content.
  void OpenPages(const std::vector<std::string>& contents) {
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::string kids;
    for (size_t p = 0; p < contents.size(); ++p) {
      const size_t page = 3 + 2 * p;
      kids += std::to_string(page) + " 0 R ";
      objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Resources << " + kFonts +
                        " >> /Contents " + std::to_string(page + 1) + " 0 R >>");
      objects.push_back(PageStream("", contents[p]));
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(contents.size()) + " >>";
    ASSERT_NE(Open(objects), nullptr);
  }
  XAContent& ContentOf(int page) { return *Page(page).GetContent(); }
  XATextRun& RunNamed(XAContent& content, const std::string& text) {
    Runs runs;
    content.AcceptExecute(runs);
    for (XATextRun* run : runs.found)
      if (TextOf(*run) == text) return *run;
    ADD_FAILURE() << "no run " << text;
    return *runs.found.front();
  }
  // Left and right x of a word as pdftotext finds it on the saved page.
  std::pair<double, double> WordExtent(const std::string& path, const std::string& word) {
    const std::string html = Run("pdftotext -bbox '" + path + "' - 2>/dev/null");
    static const std::regex kWord("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>");
    for (std::sregex_iterator it(html.begin(), html.end(), kWord), end; it != end; ++it)
      if ((*it)[3] == word) return {std::stod((*it)[1]), std::stod((*it)[2])};
    ADD_FAILURE() << "pdftotext found no " << word << " in " << html;
    return {0, 0};
  }
};

// Two columns of three lines; some lines are split mid-line into runs of
// another font and size, each in its own text object or in one.
std::string TwoColumns() {
  return Shown("F1", 12, 20, 180, "Left one ") + Shown("F2", 10, 66.704, 180, "and more") +
         Shown("F1", 12, 20, 166, "Left two") + Shown("F2", 12, 65, 166, "tail") + Shown("F1", 12, 20, 152, "Left three") +
         Shown("F1", 12, 140, 180, "Right one") + Shown("F1", 12, 140, 166, "Right") + Shown("F2", 10, 170, 166, "two") +
         Shown("F1", 12, 140, 152, "Right three");
}

TEST_F(TextRunGrouperTest, TwoColumnsBecomeTwoBlocksAndARunFindsItsWholeLine) {
  OpenPages({TwoColumns()});
  XAContent& content = ContentOf(0);
  TextRunGrouper grouper(content, RunNamed(content, "tail"), false, false);
  ASSERT_EQ(grouper.LineCount(), 6);
  // Each block holds one column's lines, top to bottom.
  ASSERT_EQ(grouper.Blocks().size(), 2u);
  std::vector<std::vector<std::string>> blocks;
  for (const TextBlock& block : grouper.Blocks()) {
    blocks.emplace_back();
    for (int index : block.lines) blocks.back().push_back(LineText(grouper.Line(index)));
  }
  EXPECT_EQ(blocks, (std::vector<std::vector<std::string>>{{"Left one |and more", "Left two|tail", "Left three"},
                                                           {"Right one", "Right|two", "Right three"}}));
  GPtrArray elements;
  ASFixedRect rect{};
  ASFixedMatrix upright, back;
  ASSERT_TRUE(grouper.LocateElement(elements, rect, upright, back));
  EXPECT_EQ(Texts(elements), (std::vector<std::string>{"Left two", "tail"}));
  EXPECT_TRUE(SameMatrix(upright, kIdentity));
  EXPECT_TRUE(SameMatrix(back, kIdentity));
  // The line runs from the first word's left edge to the last word's end.
  const std::string saved = Save();
  EXPECT_NEAR(FixedToDouble(rect.left), WordExtent(saved, "Left").first, 0.5);
  EXPECT_NEAR(FixedToDouble(rect.right), WordExtent(saved, "tail").second, 0.5);
  EXPECT_LT(rect.bottom, DoubleToFixed(166));
  EXPECT_GT(rect.top, DoubleToFixed(166 + 6));
}

TEST_F(TextRunGrouperTest, JoinOnlyGivesTheLineOfTheRunWithoutBlocks) {
  OpenPages({TwoColumns()});
  XAContent& content = ContentOf(0);
  TextRunGrouper grouper(content, RunNamed(content, "Right"), true, false);
  // Only the runs on the run's own baseline: two lines of that row.
  ASSERT_EQ(grouper.LineCount(), 2);
  EXPECT_TRUE(grouper.Blocks().empty());
  EXPECT_TRUE(grouper.Paragraphs().empty());
  GPtrArray elements;
  ASFixedRect rect{};
  ASFixedMatrix upright, back;
  ASSERT_TRUE(grouper.LocateElement(elements, rect, upright, back));
  EXPECT_EQ(Texts(elements), (std::vector<std::string>{"Right", "two"}));
  // No paragraphs: only the frames are written.
  GPtrArray none;
  ASFixedRect untouched{1, 2, 3, 4};
  int32_t alignment = -1;
  ASFixed indent = -1;
  upright = ASFixedMatrix{};
  EXPECT_FALSE(grouper.LocateParagraph(none, untouched, upright, back, alignment, indent));
  EXPECT_EQ(none.Count(), 0);
  EXPECT_EQ(untouched.left, 1);
  EXPECT_EQ(alignment, -1);
  EXPECT_TRUE(SameMatrix(upright, kIdentity));
}

TEST_F(TextRunGrouperTest, ARotatedLineIsMeasuredUprightAndItsTextMatricesStay) {
  // Runs turned by 90 degrees up the page, one more on a parallel line.
  OpenPages({"BT /F1 1 Tf 0 12 -12 0 100 20 Tm (Up) Tj ET\nBT /F1 1 Tf 0 12 -12 0 100 37.5 Tm (side) Tj ET\n"
             "BT /F1 1 Tf 0 12 -12 0 130 20 Tm (other) Tj ET\n"});
  XAContent& content = ContentOf(0);
  Runs runs;
  content.AcceptExecute(runs);
  std::vector<ASFixedMatrix> before;
  for (XATextRun* run : runs.found) before.push_back({}), run->GetTextMatrix(before.back());
  for (bool joinOnly : {true, false}) {
    TextRunGrouper grouper(content, RunNamed(content, "side"), joinOnly, false);
    EXPECT_EQ(grouper.LineCount(), joinOnly ? 1 : 2) << joinOnly;
    GPtrArray elements;
    ASFixedRect rect{};
    ASFixedMatrix upright, back;
    ASSERT_TRUE(grouper.LocateElement(elements, rect, upright, back));
    EXPECT_EQ(Texts(elements), (std::vector<std::string>{"Up", "side"})) << joinOnly;
    // Turned by -90 degrees about the run's origin (100, 37.5), and back.
    const ASFixed turn[6] = {0, -fixedOne, fixedOne, 0, DoubleToFixed(62.5), DoubleToFixed(137.5)};
    const ASFixed turnBack[6] = {0, fixedOne, -fixedOne, 0, DoubleToFixed(137.5), DoubleToFixed(-62.5)};
    EXPECT_TRUE(SameMatrix(upright, turn)) << upright.a << " " << upright.b << " " << upright.c << " " << upright.d
                                           << " " << upright.h << " " << upright.v;
    EXPECT_TRUE(SameMatrix(back, turnBack)) << back.a << " " << back.b << " " << back.c << " " << back.d << " "
                                            << back.h << " " << back.v;
    // Upright, the line runs along y = 37.5 from the first run's origin to
    // the end of "side".
    EXPECT_NEAR(FixedToDouble(rect.left), 100 - 17.5, 0.01);
    EXPECT_NEAR(FixedToDouble(rect.right), 100 + 12 * 1.834, 0.05);
  }
  for (size_t i = 0; i < runs.found.size(); ++i) {
    ASFixedMatrix after;
    runs.found[i]->GetTextMatrix(after);
    const ASFixed expected[6] = {before[i].a, before[i].b, before[i].c, before[i].d, before[i].h, before[i].v};
    EXPECT_TRUE(SameMatrix(after, expected)) << i;
    EXPECT_EQ(after.h, before[i].h) << i;
  }
}

TEST_F(TextRunGrouperTest, VerticalWritingJoinsDownAColumn) {
  // Two columns of letters written downwards and one far below the first.
  std::string page;
  for (double y : {150.0, 138.0, 126.0}) page += Shown("F1", 12, 50, y, y == 138 ? "B" : "A") + Shown("F1", 12, 80, y, "X");
  page += Shown("F1", 12, 50, 60, "D");
  OpenPages({page});
  XAContent& content = ContentOf(0);
  XATextRun& b = RunNamed(content, "B");
  {
    TextRunGrouper grouper(content, b, true, true);
    GPtrArray elements;
    ASFixedRect rect{};
    ASFixedMatrix upright, back;
    ASSERT_TRUE(grouper.LocateElement(elements, rect, upright, back));
    EXPECT_EQ(Texts(elements), (std::vector<std::string>{"A", "B", "A"}));
    // The other column and the far letter are not in it.
    EXPECT_EQ(grouper.LineCount(), 2);
    EXPECT_LT(FixedToDouble(rect.bottom), 126);
    EXPECT_GT(FixedToDouble(rect.top), 150);
  }
  // Read horizontally the letter is a line of its own.
  TextRunGrouper across(content, b, true, false);
  GPtrArray elements;
  ASFixedRect rect{};
  ASFixedMatrix upright, back;
  ASSERT_TRUE(across.LocateElement(elements, rect, upright, back));
  EXPECT_EQ(Texts(elements), (std::vector<std::string>{"B"}));
}

TEST_F(TextRunGrouperTest, RunsOfAnotherDirectionAreLeftOut) {
  OpenPages({TwoColumns() + "BT /F1 1 Tf 0 12 -12 0 280 20 Tm (Sideways) Tj ET\n"});
  XAContent& content = ContentOf(0);
  TextRunGrouper grouper(content, RunNamed(content, "Left three"), false, false);
  int runs = 0;
  for (int i = 0; i < grouper.LineCount(); ++i) {
    runs += grouper.Line(i).Count();
    EXPECT_EQ(LineText(grouper.Line(i)).find("Sideways"), std::string::npos);
  }
  EXPECT_EQ(runs, 9);
  // Asked from the turned run, the horizontal ones are left out instead.
  TextRunGrouper turned(content, RunNamed(content, "Sideways"), false, false);
  ASSERT_EQ(turned.LineCount(), 1);
  EXPECT_EQ(LineText(turned.Line(0)), "Sideways");
}

// A paragraph of Courier lines, 6 points a character, 12 points apart: each
// line starts at x and holds n characters of four-letter words.
std::string Paragraph(const std::vector<std::pair<double, int>>& lines) {
  std::string out;
  double y = 180;
  for (const auto& [x, n] : lines) {
    std::string text;
    for (int i = 0; i < n; ++i) text += (i % 5 == 4 && i != n - 1) ? ' ' : static_cast<char>('a' + i % 26);
    out += Shown("F3", 10, x, y, text);
    y -= 12;
  }
  return out;
}

TEST_F(TextRunGrouperTest, ParagraphsGetTheirAlignmentAndIndent) {
  const struct {
    const char* name;
    std::vector<std::pair<double, int>> lines;
    int32_t alignment;
    double indent;
  } kCases[] = {
      // Both edges agree below a first line indented by 24 points.
      {"justified", {{94, 19}, {70, 23}, {70, 23}}, 8, 24},
      // The same with a short last line, as justified text ends.
      {"justified, its last line short", {{94, 19}, {70, 23}, {70, 23}, {70, 12}}, 8, 24},
      {"left", {{70, 23}, {70, 20}, {70, 21}}, 1, 0},
      // Lines that end together but for a longer last one are not justified.
      {"left, its last line the longest", {{70, 20}, {70, 20}, {70, 23}}, 1, 0},
      {"centred", {{80, 20}, {92, 16}, {110, 10}}, 2, 0},
      {"one line", {{70, 12}}, 1, 0},
  };
  std::vector<std::string> contents;
  for (const auto& c : kCases) contents.push_back(Paragraph(c.lines));
  OpenPages(contents);
  for (size_t p = 0; p < std::size(kCases); ++p) {
    const auto& c = kCases[p];
    XAContent& content = ContentOf(static_cast<int>(p));
    Runs runs;
    content.AcceptExecute(runs);
    ASSERT_EQ(runs.found.size(), c.lines.size()) << c.name;
    TextRunGrouper grouper(content, *runs.found.front(), false, false);
    ASSERT_EQ(grouper.Paragraphs().size(), 1u) << c.name;
    GPtrArray elements;
    ASFixedRect rect{};
    ASFixedMatrix upright, back;
    int32_t alignment = -1;
    ASFixed indent = -1;
    ASSERT_TRUE(grouper.LocateParagraph(elements, rect, upright, back, alignment, indent)) << c.name;
    EXPECT_EQ(elements.Count(), static_cast<int>(c.lines.size())) << c.name;
    EXPECT_EQ(alignment, c.alignment) << c.name;
    EXPECT_EQ(indent, DoubleToFixed(c.indent)) << c.name;
    // The paragraph's rectangle spans its lines.
    double left = 1e9, right = 0;
    for (const auto& [x, n] : c.lines) left = std::min(left, x), right = std::max(right, x + 6.0 * n);
    EXPECT_NEAR(FixedToDouble(rect.left), left, 0.01) << c.name;
    EXPECT_NEAR(FixedToDouble(rect.right), right, 0.01) << c.name;
  }
}

TEST_F(TextRunGrouperTest, RunsJoinAcrossAGapOfAtMostThreeWordSpacesOnTheSameBaseline) {
  // "abcd" in Courier at size 10 ends 24 points after its start; "efgh"
  // follows after a gap or a little higher (a hundredth of a point higher
  // is still the same baseline). Courier's space is 6 points wide here: a
  // gap of up to three spaces, wider than half the size, still parts two
  // words of one line.
  const struct {
    double gap, rise;
    std::vector<std::string> line;
  } kCases[] = {
      {17.95, 0, {"abcd", "efgh"}},
      {18.05, 0, {"abcd"}},
      {0, 0.02, {"abcd"}},
      {0, 0.01, {"abcd", "efgh"}},  // a pen move rounded to a hundredth of a point
      {-3, 0, {"abcd", "efgh"}},    // overlapping runs join
  };
  // Each case with the size in the text matrix, then with it in "Tf", and
  // then with the gap a pen move that opens the second run right after the
  // first, as cairo writes it ("[()-1805(efgh)]TJ"): the gap all the same.
  std::vector<std::string> contents;
  for (auto* show : {&Shown, &ShownAtTf})
    for (const auto& c : kCases)
      contents.push_back(show("F3", 10, 20, 100, "abcd") + show("F3", 10, 44 + c.gap, 100 + c.rise, "efgh"));
  for (const auto& c : kCases) {
    const double move = std::max(c.gap, 0.0);
    contents.push_back(Shown("F3", 10, 20, 100, "abcd") + "BT /F3 1 Tf 10 0 0 10 " + std::to_string(44 + c.gap - move) +
                       " " + std::to_string(100 + c.rise) + " Tm [()" + std::to_string(-move * 100) + "(efgh)] TJ ET\n");
  }
  OpenPages(contents);
  for (size_t p = 0; p < contents.size(); ++p) {
    const auto& c = kCases[p % std::size(kCases)];
    XAContent& content = ContentOf(static_cast<int>(p));
    TextRunGrouper grouper(content, RunNamed(content, "abcd"), false, false);
    GPtrArray elements;
    ASFixedRect rect{};
    ASFixedMatrix upright, back;
    ASSERT_TRUE(grouper.LocateElement(elements, rect, upright, back));
    EXPECT_EQ(Texts(elements), c.line) << p << ": " << c.gap << " " << c.rise;
    // Apart, the higher run comes first (where the two lines, one length
    // apart, are not also ordered as columns by rounding).
    if (c.rise > 0 && c.line.size() == 1 && p < std::size(kCases)) {
      EXPECT_EQ(LineText(grouper.Line(0)), "efgh");
    }
  }
}

// A column of Courier lines of n characters, 12 points apart, with the
// lines at the given places in Helvetica instead.
std::string Column(const std::vector<int>& lengths, const std::vector<size_t>& helvetica) {
  std::string out;
  for (size_t i = 0; i < lengths.size(); ++i) {
    const bool other = std::find(helvetica.begin(), helvetica.end(), i) != helvetica.end();
    out += Shown(other ? "F1" : "F3", 10, 20, 185 - 12.0 * static_cast<double>(i), std::string(lengths[i], 'm'));
  }
  return out;
}

TEST_F(TextRunGrouperTest, AColumnOfTenLinesWithAFewLongOnesIsSplitByLength) {
  // Two long Courier lines among short Helvetica ones: from ten lines on the
  // long ones form a block of their own.
  const std::vector<int> ten = {40, 40, 9, 9, 9, 9, 9, 9, 9, 9};
  const std::vector<int> nine(ten.begin(), ten.end() - 1);
  const std::vector<size_t> shortOnes = {2, 3, 4, 5, 6, 7, 8, 9};
  OpenPages({Column(ten, shortOnes), Column(nine, shortOnes)});
  for (int page : {0, 1}) {
    XAContent& content = ContentOf(page);
    Runs runs;
    content.AcceptExecute(runs);
    TextRunGrouper grouper(content, *runs.found.front(), false, false);
    std::vector<size_t> sizes;
    for (const TextBlock& block : grouper.Blocks()) sizes.push_back(block.lines.size());
    if (page == 0) {
      EXPECT_EQ(sizes, (std::vector<size_t>{2, 8}));
      for (int index : grouper.Blocks()[0].lines) EXPECT_EQ(LineText(grouper.Line(index)), std::string(40, 'm'));
    } else {
      EXPECT_EQ(sizes, (std::vector<size_t>{9}));
    }
  }
}

TEST_F(TextRunGrouperTest, AnEmptyContentOrARunFromElsewhereFindsNothing) {
  OpenPages({"0 g 10 10 20 20 re f\n", TwoColumns()});
  XATextRun& stranger = RunNamed(ContentOf(1), "tail");
  for (int page : {0, 1}) {
    // The second page's run, asked of the first page or of a content that
    // does not hold that element's run index.
    XAContent& content = ContentOf(page);
    TextRunGrouper grouper(content, stranger, false, false);
    GPtrArray elements;
    elements.Append(nullptr);
    ASFixedRect rect{1, 2, 3, 4};
    ASFixedMatrix upright, back;
    const bool found = grouper.LocateElement(elements, rect, upright, back);
    if (page == 0) {
      EXPECT_FALSE(found);
      EXPECT_EQ(elements.Count(), 1);
      EXPECT_EQ(rect.left, 1);
      EXPECT_TRUE(SameMatrix(upright, kIdentity));
      EXPECT_TRUE(SameMatrix(back, kIdentity));
    }
  }
  // A run of a text that no page holds.
  PDEText loose = PDETextCreate();
  XATextRun& model = RunNamed(ContentOf(1), "tail");
  PDEGraphicState gs;
  PDETextState ts;
  ASFixedMatrix tm, sm;
  PDETextGetGState(model.GetHostText(), kPDETextRun, model.GetRunIndex(), &gs, sizeof gs);
  PDETextGetTextState(model.GetHostText(), kPDETextRun, model.GetRunIndex(), &ts, sizeof ts);
  PDETextGetTextMatrix(model.GetHostText(), kPDETextRun, model.GetRunIndex(), &tm);
  PDETextGetStrokeMatrix(model.GetHostText(), kPDETextRun, model.GetRunIndex(), &sm);
  PDETextAdd(loose, kPDETextRun, 0, reinterpret_cast<const ASUns8*>("tail"), 4,
             PDETextGetFont(model.GetHostText(), kPDETextRun, model.GetRunIndex()), &gs, sizeof gs, &ts, sizeof ts, &tm,
             &sm);
  {
    XATextRun outsider(loose, 0);
    TextRunGrouper grouper(ContentOf(1), outsider, true, false);
    GPtrArray elements;
    ASFixedRect rect{};
    ASFixedMatrix upright, back;
    EXPECT_FALSE(grouper.LocateElement(elements, rect, upright, back));
    EXPECT_EQ(elements.Count(), 0);
  }
  PDERelease(reinterpret_cast<PDEObject>(loose));
}

}  // namespace

// Text placed by a "cm" before it (each word in a text object of its own,
// drawn at the origin of its text space) is grouped where it stands on the
// page: the two words moved onto one baseline form one line that starts at
// the first word's place, and the third, moved above them, stays out.
TEST_F(TextRunGrouperTest, TextPlacedByItsObjectsMatrixIsGroupedWhereItStandsOnThePage) {
  // "Hello" in Helvetica at 12: 27.336 wide, so "world" at 130 is 2.664
  // away (at most half a size joins).
  OpenPages({"q 1 0 0 1 100 50 cm BT /F1 12 Tf 0 0 Td (Hello) Tj ET Q\n"
             "q 1 0 0 1 130 50 cm BT /F1 12 Tf 0 0 Td (world) Tj ET Q\n"
             "q 1 0 0 1 100 120 cm BT /F1 12 Tf 0 0 Td (above) Tj ET Q\n"});
  XAContent& content = ContentOf(0);
  TextRunGrouper grouper(content, RunNamed(content, "world"), true, false);
  GPtrArray elements;
  ASFixedRect rect{};
  ASFixedMatrix upright, back;
  ASSERT_TRUE(grouper.LocateElement(elements, rect, upright, back));
  EXPECT_EQ(Texts(elements), (std::vector<std::string>{"Hello", "world"}));
  EXPECT_NEAR(FixedToDouble(rect.left), 100, 0.01);
  // "world" is 12 x (722 + 556 + 333 + 222 + 556) / 1000 = 28.668 wide.
  EXPECT_NEAR(FixedToDouble(rect.right), 158.668, 0.01);
  EXPECT_GT(FixedToDouble(rect.top), 50);
  EXPECT_LT(FixedToDouble(rect.bottom), 50);
  EXPECT_TRUE(SameMatrix(upright, kIdentity));
}

// The text edit layout over the text of a run: the host is asked for the
// length of a character's codes first, then for the codes, so that an item
// of more than ten bytes comes whole (a buffer of ten bytes cut it before).
TEST_F(TextRunGrouperTest, AnEditedCharactersCodesComeWholeWhateverTheirLength) {
  const std::vector<std::string> texts = {"a", "abcdefghij", "abcdefghijk", "Hello, wide world of thirty b"};
  std::vector<std::string> contents;
  for (const std::string& text : texts) contents.push_back(ShownAtTf("F1", 12, 20, 100, text));
  OpenPages(contents);
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(texts[i]);
    XATextRun& run = RunNamed(ContentOf(static_cast<int>(i)), texts[i]);
    ASSERT_NE(run.GetText(), nullptr);
    XATextLayoutArgs args;
    args.frame = ASFixedRect{0, 200 * fixedOne, 300 * fixedOne, 0};
    XATextEditLayout layout(*run.GetText(), args);
    ASSERT_EQ(layout.Count(), 1);
    const GBytes codes = layout.CharacterText(0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(codes.Data()), static_cast<size_t>(codes.Length())), texts[i]);
  }
}

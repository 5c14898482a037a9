// Add Page Number on documents written for it: a sample "Page 12 of 30"
// kept in a repository document, its digit groups, numbers made from it and
// put on every page where poppler finds them (pdftotext -bbox), undo back
// to the saved pages, the white box, the settings and the check.
#include "operations/actions/XAVChangeAddPageNumber.h"

#include <cstdio>
#include <regex>

#include "operations/actions/XAVAddObjects.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "session/XARepositoryDocument.h"
#include "tools/XAVRectSelection.h"
#include "tests/operations/actions/ActionFixture.h"
#include "tests/operations/actions/MovedInk.h"

namespace action_test {
namespace {

// The font is referred to as object 5, so OpenPages has to keep the font in the fifth slot of its
// object list.
const std::string kFont = "/Font << /F1 5 0 R >>";
const std::string kFontObject = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";

// A word as pdftotext -bbox finds it: its text and box (top-down y).
struct Word {
  std::string text;
  double xMin, yMin, xMax, yMax;
};

// Each test builds its own PDF, stores the sample in repository_ and lets the action read it from
// there by name, so no selection or grab is involved. GoogleTest makes a new fixture for every
// test, so neither the repository nor the document carries over.
class AddPageNumberTest : public ActionTest {
 protected:
  // Pages of 200 x 200 points: the first holds the sample text at (50, 150),
  // the others a square only.
  void OpenPages(int pages, const std::string& firstExtra = "") {
    // Entry i becomes PDF object i + 1: catalog 1, page tree 2, first page 3, its content 4, font
    // 5. The three empty strings hold places that are filled in below.
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "", "", "", kFontObject};
    std::string kids;
    for (int p = 0; p < pages; ++p) {
      // Further pages take a pair of objects each after the font: p = 1 gives page 6 and content
      // 7, p = 2 gives 8 and 9. The push_back calls below must keep this order, page before
      // content, or the references point at the wrong objects.
      const int page = p == 0 ? 3 : 6 + 2 * (p - 1), content = p == 0 ? 4 : page + 1;
      kids += std::to_string(page) + " 0 R ";
      const std::string text =
          p == 0 ? "BT /F1 12 Tf 50 150 Td (Page 12 of 30) Tj ET\n" + firstExtra : "0 g 10 150 20 20 re f\n";
      const std::string pageObject = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << " + kFont +
                                     " >> /Contents " + std::to_string(content) + " 0 R >>";
      if (p == 0) {
        objects[2] = pageObject;
        objects[3] = Stream("", text);
      } else {
        objects.push_back(pageObject);
        objects.push_back(Stream("", text));
      }
    }
    // The page tree is written last because its Kids list is complete only after the loop.
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
    OpenPdf(objects);
  }
  // The sample: the first page's text, kept in the repository under a name
  // that the stored settings carry.
  void StoreSample(XAVPropertyDictionary& settings) {
    // Needs an open document whose first page begins with the sample. OpenPages writes firstExtra
    // after the sample, so element 0 is the sample whatever a test adds.
    PDPage page = PDDocAcquirePage(pd_, 0);
    PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
    ASSERT_GT(PDEContentGetNumElems(content), 0);
    // PDEContentGetElem hands out the element without a reference of its own, so it is stored
    // while the page's content is still held and the content is released only afterwards.
    repository_.StoreElement(GBytes("sample"), PDEContentGetElem(content, 0));
    PDPageReleasePDEContent(page, gHostBinding.extension);
    PDPageRelease(page);
    settings.SetString(0x7FFFFFF0, GBytes("sample"), true);
  }
  // Settings that put the number's lower left corner at (50, 17) above the
  // crop box's lower left corner.
  std::unique_ptr<XAVChangeAddPageNumber> Action(int32_t first, int32_t variable, bool white = false,
                                                 bool onlyNumbered = false) {
    // The settings are given by their stored keys, as a saved action would carry them. Key 3 is
    // the alignment, 4 the first number, 5 the digit group that varies, and 12 the offset. Key 0,
    // the removal of text under the number, is left out, so old text stays on the page.
    XAVPropertyDictionary settings(CosNewDict(PDDocGetCosDoc(pd_), false, 16));
    const double identity[6] = {1, 0, 0, 1, 0, 0};
    const double offset[2] = {50, 17};
    settings.SetBool(1, onlyNumbered);
    settings.SetBool(2, white);
    settings.SetInt(3, 1);
    settings.SetInt(4, first);
    settings.SetInt(5, variable);
    settings.SetMatrix(6, identity);
    settings.SetMatrix(7, identity);
    settings.SetInt(8, 1);
    settings.SetInt(9, 1);
    settings.SetInt(10, 8);
    settings.SetInt(11, 3);
    settings.SetPoint(12, offset);
    // The sample's name has to be in the settings before ReadProperties runs, since that is how
    // the action finds its sample in repository_.
    StoreSample(settings);
    auto action = std::make_unique<XAVChangeAddPageNumber>();
    action->ReadProperties(settings, &repository_);
    return action;
  }
  // The words of a page as poppler finds them in the saved document.
  std::vector<Word> Words(int page) {
    const std::string path = Save();
    // The counter gives each call its own output file, so results of several pages in one test do
    // not overwrite each other.
    const std::string out = (root_ / ("words" + std::to_string(files_++) + ".html")).string();
    // Pages count from 0 in the tests and from 1 in pdftotext, hence page + 1 for both the first
    // and the last page: page 0 is asked for as -f 1 -l 1.
    const std::string command = "pdftotext -bbox -f " + std::to_string(page + 1) + " -l " + std::to_string(page + 1) +
                                " '" + path + "' '" + out + "' 2>/dev/null";
    std::vector<Word> words;
    // If pdftotext cannot be run or fails, the list is empty, which a caller cannot tell from a
    // page without words.
    if (std::system(command.c_str()) != 0) return words;
    std::ifstream in(out);
    const std::string html((std::istreambuf_iterator<char>(in)), {});
    // The groups follow the attribute order of the output, with the text as the fifth; Word has
    // its text first, so group 5 leads when a word is built.
    static const std::regex kWord(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    for (std::sregex_iterator it(html.begin(), html.end(), kWord), end; it != end; ++it)
      words.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
    return words;
  }
  // Joins the words whose boxes lie wholly within the band, in the order pdftotext lists them. The
  // y values run from the top: on the 200 point pages, 170 to 200 is the bottom strip with the new
  // number, while the sample with its baseline at 150 from the bottom shows near 50 and is left
  // out.
  static std::string Line(const std::vector<Word>& words, double yMin, double yMax) {
    std::string out;
    for (const Word& w : words)
      if (w.yMin >= yMin && w.yMax <= yMax) out += (out.empty() ? "" : " ") + w.text;
    return out;
  }

  XARepositoryDocument repository_;

  void SetUp() override {
    ActionTest::SetUp();
    RegisterToolServices();
    repository_.Reset();
  }
  void TearDown() override {
    UnregisterToolServices();
    repository_.Close();
    ActionTest::TearDown();
  }
};

// "Page 12 of 30" splits into "Page ", "12", " of " and "30", so text and digit groups alternate.
// Variable numbers count digit groups only, from 1, which makes 2 the highest here; a negative
// value becomes 0.
TEST_F(AddPageNumberTest, TheSampleIsSplitIntoDigitGroups) {
  OpenPages(1);
  std::unique_ptr<XAVChangeAddPageNumber> action = Action(1, 1);
  ASSERT_TRUE(action->HasTemplate());
  PDEText sample = action->GetSample();
  ASSERT_EQ(PDETextGetNumRuns(sample), 4);
  const std::vector<PageNumberRunGroup> groups = XAVChangeAddPageNumber::GroupDigitRuns(sample);
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_FALSE(groups[0].digits);
  EXPECT_TRUE(groups[1].digits);
  EXPECT_FALSE(groups[2].digits);
  EXPECT_TRUE(groups[3].digits);
  // Two digit groups: a larger variable number is lowered to 2.
  action->SetVariableNumber(9);
  EXPECT_EQ(action->GetVariableNumber(), 2);
  action->SetVariableNumber(-3);
  EXPECT_EQ(action->GetVariableNumber(), 0);
}

// The extra content adds two text objects after the sample, elements 1 and 2. In the first, the
// size goes from 12 to 24 by Tf. In the second, Tf stays at 1 and the matrix scales by 12 and then
// 24, so a comparison of the Tf sizes alone would wrongly find both runs equal.
TEST_F(AddPageNumberTest, RunsOfOneStyleHaveTheSameSizeWhereverItIsSet) {
  // Sizes set by "Tf" count as sizes set by the text matrix.
  OpenPages(1,
            "BT /F1 12 Tf 50 100 Td (1) Tj (2) Tj /F1 24 Tf (3) Tj ET\n"
            "BT /F1 1 Tf 12 0 0 12 50 60 Tm (4) Tj 24 0 0 24 70 60 Tm (5) Tj ET\n");
  PDPage page = PDDocAcquirePage(pd_, 0);
  PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
  ASSERT_EQ(PDEContentGetNumElems(content), 3);
  const auto text = [&](ASInt32 i) { return reinterpret_cast<PDEText>(PDEContentGetElem(content, i)); };
  ASSERT_EQ(PDETextGetNumRuns(text(1)), 3);
  EXPECT_TRUE(XAVChangeAddPageNumber::SameRunStyle(text(1), 0, 1));
  EXPECT_FALSE(XAVChangeAddPageNumber::SameRunStyle(text(1), 1, 2));
  ASSERT_EQ(PDETextGetNumRuns(text(2)), 2);
  EXPECT_FALSE(XAVChangeAddPageNumber::SameRunStyle(text(2), 0, 1));
  PDPageReleasePDEContent(page, gHostBinding.extension);
  PDPageRelease(page);
}

TEST_F(AddPageNumberTest, EveryPageGetsItsNumberAtTheSamplesPlace) {
  OpenPages(3);
  const std::vector<std::string> before = AllPages();
  std::unique_ptr<XAVChangeAddPageNumber> action = Action(5, 1);
  // release() hands the action over to the run, so the pointer is empty from here on.
  Run(Logged(action.release()));
  // The first page keeps its sample near the top and gets the number below
  // it; the number's box starts 17 points above the bottom (y 183 top-down).
  for (int page = 0; page < 3; ++page) {
    const std::vector<Word> words = Words(page);
    const std::string expected = "Page " + std::to_string(5 + page) + " of 30";
    bool found = false;
    // Written as i + 3 < size because size() is unsigned and size() - 3 would wrap on a page with
    // fewer than three words. The first page also holds the sample's "Page 12", which the check of
    // the second word passes over.
    for (size_t i = 0; i + 3 < words.size(); ++i) {
      if (words[i].text != "Page" || words[i + 1].text != std::to_string(5 + page)) continue;
      found = true;
      EXPECT_NEAR(words[i].xMin, 50, 1.0) << page;
      EXPECT_GT(words[i].yMax, 175) << page;
      EXPECT_LT(words[i].yMax, 185) << page;
      EXPECT_EQ(words[i + 3].text, "30");
    }
    EXPECT_TRUE(found) << expected << " on page " << page << ": " << Line(words, 0, 200);
  }
  // One report for each of the three numbered pages.
  EXPECT_EQ(Reported(2015), 3);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
}

// With group 2 as the variable one, "12" is kept as plain text and "30" gives way to the number 1.
// "Page 12 of " is about 61 points wide in Helvetica 12, so the number starts near x = 111, which
// the limit of 100 tells from anything at the line's start.
TEST_F(AddPageNumberTest, TheSecondDigitGroupAndTheRunsAfterTheNumber) {
  OpenPages(1);
  Run(Action(1, 2).release());
  bool found = false;
  for (const Word& w : Words(0))
    if (w.text == "1" && w.xMin > 100) found = true;
  EXPECT_TRUE(found);
  const std::string text = Line(Words(0), 170, 200);
  EXPECT_EQ(text, "Page 12 of 1");
}

TEST_F(AddPageNumberTest, AWhiteBoxLiesUnderTheNumber) {
  OpenPages(2);
  Run(Action(1, 1, true).release());
  // On the second page the number is found, and its white box is painted
  // (CMYK white) before the number's text in the saved content.
  const std::vector<Word> words = Words(1);
  EXPECT_EQ(Line(words, 170, 200), "Page 2 of 30");
  const std::string page = AllPages()[1];
  EXPECT_NE(page.find("0 0 0 0 k"), std::string::npos) << page;
  // The second page has only a square of its own, so the first Tj in its content belongs to the
  // number. Were the box painted after it, the box would cover the text.
  EXPECT_LT(page.find("0 0 0 0 k"), page.find("Tj"));
}

// The added "1" at (52, 20) lies where the number goes, at (50, 17), so the first page qualifies.
// The second page has no text at all and must keep its content unchanged, byte for byte. The old
// "1" is still read next to the new number because removal is not switched on.
TEST_F(AddPageNumberTest, OnlyPagesWithTextUnderTheNumberAreNumbered) {
  OpenPages(2, "BT /F1 12 Tf 52 20 Td (1) Tj ET\n");
  const std::string second = AllPages()[1];
  Run(Action(4, 1, false, true).release());
  EXPECT_EQ(Line(Words(0), 170, 200), "Page 4 of 30 1");
  EXPECT_EQ(Line(Words(1), 170, 200), "");
  EXPECT_EQ(AllPages()[1], second);
}

TEST_F(AddPageNumberTest, ThePreviewHoldsTheNumberAndItsMarker) {
  OpenPages(1);
  std::unique_ptr<XAVChangeAddPageNumber> action = Action(1, 1);
  action->CreateNumberString(42, &repository_, GBytes("preview"));
  // The element found comes with a reference that is released at the end of the test. The content
  // and elements taken out of it are borrowed and must not be released or used after that.
  PDEElement stored = repository_.FindElement(GBytes("preview"));
  ASSERT_NE(stored, nullptr);
  ASSERT_EQ(PDEObjectGetType(reinterpret_cast<PDEObject>(stored)), kPDEContainer);
  PDEContent content = PDEContainerGetContent(reinterpret_cast<PDEContainer>(stored));
  ASSERT_EQ(PDEContentGetNumElems(content), 2);
  auto text = reinterpret_cast<PDEText>(PDEContentGetElem(content, 0));
  ASSERT_EQ(PDEObjectGetType(reinterpret_cast<PDEObject>(text)), kPDEText);
  std::string codes;
  // The number text may consist of several runs, so the codes of all runs are joined before
  // comparing. In WinAnsiEncoding these codes equal the ASCII characters, and only the "12" of the
  // sample has turned into 42.
  for (int32_t run = 0; run < PDETextGetNumRuns(text); ++run) {
    ASUns8 buffer[64] = {};
    const ASInt32 n = PDETextGetText(text, kPDETextRun, run, buffer);
    codes.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
  }
  EXPECT_EQ(codes, "Page 42 of 30");
  EXPECT_EQ(PDEObjectGetType(PDEContentGetElem(content, 1)), kPDEPath);
  PDERelease(reinterpret_cast<PDEObject>(stored));
}

TEST_F(AddPageNumberTest, SettingsChecksAndCopies) {
  OpenPages(1);
  XAVChangeAddPageNumber empty;
  GText message;
  EXPECT_FALSE(empty.Validate(message));
  EXPECT_EQ(S(message), "Line %1: No sample was grabbed");
  // Without a sample there are no digit groups to count, and the variable number comes out as 1
  // whatever is asked for.
  empty.SetVariableNumber(3);
  EXPECT_EQ(empty.GetVariableNumber(), 1);
  // 0 and 4 lie just outside the accepted alignments. The 4 is not lowered to 3 but leaves 1 in
  // place.
  for (int32_t a : {0, 4}) {
    empty.SetAlignment(a);
    EXPECT_EQ(empty.GetAlignment(), 1);
  }
  empty.SetAlignment(3);
  EXPECT_EQ(empty.GetAlignment(), 3);
  XAVPropertyDictionary stored(CosNewDict(PDDocGetCosDoc(pd_), false, 16));
  // A name left from an earlier sample must go when an action without one is written, or reading
  // the settings back would look for a sample the action does not have.
  stored.SetString(0x7FFFFFF0, GBytes("old"), true);
  empty.WriteProperties(stored, &repository_);
  EXPECT_FALSE(stored.Has(0x7FFFFFF0));

  std::unique_ptr<XAVChangeAddPageNumber> action = Action(1, 1);
  XAVChangeAddPageNumber copy(*action);
  EXPECT_TRUE(copy.HasTemplate());
  EXPECT_TRUE(copy.Validate(message));
  XAVPropertyDictionary written(CosNewDict(PDDocGetCosDoc(pd_), false, 16));
  copy.WriteProperties(written, &repository_);
  GBytes first, second;
  ASSERT_TRUE(written.GetString(0x7FFFFFF0, first));
  EXPECT_TRUE(repository_.HasElement(first));
  // Writing again into the same dictionary has to reuse the stored name, so that repeated saving
  // does not move the sample to a new name each time.
  copy.WriteProperties(written, &repository_);
  ASSERT_TRUE(written.GetString(0x7FFFFFF0, second));
  EXPECT_TRUE(first == second);
}

TEST_F(AddPageNumberTest, EachDependencyListIsKeptWithTheAction) {
  OpenPages(1);
  std::unique_ptr<XAVChangeAddPageNumber> action = Action(1, 1, true);
  // The caller owns each returned array, but not the operations in it: the action lists itself
  // first and keeps the commands it creates. The arrays are declared after the action and so go
  // before it.
  std::unique_ptr<GPtrArray> first(action->GetDependencies());
  std::unique_ptr<GPtrArray> second(action->GetDependencies());
  ASSERT_EQ(first->Count(), 3);
  ASSERT_EQ(second->Count(), 3);
  EXPECT_EQ((*first)[0], static_cast<XAVOperation*>(action.get()));
  // The earlier list's commands are still alive (the action deletes them
  // all when it goes).
  EXPECT_NE((*first)[2], (*second)[2]);
  EXPECT_EQ(static_cast<XAVOperation*>((*first)[2])->GetTypeCode(), 1020);
}

}  // namespace
}  // namespace action_test

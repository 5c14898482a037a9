// Change Color on pages written for it: fills and strokes replaced by mode,
// what is left alone (coloured pattern fills, nothing in "do not change"),
// undo and redo against the saved page, the render before and after, the
// merge of consecutive changes, and the stored keys.
#include "operations/actions/XAVChangeColor.h"

#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/actions/ActionFixture.h"

namespace action_test {
namespace {

const std::string kColorFont = "/Font << /F1 5 0 R >>";
const std::string kColorFontObject = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
// A filled and stroked rectangle (red fill, blue stroke) and a green text.
const std::string kColorPage =
    "1 0 0 rg 0 0 1 RG 4 w 20 20 100 100 re B\n"
    "0 1 0 rg BT /F1 24 Tf 20 150 Td (Hi) Tj ET\n";

class ChangeColorTest : public ActionTest {
 protected:
  void OpenColoured() { OpenPdf(OnePage(kColorPage, kColorFont, {kColorFontObject})); }
  static size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  static XAVChangeColor* Magenta(bool fill) { return Logged(new XAVChangeColor(XAColor(0, 1, 0, 0), fill, false)); }
};

TEST_F(ChangeColorTest, FillsOfPathsAndRunsChangeAndUndoRestoresTheSavedPage) {
  OpenColoured();
  const std::vector<std::string> before = AllPages();
  const std::string renderedBefore = Render();
  Run(Magenta(true));
  const std::vector<std::string> after = AllPages();
  const std::string content = PageContent();
  // Magenta is set for what fills (once where the elements follow each other).
  ASSERT_FALSE(Operands(content, "k").empty()) << content;
  EXPECT_EQ(Count(content, "0 1 0 0 k\n"), Operands(content, "k").size()) << content;
  // The stroke keeps its blue.
  EXPECT_NE(content.find("0 0 1 RG"), std::string::npos) << content;
  EXPECT_EQ(content.find("rg"), std::string::npos) << content;
  EXPECT_EQ(Reported(2009), 2);
  EXPECT_NE(Render(), renderedBefore);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Render(), renderedBefore);
  History().Redo();
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(after));
}

TEST_F(ChangeColorTest, StrokeModeChangesOnlyStrokes) {
  OpenColoured();
  Run(Magenta(false));
  const std::string content = PageContent();
  EXPECT_NE(content.find("0 1 0 0 K"), std::string::npos) << content;
  EXPECT_NE(content.find("1 0 0 rg"), std::string::npos) << content;
  // The text run has a stroke colour too, though it only fills.
  EXPECT_EQ(Reported(2009), 2);
}

// Text and lines that no colour operator painted are in the initial black
// and change like any other.
TEST_F(ChangeColorTest, ElementsInTheInitialBlackChangeToo) {
  OpenPdf(OnePage("BT /F1 12 Tf 20 20 Td (Hi) Tj ET 20 50 m 80 80 l S", kColorFont, {kColorFontObject}));
  const std::string renderedBefore = Render();
  Run(Magenta(true));
  Run(Magenta(false));
  const std::string content = PageContent();
  for (const char* op : {"k", "K"}) {
    ASSERT_FALSE(Operands(content, op).empty()) << content;
    EXPECT_EQ(Count(content, std::string("0 1 0 0 ") + op + "\n"), Operands(content, op).size()) << content;
  }
  EXPECT_NE(Render(), renderedBefore);
}

TEST_F(ChangeColorTest, DoNotChangeColorChangesNothing) {
  OpenColoured();
  const std::vector<std::string> before = AllPages();
  XAVChangeColor* action = Magenta(true);
  action->SetMode(XAVChangeColor::kNoChange);
  Run(action);
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Reported(2009), 0);
}

TEST_F(ChangeColorTest, AnElementThatHasTheColourAlreadyStillCounts) {
  OpenPdf(OnePage("0 1 0 0 k 20 20 100 100 re f\n"));
  Run(Magenta(true));
  EXPECT_EQ(Reported(2009), 1);
}

TEST_F(ChangeColorTest, AColouredTilingPatternFillIsLeftAlone) {
  const std::string tile = Stream(
      "/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 /Resources << >>",
      "1 0 0 rg 0 0 5 5 re f");
  OpenPdf(OnePage("/Pattern cs /P1 scn 20 20 100 100 re f\n0 0 1 rg 150 150 20 20 re f\n",
                  "/Pattern << /P1 5 0 R >>", {tile}));
  Run(Magenta(true));
  const std::string content = PageContent();
  EXPECT_NE(content.find("/P1 scn"), std::string::npos) << content;
  EXPECT_EQ(Operands(content, "k").size(), 1u) << content;
  EXPECT_EQ(Reported(2009), 1);
}

TEST_F(ChangeColorTest, TwoChangesInARowUndoAsOneStep) {
  OpenColoured();
  const std::vector<std::string> before = AllPages();
  ASSERT_EQ(RunActionAsEdit(new XAVChangeColor(XAColor(0, 1, 0, 0), true, false), 0, 0, -1, -1), 0);
  ASSERT_EQ(RunActionAsEdit(new XAVChangeColor(XAColor(1, 0, 0, 0), true, false), 0, 0, -1, -1), 0);
  EXPECT_NE(PageContent().find("1 0 0 0 k"), std::string::npos);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  EXPECT_FALSE(History().CanUndo());
  History().Redo();
  EXPECT_NE(PageContent().find("1 0 0 0 k"), std::string::npos);
}

TEST_F(ChangeColorTest, ModeAndSourcesAreStoredAndDescribed) {
  OpenColoured();
  CosDoc cos = PDDocGetCosDoc(pd_);
  XAVChangeColor action(XAColor(0.5), false, false);
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  action.WriteProperties(dict, nullptr);
  int32_t mode = 0, source = 0;
  ASSERT_TRUE(dict.GetInt(1, mode));
  EXPECT_EQ(mode, XAVChangeColor::kStroke);
  ASSERT_TRUE(dict.GetInt(2, source));
  EXPECT_EQ(source, 1);
  XAVChangeColor read;
  XAVPropertyDictionary onlyMode(CosNewDict(cos, false, 8));
  onlyMode.SetInt(1, XAVChangeColor::kFillAndStroke);
  read.ReadProperties(onlyMode, nullptr);
  EXPECT_EQ(read.GetMode(), XAVChangeColor::kFillAndStroke);
  // Without colour objects no colour is set, so nothing would change.
  EXPECT_FALSE(read.IsFillEnabled());
  EXPECT_FALSE(read.IsStrokeEnabled());
  GText text;
  read.GetDescription(text);
  EXPECT_EQ(S(text), "Change Fill and Stroke Color");
  XAVChangeColor prototype;
  prototype.GetDescription(text);
  EXPECT_EQ(S(text), "Change Fill Color");
  EXPECT_EQ(prototype.GetObjectMask(), 0xFD800u);
}

TEST_F(ChangeColorTest, AStoredActionWithoutAModeChangesFillsAsItsDescriptionSays) {
  OpenColoured();
  CosDoc cos = PDDocGetCosDoc(pd_);
  // Each read starts from a stroke action, so a mode that was merely kept
  // would show.
  const struct {
    bool hasMode;
    int32_t stored;
    int32_t mode;
    const char* description;
  } kCases[] = {
      {false, 0, XAVChangeColor::kFill, "Change Fill Color"},
      {true, XAVChangeColor::kNoChange, XAVChangeColor::kNoChange, "Do not Change Color"},
      {true, XAVChangeColor::kFillAndStroke, XAVChangeColor::kFillAndStroke, "Change Fill and Stroke Color"},
  };
  for (const auto& c : kCases) {
    XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
    dict.SetInt(2, 1);
    if (c.hasMode) dict.SetInt(1, c.stored);
    XAVChangeColor read(XAColor(0.5), false, false);
    ASSERT_EQ(read.GetMode(), XAVChangeColor::kStroke);
    read.ReadProperties(dict, nullptr);
    EXPECT_EQ(read.GetMode(), c.mode) << c.stored;
    GText text;
    read.GetDescription(text);
    EXPECT_EQ(S(text), c.description) << c.stored;
  }
}

}  // namespace
}  // namespace action_test

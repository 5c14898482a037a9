// Change Font on text runs of documents written for them: installed fonts
// made into document fonts for the runs, document fonts set as they are,
// undo and redo back to the saved bytes and pictures, the report records
// per font, the merge of repeated changes, the font kept in the repository
// document, validation, description and editor.
#include "operations/actions/XAVChangeFont.h"

#include "operations/actions/XAVEmbedFont.h"

#include "operations/framework/XAVFontPicker.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "session/CoreLibrary.h"
#include "session/XARepositoryDocument.h"
#include "tests/operations/actions/FontActionFixture.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewBuilder.h"
#include "ui/toolkit/UIViewObject.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace action_test {
namespace {

const std::string kFonts = "/Font << /F1 5 0 R /F2 6 0 R >>";
const std::string kHelvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
const std::string kCourier = "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>";
// Two runs in Helvetica and one in Courier.
const std::string kFontPage =
    "BT /F1 24 Tf 10 150 Td (Hello) Tj 0 -40 Td (World) Tj /F2 24 Tf 0 -40 Td (Mono) Tj ET\n";

class ChangeFontTest : public FontActionTest {
 protected:
  void OpenText() { OpenPdf(OnePage(kFontPage, kFonts, {kHelvetica, kCourier})); }
  static std::vector<XAVChangeFont*> Changes(XAEditCommand* command) {
    std::vector<XAVChangeFont*> out;
    if (command != nullptr)
      for (int32_t i = 0; i < command->ChangeCount(); ++i)
        if (auto* change = dynamic_cast<XAVChangeFont*>(command->ChangeAt(i))) out.push_back(change);
    return out;
  }
  std::vector<std::string> FixedLines() {
    ReportWriter writer;
    XAVChangeFont summary;
    XACosDict record = XACosDict::OpenChildAt(records_.get(), 1019, 0);
    EXPECT_TRUE(summary.Report(record, writer));
    std::vector<std::string> out;
    for (int32_t i = 0; i < writer.GetFixedLines().Count(); ++i) out.push_back(S(writer.GetFixedLines()[i]));
    return out;
  }
};

TEST_F(ChangeFontTest, AnInstalledFontBecomesADocumentFontOfEveryRunAndUndoRestoresThePage) {
  OpenText();
  const std::vector<std::string> before = AllPages();
  const std::string renderedBefore = Render();
  ASSERT_FALSE(renderedBefore.empty());
  const XAFont serif = Installed("DejaVuSerif");
  ASSERT_TRUE(serif.IsSystemFont());
  Run(Logged(new XAVChangeFont(serif)));
  const std::vector<std::string> after = AllPages();
  EXPECT_EQ(Changes(LastCommand()).size(), 3u);
  EXPECT_EQ(FixedLines(), std::vector<std::string>{"Fixed: Changed font to DejaVuSerif (3x)"});
  // The runs now use a font made from the installed one, not embedded.
  const std::vector<ListedFont> fonts = ListFonts();
  const ListedFont* serifFont = Find(fonts, "DejaVuSerif");
  ASSERT_NE(serifFont, nullptr);
  EXPECT_EQ(serifFont->name, "DejaVuSerif");
  EXPECT_FALSE(serifFont->embedded);
  EXPECT_EQ(Operands(PageContent(), "Tf").size(), 1u);
  const std::string renderedAfter = Render();
  EXPECT_NE(renderedAfter, renderedBefore);

  History().Undo();
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Render(), renderedBefore);
  History().Redo();
  EXPECT_EQ(AllPages(), after);
  EXPECT_EQ(Render(), renderedAfter);
}

TEST_F(ChangeFontTest, ADocumentFontIsSetAsItIs) {
  OpenText();
  PDPage page = PDDocAcquirePage(pd_, 0);
  XAFontArray pageFonts;
  CollectPageFonts(page, pageFonts);
  PDPageRelease(page);
  XAFont courier;
  for (int32_t i = 0; i < pageFonts.Count(); ++i)
    if (NameOf(pageFonts[i]) == "Courier") courier = pageFonts[i];
  ASSERT_TRUE(courier.IsSet());
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVChangeFont(courier)));
  // Every run shows in the page's own Courier resource.
  const std::vector<std::string> selected = Operands(PageContent(), "Tf");
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_NE(PageState(0).find(" /F2 << /BaseFont /Courier"), std::string::npos);
  EXPECT_NE(PageContent().find("/F2 24 Tf"), std::string::npos) << PageContent();
  EXPECT_EQ(FixedLines(), std::vector<std::string>{"Fixed: Changed font to Courier (3x)"});
  History().Undo();
  EXPECT_EQ(AllPages(), before);
}

TEST_F(ChangeFontTest, TwoChangesInARowFoldIntoOneStepAndEachRunGivesOneRecordPerFont) {
  OpenText();
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVChangeFont(Installed("DejaVuSerif"))));
  Run(Logged(new XAVChangeFont(Installed("DejaVuSans"))));
  const std::string latest = Render();
  EXPECT_EQ(FixedLines(), (std::vector<std::string>{"Fixed: Changed font to DejaVuSerif (3x)",
                                                     "Fixed: Changed font to DejaVuSans (3x)"}));
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  EXPECT_FALSE(History().CanUndo());
  // Redo gives every run the latest font.
  History().Redo();
  EXPECT_EQ(Render(), latest);
  const std::string content = PageContent();
  const std::vector<std::string> selected = Operands(content, "Tf");
  ASSERT_EQ(selected.size(), 1u);
  const std::string resource = content.substr(content.find("/F"), content.find(' ', content.find("/F")) - content.find("/F"));
  EXPECT_NE(PageState(0).find(resource + " << /BaseFont /DejaVuSans "), std::string::npos) << resource;
}

TEST_F(ChangeFontTest, TheFontIsKeptAsATextElementOfTheRepository) {
  OpenText();
  // The sessions open the repository to operations while their library runs.
  ASSERT_TRUE(CoreLibrary::Start());
  XARepositoryDocument repository;
  repository.Reset();
  CosDoc cos = PDDocGetCosDoc(pd_);
  XAVChangeFont action(Installed("DejaVuSans"));
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  action.WriteProperties(dict, &repository);
  GBytes name;
  ASSERT_TRUE(dict.GetString(0x7FFFFFF0, name));
  EXPECT_EQ(std::string(name.CStr()).rfind("1019", 0), 0u) << name.CStr();
  EXPECT_TRUE(repository.HasElement(name));
  // Writing again into the same store reuses the name.
  action.WriteProperties(dict, &repository);
  GBytes again;
  ASSERT_TRUE(dict.GetString(0x7FFFFFF0, again));
  EXPECT_EQ(again, name);
  GArray<GBytes> names;
  repository.ListNames(names);
  EXPECT_EQ(names.Count(), 1);

  XAVChangeFont read;
  read.ReadProperties(dict, &repository);
  ASSERT_TRUE(read.GetNewFont().IsSet());
  EXPECT_EQ(NameOf(read.GetNewFont()), "DejaVuSans");
  GText description;
  read.GetDescription(description);
  EXPECT_EQ(S(description), "Change Font to DejaVuSans");

  // Without the key the action keeps no font and is refused.
  XAVChangeFont empty;
  empty.ReadProperties(XAVPropertyDictionary(CosNewDict(cos, false, 8)), &repository);
  EXPECT_FALSE(empty.GetNewFont().IsSet());
  GText message;
  EXPECT_FALSE(empty.Validate(message));
  EXPECT_EQ(S(message), "Line %1: no font is selected");
  empty.GetDescription(description);
  EXPECT_EQ(S(description), "Change Font to ...");
  EXPECT_TRUE(read.Validate(message));
  repository.Close();
  CoreLibrary::Stop();
}

XAFont* gPicked = nullptr;

TEST_F(ChangeFontTest, TheEditorShowsTheFontAndTakesThePickersChoice) {
  ASSERT_TRUE(InitUIToolkit(""));
  {
    XAVChangeFont action(Installed("DejaVuSans"));
    const XAVEditorTable* table = nullptr;
    action.GetEditorTable(&table);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetViewId(), 500034);
    std::string error;
    ASSERT_TRUE(CheckDefinitionWords(table->words, table->length, error)) << error;
    UIDialog dialog(1, 0);
    UIViewObject* view = CreateViewTreeFromDefinition(500034, nullptr, &dialog, error);
    ASSERT_NE(view, nullptr) << error;
    dialog.SetWindowView(view);
    action.ToEditor(dialog);
    GText text;
    dialog.GetControlText(2, text);
    EXPECT_EQ(S(text), "DejaVuSans");
    // A cancelled pick keeps the font; a chosen one replaces it.
    SetFontPicker([](uint8_t&) -> XAFont* { return nullptr; });
    action.FromEditor(dialog, 4);
    EXPECT_EQ(NameOf(action.GetNewFont()), "DejaVuSans");
    gPicked = new XAFont(Installed("DejaVuSerif"));
    SetFontPicker([](uint8_t&) { return std::exchange(gPicked, nullptr); });
    action.FromEditor(dialog, 4);
    EXPECT_EQ(NameOf(action.GetNewFont()), "DejaVuSerif");
    SetFontPicker(nullptr);
    XAVChangeFont().ToEditor(dialog);
    dialog.GetControlText(2, text);
    EXPECT_EQ(S(text), "");
  }
  while (GetUIToolkitStartCount() > 0) TermUIToolkit();
}


// A composite installed font takes the encoding of the run's font: a
// WinAnsi-encoded run cannot have one, and stays as it was.
TEST_F(ChangeFontTest, ACompositeFontThatCannotTakeTheRunsEncodingChangesNothing) {
  InstallCJK();
  OpenText();
  const XAFont cjk = Installed("NotoSansCJKjp-Regular");
  ASSERT_TRUE(cjk.IsSystemFont());
  EXPECT_EQ(cjk.GetFontType(), 3);
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVChangeFont(cjk)));
  EXPECT_EQ(AllPages(), before);
  EXPECT_TRUE(Changes(LastCommand()).empty());
  EXPECT_EQ(Reported(1019), 0);
}

// Text in a composite font (embedded first, so that its codes have
// characters) changed to a simple font is re-encoded; undo gives the run its
// former two-byte codes back, redo the new ones.
TEST_F(ChangeFontTest, ReEncodedTextGetsItsFormerCodesBackOnUndo) {
  InstallCJK();
  OpenPdf(OnePage("BT /F1 24 Tf 10 150 Td <0022002300240025> Tj ET\n", "/Font << /F1 5 0 R >>",
                  {CJKComposite(), CJKDescendant()}));
  Run(Logged(new XAVEmbedFont(0, true)));
  const std::vector<std::string> before = AllPages();
  const std::vector<std::string> codesBefore = Operands(PageContent(), "Tj");
  ASSERT_EQ(codesBefore.size(), 1u);
  Run(Logged(new XAVChangeFont(Installed("DejaVuSans"))));
  ASSERT_EQ(Changes(LastCommand()).size(), 1u);
  const std::string renderedAfter = Render();
  const std::vector<std::string> codesAfter = Operands(PageContent(), "Tj");
  EXPECT_EQ(codesAfter, std::vector<std::string>{"(ABCD)"});
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Operands(PageContent(), "Tj"), codesBefore);
  // The writer names the page's graphics state anew; the text is the same.
  History().Redo();
  EXPECT_EQ(Operands(PageContent(), "Tj"), codesAfter);
  EXPECT_EQ(Render(), renderedAfter);
}

}  // namespace
}  // namespace action_test

// The font picker over a document session and the stand-in's font folder:
// the rows of the page, document and system lists, the choice handed to an
// editor with its embed option (confirmed or cancelled), sorting and its
// stored keys, a double click, and the live form that runs each choice as
// an edit and undoes it on Cancel.
#include <functional>

#include "foundation/system/GPrefs.h"
#include "panels/FontPicker.h"
#include "plugin/services/CachedPrefs.h"
#include "tests/operations/actions/FontActionFixture.h"
#include "tests/operations/framework/OperationEditorFixture.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIValueControl.h"
#include "ui/toolkit/UIToolkit.h"
#include "session/XAUndoManager.h"

namespace action_test {
namespace {

using Play = std::function<int32_t(FontPickerDialog&)>;

int32_t Drive(UIModalDialog& dialog, void* data) {
  auto* picker = dynamic_cast<FontPickerDialog*>(&dialog);
  return picker != nullptr ? (*static_cast<Play*>(data))(*picker) : dialog.GetCancelButton();
}

class FontPickerTest : public OperationEditorTest<FontActionTest> {
 protected:
  void SetUp() override {
    OperationEditorTest<FontActionTest>::SetUp();
    if (HasFatalFailure()) return;
    // Page 1 holds Helvetica and a composite font over a TrueType
    // descendant, page 2 Courier.
    OpenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 8 0 R] /Count 2 >>",
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /Font << /F1 5 0 R /F2 6 0 R >> >> "
             "/Contents 4 0 R >>",
             Stream("", "BT /F1 12 Tf 20 150 Td (Hello) Tj ET BT /F2 12 Tf 20 100 Td <0001> Tj ET\n"),
             "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
             "<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+Arimo /Encoding /Identity-H /DescendantFonts [7 0 R] >>",
             "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /ABCDEF+Arimo /CIDSystemInfo << /Registry (Adobe) "
             "/Ordering (Identity) /Supplement 0 >> /FontDescriptor << /Type /FontDescriptor /FontName /ABCDEF+Arimo "
             "/Flags 4 /FontBBox [0 -200 1000 900] /ItalicAngle 0 /Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 "
             ">> /DW 1000 >>",
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /Font << /F1 10 0 R >> >> "
             "/Contents 9 0 R >>",
             Stream("", "BT /F1 12 Tf 20 150 Td (Other) Tj ET\n"),
             "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>"});
  }
  void TearDown() override {
    UIModalDialog::SetDriver(nullptr, nullptr);
    OperationEditorTest<FontActionTest>::TearDown();
  }
  // Runs the picker for an editor with the user's part played.
  std::unique_ptr<XAFont> Pick(Play play, uint8_t& embed) {
    UIModalDialog::SetDriver(&Drive, &play);
    std::unique_ptr<XAFont> font(PickFont(embed));
    UIModalDialog::SetDriver(nullptr, nullptr);
    return font;
  }
  static std::vector<std::string> Rows(FontPickerDialog& dialog, int32_t list) {
    std::vector<std::string> out;
    if (auto* box = dynamic_cast<ListBox*>(dialog.GetControl(list)))
      for (int32_t i = 0; i < box->GetItemCount(); ++i) out.push_back(EditorUtf8(box->GetItemText(i)));
    return out;
  }
  // Selects the row that starts with the name, as the user does.
  static bool Choose(FontPickerDialog& dialog, int32_t list, const std::string& name) {
    const std::vector<std::string> rows = Rows(dialog, list);
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].rfind(name + "\t", 0) == 0) {
        dialog.GetControl(list)->TakeUserValue(static_cast<int32_t>(i));
        return true;
      }
    return false;
  }
  static void Tab(FontPickerDialog& dialog, int32_t index) {
    dialog.SetControlValue(FontPickerDialog::kTabs, index);
    dialog.Fire(FontPickerDialog::kTabs);
  }
  static std::string Name(const XAFont& font) { return NameOf(font); }
  static GBytes Section() {
    GBytes section;
    ProductShortName(section);
    return section;
  }
};

TEST_F(FontPickerTest, ThePageListShowsTypesAndStatesAndHandsTheChoiceOver) {
  std::vector<std::string> rows;
  uint8_t embed = 9;
  std::unique_ptr<XAFont> font = Pick(
      [&](FontPickerDialog& dialog) {
        rows = Rows(dialog, 79104);
        EXPECT_TRUE(Choose(dialog, 79104, "Helvetica"));
        return static_cast<int32_t>(FontPickerDialog::kOK);
      },
      embed);
  // Names without the subset prefix, sorted by name.
  EXPECT_EQ(rows, (std::vector<std::string>{"Arimo\tComposite TT\tNot embedded (TT)",
                                            "Helvetica\tType 1\tNot embedded (T1)"}));
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(Name(*font), "Helvetica");
  EXPECT_EQ(embed, 0);
  EXPECT_EQ(GetFontTypeCode(*font), 1);
  GText program;
  FormatFontProgramType(*font, program, false);
  EXPECT_EQ(S(program), "(Type 1)");
}

TEST_F(FontPickerTest, TheEmbedOptionGoesWithTheLastChoiceAndSurvivesCancel) {
  struct Case {
    bool thenDocumentFont;
    int32_t button;
    bool expectFont;
    uint8_t expectEmbed;
  };
  for (const Case& c : {Case{false, FontPickerDialog::kCancel, false, 1}, Case{true, FontPickerDialog::kOK, true, 0},
                        Case{false, FontPickerDialog::kOK, true, 1}}) {
    uint8_t embed = 9;
    std::vector<std::string> documentRows;
    std::unique_ptr<XAFont> font = Pick(
        [&](FontPickerDialog& dialog) {
          Tab(dialog, 2);
          dialog.GetControl(79305)->TakeUserValue(1);
          EXPECT_TRUE(Choose(dialog, 79304, "DejaVuSans"));
          if (c.thenDocumentFont) {
            Tab(dialog, 1);
            documentRows = Rows(dialog, 79204);
            EXPECT_TRUE(Choose(dialog, 79204, "Courier"));
          }
          return c.button;
        },
        embed);
    EXPECT_EQ(font != nullptr, c.expectFont);
    EXPECT_EQ(embed, c.expectEmbed);
    if (c.thenDocumentFont) {
      // The document list holds the fonts of both pages.
      EXPECT_EQ(documentRows.size(), 3u);
      ASSERT_NE(font, nullptr);
      EXPECT_EQ(Name(*font), "Courier");
    } else if (font) {
      EXPECT_EQ(Name(*font), "DejaVuSans");
    }
  }
  // The option is kept for the next time.
  EXPECT_EQ(GPrefs::Get(Section(), 7).ToInteger(), 1);
}

TEST_F(FontPickerTest, SortKeysAreReadWithinTheirRangeAndStored) {
  GPrefs::Set(kUserPrefsStore, Section(), 5, GText("5"));
  GPrefs::Set(kUserPrefsStore, Section(), 6, GText("5"));
  GPrefs::Set(kUserPrefsStore, Section(), 4, GText("0"));
  std::vector<std::string> byType, byName;
  uint8_t embed = 0;
  Pick(
      [&](FontPickerDialog& dialog) {
        // Page list: 5 reads as 3 (by embedding state), its button pressed.
        EXPECT_EQ(dialog.GetControlValue(79103), 1);
        EXPECT_EQ(dialog.GetControlValue(79101), 0);
        // By type: Type 1 (1) before the composite (3).
        dynamic_cast<UIValueControl*>(dialog.GetControl(79102))->SimulateClick(1);
        byType = Rows(dialog, 79104);
        EXPECT_EQ(dialog.GetControlValue(79102), 1);
        // A double click ends the run as OK.
        Choose(dialog, 79104, "Helvetica");
        dynamic_cast<ListBox*>(dialog.GetControl(79104))->DoubleClick();
        return dialog.GetEndingButton();
      },
      embed);
  ASSERT_EQ(byType.size(), 2u);
  EXPECT_EQ(byType[0].substr(0, 9), "Helvetica");
  EXPECT_EQ(byType[1].substr(0, 5), "Arimo");
  EXPECT_EQ(GPrefs::Get(Section(), 5).ToInteger(), 2);
  EXPECT_EQ(GPrefs::Get(Section(), 6).ToInteger(), 2);
  EXPECT_EQ(GPrefs::Get(Section(), 4).ToInteger(), 1);
}

TEST_F(FontPickerTest, TheLiveFormRunsEachChoiceAsAnEditAndCancelUndoesTheLast) {
  // Each choice undoes the edit of the one before and runs its own; Cancel
  // undoes the last, OK keeps it.
  XAUndoManager& history = History();
  for (int32_t button : {int32_t{FontPickerDialog::kCancel}, int32_t{FontPickerDialog::kOK}}) {
    history.Clear();
    bool undoableDuring = false, redoableDuring = true;
    Play play = [&](FontPickerDialog& dialog) {
      Tab(dialog, 1);
      EXPECT_TRUE(Choose(dialog, 79204, "Arimo"));
      EXPECT_TRUE(Choose(dialog, 79204, "Courier"));
      undoableDuring = history.CanUndo();
      redoableDuring = history.CanRedo();
      return button;
    };
    UIModalDialog::SetDriver(&Drive, &play);
    EXPECT_EQ(ShowFontPicker(), button == FontPickerDialog::kOK);
    UIModalDialog::SetDriver(nullptr, nullptr);
    EXPECT_TRUE(undoableDuring);
    // The first choice's edit was taken back and replaced by the second's.
    EXPECT_FALSE(redoableDuring);
    EXPECT_EQ(history.CanUndo(), button == FontPickerDialog::kOK);
  }
}

}  // namespace
}  // namespace action_test

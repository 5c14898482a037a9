// The Edit menu's Undo and Redo items name every step of a text edit, as a
// user makes them with the text tools through plughost on a page of
// Ghostscript: starting the edit, typing, deleting, overtyping a chosen
// character and closing the edit, for a line and for a paragraph.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/PlugHostFolderTest.h"
#include "tests/support/PdfWords.h"

namespace {

class TextEditNames : public PlugHostFolderTest {};

TEST_F(TextEditNames, UndoAndRedoNameEachStep) {
  // "Show" in Helvetica-Bold at 36 points, which the host counts as
  // installed, so no key asks about the font.
  const std::string pdf = DV_TEST_DATA_DIR "/platform/host/corpus/gs-features.pdf";
  const std::vector<PdfWord> words = PdfWords(pdf);
  const PdfWord* show = nullptr;
  for (const PdfWord& w : words)
    if (w.text == "Show") show = &w;
  ASSERT_NE(show, nullptr);
  const std::string height = ToolOutput("pdfinfo '" + pdf + "' | sed -n 's/^Page size: *[0-9.]* x \\([0-9.]*\\).*/\\1/p'");
  ASSERT_FALSE(height.empty());
  // Inside the word, a little right of its left edge and below its top.
  const std::string at =
      std::to_string(show->x + 20) + " " + std::to_string(std::stod(height) - show->y - 20);
  struct Case {
    const char* tool;
    std::vector<std::pair<std::string, std::string>> steps;  // the keys or click, and the edit they make
  } cases[] = {
      {"KWEL:Dorvane_ToolEditLine",
       {{"click " + at, "Edit Text Line"},
        {"key X", "Typing"},
        {"key Backspace", "Delete Text"},
        {"key Left shift\nkey Y", "Replace Text"},
        {"key Escape", "End Text Line Edit"}}},
      {"KWEL:Dorvane_ToolEditParagraph",
       {{"click " + at, "Edit Text Paragraph"}, {"key Z", "Typing"}, {"key Escape", "End Text Paragraph Edit"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    std::string script = "open \"" + pdf + "\"\nbutton " + c.tool + "\n";
    for (const auto& [step, edit] : c.steps) script += step + "\nmenus Edit\n";
    // Undone one by one from the last, each step is offered for Redo.
    for (size_t i = 0; i < c.steps.size(); ++i) script += "menu KWEL:Dorvane_Undo\nmenus Edit\n";
    const PlugHostResult r = Run(script);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> undo = ItemTitles(r.out, "KWEL:Dorvane_Undo");
    const std::vector<std::string> redo = ItemTitles(r.out, "KWEL:Dorvane_Redo");
    const size_t n = c.steps.size();
    ASSERT_EQ(undo.size(), 2 * n) << r.out;
    ASSERT_EQ(redo.size(), 2 * n) << r.out;
    for (size_t i = 0; i < n; ++i) {
      EXPECT_EQ(undo[i], "Undo " + c.steps[i].second);
      EXPECT_EQ(redo[n + i], "Redo " + c.steps[n - 1 - i].second);
    }
  }
}

}  // namespace

// The Edit menu's commands of the main plug-in through plughost: with a
// document open its session answers the Undo item and the Path submenu.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <string>

#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/HandWrittenPdf.h"

namespace {
// Writes a one-page PDF and a command script, runs plughost once on the script, and searches its
// captured output and error text for the expected menu states.
class PlugHostEdit : public WinRootTest {};

TEST_F(PlugHostEdit, AnOpenDocumentWithoutSelectionHasNothingToUndoAndNoPathCommand) {
  const std::string content = "10 10 m 50 10 l 50 50 l h S";
  // The references rely on array order: the content stream stands fourth and is 4 0 R. Its Length,
  // 27 here, leaves out the newlines around the content.
  const std::string objects[] = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
  };
  const std::string pdf = Path("square.pdf");
  // The temporary stream closes at the end of the statement, so the file is complete before
  // plughost runs; binary mode keeps newlines from being translated, which would upset Length.
  std::ofstream(pdf, std::ios::binary) << HandWrittenPdf({std::begin(objects), std::end(objects)});
  const std::string script = Path("edit.txt");
  // Both listings precede the refused command, so its failure cannot keep them from being printed.
  std::ofstream(script) << "open " << pdf << "\nmenus Edit\nmenus KWEL:Dorvane_SubPath\n"
                        << "menu KWEL:Dorvane_OpenPath\n";
  PlugHostResult r = RunPlugHost({"run", script});
  // Open Path is refused: nothing is selected.
  EXPECT_NE(r.exitCode, 0);
  for (const char* line : {"KWEL:Dorvane_Undo  \"Can't Undo\"  key Z (12)  disabled",
                           "KWEL:Dorvane_Redo  \"Can't Redo\"  key Y (12)  disabled",
                           "KWEL:Dorvane_OpenPath  \"Open Path\"  disabled",
                           "KWEL:Dorvane_ReversePath  \"Reverse Path\"  disabled"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out << r.err;
  // The exit code alone would also accept another failure, such as the document not opening.
  EXPECT_NE(r.err.find("disabled"), std::string::npos) << r.err;
}
}  // namespace

/*
 * Builds one-page PDFs, drives plughost over them with script files, and reads back the printed
 * text, the saved files and the drawn page. ShowSelection and EditUndoRedo each compose a script
 * and pass it to RunScript, which writes it to a file and runs it. ShowSelection writes the input
 * document itself, while EditUndoRedo expects it to be in place already.
 */
#include "tests/e2e/InspectorScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/platform/host/HostPopplerCompare.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"

// The references 2 0 R to 4 0 R rely on the order of this list. The function pops its six inputs
// and pushes four zeros, matching the six pairs in its Domain and four in its Range.
std::string OnePage(const std::string& content, const std::string& resources) {
  return HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources " + resources + " >>",
      StreamObject("", content),
      StreamObject("/FunctionType 4 /Domain [0 1 0 1 0 1 0 1 0 1 0 1] /Range [0 1 0 1 0 1 0 1]",
                   "{ pop pop pop pop pop pop 0 0 0 0 }"),
  });
}

// The line end in the search stops a longer text from passing: "7: Sa" is not found in "7: Save".
void ExpectShown(const std::string& texts, const std::vector<std::string>& lines, const std::vector<int>& absent) {
  for (const std::string& line : lines) EXPECT_NE(texts.find(line + "\n"), std::string::npos) << line << "\n" << texts;
  for (int id : absent) EXPECT_EQ(texts.find(std::to_string(id) + ": "), std::string::npos) << id << "\n" << texts;
}

std::pair<int, int> PngSize(const std::string& bytes) {
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
  auto word = [&](size_t at) {
    return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
           (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
  };
  return {word(16), word(20)};
}

std::string QdfText(const std::string& pdf, const std::string& out) {
  ToolOutput("qpdf --qdf --object-streams=disable '" + pdf + "' '" + out + "' 2>&1");
  std::ifstream in(out, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Normalised(const std::string& pdf, const std::string& out) {
  ToolOutput("qpdf --qdf --object-streams=disable '" + pdf + "' '" + out + "' 2>&1");
  std::ifstream in(out, std::ios::binary);
  std::string kept;
  // Stops at the cross-reference table, whose offsets shift with the length of the lines dropped
  // here.
  for (std::string line; std::getline(in, line) && line != "xref";)
    if (line.find("/LastModified") == std::string::npos) kept += line + "\n";
  return kept;
}

// At 72 dpi one pixel is one point. A pixel counts as ink when at least one channel is below 200,
// so very light tints are ignored.
std::vector<int> InkBox(const std::string& pdf, const std::string& prefix) {
  const HostRgbImage page = PopplerRender(pdf, 1, 72, prefix);
  int left = page.width, right = -1, top = page.height, bottom = -1;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      if (page.At(x, y)[0] < 200 || page.At(x, y)[1] < 200 || page.At(x, y)[2] < 200) {
        left = std::min(left, x), right = std::max(right, x + 1);
        top = std::min(top, y), bottom = std::max(bottom, y + 1);
      }
  if (right < 0) return {-1, -1, -1, -1};
  // Image rows count downwards, so the box is flipped: ink in rows 100 to 109 of 842 gives bottom
  // 732 and top 742.
  return {left, page.height - bottom, right, page.height - top};
}

PlugHostResult PlugHostInspector::ShowSelection(const std::string& pdf, const std::string& steps,
                                                const std::string& after) {
  // The steps continue the "panel inspector" line, so they need no line end of their own.
  Write(Input(), pdf);
  return RunScript("open " + Input() + "\n" + kShowInspector + kSelectTool + kSelectAll + "panel inspector " + steps +
                   "\ndialogs\n" + after);
}

PlugHostResult PlugHostInspector::RunScript(const std::string& script) {
  Write(Path("script.txt"), script);
  return RunPlugHost({"run", Path("script.txt")});
}

// The steps must end with a line end, because the next command follows directly. Discarding at
// each close lets every round start from the unedited input.
PlugHostResult PlugHostInspector::EditUndoRedo(const std::string& steps) {
  return RunScript("open " + Input() + " doc\nsave " + Path("before.pdf") + "\nclose discard\n" + kShowInspector +
                   steps + "menus Edit\nsave " + Path("edited.pdf") + "\nclose discard\n" + steps +
                   "menu KWEL:Dorvane_Undo\nsave " + Path("undone.pdf") + "\nclose discard\n" + steps +
                   "menu KWEL:Dorvane_Undo\nmenu KWEL:Dorvane_Redo\nsave " + Path("redone.pdf") +
                   "\nclose discard\n");
}

std::vector<std::string> PlugHostInspector::PanelRecords(const std::string& out) {
  std::vector<std::string> records;
  std::istringstream lines(out);
  std::string line;
  // Indented lines before the first panel line belong to no step and are dropped.
  while (std::getline(lines, line)) {
    if (line.rfind("panel dialog ", 0) == 0)
      records.emplace_back();
    else if (!records.empty() && line.rfind("  ", 0) == 0)
      records.back() += line.substr(2) + "\n";
  }
  return records;
}

// The Inspector palette driven through plughost: the script lines that open
// it and select, what `dialogs` prints of its panels, and the saved files in
// qpdf's normal form to compare an edit, its Undo and its Redo.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/EditMenuItems.h"
#include "tests/e2e/InspectorControls.h"
#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/QpdfNormalForm.h"
#include "tests/support/ToolOutput.h"

namespace inspector_test {
// A page with one image of the colour space, `bits` per component, placed
// by the matrix; object 6 is a tint transform of three inputs to CMYK and
// object 7 a Separation space "Gold" for spaces that name them.
inline std::string ImagePage(const std::string& matrix, const std::string& space, int components, int bits = 8,
                             int width = 80, int height = 60) {
  const size_t rowBytes = static_cast<size_t>((width * components * bits + 7) / 8);
  std::string samples;
  for (int y = 0; y < height; ++y)
    for (size_t x = 0; x < rowBytes; ++x) samples += static_cast<char>((x * 7 + static_cast<size_t>(y) * 13) & 0xFF);
  return HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /XObject << /Im1 5 0 R >> "
      ">> >>",
      StreamObject("", "q " + matrix + " cm /Im1 Do Q"),
      StreamObject("/Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " +
                       std::to_string(height) + " /ColorSpace " + space + " /BitsPerComponent " +
                       std::to_string(bits),
                   samples),
      StreamObject("/FunctionType 4 /Domain [0 1 0 1 0 1] /Range [0 1 0 1 0 1 0 1]",
                   "{ 3 1 roll pop pop 0 0 0 4 -1 roll }"),
      "[/Separation /Gold /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0.2 0.9 0] /N 1 >>]",
  });
}

// The rows of pdfimages' listing after its two heading lines, as words.
inline std::vector<std::vector<std::string>> ImageListRows(const std::string& pdf) {
  std::istringstream list(ToolOutput("pdfimages -list '" + pdf + "' 2>/dev/null"));
  std::vector<std::vector<std::string>> rows;
  std::string line;
  for (int n = 0; std::getline(list, line); ++n) {
    if (n < 2) continue;
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    rows.push_back(std::move(w));
  }
  return rows;
}

// pdfimages' columns of the first image: width, height, color, comp, bpc,
// enc, x-ppi and y-ppi.
inline std::vector<std::string> FirstImageColumns(const std::string& pdf) {
  for (const std::vector<std::string>& w : ImageListRows(pdf))
    if (w.size() >= 14) return {w[3], w[4], w[5], w[6], w[7], w[8], w[12], w[13]};
  return {};
}

// pdfimages' ratio of the first image's stored size to its decoded size,
// in percent without the sign ("28", "4.0").
inline std::string FirstImageRatio(const std::string& pdf) {
  for (const std::vector<std::string>& w : ImageListRows(pdf))
    if (w.size() >= 16 && !w.back().empty() && w.back().back() == '%') return w.back().substr(0, w.back().size() - 1);
  return {};
}

inline constexpr const char* kShowInspector = "menu KWEL:Dorvane_ShowInspector\n";
inline constexpr const char* kSelectTool = "button KWEL:Dorvane_ToolSelect\n";
inline constexpr const char* kInspectorSelectAll = "menu SelectAll\nidle\n";

// One page whose content and resources are given; object 5 is a
// PostScript function that turns six tints into no ink (the resources may
// name it as a tint transform).
std::string OnePage(const std::string& content, const std::string& resources = "<< >>");

// The box of what poppler draws on the first page at 72 dpi, as the page
// is seen (left, bottom, right, top in points, y upwards); all -1 for a
// blank page.
std::vector<int> InkBox(const std::string& pdf, const std::string& prefix);

// A page as `dialogs` printed it shows each "ID: text" line and no text at
// all for the absent controls.
inline void ExpectShown(const std::string& texts, const std::vector<std::string>& lines, const std::vector<int>& absent = {}) {
  for (const std::string& line : lines) EXPECT_NE(texts.find(line + "\n"), std::string::npos) << line << "\n" << texts;
  for (int id : absent) EXPECT_EQ(texts.find(std::to_string(id) + ": "), std::string::npos) << id << "\n" << texts;
}

// The content streams of a saved file, uncompressed by qpdf.
inline std::string QdfText(const std::string& pdf, const std::string& out) {
  ToolOutput("qpdf --qdf --object-streams=disable '" + pdf + "' '" + out + "' 2>&1");
  std::ifstream in(out, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The objects of a file in qpdf's normal form, the pages' dates of their
// last change and the metadata's save dates left out (the cross-reference
// table and the trailer's identifier follow from them).
inline std::string Normalised(const std::string& pdf, const std::string& out) {
  ToolOutput("qpdf --qdf --object-streams=disable '" + pdf + "' '" + out + "' 2>&1");
  std::ifstream in(out, std::ios::binary);
  std::string kept;
  // Every save stamps the dates, which fall in another second under load.
  for (std::string line; std::getline(in, line) && line != "xref";)
    if (line.find("/LastModified") == std::string::npos && line.rfind("  /ModDate (", 0) != 0) kept += line + "\n";
  EraseXmpSaveDates(kept);
  return kept;
}

class PlugHostInspector : public WinRootTest {
 protected:
  // Opens the document with the Inspector shown and everything on the page
  // selected, runs the steps on the palette and prints its shown texts and
  // then its control tree.
  PlugHostResult ShowSelection(const std::string& pdf, const std::string& steps, const std::string& after = "") {
    Write(Input(), pdf);
    return RunScript("open " + Input() + "\n" + kShowInspector + kSelectTool + kInspectorSelectAll + "panel inspector " +
                     steps + "\ndialogs\n" + after);
  }
  std::string Input() const { return Path("input.pdf"); }
  PlugHostResult RunScript(const std::string& script) {
    Write(Path("script.txt"), script);
    return RunPlugHost({"run", Path("script.txt")});
  }
};

// The palette's runs of a test: the steps shown on a page opened with a
// selection, and an edit saved, undone and redone.
class InspectorPaletteRun : public PlugHostInspector {
 protected:
  // The palette after the steps, all in one panel step, on the input
  // opened with the selection made: its shown texts and its control tree.
  struct Palette {
    PlugHostResult run;
    std::string texts, tree;
  };
  Palette Show(const std::string& steps, const std::string& select = kInspectorSelectAll) {
    Palette p{RunScript("open " + Input() + "\n" + kShowInspector + kSelectTool + select + "panel inspector " + steps +
                        "\ndialogs\ndialogs controls\n"),
              "", ""};
    const size_t tree = p.run.out.rfind("panel dialog ");
    if (tree == std::string::npos) return p;
    const std::vector<std::string> shown = PanelRecords(p.run.out.substr(0, tree));
    if (!shown.empty()) p.texts = shown.back();
    p.tree = p.run.out.substr(tree);
    return p;
  }
  // Saves the page as opened (before.pdf), then runs the steps with the
  // selection made and saves the edit (edited.pdf); again with Undo
  // (undone.pdf), and again with Undo and Redo (redone.pdf).
  PlugHostResult EditUndoRedo(const std::string& pdf, const std::string& steps,
                              const std::string& select = kInspectorSelectAll) {
    Write(Input(), pdf);
    const std::string open =
        "open " + Input() + " doc\n" + kSelectTool + select + "panel inspector " + steps + "\nidle\n";
    return RunScript("open " + Input() + " doc\nsave " + Path("before.pdf") + "\nclose discard\n" + kShowInspector +
                     open + "menus\nsave " + Path("edited.pdf") + "\nclose discard\n" + open +
                     "menu KWEL:Dorvane_Undo\nsave " + Path("undone.pdf") + "\nclose discard\n" + open +
                     "menu KWEL:Dorvane_Undo\nmenu KWEL:Dorvane_Redo\nsave " + Path("redone.pdf") +
                     "\nclose discard\n");
  }
  // The undo item named after the edit, Undo giving back the objects as
  // saved before, and the edited file sound to qpdf.
  void ExpectUndone(const PlugHostResult& r, const std::string& undoTitle) {
    EXPECT_NE(r.out.find("KWEL:Dorvane_Undo  \"" + undoTitle + "\""), std::string::npos) << r.out;
    EXPECT_EQ(Normalised(Path("undone.pdf"), Path("undone-qdf.pdf")),
              Normalised(Path("before.pdf"), Path("before-qdf.pdf")));
    int status = -1;
    ToolOutput("qpdf --check '" + Path("edited.pdf") + "' 2>&1", &status);
    EXPECT_EQ(status, 0);
  }
  static bool IsShownAndEnabled(const std::string& tree, int id) {
    const std::string line = ControlLine(tree, id);
    return !line.empty() && line.find(" disabled") == std::string::npos && line.find(" hidden") == std::string::npos;
  }
};

}  // namespace inspector_test

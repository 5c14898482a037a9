// Pages of text in a simple font (Helvetica), a composite font (Type0 over a
// CID font, Identity-H, with a ToUnicode CMap) and a Type 3 font whose one
// glyph is a filled square; the saved page judged by poppler's tools.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "pdfmodel/elements/XAText.h"
#include "pdfmodel/elements/XATextRun.h"
#include "tests/pdfmodel/elements/ElementFixture.h"
#include "tests/support/ToolOutput.h"

class TextTest : public ElementTest {
 protected:
  using ElementTest::Same;
  static constexpr const char* kFonts = "/Font << /F1 5 0 R /F2 6 0 R /F3 8 0 R >>";

  // Opens a page with the three fonts and the content.
  void OpenTextPage(const std::string& ops) {
    const std::string toUnicode =
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
        "/CMapName /Test-UCS2 def /CMapType 2 def\n"
        "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
        "3 beginbfchar <0001> <0041> <0002> <0042> <0003> <0020> endbfchar\n"
        "endcmap CMapName currentdict /CMap defineresource pop end end";
    const std::string glyph = "1000 0 0 0 1000 1000 d1 0 0 1000 1000 re f";
    OpenPage(kFonts, ops,
             {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
              "<< /Type /Font /Subtype /Type0 /BaseFont /TestCID /Encoding /Identity-H /DescendantFonts "
              "[<< /Type /Font /Subtype /CIDFontType2 /BaseFont /TestCID /CIDSystemInfo << /Registry (Adobe) "
              "/Ordering (Identity) /Supplement 0 >> /DW 600 >>] /ToUnicode 7 0 R >>",
              "<< /Length " + std::to_string(toUnicode.size()) + " >>\nstream\n" + toUnicode + "\nendstream",
              "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
              "/CharProcs << /sq 9 0 R >> /Encoding << /Type /Encoding /Differences [65 /sq] >> /FirstChar 65 "
              "/LastChar 65 /Widths [1000] /Resources << >> >>",
              "<< /Length " + std::to_string(glyph.size()) + " >>\nstream\n" + glyph + "\nendstream"});
  }
  PDEText Text(int i) { return static_cast<PDEText>(Element(i)); }
  std::string Bytes(PDEText text, ASInt32 run) {
    std::string b(static_cast<size_t>(PDETextGetText(text, kPDETextRun, run, nullptr)), '\0');
    if (!b.empty()) PDETextGetText(text, kPDETextRun, run, reinterpret_cast<ASUns8*>(b.data()));
    return b;
  }
  // The output of a poppler tool on the last saved file.
  std::string Tool(const std::string& tool) {
    const std::string command = tool + " '" + (root / ("saved" + std::to_string(files - 1) + ".pdf")).string() + "' - 2>/dev/null";
    return ToolOutput(command);
  }
  static bool Same(const ASFixedRect& a, const ASFixedRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
};

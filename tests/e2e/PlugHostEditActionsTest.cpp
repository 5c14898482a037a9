// Fixes and edit actions run through plughost as a user runs them: a PDF
// opened in a session, an Action List file run on it from the list toolbar's
// service, then saved (A), or undone and saved (B), or undone, redone and
// saved (C). The saved files are judged by poppler (pdftoppm, pdfimages,
// pdftotext, pdfinfo) and qpdf; the report PDF by pdftotext.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"

namespace {
namespace fs = std::filesystem;

// An operation as an Action List stores it: type code (100000), kind 2
// (100001), enabled (100003), then its own keys.
std::string Operation(int typeCode, const std::string& keys = "") {
  return "<< /100000 " + std::to_string(typeCode) + " /100001 2 /100003 true " + keys + " >>";
}

// An Action List file holding one list of the operations.
std::string ActionListFile(const std::vector<std::string>& operations) {
  std::string data;
  for (const std::string& operation : operations) data += operation + " ";
  return HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R /KWEL:Tarlemo << /Dorvane << /ActionListDatabase [4 0 R] "
                         "/NextIDWithinDatabase 2 >> >> >>",
                         "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 500] >>",
                         "<< /Type /ActionList /Creator /Dorvane /Version 1 /IDWithinDatabase 1 /Info << /Name (Run) "
                         "/LockState false /LastChanged (D:20261214080000Z) >> /Data [" +
                             data + "] >>"});
}

// Runs of blanks as one blank, as the layout of a report or of pdfinfo
// spaces its columns.
std::string Squeezed(const std::string& text) { return std::regex_replace(text, std::regex("[ \t]+"), " "); }

std::string Hex(const std::vector<int>& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (int b : bytes) out += std::string{digits[(b >> 4) & 15], digits[b & 15]};
  return out + ">";
}

class PlugHostEditActions : public WinRootTest {
 protected:
  std::string Input() const { return Path("input.pdf"); }
  std::string Saved(char which) const { return Path(std::string("saved-") + which + ".pdf"); }

  // Runs the list three times on fresh copies of the input: then saves (A),
  // undoes and saves (B), undoes, redoes and saves (C). Answers the text of
  // the report (of the last run; each run reports the same).
  std::string RunSaveUndoRedo(const std::string& input, const std::vector<std::string>& operations) {
    Write(Input(), input);
    Write(Path("list.pdf"), ActionListFile(operations));
    const std::string open = "open " + Input() + " doc\nrunlist " + Path("list.pdf") + "\nactivate doc\n";
    const std::string script = open + "save " + Saved('A') + "\nclose discard\n" + open +
                               "menu KWEL:Dorvane_Undo\nsave " + Saved('B') + "\nclose discard\n" + open +
                               "menu KWEL:Dorvane_Undo\nmenu KWEL:Dorvane_Redo\nsave " + Saved('C') +
                               "\nclose discard\n";
    Write(Path("script.txt"), script);
    const PlugHostResult r = RunPlugHost({"run", Path("script.txt")});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    std::smatch report;
    if (!std::regex_search(r.out, report, std::regex("report: ([^\n]*)\n"))) {
      ADD_FAILURE() << "no report: " << r.out;
      return {};
    }
    return Squeezed(ToolOutput("pdftotext -layout '" + report[1].str() + "' - 2>/dev/null"));
  }

  // Each page drawn in gray at 36 dpi by poppler.
  std::vector<std::string> Render(const std::string& pdf) {
    const std::string folder = Path("render-" + std::to_string(++renders_));
    fs::create_directories(folder);
    int status = -1;
    ToolOutput("pdftoppm -r 36 -gray '" + pdf + "' '" + folder + "/p' 2>&1", &status);
    EXPECT_EQ(status, 0) << pdf;
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    std::vector<std::string> pages;
    for (const std::string& f : files) pages.push_back(Read(f));
    return pages;
  }
  // What poppler says when it draws the file (its syntax errors).
  static std::string RenderComplaints(const std::string& pdf) {
    return ToolOutput("pdftoppm -r 36 '" + pdf + "' 2>&1 >/dev/null | grep -v '^$'");
  }
  static int Pages(const std::string& pdf) {
    const std::string n = ToolOutput("qpdf --show-npages '" + pdf + "' 2>/dev/null");
    return n.empty() ? -1 : std::stoi(n);
  }
  static bool QpdfAccepts(const std::string& pdf) {
    int status = -1;
    ToolOutput("qpdf --check '" + pdf + "' 2>&1", &status);
    return status == 0;
  }
  // One line per image: page, type, size, colour, components, bits and
  // interpolation as pdfimages lists them (object numbers left out).
  static std::string Images(const std::string& pdf) {
    const std::string list = ToolOutput("pdfimages -list '" + pdf + "' 2>/dev/null");
    std::string out;
    const std::regex row(R"(^\s*(\d+)\s+\d+\s+(\w+)\s+(\d+)\s+(\d+)\s+(\w+)\s+(\d+)\s+(\d+)\s+\w+\s+(\w+))");
    size_t start = 0;
    while (start < list.size()) {
      size_t end = list.find('\n', start);
      if (end == std::string::npos) end = list.size();
      std::smatch m;
      const std::string line = list.substr(start, end - start);
      if (std::regex_search(line, m, row))
        out += m[1].str() + " " + m[2].str() + " " + m[3].str() + "x" + m[4].str() + " " + m[5].str() + " " +
               m[6].str() + " " + m[7].str() + " " + m[8].str() + "\n";
      start = end + 1;
    }
    return out;
  }
  static std::string Text(const std::string& pdf) { return ToolOutput("pdftotext '" + pdf + "' - 2>/dev/null"); }
  // An object as qpdf shows it: "trailer", a number, or the page's
  // dictionary given as "page N".
  static std::string Object(const std::string& pdf, const std::string& which) {
    std::string id = which;
    if (which.rfind("page ", 0) == 0) {
      std::smatch m;
      const std::string pages = ToolOutput("qpdf --show-pages '" + pdf + "' 2>/dev/null");
      if (!std::regex_search(pages, m, std::regex(which + ": (\\d+) 0 R"))) return {};
      id = m[1].str();
    }
    return ToolOutput("qpdf --show-object=" + id + " '" + pdf + "' 2>/dev/null");
  }
  // The object a key of the dictionary text refers to, shown by qpdf.
  static std::string Referred(const std::string& pdf, const std::string& dict, const std::string& key) {
    std::smatch m;
    if (!std::regex_search(dict, m, std::regex(key + " \\[? ?(\\d+) 0 R"))) return {};
    return Object(pdf, m[1].str());
  }

  int renders_ = 0;
};

std::string FivePages() { return FileBytes(DV_E2E_FIXTURES_DIR "/five-pages.pdf"); }

// A page with what paints and what does not: text in render mode 3 beside
// visible text under a cm, a path that paints nothing, a clipped fill, a
// stroke, an image with a soft mask and a form holding a fill and invisible
// text.
std::string PageWithInvisibleObjects() {
  std::vector<int> image, mask;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      image.insert(image.end(), {x * 60, y * 60, 200});
      mask.push_back(x == y ? 255 : 90);
    }
  return HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] /Resources << /Font << /F1 4 0 R >> /XObject << "
      "/Im1 6 0 R /Fm1 8 0 R >> /ExtGState << /GS1 << /ca 1 >> >> >> /Contents 5 0 R >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
      StreamObject("", "q 0.5 0 0 0.5 20 20 cm BT /F1 24 Tf 3 Tr 40 300 Td (Invisible words) Tj 0 Tr 0 -40 Td "
                 "(Visible words) Tj ET Q\n"
                 "q 10 10 200 100 re W n 0 0 1 rg 0 0 300 300 re f Q\n50 50 m 150 150 l n\n"
                 "1 0 0 RG 2 w 60 200 m 200 260 l S\nq /GS1 gs 100 0 0 100 220 40 cm /Im1 Do Q\n"
                 "q 1 0 0 1 200 180 cm /Fm1 Do Q"),
      StreamObject("/Type /XObject /Subtype /Image /Width 4 /Height 4 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
             "/SMask 7 0 R /Filter /ASCIIHexDecode",
             Hex(image)),
      StreamObject("/Type /XObject /Subtype /Image /Width 4 /Height 4 /ColorSpace /DeviceGray /BitsPerComponent 8 "
             "/Filter /ASCIIHexDecode",
             Hex(mask)),
      StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 80 60] /Resources << /Font << /F1 4 0 R >> >>",
             "0 1 0 rg 0 0 80 60 re f BT /F1 12 Tf 3 Tr 5 20 Td (Form words) Tj ET"),
  });
}

TEST_F(PlugHostEditActions, RemoveInvisibleObjectsTakesOnlyWhatPaintsNothing) {
  const std::string input = PageWithInvisibleObjects();
  const std::string report = RunSaveUndoRedo(input, {Operation(3139)});
  EXPECT_NE(report.find("Fixed Invisible object removed ("), std::string::npos) << report;
  const std::vector<std::string> before = Render(Input());
  ASSERT_EQ(before.size(), 1u);
  // The image with its soft mask and the form stay; the page looks the same.
  for (char which : {'A', 'B', 'C'}) {
    EXPECT_EQ(Render(Saved(which)), before) << which;
    EXPECT_EQ(Images(Saved(which)), Images(Input())) << which;
    EXPECT_TRUE(QpdfAccepts(Saved(which))) << which;
  }
  EXPECT_EQ(Images(Input()), "1 image 4x4 rgb 3 8 no\n1 smask 4x4 gray 1 8 no\n");
  for (char which : {'A', 'C'}) {
    const std::string text = Text(Saved(which));
    EXPECT_EQ(text.find("Invisible words"), std::string::npos) << which << text;
    EXPECT_NE(text.find("Visible words"), std::string::npos) << which << text;
    // The selected form is an object of its own, not entered.
    EXPECT_NE(text.find("Form words"), std::string::npos) << which << text;
  }
  EXPECT_NE(Text(Saved('B')).find("Invisible words"), std::string::npos);
}

TEST_F(PlugHostEditActions, RemoveInvisibleObjectsLeavesPagesOfOtherProducersAsTheyLook) {
  // A PNG with an alpha channel (an image with a soft mask) and paths, and a
  // tagged page.
  for (const char* name : {"draw-vector.pdf", "writer-tagged.pdf"}) {
    const std::string input = FileBytes(std::string(DV_HOST_CORPUS_DIR) + "/" + name);
    ASSERT_FALSE(input.empty()) << name;
    RunSaveUndoRedo(input, {Operation(3139)});
    const std::vector<std::string> before = Render(Input());
    for (char which : {'A', 'B', 'C'}) {
      EXPECT_EQ(Render(Saved(which)), before) << name << " " << which;
      EXPECT_EQ(Images(Saved(which)), Images(Input())) << name << " " << which;
    }
  }
}

// Remove Selection behind a selection of one font's text: the selected run
// goes from its text object, the other run of that object stays, a text
// object of that font alone goes whole, and the report counts the two
// removals.
TEST_F(PlugHostEditActions, RemoveSelectionTakesTheSelectedRunAndReportsIt) {
  const std::string input = HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Resources << /Font << /F1 4 0 R /F2 5 0 R >> >> "
      "/Contents 6 0 R >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>",
      StreamObject("", "BT /F1 12 Tf 20 150 Td (Sans words) Tj /F2 12 Tf 0 -30 Td (Serif words) Tj ET BT /F1 12 Tf 20 50 Td (Lone) Tj ET"),
  });
  const std::string report = RunSaveUndoRedo(input, {Operation(1230, "/1 (Helvetica)"), Operation(1021)});
  EXPECT_NE(report.find("Fixed Removed object (2x)"), std::string::npos) << report;
  for (char which : {'A', 'C'}) {
    EXPECT_EQ(Text(Saved(which)), "Serif words\n\n\f") << which;
    EXPECT_TRUE(QpdfAccepts(Saved(which))) << which;
  }
  EXPECT_EQ(Text(Saved('B')), Text(Input()));
  EXPECT_EQ(Render(Saved('B')), Render(Input()));
}

TEST_F(PlugHostEditActions, ResampledImagesKeepSoftMasksWithMatteOfTheirSize) {
  // 40 x 40 samples drawn 20 points wide (144 per inch) over a soft mask of
  // pre-multiplied colours (Matte).
  std::vector<int> image, mask;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      image.insert(image.end(), {x * 6, y * 6, 128});
      mask.push_back((x - 20) * (x - 20) + (y - 20) * (y - 20) < 300 ? 255 : 40);
    }
  const std::string input = HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /Font << /F1 4 0 R >> /XObject << "
      "/Im1 6 0 R >> >> /Contents 5 0 R >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      StreamObject("", "q 20 0 0 20 50 50 cm /Im1 Do Q BT /F1 12 Tf 50 30 Td (Masked) Tj ET"),
      StreamObject("/Type /XObject /Subtype /Image /Width 40 /Height 40 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
             "/SMask 7 0 R /Filter /ASCIIHexDecode",
             Hex(image)),
      StreamObject("/Type /XObject /Subtype /Image /Width 40 /Height 40 /ColorSpace /DeviceGray /BitsPerComponent 8 "
             "/Matte [0 0 0] /Filter /ASCIIHexDecode",
             Hex(mask)),
  });
  // Average downsampling to 72 per inch, no threshold.
  const std::string report = RunSaveUndoRedo(input, {Operation(2052, "/1 0 /2 72 /3 100 /4 false")});
  EXPECT_NE(report.find("Fixed Changed image resolution (1x)"), std::string::npos) << report;
  const std::string resampled = "1 image 20x20 rgb 3 8 no\n1 smask 20x20 gray 1 8 no\n";
  EXPECT_EQ(Images(Saved('A')), resampled);
  EXPECT_EQ(Images(Saved('C')), resampled);
  EXPECT_EQ(Images(Saved('B')), "1 image 40x40 rgb 3 8 no\n1 smask 40x40 gray 1 8 no\n");
  for (char which : {'A', 'B', 'C'}) {
    EXPECT_EQ(RenderComplaints(Saved(which)), "") << which;
    EXPECT_TRUE(QpdfAccepts(Saved(which))) << which;
  }
  EXPECT_EQ(Render(Saved('B')), Render(Input()));
  EXPECT_EQ(Render(Saved('C')), Render(Saved('A')));
}

TEST_F(PlugHostEditActions, ChangePageBoxRefusesEmptyBoxesAndTellsTheBoxItWrote) {
  const struct {
    const char* what;
    std::string operation;
    const char* reportLine;
    const char* mediaBox;  // of page 1 in A and C, as pdfinfo prints it
    bool trimBox;          // page 1 of A and C holds a TrimBox entry
  } cases[] = {
      {"an unedited Change MediaBox", Operation(1044),
       "Error MediaBox not changed on page(s) 1-5: the rectangle (0.0, 0.0, 0.0, 0.0) is empty or "
       "inverted",
       "0.00 0.00 595.00 842.00", false},
      {"an inverted trim box", Operation(1047, "/1 1 /2 4 /5 [300 300 100 100]"),
       "Error TrimBox not changed on page(s) 1-5: the rectangle (300.0, 300.0, 100.0, 100.0) is "
       "empty or inverted",
       "0.00 0.00 595.00 842.00", false},
      {"a media box beyond 16.16 fixed point", Operation(1044, "/1 1 /2 1 /5 [0 0 100000 50000]"),
       "Fixed Changed page size to (32768.0, 32768.0) points (5x)", "0.00 0.00 32768.00 32768.00",
       false},
      {"a trim box that grows the media box", Operation(1047, "/1 1 /2 4 /5 [20 20 1000 500]"),
       "Fixed Changed trim box to ((0.0, 0.0), (980.0, 480.0)) points (5x)",
       "0.00 0.00 1000.00 842.00", true},
  };
  for (const auto& c : cases) {
    const std::string report = RunSaveUndoRedo(FivePages(), {c.operation});
    EXPECT_NE(report.find(c.reportLine), std::string::npos) << c.what << "\n" << report;
    const std::string refusal = std::string(c.reportLine).substr(0, 5) == "Error" ? "Fixed" : "Error";
    EXPECT_EQ(report.find(refusal + " "), std::string::npos) << c.what << "\n" << report;
    for (char which : {'A', 'C'}) {
      const std::string box = Squeezed(ToolOutput("pdfinfo -box -f 1 -l 1 '" + Saved(which) + "' 2>/dev/null"));
      EXPECT_NE(box.find(std::string("MediaBox: ") + c.mediaBox), std::string::npos) << c.what << which << box;
      EXPECT_EQ(Object(Saved(which), "page 1").find("/TrimBox") != std::string::npos, c.trimBox) << c.what << which;
    }
    EXPECT_EQ(Render(Saved('B')), Render(Input())) << c.what;
    for (char which : {'A', 'B', 'C'}) EXPECT_TRUE(QpdfAccepts(Saved(which))) << c.what << which;
  }
}

TEST_F(PlugHostEditActions, ConvertColorConvertsImagesWithInterpolateAndTellsWhatItCannotConvert) {
  // Two RGB images, the second with Interpolate, and an RGB fill.
  std::vector<int> samples;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) samples.insert(samples.end(), {x * 30, y * 30, 100});
  const std::string image = "/Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceRGB "
                            "/BitsPerComponent 8 /Filter /ASCIIHexDecode";
  const std::string input = HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Resources << /XObject << /Im1 5 0 R /Im2 6 0 R >> >> "
      "/Contents 4 0 R >>",
      StreamObject("", "q 100 0 0 100 20 50 cm /Im1 Do Q q 100 0 0 100 150 50 cm /Im2 Do Q 1 0 0 rg 20 20 100 20 re f"),
      StreamObject(image, Hex(samples)),
      StreamObject(image + " /Interpolate true", Hex(samples)),
  });
  // To CMYK, fill and stroke.
  const std::string toCmyk = Operation(2007, "/1 2 /2 3");
  std::string report = RunSaveUndoRedo(input, {toCmyk});
  EXPECT_NE(report.find("Fixed Converted color (3x)"), std::string::npos) << report;
  EXPECT_EQ(report.find(" Error "), std::string::npos) << report;
  const std::string converted = "1 image 8x8 cmyk 4 8 no\n1 image 8x8 cmyk 4 8 yes\n";
  EXPECT_EQ(Images(Saved('A')), converted);
  EXPECT_EQ(Images(Saved('C')), converted);
  EXPECT_EQ(Images(Saved('B')), "1 image 8x8 rgb 3 8 no\n1 image 8x8 rgb 3 8 yes\n");
  EXPECT_EQ(Render(Saved('B')), Render(Input()));
  EXPECT_EQ(Render(Saved('C')), Render(Saved('A')));
  for (char which : {'A', 'B', 'C'}) EXPECT_TRUE(QpdfAccepts(Saved(which))) << which;

  // LZW data the host reads but cannot write again: the image stays gray
  // and the report says it could not be converted.
  const std::string lzw("\x80\x10\x48\x50\x10", 5);
  report = RunSaveUndoRedo(
      HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Resources << /XObject << /Im1 5 0 R >> "
                      ">> /Contents 4 0 R >>",
                      StreamObject("", "q 100 0 0 50 20 50 cm /Im1 Do Q"),
                      StreamObject("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceGray "
                             "/BitsPerComponent 8 /Filter /LZWDecode",
                             lzw)}),
      {toCmyk});
  EXPECT_NE(report.find("Error Unsupported object type or color space for color conversion (1x)"), std::string::npos)
      << report;
  EXPECT_EQ(report.find("Converted color"), std::string::npos) << report;
  EXPECT_EQ(Images(Saved('A')), "1 image 2x1 gray 1 8 no\n");
}

// Actions everywhere a document keeps them: the open action (a go-to that
// chains to a script), the JavaScript name tree, a page's additional
// actions, a link's URI action and its additional actions.
std::string DocumentWithActions() {
  return HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R /OpenAction 9 0 R /Names << /JavaScript << /Names [(init) 10 0 R] >> >> >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> >> /Contents 6 0 R "
      "/AA << /O << /S /JavaScript /JS (app.alert\\('open'\\);) >> >> >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> >> /Contents 7 0 R "
      "/Annots [8 0 R] >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
      StreamObject("", "BT /F1 24 Tf 72 700 Td (Page one) Tj ET"),
      StreamObject("", "BT /F1 24 Tf 72 700 Td (Page two) Tj ET 0 0 1 RG 72 690 m 300 690 l S"),
      "<< /Type /Annot /Subtype /Link /Rect [72 685 300 720] /Border [0 0 0] /A << /S /URI /URI "
      "(https://example.org/) >> /AA << /E << /S /JavaScript /JS (this.print\\(\\);) >> >> >>",
      "<< /S /GoTo /D [4 0 R /Fit] /Next << /S /JavaScript /JS (app.beep\\(\\);) >> >>",
      "<< /S /JavaScript /JS (var x = 1;) >>",
  });
}

TEST_F(PlugHostEditActions, RemovedScriptsAndActionsAreReportedFixedAndLeaveNoEmptyEntries) {
  const struct {
    int typeCode;
    const char* reportLine;
    bool keepsUri;  // the link's own URI action stays
  } cases[] = {
      {3204, "Fixed Removed JavaScript (3x)", true},
      {3212, "Fixed Removed action (5x)", false},
  };
  for (const auto& c : cases) {
    const std::string report = RunSaveUndoRedo(DocumentWithActions(), {Operation(c.typeCode)});
    EXPECT_NE(report.find(c.reportLine), std::string::npos) << c.typeCode << "\n" << report;
    EXPECT_EQ(report.find(" Error "), std::string::npos) << c.typeCode << "\n" << report;
    for (char which : {'A', 'C'}) {
      const std::string file = Saved(which);
      const std::string catalog = Referred(file, Object(file, "trailer"), "/Root");
      const std::string page = Object(file, "page 1");
      const std::string link = Referred(file, Object(file, "page 2"), "/Annots");
      ASSERT_FALSE(catalog.empty() || page.empty() || link.empty()) << c.typeCode << which;
      EXPECT_EQ(catalog.find("/OpenAction"), std::string::npos) << c.typeCode << which << catalog;
      EXPECT_EQ(catalog.find("(init)"), std::string::npos) << c.typeCode << which << catalog;
      // Additional actions whose entries all went go themselves.
      EXPECT_EQ(page.find("/AA"), std::string::npos) << c.typeCode << which << page;
      EXPECT_EQ(link.find("/AA"), std::string::npos) << c.typeCode << which << link;
      EXPECT_EQ(link.find("/URI (https://example.org/)") != std::string::npos, c.keepsUri) << c.typeCode << link;
      EXPECT_TRUE(QpdfAccepts(file)) << c.typeCode << which;
    }
    // Undo puts every entry back.
    const std::string file = Saved('B');
    const std::string catalog = Referred(file, Object(file, "trailer"), "/Root");
    EXPECT_NE(catalog.find("/OpenAction"), std::string::npos) << c.typeCode << catalog;
    EXPECT_NE(catalog.find("/Names [ (init) "), std::string::npos) << c.typeCode << catalog;
    EXPECT_NE(Object(file, "page 1").find("/AA << /O << /JS (app.alert\\('open'\\);) /S /JavaScript >> >>"),
              std::string::npos)
        << c.typeCode;
    const std::string link = Referred(file, Object(file, "page 2"), "/Annots");
    EXPECT_NE(link.find("/AA << /E << /JS (this.print\\(\\);) /S /JavaScript >> >>"), std::string::npos)
        << c.typeCode << link;
    EXPECT_NE(link.find("/URI (https://example.org/)"), std::string::npos) << c.typeCode << link;
    EXPECT_EQ(Render(file), Render(Input())) << c.typeCode;
  }
}

TEST_F(PlugHostEditActions, RemovedEmptyPagesComeBackInTheirPlacesOnUndo) {
  // Pages 1 and 3 of the five are blank: the first one and one between
  // others go, tested as blank pages and as pages with nothing inside their
  // trim box.
  for (const std::string& operation : {Operation(1043), Operation(1043, "/1 true /2 4")}) {
    const std::string report = RunSaveUndoRedo(FivePages(), {operation});
    EXPECT_NE(report.find("Fixed Removed empty pages (2x)"), std::string::npos) << operation << report;
    const std::vector<std::string> input = Render(Input());
    ASSERT_EQ(input.size(), 5u);
    const std::vector<std::string> kept = {input[1], input[3], input[4]};
    EXPECT_EQ(Pages(Saved('A')), 3) << operation;
    EXPECT_EQ(Render(Saved('A')), kept) << operation;
    EXPECT_EQ(Pages(Saved('B')), 5) << operation;
    EXPECT_EQ(Render(Saved('B')), input) << operation;
    EXPECT_EQ(Images(Saved('B')), Images(Input())) << operation;
    EXPECT_EQ(Pages(Saved('C')), 3) << operation;
    EXPECT_EQ(Render(Saved('C')), kept) << operation;
    for (char which : {'A', 'B', 'C'}) EXPECT_TRUE(QpdfAccepts(Saved(which))) << operation << which;
  }
}

TEST_F(PlugHostEditActions, PageFixesAreUndoneAndRedoneOnEveryPage) {
  // The page scaling factor removed and applied (pages 2 and 4 carry one),
  // and every object turned by 90 degrees.
  const struct {
    std::string operation;
    const char* reportLine;
    const char* secondPageSize;  // in A and C, as pdfinfo prints it
    bool redoneAsDone;           // C renders as A
  } cases[] = {
      {Operation(3307, "/1 false"), "Fixed Removed page scaling factor (2 x)", "200 x 120 pts", true},
      {Operation(3309, "/1 true"), "Fixed Applied page scaling factor (2 x)", "400 x 240 pts", true},
      {Operation(2057, "/1 90"), "Fixed Rotated oject (", "200 x 120 pts", true},
  };
  for (const auto& c : cases) {
    const std::string report = RunSaveUndoRedo(FivePages(), {c.operation});
    EXPECT_NE(report.find(c.reportLine), std::string::npos) << c.operation << "\n" << report;
    EXPECT_EQ(Render(Saved('B')), Render(Input())) << c.operation;
    for (char which : {'A', 'B', 'C'}) {
      EXPECT_EQ(Pages(Saved(which)), 5) << c.operation << which;
      EXPECT_TRUE(QpdfAccepts(Saved(which))) << c.operation << which;
    }
    for (char which : {'A', 'C'}) {
      const std::string info = Squeezed(ToolOutput("pdfinfo -f 2 -l 2 '" + Saved(which) + "' 2>/dev/null"));
      EXPECT_NE(info.find(std::string("Page 2 size: ") + c.secondPageSize), std::string::npos)
          << c.operation << which << info;
    }
    if (c.redoneAsDone) {
      EXPECT_EQ(Render(Saved('C')), Render(Saved('A'))) << c.operation;
    }
  }
}

}  // namespace

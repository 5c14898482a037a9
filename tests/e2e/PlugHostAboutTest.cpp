// The about box, the support report and "Extract ICC Profile" as a user runs
// them in plughost: the main plug-in beside the certification plug-in,
// dialogs answered by the session script.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"

namespace fs = std::filesystem;

namespace {
// A one-page PDF/X file whose output intent carries the profile, stored
// without a filter; other entries of the intent may be given.
std::string PdfxFile(const std::string& profile,
                     const std::string& intent = "/OutputConditionIdentifier (Custom press) /DestOutputProfile 5 0 R") {
  std::string body = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  const std::string objects[] = {
      "1 0 obj\n<< /Type /Catalog /Pages 2 0 R /OutputIntents [4 0 R] >>\nendobj\n",
      "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n",
      "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>\nendobj\n",
      "4 0 obj\n<< /Type /OutputIntent /S /GTS_PDFX " + intent + " >>\nendobj\n",
      "5 0 obj\n<< /N 4 /Length " + std::to_string(profile.size()) + " >>\nstream\n" + profile +
          "\nendstream\nendobj\n",
  };
  char line[32];
  std::string xref = "xref\n0 6\n0000000000 65535 f \n";
  for (const std::string& object : objects) {
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", body.size());
    xref += line;
    body += object;
  }
  const size_t start = body.size();
  return body + xref + "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" + std::to_string(start) + "\n%%EOF\n";
}

class PlugHostAbout : public WinRootTest {
 protected:
  void SetUp() override {
    WinRootTest::SetUp();
    // The main plug-in and the certification plug-in as staged.
    plugins_ = fs::path(root_) / "plug_ins";
    MakePlugInFolder(plugins_, DV_CERTIFICATION_PLUGIN);
  }
  PlugHostResult RunScript(const std::string& script) { return RunScriptOver(plugins_, script); }
  fs::path plugins_;
};

TEST_F(PlugHostAbout, ExtractICCProfileSavesTheOutputIntentsProfileWhereTheUserChooses) {
  const std::string profile = Read(std::string(DV_PLUGINS_DIR) + "/Dorvane/Resources/ICC/Generic Tarlemo CMYK.icm");
  ASSERT_GT(profile.size(), 128u);
  Write(root_ + "/pdfx.pdf", PdfxFile(profile));
  const std::string saved = root_ + "/out/press.icm";
  fs::create_directories(root_ + "/out");
  PlugHostResult r = RunScript("open " + root_ + "/pdfx.pdf\n"
                               "dialog " + saved + "\n"
                               "menu KWEL:Dorvane_Extract_ICC_Profile\n"
                               "dialogs\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(Read(saved), profile);
  EXPECT_NE(r.out.find("save dialog \"Save ICC profile as\" proposing \"Generic Tarlemo CMYK.icm\" -> \"" + saved +
                       "\""),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("ICC profile Error"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Required plug-in missing"), std::string::npos) << r.out;

  // A document without an output intent: the alert, and no dialog.
  Write(root_ + "/plain.pdf", PdfxFile(profile).replace(PdfxFile(profile).find("/OutputIntents [4 0 R] "), 23,
                                                         std::string(23, ' ')));
  r = RunScript("open " + root_ + "/plain.pdf\nmenu KWEL:Dorvane_Extract_ICC_Profile\ndialogs\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("ICC profile Error"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("The document does not have a PDF/X Output Intent"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("no dialogs"), std::string::npos) << r.out;
}

TEST_F(PlugHostAbout, ExtractICCProfileOfARegisteredConditionWithoutItsOwnProfileSaysSo) {
  // A registered printing condition, which needs no profile in the file.
  Write(root_ + "/registered.pdf",
        PdfxFile("", "/OutputConditionIdentifier (FOGRA27) /RegistryName (http://www.color.org)"));
  PlugHostResult r = RunScript("open " + root_ + "/registered.pdf\n"
                               "menu KWEL:Dorvane_Extract_ICC_Profile\n"
                               "dialogs\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // The document has a PDF/X output intent, only no profile to save.
  EXPECT_NE(r.out.find("ICC profile Error"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("The PDF/X Output Intent as specified in the document does not contain an ICC profile"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("does not have a PDF/X Output Intent"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("no dialogs"), std::string::npos) << r.out;
}

TEST_F(PlugHostAbout, TheAboutBoxShowsTheProductAndItsSupportPaneCopiesTheReport) {
  PlugHostResult r = RunScript("menu KWEL:Dorvane_About\n"
                               "dialog 1911=2,2,1916\n"
                               "menu KWEL:Dorvane_About\n"
                               "dialogs\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("Required plug-in missing"), std::string::npos) << r.out;
  // The first run shows the product pane; the second the support pane.
  const size_t first = r.out.find("modal dialog \"About Tarlemo Dorvane Professional\" -> (not answered)\n");
  const size_t second = r.out.find("modal dialog \"About Tarlemo Dorvane Professional\" -> \"1911=2,2,1916\"\n");
  ASSERT_NE(first, std::string::npos) << r.out;
  ASSERT_NE(second, std::string::npos) << r.out;
  ASSERT_LT(first, second);
  const std::string product = r.out.substr(first, second - first), support = r.out.substr(second);
  EXPECT_NE(product.find("  1: Tarlemo Dorvane Professional 6.53\n"), std::string::npos) << product;
  EXPECT_EQ(product.find("Application:"), std::string::npos) << product;
  EXPECT_NE(support.find("  1: Application:\tTarlemo Dorvane Professional\r\n"), std::string::npos) << support;
  EXPECT_EQ(support.find("  1: Tarlemo Dorvane Professional 6.53\n"), std::string::npos) << support;
  // The report went to the clipboard, with the certification plug-in's part.
  const std::string clipboard = Read(root_ + "/Clipboard/1.bin");
  EXPECT_NE(clipboard.find("Application:\tTarlemo Dorvane Professional"), std::string::npos) << clipboard;
  EXPECT_NE(clipboard.find("Sealify Present:\t1"), std::string::npos) << clipboard;
  EXPECT_NE(clipboard.find("Sealify Version:\t2330"), std::string::npos) << clipboard;
  // The certification plug-in's own system facts, between its markers.
  const size_t info = clipboard.find("===== Start Sealify Info ===="),
               end = clipboard.find("===== End Sealify Info ====");
  ASSERT_NE(info, std::string::npos) << clipboard;
  const size_t processors = clipboard.find("Num Processors:\t", info);
  EXPECT_LT(processors, end) << clipboard;
  // They are the certification plug-in's own report, made with its product
  // version object: its names, version and build, and its folders.
  ASSERT_LT(info, end);
  const std::string block = clipboard.substr(info, end - info);
  for (const char* line : {"Application:\tTarlemo Sealvant PDF", "BuildNumber:\t304",
                           "Cryptic name:\tSealvantPDF", "Productcode:\tQV", "*** Start Installed Module Files",
                           "*** End User Prefs Files"})
    EXPECT_NE(block.find(line), std::string::npos) << line << "\n" << block;
  EXPECT_EQ(block.find("Dorvane Professional"), std::string::npos) << block;
}
}  // namespace

namespace {

TEST_F(PlugHostAbout, TheAboutBoxCanBeInspectedDrivenAndDrawn) {
  const std::string picture = root_ + "/about.png";
  // A pane not shown takes no typing: the step is refused, which fails the
  // menu command that showed the box.
  PlugHostResult r = RunScript("dialog 1945:typed,1916\nmenu KWEL:Dorvane_About\necho not reached\n");
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_NE(r.err.find(":2: menu: step 1945:typed: no such control is shown\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("not reached"), std::string::npos) << r.out;
  r = RunScript("dialog 1911=2,draw:" + picture + ",1916\n"
                "menu KWEL:Dorvane_About\n"
                "dialogs controls\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // The window, the selector on the support pane, the panes shown and hidden.
  EXPECT_NE(r.out.find("  1910 DialogWindow 0,0 480x330 value=0 \"About Tarlemo Dorvane Professional\"\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("    1911 PopupMenu 10,10 200x20 value=2 \"Support Info\"\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("    1940 View 10,40 460x250 value=0 hidden\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("    1946 View 10,40 460x250 value=0\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("      2 TextButton 10,268 90x22 value=0"), std::string::npos) << r.out;
  std::ifstream png(picture, std::ios::binary);
  std::string head(24, '\0');
  png.read(head.data(), 24);
  EXPECT_EQ(head.substr(1, 3), "PNG");
  EXPECT_EQ(static_cast<uint8_t>(head[22]) * 256 + static_cast<uint8_t>(head[23]), 330 + 22);
}

TEST_F(PlugHostAbout, ADamagedLayoutFileIsReportedAndItsDialogIsNotShown) {
  // The staged resources, with a layout file that breaks the About box off
  // inside its controls.
  const fs::path resources = plugins_ / "Dorvane" / "Resources";
  fs::remove(resources);
  fs::create_directories(resources / "lng");
  for (const fs::directory_entry& e : fs::directory_iterator(fs::path(DV_PLUGINS_DIR) / "Dorvane" / "Resources"))
    if (e.path().filename() != "lng") fs::create_symlink(e.path(), resources / e.path().filename());
  Write((resources / "lng" / "DX5000.bob").string(),
        "DialogWindow 1910 GUIEnglish\n  Frame 100 100 480 330\n  SubPanes\n    PopupMenu 1911\nEndDialogWindow\n");
  PlugHostResult r = RunScript("menu KWEL:Dorvane_About\ndialogs\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("BOB Parser Error: the layout definition 1910 is damaged: the definition ends inside a child "
                       "list"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("no dialogs"), std::string::npos) << r.out;
}

}  // namespace

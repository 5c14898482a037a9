// Dialogs drawn to PNG files by a plughost script (`draw:FILE.png`), read
// back with cairo and judged by their pixels: labels in full, group-box
// titles not crossed by the frame, a spin control's arrows, a scroll bar on
// a text longer than its pane.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/DialogPicture.h"
#include "tests/e2e/PlugHostRun.h"
#include "tests/support/CertifiedFileBytes.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/HandWrittenPdf.h"

namespace fs = std::filesystem;

namespace {
class PlugHostDialogPicture : public WinRootTest {
 protected:
  void SetUp() override {
    WinRootTest::SetUp();
    plugins_ = fs::path(root_) / "plug_ins";
    MakePlugInFolder(plugins_, DV_CERTIFICATION_PLUGIN);
  }
  fs::path plugins_;
};

TEST_F(PlugHostDialogPicture, NewDocumentShowsWholeLabelsAnOpenGroupTitleAndSpinArrows) {
  const std::string picture = root_ + "/new.png";
  PlugHostResult r = RunScriptOver(plugins_, "dialog 60011:3,60021=13,draw:" + picture + ",60002\n"
                                             "menu KWEL:Dorvane_NewDocument\n"
                                             "dialogs controls\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // The layout as the picture is judged against it.
  ASSERT_NE(r.out.find("    60060 GroupBox 7,84 236x90"), std::string::npos) << r.out;
  ASSERT_NE(r.out.find("      60045 Caption 18,144 100x16"), std::string::npos) << r.out;
  ASSERT_NE(r.out.find("    60011 SpinValue 120,16 60x20"), std::string::npos) << r.out;
  DialogPicture png(picture);
  ASSERT_TRUE(png.Loaded());
  // The frames listed above: the unit caption, the group box, the spin field.
  const int unitX = 18, unitY = 144, groupX = 7, groupY = 84, spinX = 120, spinY = 16;
  // "Measurement Units" on its one line, both words inside the caption: ink
  // in its right quarter, none on a second line below it.
  EXPECT_GT(png.InkIn(unitX + 75, unitY, unitX + 100, unitY + 16), 0);
  EXPECT_EQ(png.InkIn(unitX, unitY + 16, unitX + 100, unitY + 26), 0);
  EXPECT_LT(png.LastInkColumn(unitX, unitY, unitX + 110, unitY + 16), unitX + 100);
  // The group box's title "Page Dimensions" sits in a gap of the frame's
  // top edge: across the title, its middle row has only the text's ink and
  // the face, no run of frame pixels.
  int frame = 0, longest = 0;
  for (int x = groupX + 10; x < groupX + 90; ++x) {
    bool edge = false;
    for (int y = groupY; y < groupY + 14; ++y) edge = edge || png.At(x, y) == 0x7A7A7A;
    frame = edge ? frame + 1 : 0;
    longest = std::max(longest, frame);
  }
  EXPECT_LT(longest, 6);
  EXPECT_GT(png.InkIn(groupX + 10, groupY, groupX + 90, groupY + 14), 0);
  // The spin control's up and down arrows at its right end.
  EXPECT_GT(png.InkIn(spinX + 44, spinY, spinX + 60, spinY + 10), 0);
  EXPECT_GT(png.InkIn(spinX + 44, spinY + 10, spinX + 60, spinY + 20), 0);
}

TEST_F(PlugHostDialogPicture, TheSupportInfoTooLongForItsPaneHasAScrollBar) {
  const std::string picture = root_ + "/about.png";
  PlugHostResult r = RunScriptOver(plugins_, "dialog 1911=2,draw:" + picture + ",1916\n"
                                             "menu KWEL:Dorvane_About\n"
                                             "dialogs controls\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  ASSERT_NE(r.out.find("    1946 View 10,40 460x250 value=0\n"), std::string::npos) << r.out;
  DialogPicture png(picture);
  ASSERT_TRUE(png.Loaded());
  // The pane's text field spans 10..470 x 40..260; the bar takes its last 16
  // columns: its arrows at both ends, and no text there.
  const int right = 470, top = 40, bottom = 260;
  EXPECT_GT(png.InkIn(right - 16, top + 1, right - 1, top + 16), 0);
  EXPECT_GT(png.InkIn(right - 16, bottom - 16, right - 1, bottom - 1), 0);
  // The thumb, grey, below the upper arrow.
  EXPECT_EQ(png.At(right - 8, top + 24), 0xA0A0A0u);
}

// The certification plug-in's questions and notices around saving, each
// drawn as it stands: every visible control where its layout puts it (ink
// in each caption and button), a button the newer host hides left blank.
struct SavingDialogPicture {
  const char* name;
  const char* file;
  int width, height;
  std::vector<std::array<int, 4>> inked;  // left, top, width, height
  std::vector<std::array<int, 4>> blank;
};

TEST_F(PlugHostDialogPicture, TheSaveQuestionsAndChangeNoticesDrawTheirControlsWhereTheirLayoutsPutThem) {
  const std::string certified = CertifiedRevision(OnePagePdf("Certified"));
  Write(Path("certified.pdf"), certified);
  std::string damaged = certified;
  const size_t startxref = damaged.rfind("startxref") + 10;
  damaged[startxref] = damaged[startxref] == '1' ? '2' : '1';
  Write(Path("repaired.pdf"), damaged);
  // Opening the certified fixture tells of its revision (the engine did
  // not write it); saving asks; saving to another file asks the other
  // question; the damaged file is repaired and told.
  const PlugHostResult r = RunScriptOver(
      plugins_, "dialog \"105005:Checked by the printer,draw:" + Path("changed.png") + ",105006\"\n" +
                    "dialog draw:" + Path("save.png") + ",105104\n" + "dialog draw:" + Path("saveas.png") +
                    ",105306\n" + "open " + Path("certified.pdf") + "\nsave\nsave " + Path("copy.pdf") +
                    "\nclose discard\ndialog draw:" + Path("corrupt.png") + ",105506\nopen " + Path("repaired.pdf") +
                    "\nclose discard\ndialogs controls\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const SavingDialogPicture kPictures[] = {
      {"changed outside", "changed.png", 450, 230,
       {{52, 10, 388, 60}, {52, 76, 388, 16}, {52, 96, 388, 90}, {350, 198, 90, 22}}, {}},
      {"save", "save.png", 350, 120, {{52, 10, 288, 60}, {130, 88, 90, 22}, {230, 88, 110, 22}}, {{10, 88, 90, 22}}},
      {"save as", "saveas.png", 400, 234,
       {{52, 10, 338, 32},
        {240, 44, 150, 22},
        {52, 76, 338, 32},
        {240, 110, 150, 22},
        {52, 142, 338, 32},
        {240, 176, 150, 22}},
       {{10, 204, 90, 22}}},
      {"corrupt", "corrupt.png", 450, 150, {{52, 10, 388, 90}, {350, 118, 90, 22}}, {}},
  };
  for (const SavingDialogPicture& p : kPictures) {
    SCOPED_TRACE(p.name);
    DialogPicture png(Path(p.file));
    ASSERT_TRUE(png.Loaded());
    EXPECT_EQ(png.Width(), p.width);
    EXPECT_EQ(png.Height(), p.height + DialogPicture::kTitleBar);
    for (const auto& [x, y, w, h] : p.inked) EXPECT_GT(png.InkIn(x, y, x + w, y + h), 0) << x << "," << y;
    for (const auto& [x, y, w, h] : p.blank) EXPECT_EQ(png.InkIn(x, y, x + w, y + h), 0) << x << "," << y;
  }
  // The frames judged above are the layout's.
  for (const char* line : {"    105005 EditText 52,96 388x90", "    105105 TextButton 230,88 110x22",
                           "    105309 TextButton 240,110 150x22", "    105506 TextButton 350,118 90x22"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line;
}

}  // namespace

// The Inspector over a red rectangle on its Color tab, as a user sees it:
// the tab row with every tab's label (the chosen one joined to its page),
// the nested tab row of the colour page, and the fill colour field showing
// the red of the selection, the stroke field its cross.
TEST_F(PlugHostDialogPicture, TheInspectorDrawsItsTabRowsAndColourFields) {
  Write(Path("red.pdf"), HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>",
                                         StreamObject("", "1 0 0 rg 100 100 200 100 re f")}));
  const PlugHostResult r = RunScriptOver(plugins_, "open " + Path("red.pdf") +
                                                       "\nmenu KWEL:Dorvane_ShowInspector\nbutton KWEL:Dorvane_ToolSelect\n"
                                                       "menu SelectAll\nidle\npanel inspector 71002=0,draw:" +
                                                       Path("color.png") + "\ndialogs controls\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // The frames judged below are the layout's.
  for (const char* line : {"      71002 TabPages 3,27 435x251", "        71102 TabPages 85,56 344x22",
                           "        71111 ColorField 16,81 57x35", "        71114 ColorField 16,139 57x35"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line;
  DialogPicture png(Path("color.png"));
  ASSERT_TRUE(png.Loaded());
  // The panel's tab row (TabPages 3,27 435x251): the first label, "Color",
  // and the last, "Statistics", right of the middle where the chosen label
  // alone used to stand.
  EXPECT_GT(png.InkIn(5, 29, 45, 45), 0);
  EXPECT_GT(png.InkIn(290, 29, 345, 45), 0);
  // The tabs' edges run along the row's bottom, except under the chosen tab.
  EXPECT_EQ(png.At(200, 46), 0x7A7A7Au);
  // The colour page's own row (TabPages 85,56 344x22): "Fill Color" and
  // "Stroke Color".
  EXPECT_GT(png.InkIn(87, 58, 140, 74), 0);
  EXPECT_GT(png.InkIn(145, 58, 215, 74), 0);
  // The fill field in the selection's red; the stroke field, the path
  // being unstroked, without.
  EXPECT_EQ(png.At(44, 98), 0xFF0000u);
  EXPECT_NE(png.At(44, 156), 0xFF0000u);
}

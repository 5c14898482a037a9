// Dialogs drawn to PNG files by a plughost script (`draw:FILE.png`), read
// back with cairo and judged by their pixels: labels in full, group-box
// titles not crossed by the frame, a spin control's arrows, a scroll bar on
// a text longer than its pane.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/e2e/DialogPicture.h"
#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"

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

}  // namespace

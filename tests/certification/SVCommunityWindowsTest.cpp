// The community status window and messages, driven through the toolkit's
// stand-in: the status line before and while the window is shown, the
// three messages with their texts, and the answers Yes and No.
#include <string>
#include <vector>

#include "certification/engine/SVCommunityWindows.h"
#include "foundation/base/GLocalizedText.h"
#include "tests/certification/SealvantHostTest.h"
#include "ui/toolkit/UIModalDriver.h"

namespace {

std::string Text(const GText& text) {
  GBytes bytes;
  text.ConvertTo(bytes, GetSystemEncoding());
  return bytes.IsEmpty() ? std::string() : bytes.CStr();
}

struct MessageScript {
  int32_t answer = 0;  // the button's offset from the definition id: 2 No, 3 Yes
  int runs = 0;
  int32_t definition = 0;
  std::string title, first, second, no, yes;
};

int32_t Answer(UIModalDialog& dialog, void* data) {
  auto* script = static_cast<MessageScript*>(data);
  ++script->runs;
  const int32_t d = dialog.GetDefinitionId();
  script->definition = d;
  GText text;
  dialog.GetControlText(d + 5, text);
  script->first = Text(text);
  dialog.GetControlText(d + 10, text);
  script->second = Text(text);
  dialog.GetControlText(d + 2, text);
  script->no = Text(text);
  dialog.GetControlText(d + 3, text);
  script->yes = Text(text);
  return d + script->answer;
}

class SVCommunityWindowsTest : public SealvantHostTest {
 protected:
  void TearDown() override {
    InstallStandInModalDriver();
    SealvantHostTest::TearDown();
  }
};

TEST_F(SVCommunityWindowsTest, TheMessagesTellTheStatusAndAskToVisit) {
  struct {
    int32_t type;
    int32_t answer;
    bool shown;
    bool yes;
    int32_t definition;
    const char* first;
  } cases[] = {
      {2, 3, true, true, 320200, "You have new messages at SealvantHub"},
      // The control shows the line break in its native form.
      {3, 2, true, false, 320300, "You have not confirmed all your messages\r\nat SealvantHub"},
      {4, 3, true, true, 320400, "Your SealvantHub account is up-to-date"},
      {4, 2, true, false, 320400, "Your SealvantHub account is up-to-date"},
      {1, 3, false, false, 0, ""},
      {0, 3, false, false, 0, ""},
      {5, 3, false, false, 0, ""},
  };
  for (const auto& c : cases) {
    MessageScript script;
    script.answer = c.answer;
    UIModalDialog::SetDriver(&Answer, &script);
    EXPECT_EQ(ShowCommunityMessage(c.type), c.yes) << c.type;
    EXPECT_EQ(script.runs, c.shown ? 1 : 0) << c.type;
    if (!c.shown) continue;
    EXPECT_EQ(script.definition, c.definition);
    EXPECT_EQ(script.first, c.first);
    EXPECT_EQ(script.second, "Do you want to visit SealvantHub now?");
    EXPECT_EQ(script.no, "No");
    EXPECT_EQ(script.yes, "Yes");
  }
}

TEST_F(SVCommunityWindowsTest, TheStatusLineFollowsTheProgressText) {
  CommunityStatusWindow& window = CommunityStatusDialog();
  EXPECT_EQ(&window, &CommunityStatusDialog());  // one window for the process
  EXPECT_FALSE(window.HasWindow());
  // Set before the window has a view: shown at the next refresh.
  window.SetStatusText(GetLocalizedText(CommunityStatusWindow::kStatusLine));
  window.Show();
  ASSERT_TRUE(window.HasWindow()) << window.GetBuildError();
  GText shown;
  window.GetControlText(CommunityStatusWindow::kStatusLine, shown);
  EXPECT_EQ(Text(shown), "Updating the SealvantHub status");
  window.SetStatusText(GText("Downloading 40%"));
  window.GetControlText(CommunityStatusWindow::kStatusLine, shown);
  EXPECT_EQ(Text(shown), "Downloading 40%");
  window.Close();
  EXPECT_FALSE(window.HasWindow());
  window.SetStatusText(GText("kept while closed"));
  window.Show();
  window.GetControlText(CommunityStatusWindow::kStatusLine, shown);
  EXPECT_EQ(Text(shown), "kept while closed");
  window.Close();
}

}  // namespace

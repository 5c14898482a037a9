// Captions: their flags, and the links that a click opens.
#include "ui/toolkit/Caption.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/win/Windows.h"
#include "tests/ui/StartedToolkit.h"
#include "ui/toolkit/UIViewBuilder.h"

namespace {

// File-wide because the click function is a plain function that receives only the caption. SetUp
// resets it, so no test sees another's clicks.
int gClicks = 0;
void CountClick(Caption&) { ++gClicks; }

class CaptionTest : public StartedToolkit {
 protected:
  void SetUp() override {
    StartedToolkit::SetUp();
    static const GStringTableEntry kLinks[] = {
        {917001, "https://example.org/help"}, {917002, "file:///etc/passwd"}, {917003, "calc.exe"}};
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kLinks, 3);
    // Requests from earlier tests would otherwise be counted too, and the link test expects
    // exactly one.
    StandInClearShellRequests();
    gClicks = 0;
  }
  // A window with captions 1 to 4: a web link with an ellipsis at the end,
  // a file link, a program, and a plain text.
  std::unique_ptr<UIViewObject> Window() {
    // The Hyperlink numbers are the string ids registered in SetUp, so that table has to be in
    // place before the tree is built.
    Parse(
        "View 950 GUIEnglish\nSubPanes\n"
        "Caption 1\nHyperlink 917001\nEllipsis elEnd\nEndCaption\n"
        "Caption 2\nHyperlink 917002\nEllipsis elPath\nEndCaption\n"
        "Caption 3\nHyperlink 917003\nTextStyle tsCaptionLeftBold\nEndCaption\n"
        "Caption 4\nText 11\nEndCaption\n"
        "EndView\n");
    std::string error;
    std::unique_ptr<UIViewObject> root(CreateViewTreeFromDefinition(950, nullptr, nullptr, error));
    if (root) {
      root->ShowInEffect();
      root->EnableInEffect();
    }
    return root;
  }
};

TEST_F(CaptionTest, TagsSetTheFlagsAndTheStyle) {
  auto root = Window();
  ASSERT_TRUE(root);
  const struct {
    int32_t id, flags, style;
  } cases[] = {{1, 0x7, 4030}, {2, 0x3, 4030}, {3, 0x1, 4060}, {4, 0, 4030}};
  // Caption 3 has only a link and gives 0x1, so that bit is the link. The path ellipsis adds 0x2
  // (0x3 in all) and the end ellipsis adds 0x6 (0x7). Without a TextStyle tag the style is 4030.
  for (const auto& c : cases) {
    auto* caption = dynamic_cast<Caption*>(root->FindById(c.id));
    ASSERT_NE(caption, nullptr) << c.id;
    EXPECT_EQ(caption->GetStyleWord(), c.flags) << c.id;
    EXPECT_EQ(caption->GetTextStyle(), c.style) << c.id;
  }
  auto* plain = static_cast<Caption*>(root->FindById(4));
  plain->SetHyperlink(GText("mailto:support@example.org"));
  EXPECT_EQ(plain->GetStyleWord(), kCaptionHyperlink);
  // An empty link takes the flag away again, leaving a plain text.
  plain->SetHyperlink(GText());
  EXPECT_EQ(plain->GetStyleWord(), 0);
  // Its value is its text as a number.
  EXPECT_EQ(plain->GetValue(), 0);
  plain->SetValue(42);
  EXPECT_EQ(S(plain->GetText()), "42");
  plain->SetText(GText("17 apples"));
  EXPECT_EQ(plain->GetValue(), 17);
}

TEST_F(CaptionTest, OnlyWebAndMailLinksAreOpened) {
  auto root = Window();
  ASSERT_TRUE(root);
  // Captions 2 and 3 do carry links, but clicking them must leave no shell request; caption 4 has
  // none to open.
  for (int32_t id : {1, 2, 3, 4}) root->FindById(id)->HandleClick();
  const auto requests = StandInShellRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].verb, "open");
  EXPECT_EQ(requests[0].file, "https://example.org/help");

  const struct {
    const char* link;
    bool openable;
  } cases[] = {{"http://example.org", true}, {"HTTPS://EXAMPLE.ORG", true}, {"mailto:a@example.org", true},
               {"http://", false},          {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
               {"C:\\Windows\\calc.exe", false}, {"", false},            {"ftp://example.org", false}};
  for (const auto& c : cases) EXPECT_EQ(IsOpenableLink(GText(c.link)), c.openable) << c.link;
}

TEST_F(CaptionTest, AClickableCaptionCallsItsFunctionWhileEnabled) {
  auto root = Window();
  ASSERT_TRUE(root);
  auto* caption = static_cast<Caption*>(root->FindById(4));
  // Three clicks, one counted: the first comes before a function is set, the last after Disable.
  // Disabling leaves the clickable flag in place.
  caption->HandleClick();
  caption->SetClickFunction(&CountClick, true);
  caption->HandleClick();
  caption->Disable();
  caption->HandleClick();
  EXPECT_EQ(gClicks, 1);
  EXPECT_EQ(caption->GetStyleWord(), kCaptionClickable);
}

}  // namespace

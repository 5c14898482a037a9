// A static text's own-drawn window kept in step with its caption: text,
// flags and font follow the caption, and a press on a link opens it.
#include <gtest/gtest.h>

#include <memory>

#include "platform/win/WinStandIn.h"
#include "tests/ui/StartedToolkit.h"
#include "ui/toolkit/Caption.h"
#include "ui/toolkit/UIOwnDrawnPeers.h"
#include "ui/win32/UITextStyles.h"

namespace {

class CaptionPeerTest : public StartedToolkit {
 protected:
  void SetUp() override {
    StartedToolkit::SetUp();
    StandInClearMessages();
    StandInClearShellRequests();
    ASSERT_TRUE(dialog.Create("Captions", 100, 100, 200, 60));
    ShowWindow(dialog.Handle(), SW_SHOW);
  }
  void TearDown() override {
    dialog.Destroy();
    StandInClearMessages();
    StartedToolkit::TearDown();
  }
  // Pixels of the colour in the caption's place.
  int Count(COLORREF color) {
    HDC picture = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(200, 60, 1, 32, nullptr);
    SelectObject(picture, bitmap);
    StandInPaintWindow(dialog.Handle(), picture, 0, 0);
    int n = 0;
    for (int y = 10; y < 30; ++y)
      for (int x = 10; x < 170; ++x) n += GetPixel(picture, x, y) == color;
    DeleteDC(picture);
    DeleteObject(bitmap);
    return n;
  }
  UINativeDialog dialog;
};

TEST_F(CaptionPeerTest, TheWindowFollowsTheCaptionsTextFlagsAndFont) {
  const int32_t tags[] = {30, 4, 10, 10, 160, 20, 0};
  std::unique_ptr<Caption> caption(static_cast<Caption*>(Caption::Create(tags, 21)));
  caption->SetText(GText("Colour settings"));
  std::unique_ptr<CaptionPeer> peer = CaptionPeer::Create(*caption, dialog);
  ASSERT_TRUE(peer);
  caption->EnableInEffect();
  caption->ShowInEffect();
  peer->Sync();
  char text[64] = {};
  GetWindowTextA(peer->Window(), text, sizeof text);
  EXPECT_STREQ(text, "Colour settings");
  EXPECT_EQ(Count(RGB(0, 0, 255)), 0);

  // Changed into a link, the window shows it blue, and a press opens it.
  caption->SetText(GText("Our web site"));
  caption->SetHyperlink(GText("https://example.com/help"));
  peer->Update();
  GetWindowTextA(peer->Window(), text, sizeof text);
  EXPECT_STREQ(text, "Our web site");
  EXPECT_GT(Count(RGB(0, 0, 255)), 0);
  SendMessageA(peer->Window(), WM_LBUTTONDOWN, 0, MAKELPARAM(2, 2));
  ASSERT_EQ(StandInShellRequests().size(), 1u);
  EXPECT_EQ(StandInShellRequests()[0].file, "https://example.com/help");
  // Over a link the cursor is the link cursor, and the caption is the view
  // under the mouse.
  SendMessageA(peer->Window(), WM_SETCURSOR, reinterpret_cast<WPARAM>(peer->Window()), HTCLIENT);
  EXPECT_EQ(UIViewObject::GetMouseOverView(), caption.get());

  // A new text style's font is taken without repainting.
  caption->SetTextStyle(4010);
  peer->SetFont();
  HFONT expected = nullptr;
  GetTextStyleFont(4010, expected);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(peer->Window(), WM_GETFONT, 0, 0)), expected);
  peer.reset();
  UIViewObject::SetMouseOverView(nullptr);
}

}  // namespace

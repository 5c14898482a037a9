// Dialogs built from layout definitions with their native peers: a peer
// that goes away is no longer reached, the dialog finds the windows of
// its controls' peers, and text is drawn in the font selected for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "platform/win/WinDialogs.h"
#include "tests/ui/ToolkitTree.h"
#include "ui/toolkit/UIControlPeers.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIModalDriver.h"
#include "ui/toolkit/UITextEntryPeers.h"
#include "ui/toolkit/ValueControls.h"

namespace {

class UIDialogPeersTest : public ToolkitTree {
 protected:
  void TearDown() override {
    native.Destroy();
    ToolkitTree::TearDown();
  }
  UINativeDialog native;
};

TEST_F(UIDialogPeersTest, AGonePeerIsNoLongerReachedThroughItsWindows) {
  Build(
      "View 900 GUIEnglish\nFrame 0 0 300 100\nSubPanes\n"
      "CheckBox 2\nFrame 10 10 100 16\nEndCheckBox\n"
      "SpinValue 4\nFrame 10 40 80 20\nEndSpinValue\n"
      "EndView\n");
  ASSERT_TRUE(native.Create("Peers", 100, 100, 300, 100));
  std::unique_ptr<UIControlPeer> box = CreateControlPeer(*root->FindById(2), native);
  std::unique_ptr<UIControlPeer> spin = CreateControlPeer(*root->FindById(4), native);
  ASSERT_TRUE(box && spin);
  const HWND boxWindow = box->Window();
  const HWND spinWindow = spin->Window();
  // Every window of the peers, the number field's arrows too.
  std::vector<HWND> spinWindows;
  native.FindChild([&](HWND child, UINativeChildTarget* target) {
    if (target == spin.get()) spinWindows.push_back(child);
    return false;
  });
  EXPECT_EQ(spinWindows.size(), 2u);
  EXPECT_EQ(native.TargetOf(boxWindow), box.get());

  box.reset();
  spin.reset();
  EXPECT_EQ(native.TargetOf(boxWindow), nullptr);
  EXPECT_EQ(native.TargetOf(spinWindow), nullptr);
  for (HWND window : spinWindows) EXPECT_EQ(native.TargetOf(window), nullptr);
  // A late notification naming the old window reaches no one.
  SendMessageA(native.Handle(), WM_COMMAND, 0, reinterpret_cast<LPARAM>(boxWindow));
  EXPECT_EQ(root->FindById(2)->GetValue(), 0);
}

TEST_F(UIDialogPeersTest, TheRunningDialogFindsTheWindowsOfItsControlsPeers) {
  Parse(
      "DialogWindow 975 GUIEnglish\nFrame 0 0 300 120\nSubPanes\n"
      "CheckBox 2\nFrame 10 10 100 16\nEndCheckBox\n"
      "TextButton 1\nFrame 10 60 80 22\nEndTextButton\n"
      "TextButton 3\nFrame 100 60 80 22\nEndTextButton\n"
      "EndDialogWindow\n");
  struct Seen {
    HWND box = nullptr, ok = nullptr;
    bool boxIsPeer = false;
    int32_t boxValue = 0;
  } seen;
  UIModalDialog dialog(975, 0, 1, 3);
  UIModalDialog::SetDriver(
      [](UIModalDialog& running, void* data) -> int32_t {
        auto* s = static_cast<Seen*>(data);
        s->box = running.GetNativePeer(running.GetControl(2));
        s->ok = running.GetNativePeer(running.GetControl(1));
        s->boxIsPeer = s->box && UIControlPeer::OfWindow(s->box) != nullptr;
        // Pressed through its window, the check box turns on.
        if (s->box) {
          SendMessageA(s->box, WM_LBUTTONDOWN, 0, MAKELPARAM(3, 3));
          SendMessageA(s->box, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
        }
        s->boxValue = running.GetControl(2)->GetValue();
        return 1;
      },
      &seen);
  dialog.Show();
  EXPECT_EQ(dialog.Run(0, false), 1);
  UIModalDialog::SetDriver(nullptr, nullptr);
  ASSERT_NE(seen.box, nullptr);
  EXPECT_TRUE(seen.boxIsPeer);
  EXPECT_EQ(seen.boxValue, 1);
  ASSERT_NE(seen.ok, nullptr);
  EXPECT_NE(seen.ok, seen.box);
}

// Ink of a text drawn in a font: its width and height in pixels.
SIZE InkOf(const char* face, int height, int weight) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(300, 80, 1, 32, nullptr);
  SelectObject(dc, bitmap);
  RECT all{0, 0, 300, 80};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  LOGFONTA request{};
  request.lfHeight = height;
  request.lfWeight = weight;
  std::strncpy(request.lfFaceName, face, LF_FACESIZE - 1);
  HFONT font = CreateFontIndirectA(&request);
  HGDIOBJ old = SelectObject(dc, font);
  SetTextColor(dc, RGB(0, 0, 0));
  RECT area{0, 0, 300, 80};
  const int drawn = DrawTextA(dc, "Halftone", -1, &area, DT_SINGLELINE | DT_NOPREFIX);
  SIZE measured{};
  GetTextExtentPoint32A(dc, "Halftone", 8, &measured);
  int right = -1, bottom = -1;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 300; ++x)
      if (GetPixel(dc, x, y) == RGB(0, 0, 0)) {
        right = std::max(right, x);
        bottom = std::max(bottom, y);
      }
  // The height DrawTextA answers is the measured line height.
  EXPECT_EQ(drawn, measured.cy) << face << " " << height;
  // The ink ends where the measured advance ends, give or take the last
  // letter's side bearing.
  EXPECT_NEAR(right + 1, measured.cx, 3) << face << " " << height;
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  DeleteObject(bitmap);
  return SIZE{right + 1, bottom + 1};
}

TEST_F(UIDialogPeersTest, TextIsDrawnInTheSelectedFont) {
  const SIZE small = InkOf("Arial", -10, FW_NORMAL);
  const SIZE large = InkOf("Arial", -24, FW_NORMAL);
  const SIZE bold = InkOf("Arial", -24, FW_BOLD);
  EXPECT_GT(large.cx, small.cx * 2);
  EXPECT_GT(large.cy, small.cy * 2);
  EXPECT_GT(bold.cx, large.cx);
}

}  // namespace

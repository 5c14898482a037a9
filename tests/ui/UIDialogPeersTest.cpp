// Dialogs built from layout definitions with their native peers: a peer
// that goes away is no longer reached, the dialog finds the windows of
// its controls' peers, and text is drawn in the font selected for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include <cairo.h>
#include <dlfcn.h>

#include <filesystem>
#include <fstream>

#include "binding/HostBinding.h"
#include "platform/win/WinDialogs.h"
#include "platform/win/WinStandIn.h"
#include "tests/ui/ToolkitTree.h"
#include "ui/toolkit/UIControlPeers.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIModalDriver.h"
#include "ui/toolkit/UITextEntryPeers.h"
#include "ui/toolkit/ValueControls.h"

namespace {

// The running dialog's window as drawn, read pixel by pixel.
struct Snapshot {
  // The window is painted into a private bitmap once, here. Later changes to the window do not
  // show in it, so each state a test wants to compare needs a Snapshot of its own.
  explicit Snapshot(HWND window, int width = 220, int height = 100) {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(width, height, 1, 32, nullptr);
    SelectObject(dc, bitmap);
    StandInPaintWindow(window, dc, 0, 0);
  }
  // The DC goes first: a bitmap should not be deleted while it is still selected into a DC.
  ~Snapshot() {
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
  // The right and bottom edges are left out, as is usual for a RECT: {60, 10, 100, 50} covers 40 x
  // 40 = 1600 pixels.
  int Count(RECT r, COLORREF color) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += At(x, y) == color;
    return n;
  }
  HDC dc;
  HBITMAP bitmap;
};

class UIDialogPeersTest : public ToolkitTree {
 protected:
  // The native window goes before the base fixture takes down what it set up. Tests that never
  // create it pass through here too, so Destroy must also cope with a dialog that has no window.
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
  // The handles are copied while the peers live, because the lookups after the reset need them and
  // the peers can no longer be asked.
  const HWND boxWindow = box->Window();
  const HWND spinWindow = spin->Window();
  // Every window of the peers, the number field's arrows too.
  std::vector<HWND> spinWindows;
  // FindChild serves as a plain walk here: the callback answers false for every child, so no match
  // ends the search early and both windows of the number field are collected.
  native.FindChild([&](HWND child, UINativeChildTarget* target) {
    if (target == spin.get()) spinWindows.push_back(child);
    return false;
  });
  // This also guards the loop further down, which would pass without checking anything if the list
  // were empty.
  EXPECT_EQ(spinWindows.size(), 2u);
  EXPECT_EQ(native.TargetOf(boxWindow), box.get());

  // Only the peers go away. The native dialog and the controls stay alive, so the old handles are
  // looked up in a dialog that still works.
  box.reset();
  spin.reset();
  EXPECT_EQ(native.TargetOf(boxWindow), nullptr);
  EXPECT_EQ(native.TargetOf(spinWindow), nullptr);
  for (HWND window : spinWindows) EXPECT_EQ(native.TargetOf(window), nullptr);
  // A late notification naming the old window reaches no one.
  SendMessageA(native.Handle(), WM_COMMAND, 0, reinterpret_cast<LPARAM>(boxWindow));
  // The box started at 0, and a click that still reached it would have turned it on, as the value
  // left at 0 shows.
  EXPECT_EQ(root->FindById(2)->GetValue(), 0);
}

TEST_F(UIDialogPeersTest, TheRunningDialogFindsTheWindowsOfItsControlsPeers) {
  Parse(
      "DialogWindow 975 GUIEnglish\nFrame 0 0 300 120\nSubPanes\n"
      "CheckBox 2\nFrame 10 10 100 16\nEndCheckBox\n"
      "TextButton 1\nFrame 10 60 80 22\nEndTextButton\n"
      "TextButton 3\nFrame 100 60 80 22\nEndTextButton\n"
      "EndDialogWindow\n");
  // The driver is a lambda without captures, passed as a plain function with a data pointer, so
  // its findings travel in this struct. They are checked after Run because gtest's ASSERT macros
  // cannot be used in a function that returns a value.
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
          // The point is in the check box's own client coordinates, 3 pixels in from its top left
          // corner, and so inside its 100 x 16 frame. It takes both the press and the release to
          // make a click.
          SendMessageA(s->box, WM_LBUTTONDOWN, 0, MAKELPARAM(3, 3));
          SendMessageA(s->box, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
        }
        s->boxValue = running.GetControl(2)->GetValue();
        // What the driver returns becomes the answer of Run, which is compared with 1 below.
        return 1;
      },
      &seen);
  dialog.Show();
  EXPECT_EQ(dialog.Run(0, false), 1);
  // The driver is shared by all modal dialogs and holds a pointer to the local struct. It is
  // cleared before the first ASSERT, which could leave the test early and let a later dialog write
  // through a dead pointer.
  UIModalDialog::SetDriver(nullptr, nullptr);
  ASSERT_NE(seen.box, nullptr);
  EXPECT_TRUE(seen.boxIsPeer);
  EXPECT_EQ(seen.boxValue, 1);
  ASSERT_NE(seen.ok, nullptr);
  EXPECT_NE(seen.ok, seen.box);
}

TEST_F(UIDialogPeersTest, ValuesSetByCodeReachTheLiveWindowsAtOnce) {
  Parse(
      "DialogWindow 977 GUIEnglish\nFrame 0 0 300 160\nSubPanes\n"
      "CheckBox 2\nFrame 10 10 100 16\nEndCheckBox\n"
      "Caption 3\nFrame 10 30 200 16\nEndCaption\n"
      "EditField 4\nFrame 10 50 100 20\nEndEditField\n"
      "TextButton 5\nFrame 120 50 60 22\nEndTextButton\n"
      "TextButton 1\nFrame 10 120 60 22\nEndTextButton\n"
      "EndDialogWindow\n");
  struct Seen {
    // Each field starts with a value the test does not expect, such as -1 for the check state and
    // true for the button that gets disabled. A driver that never ran therefore fails the checks.
    int checked = -1;
    std::string caption, field, button;
    bool buttonEnabled = true, captionVisible = true, boxVisibleAgain = false;
  } seen;
  UIModalDialog dialog(977, 0, 1, 0);
  UIModalDialog::SetDriver(
      [](UIModalDialog& running, void* data) -> int32_t {
        auto* s = static_cast<Seen*>(data);
        auto window = [&](int32_t id) { return running.GetNativePeer(running.GetControl(id)); };
        char text[64] = {};
        running.SetControlValue(2, 1);
        // The window is asked directly after the value is set, with no messages taken in between.
        // A change that waited for the message loop would be missed here.
        s->checked = static_cast<int>(SendMessageA(window(2), BM_GETCHECK, 0, 0));
        running.SetControlText(3, GText("Ready"));
        GetWindowTextA(window(3), text, sizeof text);
        s->caption = text;
        running.SetControlText(4, GText("42"));
        GetWindowTextA(window(4), text, sizeof text);
        s->field = text;
        // This text is set on the control itself and not through the dialog, so the window has to
        // follow the control whichever way the text comes in.
        running.GetControl(5)->SetText(GText("Apply"));
        GetWindowTextA(window(5), text, sizeof text);
        s->button = text;
        running.EnableControl(5, false);
        s->buttonEnabled = IsWindowEnabled(window(5)) != 0;
        running.ShowControl(3, false);
        s->captionVisible = IsWindowVisible(window(3)) != 0;
        running.ShowControl(2, false);
        running.ShowControl(2, true);
        // IsWindowVisible also answers false when a parent window is hidden. A true answer here
        // shows that the dialog itself is visible, so the caption's false answer came from the
        // caption.
        s->boxVisibleAgain = IsWindowVisible(window(2)) != 0;
        return 1;
      },
      &seen);
  dialog.Show();
  EXPECT_EQ(dialog.Run(0, false), 1);
  UIModalDialog::SetDriver(nullptr, nullptr);
  EXPECT_EQ(seen.checked, BST_CHECKED);
  EXPECT_EQ(seen.caption, "Ready");
  EXPECT_EQ(seen.field, "42");
  EXPECT_EQ(seen.button, "Apply");
  EXPECT_FALSE(seen.buttonEnabled);
  EXPECT_FALSE(seen.captionVisible);
  EXPECT_TRUE(seen.boxVisibleAgain);
}

// Points just outside a control are sampled, since the rings lie around the frames. The list's
// frame starts at x = 20, so (18, 50) is two pixels to its left and halfway down its 60 pixel
// height.
TEST_F(UIDialogPeersTest, RingsAreDrawnAroundTheDefaultButtonAndTheFocusedList) {
  Parse(
      "DialogWindow 978 GUIEnglish\nFrame 0 0 240 160\nDefaultButton 1\nCancelButton 2\nSubPanes\n"
      "ListBox 7\nFrame 20 20 100 60\nAttributes atHasFocusBox\nEndListBox\n"
      "EditField 4\nFrame 140 20 80 20\nEndEditField\n"
      "TextButton 1\nFrame 20 120 60 22\nEndTextButton\n"
      "TextButton 2\nFrame 100 120 60 22\nEndTextButton\n"
      "EndDialogWindow\n");
  struct Seen {
    COLORREF aroundDefault = 0, aroundCancel = 0, insideDefault = 0;
    COLORREF listRingBefore = 0, listRingFocused = 0, listRingAfter = 0, insideList = 0;
  } seen;
  UIModalDialog dialog(978, 0, 0, 0);
  UIModalDialog::SetDriver(
      [](UIModalDialog& running, void* data) -> int32_t {
        auto* s = static_cast<Seen*>(data);
        HWND native = running.GetNativeWindow();
        // The edit field takes the focus first, so the list is known to be without it in the first
        // picture, wherever the focus was when the dialog opened.
        running.GetControl(4)->TakeFocus();
        {
          Snapshot shot(native, 240, 160);
          s->aroundDefault = shot.At(18, 130);
  // two pixels left of the default button
          s->aroundCancel = shot.At(98, 130);
          // Button 1 starts at y = 120, so this point is one pixel below its top edge. It shows
          // that the ring does not run into the button.
          s->insideDefault = shot.At(50, 121);
          s->listRingBefore = shot.At(18, 50);
        }
        running.GetControl(7)->TakeFocus();
        {
          Snapshot shot(native, 240, 160);
          s->listRingFocused = shot.At(18, 50);
          s->insideList = shot.At(60, 50);
        }
        // Moving the focus away again checks that the ring is erased and not only drawn.
        running.GetControl(4)->TakeFocus();
        // The temporary snapshot lives until the end of the full expression, so the pixel is read
        // before its bitmap is deleted.
        s->listRingAfter = Snapshot(native, 240, 160).At(18, 50);
        return 1;
      },
      &seen);
  dialog.Show();
  EXPECT_EQ(dialog.Run(0, false), 1);
  UIModalDialog::SetDriver(nullptr, nullptr);
  const COLORREF ring = GetSysColor(COLOR_HIGHLIGHT);
  EXPECT_EQ(seen.aroundDefault, ring);
  EXPECT_NE(seen.aroundCancel, ring);
  EXPECT_NE(seen.insideDefault, ring);
  EXPECT_NE(seen.listRingBefore, ring);
  EXPECT_EQ(seen.listRingFocused, ring);
  EXPECT_NE(seen.insideList, ring);
  EXPECT_NE(seen.listRingAfter, ring);
}

TEST_F(UIDialogPeersTest, AScreenColorFieldShowsItsColourAndAPressOpensThePicker) {
  Parse(
      "DialogWindow 979 GUIEnglish\nFrame 0 0 200 100\nSubPanes\n"
      "ScreenColorField 9\nFrame 10 10 40 30\nAttributes atDrawBox\nEndScreenColorField\n"
      "ScreenColorField 10\nFrame 60 10 40 30\nEndScreenColorField\n"
      "TextButton 1\nFrame 10 60 60 22\nEndTextButton\n"
      "EndDialogWindow\n");
  struct Seen {
    COLORREF boxedCentre = 0, boxedEdge = 0, plainCentre = 0, plainEdge = 0;
    int pickers = 0;
  } seen;
  UIModalDialog dialog(979, 0, 1, 0);
  UIModalDialog::SetDriver(
      [](UIModalDialog& running, void* data) -> int32_t {
        auto* s = static_cast<Seen*>(data);
        // The press below runs a second modal dialog inside this one, and the same driver is
        // called for it. Control 1013 is not in the layout above, so finding it tells the two
        // calls apart. Answering with the picker's cancel button closes it without a choice.
        if (running.GetControl(1013)) {  // the colour picker, nested
          ++s->pickers;
          return running.GetCancelButton();
        }
        // The text holds red, green and blue from 0 to 1, so "1 0 0" must be drawn as RGB(255, 0,
        // 0).
        running.SetControlText(9, GText("1 0 0"));
        running.SetControlText(10, GText("0 0 1"));
        {
          Snapshot shot(running.GetNativeWindow(), 200, 100);
          // The frame 10 10 40 30 has its centre at (10 + 20, 10 + 15) = (30, 25). The edge sample
          // at x = 11 is one pixel in from the left.
          s->boxedCentre = shot.At(30, 25);
          s->boxedEdge = shot.At(11, 25);
          s->plainCentre = shot.At(80, 25);
          s->plainEdge = shot.At(60, 10);
        }
        HWND field = running.GetNativePeer(running.GetControl(9));
        SendMessageA(field, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
        SendMessageA(field, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        // The waiting messages are handled here, while the driver still runs, so that the picker
        // opens and is counted before the outer dialog ends.
        TextButtonPeer::Flush(running.GetNativeWindow());
        return 1;
      },
      &seen);
  dialog.Show();
  EXPECT_EQ(dialog.Run(0, false), 1);
  UIModalDialog::SetDriver(nullptr, nullptr);
  EXPECT_EQ(seen.boxedCentre, RGB(255, 0, 0));
  EXPECT_NE(seen.boxedEdge, RGB(255, 0, 0));  // inside the push face's edge
  EXPECT_EQ(seen.plainCentre, RGB(0, 0, 255));
  EXPECT_EQ(seen.plainEdge, RGB(0, 0, 255));  // no face: the colour to the edge
  EXPECT_EQ(seen.pickers, 1);
}

// A 16 x 16 uncompressed 24-bit bitmap file: a 12 x 12 square of the
// colour on the grey that stands for the face colour.
std::string MarkBitmap(COLORREF color) {
  // Three bytes for each of 16 pixels make a row of 48. That is already a multiple of four, as the
  // format demands, so the rows need no padding; another width might.
  const int32_t side = 16, row = 48;
  std::string data;
  // Rows hold blue, green, red.
  const std::string pixel{char((color >> 16) & 0xFF), char((color >> 8) & 0xFF), char(color & 0xFF)};
  // All three bytes are the same, so their order does not matter for the grey.
  const std::string grey(3, '\xC0');
  // Columns and rows 2 to 13 get the colour, which makes 12 x 12 with a border of 2. The square is
  // centred, so it makes no difference that such a file stores its bottom row first.
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) data += x >= 2 && x < 14 && y >= 2 && y < 14 ? pixel : grey;
  // The file holds its numbers with the lowest byte first, and the shifts write them so on any
  // machine.
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  // The pixels start at byte 54, after a file header of 14 bytes and an info header of 40. The
  // whole file is 54 + 48 * 16 = 822 bytes long.
  return "BM" + u32(54 + row * side) + u32(0) + u32(54) + u32(40) + u32(side) + u32(side) + u16(1) + u16(24) + u32(0) +
         u32(row * side) + u32(2835) + u32(2835) + u32(0) + u32(0) + data;
}

constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);

// A dialog that records the messages its controls send.
class IconDialog : public UIModalDialog {
 public:
  IconDialog() : UIModalDialog(976, 0, 1, 2) {}
  // The message is noted before the base class handles it, so it is on record even if that
  // handling ends the dialog.
  void ListenToMessage(int32_t message, void* data) override {
    heard.push_back(message);
    UIModalDialog::ListenToMessage(message, data);
  }
  std::vector<int32_t> heard;
};

class IconButtonDialogTest : public UIDialogPeersTest {
 protected:
  // The bitmaps are written and the module is set before the layout is parsed, so the pictures can
  // be found whenever the buttons ask for them. The file names are the image numbers used in the
  // layout.
  void SetUp() override {
    UIDialogPeersTest::SetUp();
    const std::filesystem::path bitmaps = host_.parent_path() / "Resources" / "Bitmaps";
    std::filesystem::create_directories(bitmaps);
    // The stream is a temporary that closes at the end of the statement, so the whole file is on
    // disk before anything reads it.
    std::ofstream(bitmaps / "7001.bmp", std::ios::binary) << MarkBitmap(kRed);
    std::ofstream(bitmaps / "7002.bmp", std::ios::binary) << MarkBitmap(kBlue);
    // The program itself stands for the plug-in's module: its resources lie
    // beside the host program.
    savedModule = gHostBinding.pluginModule;
    // With a null name dlopen answers a handle for the running program itself.
    gHostBinding.pluginModule = static_cast<HINSTANCE>(dlopen(nullptr, RTLD_NOW));
    Parse(
        "DialogWindow 976 GUIEnglish\nFrame 0 0 220 100\nSubPanes\n"
        "IconButton 5\nFrame 10 10 40 40\nNormalImage 7001\nPushedImage 7002\nAttributes atDrawBox\nEndIconButton\n"
        "IconButton 6\nFrame 60 10 40 40\nNormalImage 7001\nEndIconButton\n"
        "IconButton 8\nFrame 110 10 40 40\nNormalImage 7001\nAttributes atDrawBox\nState stDisabled\nEndIconButton\n"
        "TextButton 1\nFrame 10 70 60 22\nEndTextButton\n"
        "TextButton 2\nFrame 80 70 60 22\nEndTextButton\n"
        "EndDialogWindow\n");
  }
  // The driver is cleared here as well, because the scripted tests install one without removing it
  // and a failed ASSERT can leave a test early. The module is global, so the old one is put back
  // for the tests that follow.
  void TearDown() override {
    UIModalDialog::SetDriver(nullptr, nullptr);
    gHostBinding.pluginModule = savedModule;
    UIDialogPeersTest::TearDown();
  }
  HINSTANCE savedModule = nullptr;
};

TEST_F(IconButtonDialogTest, PicturesAreDrawnAndABoxedButtonTakesClicks) {
  struct Seen {
    COLORREF boxed = 0, plain = 0, pressed = 0, released = 0;
    int disabledShadow = -1, faceAroundPlain = -1;
    COLORREF boxedCorner = 0, plainCorner = 0;
    // Starting at -1 keeps a count that was never taken apart from the 0 that is expected.
    int disabledRed = -1;
    std::vector<int32_t> afterBoxed, afterPlain;
  } seen;
  IconDialog dialog;
  UIModalDialog::SetDriver(
      [](UIModalDialog& running, void* data) -> int32_t {
        auto* s = static_cast<Seen*>(data);
        // The cast holds because IconDialog is the one kind of dialog this test runs under the
        // driver.
        auto& recorded = static_cast<IconDialog&>(running).heard;
        HWND native = running.GetNativeWindow();
        {
          Snapshot shot(native);
          s->boxed = shot.At(30, 30);
          s->plain = shot.At(80, 30);
          s->disabledShadow = shot.Count(RECT{110, 10, 150, 50}, GetSysColor(COLOR_BTNSHADOW));
          s->faceAroundPlain = shot.Count(RECT{60, 10, 100, 50}, GetSysColor(COLOR_BTNFACE));
          s->disabledRed = shot.Count(RECT{110, 10, 150, 50}, kRed);
          s->boxedCorner = shot.At(11, 11);
          s->plainCorner = shot.At(61, 11);
        }
        HWND boxed = running.GetNativePeer(running.GetControl(5));
        HWND plain = running.GetNativePeer(running.GetControl(6));
        // Without both windows the driver gives up with 2, which fails the check on Run's answer
        // and keeps messages from going to a null window.
        if (!boxed || !plain) return 2;
        // Held down, the boxed button shows its pushed picture.
        recorded.clear();
        SendMessageA(boxed, WM_LBUTTONDOWN, 0, MAKELPARAM(20, 20));
        // This picture must be taken between press and release, as the pushed image shows only
        // while the button is held.
        s->pressed = Snapshot(native).At(30, 30);
        SendMessageA(boxed, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
        s->released = Snapshot(native).At(30, 30);
        // The click was posted; it arrives as the loop takes its messages.
        TextButtonPeer::Flush(native);
        // The list is copied, since the live one is cleared before the second button is tried.
        s->afterBoxed = recorded;
        recorded.clear();
        SendMessageA(plain, WM_LBUTTONDOWN, 0, MAKELPARAM(20, 20));
        SendMessageA(plain, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
        TextButtonPeer::Flush(native);
        s->afterPlain = recorded;
        return 1;
      },
      &seen);
  dialog.Show();
  EXPECT_EQ(dialog.Run(0, false), 1);
  EXPECT_EQ(seen.boxed, kRed);
  EXPECT_EQ(seen.plain, kRed);
  // Disabled and boxed: the picture embossed, none of its own colour left.
  EXPECT_EQ(seen.disabledRed, 0);
  // More than half of the square's 144 pixels must have the shadow colour, so the exact shape of
  // the embossing is left open.
  EXPECT_GT(seen.disabledShadow, 12 * 12 / 2);
  // The picture's grey became the face colour: all but the square.
  EXPECT_EQ(seen.faceAroundPlain, 40 * 40 - 12 * 12);
  // Only the boxed button has an edge; the plain one shows the face there.
  EXPECT_EQ(seen.boxedCorner, GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(seen.plainCorner, GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(seen.pressed, kBlue);
  EXPECT_EQ(seen.released, kRed);
  // The click is heard first under the button's id, 5, and then as -10, with nothing before,
  // between or after.
  EXPECT_EQ(seen.afterBoxed, (std::vector<int32_t>{5, -10}));
  EXPECT_TRUE(seen.afterPlain.empty());
}

TEST_F(IconButtonDialogTest, TheScriptedRunPressesAndPicturesIconButtons) {
  InstallStandInModalDriver();
  // Answers left by an earlier test are dropped before this one is scripted, so the run takes its
  // steps from this script alone.
  StandInClearDialogs();
  const std::string picture = (root_ / "icons.png").string();
  // The steps run in order: press button 5, draw the dialog into the file, then end with 2, which
  // Run answers.
  ASSERT_TRUE(StandInScriptDialogAnswer("5,draw:" + picture + ",2"));
  IconDialog dialog;
  dialog.Show();
  EXPECT_EQ(dialog.Run(0, false), 2);
  // The script's other steps may send messages too, so the press is looked for anywhere in the
  // list.
  EXPECT_NE(std::find(dialog.heard.begin(), dialog.heard.end(), 5), dialog.heard.end());
  // The picture shows the two enabled buttons' red pictures.
  cairo_surface_t* png = cairo_image_surface_create_from_png(picture.c_str());
  // On failure cairo answers a surface in an error state and not null, so the status has to be
  // checked before the pixels are touched.
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  // Rows lie a stride apart, which may be more than four bytes for each pixel of the width.
  const int stride = cairo_image_surface_get_stride(png);
  const unsigned char* bytes = cairo_image_surface_get_data(png);
  int red = 0;
  for (int y = 0; y < cairo_image_surface_get_height(png); ++y)
    for (int x = 0; x < cairo_image_surface_get_width(png); ++x)
      red += (*reinterpret_cast<const uint32_t*>(bytes + y * stride + x * 4) & 0xFFFFFF) == 0xFF0000;
  cairo_surface_destroy(png);
  // Buttons 5 and 6 give 144 red pixels each, 288 together. The disabled button 8 adds none, so a
  // larger count would mean it was drawn in its own colour.
  EXPECT_EQ(red, 2 * 12 * 12);
}

// The dialog's check refuses OK until it is told to accept.
class CheckedDialog : public IconDialog {
 public:
  bool accept = false;

 protected:
  bool CanAccept() override { return accept; }
};

TEST_F(IconButtonDialogTest, AScriptedOKThatTheDialogRefusesDoesNotEndTheRunAsOK) {
  InstallStandInModalDriver();
  // The script holds a single step. When the OK is refused nothing is left to press, and the run
  // is expected to end with 2, the same answer as a cancel.
  for (const bool accept : {false, true}) {
    SCOPED_TRACE(accept);
    StandInClearDialogs();
    ASSERT_TRUE(StandInScriptDialogAnswer("1"));
    CheckedDialog dialog;
    dialog.accept = accept;
    dialog.Show();
    EXPECT_EQ(dialog.Run(0, false), accept ? 1 : 2);
  }
  // A refused OK leaves the run going: a later step still ends it.
  StandInClearDialogs();
  ASSERT_TRUE(StandInScriptDialogAnswer("1,2"));
  CheckedDialog dialog;
  dialog.Show();
  EXPECT_EQ(dialog.Run(0, false), 2);
}

// Ink of a text drawn in a font: its width and height in pixels.
SIZE InkOf(const char* face, int height, int weight) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(300, 80, 1, 32, nullptr);
  SelectObject(dc, bitmap);
  RECT all{0, 0, 300, 80};
  // The bitmap is made white first, so that a black pixel can only come from the text.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  LOGFONTA request{};
  // A negative height asks for the size of the characters themselves, without the internal
  // leading.
  request.lfHeight = height;
  request.lfWeight = weight;
  // At most LF_FACESIZE - 1 characters are copied into a zeroed struct, so the name stays
  // terminated even when it is cut.
  std::strncpy(request.lfFaceName, face, LF_FACESIZE - 1);
  HFONT font = CreateFontIndirectA(&request);
  HGDIOBJ old = SelectObject(dc, font);
  SetTextColor(dc, RGB(0, 0, 0));
  RECT area{0, 0, 300, 80};
  const int drawn = DrawTextA(dc, "Halftone", -1, &area, DT_SINGLELINE | DT_NOPREFIX);
  SIZE measured{};
  GetTextExtentPoint32A(dc, "Halftone", 8, &measured);
  // Starting at -1 makes a text without ink measure 0 by 0, as both results are returned plus one.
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
  // The old font is put back so that the new one is no longer selected when it is deleted.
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
  // Going from 10 to 24 is a factor of 2.4, so asking for more than double leaves room for
  // rounding. It fails if the selected font is ignored and both texts come out in one size.
  EXPECT_GT(large.cx, small.cx * 2);
  EXPECT_GT(large.cy, small.cy * 2);
  EXPECT_GT(bold.cx, large.cx);
}

}  // namespace

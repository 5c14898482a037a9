// The colour field: its colour and no-colour state, when it repaints, what
// it paints (a cross, or the colour drawn by the host) into a bitmap, and
// clicks through its own window, which count only when they end inside.
#include "ui/toolkit/ColorField.h"

#include "tests/color/value/ColorValueFixture.h"
#include "ui/toolkit/UIBroadcaster.h"
#include "ui/win32/UINativeDialog.h"

namespace {

// Counts the repaints it asks for.
class CountingField : public ColorField {
 public:
  using ColorField::ColorField;
  int repaints = 0;

 protected:
  void Repaint() override {
    ++repaints;
    ColorField::Repaint();
  }
};

// Counts the messages numbered with the field's id.
class ClickListener : public UIListenerList {
 public:
  explicit ClickListener(int32_t id) : fId(id) {}
  void ListenToMessage(int32_t message, void* data) override {
    if (message == fId && data == nullptr) ++clicks;
  }
  int clicks = 0;

 private:
  int32_t fId;
};

// A 32-bit bitmap in a memory device context, cleared white.
struct Bitmap {
  Bitmap(int w, int h) : dc(CreateCompatibleDC(nullptr)), bitmap(CreateBitmap(w, h, 1, 32, nullptr)) {
    previous = SelectObject(dc, bitmap);
    const RECT all{0, 0, w, h};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~Bitmap() {
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ previous;
};

using ColorFieldTest = ColorValueTest;

TEST_F(ColorFieldTest, StartsWithoutColourAndRepaintsOnlyOnChange) {
  CountingField field(7);
  EXPECT_TRUE(field.IsNoColor());
  EXPECT_EQ(field.GetColor().GetFamily(), kColorFamilyDeviceGray);
  EXPECT_EQ(field.GetColor().GetGray(), 0.0);
  int32_t w = 0, h = 0;
  field.GetSize(w, h);
  EXPECT_EQ(w, 20);
  EXPECT_EQ(h, 16);

  const XAColor red(1.0, 0.0, 0.0);
  field.SetColor(red);
  EXPECT_FALSE(field.IsNoColor());
  EXPECT_EQ(field.repaints, 1);
  field.SetColor(XAColor(1.0, 0.0, 0.0004));  // the same colour within the tolerance
  EXPECT_EQ(field.repaints, 1);
  XAColor out(0.5);
  field.GetColorInto(out);
  EXPECT_TRUE(out.Equals(red));

  field.SetNoColor();
  EXPECT_EQ(field.repaints, 2);
  field.SetNoColor();
  EXPECT_EQ(field.repaints, 2);
  field.GetColorInto(out);
  EXPECT_TRUE(out.Equals(XAColor(0.0)));
  // Showing the same colour again after no colour repaints.
  field.SetColor(red);
  EXPECT_EQ(field.repaints, 3);
}

TEST_F(ColorFieldTest, PaintsACrossOrTheColour) {
  ColorField field(3);
  const RECT client{0, 0, 20, 16};
  {
    Bitmap bitmap(20, 16);
    field.Paint(nullptr, bitmap.dc, client, false);
    // The two diagonals of the area 6 pixels inside, in the shadow colour.
    std::vector<std::vector<int>> lines;
    for (const WinGdiRecord& record : WinGdiDrawing(bitmap.dc)) {
      if (record.call != "line") continue;
      EXPECT_EQ(record.color, GetSysColor(COLOR_BTNSHADOW));
      lines.push_back({record.points[0].x, record.points[0].y, record.points[1].x, record.points[1].y});
    }
    EXPECT_EQ(lines, (std::vector<std::vector<int>>{{6, 6, 14, 10}, {6, 9, 14, 5}}));
    EXPECT_EQ(GetPixel(bitmap.dc, 10, 8), GetSysColor(COLOR_BTNSHADOW));  // where the diagonals cross
    EXPECT_EQ(GetPixel(bitmap.dc, 10, 12), RGB(255, 255, 255));            // no swatch
    EXPECT_EQ(GetPixel(bitmap.dc, 0, 0), GetSysColor(COLOR_BTNSHADOW));  // the thin edge
  }
  field.SetColor(XAColor(0.0, 0.0, 1.0));
  {
    Bitmap bitmap(20, 16);
    field.Paint(nullptr, bitmap.dc, client, false);
    for (POINT p : {POINT{1, 1}, POINT{10, 8}, POINT{18, 14}}) EXPECT_EQ(GetPixel(bitmap.dc, p.x, p.y), RGB(0, 0, 255));
    EXPECT_NE(GetPixel(bitmap.dc, 0, 0), RGB(0, 0, 255));
  }
  // A spot colour is drawn through its alternate.
  XAColor spot;
  spot.MakeSeparation("Warm Red", 0, 1, 1, 0, 1);
  field.SetColor(spot);
  Bitmap bitmap(20, 16);
  field.Paint(nullptr, bitmap.dc, client, false);
  EXPECT_NE(GetPixel(bitmap.dc, 10, 8), RGB(255, 255, 255));
  // Warm red through its CMYK alternate: much red, little green or blue.
  const COLORREF warm = GetPixel(bitmap.dc, 10, 8);
  EXPECT_GT(warm & 0xFF, 200u);
  EXPECT_LT((warm >> 8) & 0xFF, 100u);
}

TEST_F(ColorFieldTest, TheBoxAttributeAndClicksThroughItsWindow) {
  const int32_t tags[] = {6, 1, 8, 0};
  ColorField boxed(tags, 12);
  EXPECT_EQ(boxed.GetStyleWord(), 32);
  ColorField plain(12);
  EXPECT_EQ(plain.GetStyleWord(), 0);

  ASSERT_TRUE(UINativeDialog::RegisterWindowClass());
  UINativeDialog dialog;
  ASSERT_TRUE(dialog.Create("colours", 0, 0, 200, 100));
  ColorField field(12);
  field.SetSize(20, 16);
  ClickListener listener(12);
  field.AddListener(&listener);
  HWND window = field.CreateNativeWindow(dialog.Handle());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(dialog.AdoptChild(window, &field));
  auto pump = [] {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  };
  struct Case {
    const char* name;
    LPARAM up;
    int clicks;
  };
  for (const Case& c : {Case{"released inside", MAKELPARAM(5, 5), 1}, Case{"released outside", MAKELPARAM(40, 5), 0}}) {
    SCOPED_TRACE(c.name);
    listener.clicks = 0;
    SendMessageA(window, WM_LBUTTONDOWN, 1, MAKELPARAM(5, 5));
    SendMessageA(window, WM_MOUSEMOVE, 1, c.up);
    SendMessageA(window, WM_LBUTTONUP, 0, c.up);
    pump();
    EXPECT_EQ(listener.clicks, c.clicks);
  }
  // A cancelled press sends nothing.
  listener.clicks = 0;
  SendMessageA(window, WM_LBUTTONDOWN, 1, MAKELPARAM(5, 5));
  SendMessageA(window, WM_CANCELMODE, 0, 0);
  SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  pump();
  EXPECT_EQ(listener.clicks, 0);
  // The window goes with the dialog's; the field then holds none.
  dialog.Destroy();
  EXPECT_EQ(field.GetNativeWindow(), nullptr);
  field.RemoveListener(&listener);
}

}  // namespace

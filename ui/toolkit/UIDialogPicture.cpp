#include "ui/toolkit/UIDialogPicture.h"

#include <algorithm>

#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GPathText.h"
#include "platform/win/WinGdiText.h"
#include "ui/toolkit/Caption.h"
#include "ui/toolkit/ColorField.h"
#include "ui/toolkit/ContainerViews.h"
#include "ui/toolkit/EditField.h"
#include "ui/toolkit/EditText.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/TextButton.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewObject.h"
#include "ui/win32/UITextStyles.h"

namespace {

constexpr int kTitleHeight = 22;
constexpr int kLargest = 4000;
constexpr COLORREF kFace = RGB(240, 240, 240);
constexpr COLORREF kField = RGB(255, 255, 255);
constexpr COLORREF kEdge = RGB(122, 122, 122);
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kGrey = RGB(160, 160, 160);
constexpr COLORREF kTitle = RGB(50, 80, 140);
constexpr COLORREF kSelection = RGB(200, 220, 245);
constexpr COLORREF kTabBack = RGB(225, 225, 225);
// The width of a spin control's arrows and of a scroll bar, as the native
// controls have them.
constexpr int kArrowsWidth = 16;

// Drawing in the picture's device context, with the client area below the
// title bar.
class Painter {
 public:
  Painter(HDC dc, int dy) : fDC(dc), fDY(dy) {}

  void Fill(RECT r, COLORREF color) {
    Shift(r);
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(fDC, &r, brush);
    DeleteObject(brush);
  }
  void Frame(RECT r, COLORREF color) {
    Shift(r);
    HBRUSH brush = CreateSolidBrush(color);
    FrameRect(fDC, &r, brush);
    DeleteObject(brush);
  }
  // The native window as it draws itself, at the frame's place; false
  // when it cannot be drawn.
  bool Window(HWND window, RECT r) {
    Shift(r);
    return window && StandInPaintWindow(window, fDC, r.left, r.top);
  }
  // In the font of the text style the control's native window uses.
  void Text(RECT r, const GText& text, COLORREF color, UINT format, int32_t textStyle = 0) {
    if (text.Length() == 0) return;
    Shift(r);
    SetTextColor(fDC, color);
    const std::string bytes = gpath::Ansi(text);
    HGDIOBJ previous = SelectObject(fDC, TextStyleFont(textStyle));
    DrawTextA(fDC, bytes.c_str(), -1, &r, format);
    SelectObject(fDC, previous);
  }
  // A control that paints itself into a device context, at the frame's
  // place.
  template <class Paint>
  void Custom(RECT r, Paint paint) {
    Shift(r);
    paint(fDC, r);
  }
  SIZE Measure(const GText& text, int32_t textStyle) {
    SIZE size{0, 0};
    const std::string bytes = gpath::Ansi(text);
    MeasureText(fDC, TextStyleFont(textStyle), bytes.c_str(), size);
    return size;
  }
  // A triangle pointing up or down, centred in the rectangle.
  void Arrow(RECT r, bool up, COLORREF color) {
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2 + fDY;
    for (int row = 0; row < 3; ++row) {
      const int y = up ? cy - 1 + row : cy + 1 - row;
      for (int x = cx - row; x <= cx + row; ++x) SetPixel(fDC, x, y, color);
    }
  }

 private:
  void Shift(RECT& r) const {
    r.top += fDY;
    r.bottom += fDY;
  }
  HDC fDC;
  int fDY;
};

// The text style of a control that has one; 0 (the first style) for others.
int32_t TextStyleOf(const UIViewObject& view) {
  if (const auto* c = dynamic_cast<const TabPages*>(&view)) return c->GetTextStyle();
  if (const auto* c = dynamic_cast<const Caption*>(&view)) return c->GetTextStyle();
  if (const auto* c = dynamic_cast<const GroupBox*>(&view)) return c->GetTextStyle();
  if (const auto* c = dynamic_cast<const EditField*>(&view)) return c->GetTextStyle();
  if (const auto* c = dynamic_cast<const EditText*>(&view)) return c->GetTextStyle();
  if (const auto* c = dynamic_cast<const TextButton*>(&view)) return c->GetTextStyle();
  return 0;
}

RECT Frame(const UIViewObject& view) {
  return {view.GetX(), view.GetY(), view.GetX() + view.GetWidth(), view.GetY() + view.GetHeight()};
}

RECT Inset(RECT r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right - dx, r.bottom - dy}; }

// A check box's or radio button's box, at the left of its frame, and the
// room for its label beside it.
constexpr int kBoxSide = 13, kBoxGap = 4;
RECT BoxOf(const RECT& frame) {
  const int side = std::min(kBoxSide, static_cast<int>(frame.bottom - frame.top));
  return {frame.left, frame.top, frame.left + side, frame.top + side};
}
RECT BesideBox(const RECT& frame) { return {BoxOf(frame).right + kBoxGap, frame.top, frame.right, frame.bottom}; }

// A group box's title interrupts its top edge: it starts this far in and
// keeps this much of the edge at the right.
constexpr int kTitleIndent = 8, kTitlePadding = 2, kTitleEndRoom = 4;
// A tab's label has this much room at each side; the row starts 2 in.
constexpr LONG kTabPadding = 6, kTabRowIndent = 2;

bool IsEntryList(int32_t classCode) {
  return classCode == kClassPopupMenu || classCode == kClassListBox || classCode == kClassTabListBox;
}

void DrawControl(Painter& p, const UIViewObject& view, const UIDialog& dialog);

// Two buttons, one above the other, with an up and a down arrow.
void DrawArrowButtons(Painter& p, const RECT& r, COLORREF ink) {
  const LONG middle = (r.top + r.bottom) / 2;
  for (const RECT& half : {RECT{r.left, r.top, r.right, middle}, RECT{r.left, middle, r.right, r.bottom}}) {
    p.Fill(half, kFace);
    p.Frame(half, kEdge);
  }
  p.Arrow({r.left, r.top, r.right, middle}, true, ink);
  p.Arrow({r.left, middle, r.right, r.bottom}, false, ink);
}

// A vertical scroll bar at the top of its range: the arrow buttons at its
// ends and a thumb as long as the visible part of the content.
void DrawScrollBar(Painter& p, const RECT& r, int visible, int content, COLORREF ink) {
  p.Fill(r, kFace);
  const LONG width = r.right - r.left;
  const RECT up{r.left, r.top, r.right, r.top + width}, down{r.left, r.bottom - width, r.right, r.bottom};
  for (const RECT& button : {up, down}) {
    p.Fill(button, kFace);
    p.Frame(button, kEdge);
  }
  p.Arrow(up, true, ink);
  p.Arrow(down, false, ink);
  const LONG track = down.top - up.bottom;
  const LONG thumb = std::max<LONG>(8, track * visible / std::max(content, 1));
  const RECT box{r.left, up.bottom, r.right, up.bottom + std::min(thumb, track)};
  p.Fill(box, kGrey);
  p.Frame(box, kEdge);
}

void DrawChildren(Painter& p, const UIViewObject& view, const UIDialog& dialog) {
  for (int i = 0; i < view.CountChildren(); ++i) DrawControl(p, *view.ChildAt(i), dialog);
}

// A list's entries: one line each, the chosen one marked; a pop-up shows
// only the chosen one.
void DrawEntries(Painter& p, const UIViewObject& view, COLORREF ink) {
  const RECT frame = Frame(view);
  p.Fill(frame, kField);
  p.Frame(frame, kEdge);
  const int chosen = view.GetValue();
  if (view.GetClassCode() == kClassPopupMenu) {
    p.Text(Inset(frame, 4, 2), view.GetText(), ink, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    const RECT arrow{frame.right - 14, frame.top + 2, frame.right - 2, frame.bottom - 2};
    p.Fill(arrow, kFace);
    p.Text(arrow, GText("v"), ink, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    return;
  }
  const auto* list = dynamic_cast<const ListBox*>(&view);
  for (int i = 0; list && i < list->GetItemCount(); ++i) {
    const RECT row{frame.left + 1, frame.top + 1 + 16 * i, frame.right - 1, frame.top + 17 + 16 * i};
    if (row.bottom > frame.bottom) break;
    if (i == chosen) p.Fill(row, kSelection);
    // A list of columns puts each cell at its column's position.
    const auto* columns = dynamic_cast<const TabListBox*>(list);
    if (!columns) {
      p.Text(Inset(row, 3, 0), list->GetItemText(i), ink, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
      continue;
    }
    for (int32_t c = 0; c < columns->GetColumnCount(); ++c) {
      const LONG left = row.left + columns->GetColumnPosition(c);
      const LONG right = c + 1 < columns->GetColumnCount() ? row.left + columns->GetColumnPosition(c + 1) : row.right;
      if (left >= right) continue;
      p.Text({left, row.top, right, row.bottom}, columns->GetCell(i, c), ink, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    }
  }
}

// The tab row along the top, one tab per label, the chosen one joined to
// the page area below it; the pages are drawn over the area as children.
void DrawTabStrip(Painter& p, const UIViewObject& view, COLORREF ink, int32_t style) {
  const RECT frame = Frame(view);
  constexpr LONG kTabHeight = 20;
  p.Frame({frame.left, frame.top + kTabHeight - 1, frame.right, frame.bottom}, kEdge);
  const auto* tabs = dynamic_cast<const TabPages*>(&view);
  LONG left = frame.left + kTabRowIndent;
  for (int32_t i = 0; tabs && i < tabs->GetItemCount() && left < frame.right; ++i) {
    const GText label = tabs->GetItemText(i);
    const LONG width = p.Measure(label, style).cx + 2 * kTabPadding;
    const bool chosen = i == view.GetValue();
    const RECT tab{left, frame.top + (chosen ? 0 : 2), std::min(left + width, frame.right), frame.top + kTabHeight};
    p.Fill(tab, chosen ? kFace : kTabBack);
    p.Frame(tab, kEdge);
    // The chosen tab opens into the page area.
    if (chosen) p.Fill({tab.left + 1, tab.bottom - 1, tab.right - 1, tab.bottom}, kFace);
    p.Text(tab, label, ink, DT_CENTER | DT_VCENTER | DT_SINGLELINE, style);
    left = tab.right;
  }
}

void DrawControl(Painter& p, const UIViewObject& view, const UIDialog& dialog) {
  if (!view.IsVisible()) return;
  const RECT frame = Frame(view);
  const COLORREF ink = view.IsEnabled() ? kText : kGrey;
  const GText text = ShownTextOf(view);
  const int32_t style = TextStyleOf(view);
  switch (view.GetClassCode()) {
    case kClassCaption:
      p.Text(frame, text, ink, DT_LEFT | DT_WORDBREAK, style);
      break;
    case kClassTextButton: {
      p.Fill(frame, kFace);
      p.Frame(frame, kEdge);
      if (const auto* modal = dynamic_cast<const UIModalDialog*>(&dialog);
          modal && view.GetId() == modal->GetDefaultButton())
        p.Frame(Inset(frame, 1, 1), kEdge);
      p.Text(frame, text, ink, DT_CENTER | DT_VCENTER | DT_SINGLELINE, style);
      break;
    }
    case kClassCheckBox:
    case kClassRadioButton: {
      const RECT box = BoxOf(frame);
      p.Fill(box, kField);
      p.Frame(box, kEdge);
      if (view.GetValue() != 0) p.Fill(Inset(box, 3, 3), ink);
      // The native box wraps its label (a multi-line button).
      p.Text(BesideBox(frame), text, ink, DT_LEFT | DT_WORDBREAK, style);
      break;
    }
    case kClassEditField:
    case kClassEditChoice:
      p.Fill(frame, view.IsEnabled() ? kField : kFace);
      p.Frame(frame, kEdge);
      p.Text(Inset(frame, 3, 2), text, ink, DT_LEFT | DT_WORDBREAK, style);
      break;
    case kClassSpinValue: {
      // The field, and the up and down arrows at its right end.
      p.Fill(frame, view.IsEnabled() ? kField : kFace);
      p.Frame(frame, kEdge);
      const RECT arrows{frame.right - kArrowsWidth, frame.top, frame.right, frame.bottom};
      p.Text(Inset({frame.left, frame.top, arrows.left, frame.bottom}, 3, 2), text, ink, DT_LEFT | DT_SINGLELINE, style);
      DrawArrowButtons(p, arrows, ink);
      break;
    }
    case kClassEditText: {
      p.Fill(frame, view.IsEnabled() ? kField : kFace);
      p.Frame(frame, kEdge);
      // A text longer than the frame shows a vertical scroll bar.
      int32_t contentWidth = 0, contentHeight = 0;
      if (const auto* edit = dynamic_cast<const EditText*>(&view)) edit->GetImageSize(contentWidth, contentHeight);
      const int visible = frame.bottom - frame.top - 2;
      RECT textArea = frame;
      if (contentHeight > visible && visible > 2 * kArrowsWidth) {
        textArea.right -= kArrowsWidth;
        DrawScrollBar(p, {textArea.right, frame.top + 1, frame.right - 1, frame.bottom - 1}, visible, contentHeight,
                      ink);
      }
      p.Text(Inset(textArea, 3, 2), text, ink, DT_LEFT | DT_WORDBREAK, style);
      break;
    }
    case kClassPopupMenu:
    case kClassListBox:
    case kClassTabListBox:
      DrawEntries(p, view, ink);
      return;
    case kClassGroupBox: {
      // The frame's top edge (or the line) runs through the middle of the
      // title, which interrupts it.
      const SIZE title = text.Length() > 0 ? p.Measure(text, style) : SIZE{0, 0};
      const LONG top = frame.top + title.cy / 2;
      const auto* box = dynamic_cast<const GroupBox*>(&view);
      const bool line = frame.bottom - frame.top <= 2 || (box != nullptr && box->GetObjectType() == 1);
      if (line)
        p.Fill({frame.left, top, frame.right, top + 1}, kEdge);
      else
        p.Frame({frame.left, top, frame.right, frame.bottom}, kEdge);
      if (title.cx > 0) {
        const RECT label{frame.left + kTitleIndent, frame.top,
                         std::min<LONG>(frame.left + kTitleIndent + 2 * kTitlePadding + title.cx,
                                        frame.right - kTitleEndRoom),
                         frame.top + title.cy};
        p.Fill(label, kFace);
        p.Text({label.left + kTitlePadding, label.top, label.right, label.bottom}, text, ink, DT_LEFT | DT_SINGLELINE,
               style);
      }
      break;
    }
    case kClassProgressBar: {
      p.Fill(frame, kField);
      p.Frame(frame, kEdge);
      const int span = std::clamp(view.GetValue(), 0, 100);
      p.Fill({frame.left + 1, frame.top + 1, frame.left + 1 + (frame.right - frame.left - 2) * span / 100,
              frame.bottom - 1},
             kSelection);
      break;
    }
    case kClassIconButton:
    case kClassScreenColorField:
    case kClassWheelButton:
    case kClassSliderButton:
      // In a running dialog these show their own windows' pictures.
      if (const auto* modal = dynamic_cast<const UIModalDialog*>(&dialog);
          modal && p.Window(modal->GetNativePeer(&view), frame))
        break;
      p.Frame(frame, kEdge);
      p.Text(frame, text, ink, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      break;
    case kClassColorField:
      // The swatch as the field paints it: its colour, or a cross without.
      if (const auto* field = dynamic_cast<const ColorField*>(&view)) {
        p.Custom(frame, [field](HDC dc, const RECT& r) { field->Paint(field->GetNativeWindow(), dc, r, false); });
        break;
      }
      p.Frame(frame, kEdge);
      break;
    case kClassTabPages:
      DrawTabStrip(p, view, ink, style);
      break;
    case kClassScrollBar:
      p.Frame(frame, kEdge);
      p.Text(frame, text, ink, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      break;
    default:
      break;
  }
  if (!IsEntryList(view.GetClassCode())) DrawChildren(p, view, dialog);
}

}  // namespace

bool WriteDialogPicture(UIDialog& dialog, const std::string& path, std::string& error) {
  UIViewObject* root = dialog.GetRootView();
  if (!root) {
    error = "the dialog has no window";
    return false;
  }
  const int width = std::clamp(root->GetWidth(), 1, kLargest);
  const int height = std::clamp(root->GetHeight(), 1, kLargest) + kTitleHeight;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(width, height, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  Painter title(dc, 0);
  title.Fill({0, 0, width, kTitleHeight}, kTitle);
  title.Text({8, 0, width - 8, kTitleHeight}, root->GetText(), RGB(255, 255, 255), DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  Painter client(dc, kTitleHeight);
  client.Fill({0, 0, width, height - kTitleHeight}, kFace);
  DrawChildren(client, *root, dialog);
  Painter border(dc, 0);
  border.Frame({0, 0, width, height}, kEdge);
  const bool written = StandInWriteBitmapPNG(dc, path.c_str());
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  if (!written) error = "the picture could not be written to " + path;
  return written;
}

namespace {
// The rectangle a wrapped text takes when set from the room's top left
// corner, in the text style's font.
RECT Taken(const GText& text, int32_t style, const RECT& room) {
  RECT taken = room;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, TextStyleFont(style));
  const std::string bytes = gpath::Ansi(text);
  DrawTextA(dc, bytes.c_str(), -1, &taken, DT_LEFT | DT_WORDBREAK | DT_CALCRECT);
  SelectObject(dc, previous);
  DeleteDC(dc);
  return taken;
}

// Whether a wrapped text passes the room's right edge (a word longer than
// a line) or its bottom.
bool Overflows(const GText& text, int32_t style, const RECT& room) {
  if (text.Length() == 0) return false;
  const RECT taken = Taken(text, style, room);
  return taken.right > room.right || taken.bottom > room.bottom;
}

// One line's width, as the picture measures it.
LONG WidthOf(const GText& text, int32_t style) {
  SIZE size{0, 0};
  const std::string bytes = gpath::Ansi(text);
  MeasureText(nullptr, TextStyleFont(style), bytes.c_str(), size);
  return size.cx;
}
}  // namespace

bool LabelIsCut(const UIViewObject& view) {
  const RECT frame = Frame(view);
  // A control laid out without a size shows nothing to cut.
  if (frame.right <= frame.left || frame.bottom <= frame.top) return false;
  const GText text = ShownTextOf(view);
  const int32_t style = TextStyleOf(view);
  switch (view.GetClassCode()) {
    case kClassCaption:
      return !(view.GetStyleWord() & kCaptionEllipsis) && Overflows(text, style, frame);
    case kClassTextButton:
      return text.Length() > 0 && WidthOf(text, style) > frame.right - frame.left;
    case kClassCheckBox:
    case kClassRadioButton:
      return Overflows(text, style, BesideBox(frame));
    case kClassGroupBox:
      return text.Length() > 0 &&
             WidthOf(text, style) > frame.right - frame.left - kTitleIndent - kTitlePadding - kTitleEndRoom;
    case kClassTabPages: {
      const auto* tabs = dynamic_cast<const TabPages*>(&view);
      LONG row = kTabRowIndent;
      for (int32_t i = 0; tabs && i < tabs->GetItemCount(); ++i)
        row += WidthOf(tabs->GetItemText(i), style) + 2 * kTabPadding;
      return row > frame.right - frame.left;
    }
    default:
      return false;
  }
}


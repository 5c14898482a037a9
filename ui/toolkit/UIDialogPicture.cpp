#include "ui/toolkit/UIDialogPicture.h"

#include <algorithm>

#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GPathText.h"
#include "platform/win/WinGdiText.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewObject.h"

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
  void Text(RECT r, const GText& text, COLORREF color, UINT format) {
    if (text.Length() == 0) return;
    Shift(r);
    SetTextColor(fDC, color);
    const std::string bytes = gpath::Ansi(text);
    DrawTextA(fDC, bytes.c_str(), -1, &r, format);
  }

 private:
  void Shift(RECT& r) const {
    r.top += fDY;
    r.bottom += fDY;
  }
  HDC fDC;
  int fDY;
};

RECT Frame(const UIViewObject& view) {
  return {view.GetX(), view.GetY(), view.GetX() + view.GetWidth(), view.GetY() + view.GetHeight()};
}

RECT Inset(RECT r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right - dx, r.bottom - dy}; }

bool IsEntryList(int32_t classCode) {
  return classCode == kClassPopupMenu || classCode == kClassListBox || classCode == kClassTabListBox;
}

void DrawControl(Painter& p, const UIViewObject& view, const UIDialog& dialog);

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
    p.Text(Inset(row, 3, 0), list->GetItemText(i), ink, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
  }
}

void DrawControl(Painter& p, const UIViewObject& view, const UIDialog& dialog) {
  if (!view.IsVisible()) return;
  const RECT frame = Frame(view);
  const COLORREF ink = view.IsEnabled() ? kText : kGrey;
  const GText text = view.GetText();
  switch (view.GetClassCode()) {
    case kClassCaption:
      p.Text(frame, text, ink, DT_LEFT | DT_WORDBREAK);
      break;
    case kClassTextButton: {
      p.Fill(frame, kFace);
      p.Frame(frame, kEdge);
      if (const auto* modal = dynamic_cast<const UIModalDialog*>(&dialog);
          modal && view.GetId() == modal->GetDefaultButton())
        p.Frame(Inset(frame, 1, 1), kEdge);
      p.Text(frame, text, ink, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      break;
    }
    case kClassCheckBox:
    case kClassRadioButton: {
      const int side = std::min(13, static_cast<int>(frame.bottom - frame.top));
      const RECT box{frame.left, frame.top, frame.left + side, frame.top + side};
      p.Fill(box, kField);
      p.Frame(box, kEdge);
      if (view.GetValue() != 0) p.Fill(Inset(box, 3, 3), ink);
      p.Text({box.right + 4, frame.top, frame.right, frame.bottom}, text, ink, DT_LEFT | DT_SINGLELINE);
      break;
    }
    case kClassEditField:
    case kClassEditText:
    case kClassEditChoice:
    case kClassSpinValue:
      p.Fill(frame, view.IsEnabled() ? kField : kFace);
      p.Frame(frame, kEdge);
      p.Text(Inset(frame, 3, 2), text, ink, DT_LEFT | DT_WORDBREAK);
      break;
    case kClassPopupMenu:
    case kClassListBox:
    case kClassTabListBox:
      DrawEntries(p, view, ink);
      return;
    case kClassGroupBox:
      p.Frame(frame.bottom - frame.top <= 2 ? frame : Inset(frame, 0, 0), kEdge);
      if (text.Length() > 0) {
        const RECT label{frame.left + 8, frame.top - 7, frame.right - 8, frame.top + 7};
        p.Text(label, text, ink, DT_LEFT | DT_SINGLELINE);
      }
      break;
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
    case kClassScrollBar:
    case kClassTabPages:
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

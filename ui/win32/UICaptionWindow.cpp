/*
 * Draws a static text in its own window and passes mouse events on it to a UICaptionTarget. Each
 * window keeps a CaptionState in its extra bytes, made at WM_CREATE and deleted at WM_DESTROY.
 * CreateCaptionWindow stores the target there, then sends the font and flags as messages, and the
 * paint reads them back together with the window's text and style. A change of font, flags or
 * enabled state shows at the next paint.
 */
#include "ui/win32/UICaptionWindow.h"

#include <vector>

#include "platform/win/WinGdiText.h"
#include "ui/win32/UITextStyles.h"
#include "ui/win32/UIWindowClass.h"

namespace {

constexpr char kClassName[] = "KWEL:Caption";
constexpr int32_t kLinkTextStyle = 1001;

// The font and target are borrowed: WM_DESTROY deletes only this struct, so both must outlive
// their use by the window.
struct CaptionState {
  HFONT font = nullptr;
  uint32_t flags = 0;
  UICaptionTarget* target = nullptr;
};

// Null until WM_CREATE has stored the state and again after WM_DESTROY.
CaptionState* StateOf(HWND window) { return reinterpret_cast<CaptionState*>(GetWindowLongPtrA(window, 0)); }

void Paint(HWND window, HDC dc, const CaptionState& s) {
  RECT r{};
  GetClientRect(window, &r);
  // Its own background, or the dialog's face colour where the parent would
  // show through (a window's surface here holds only its own drawing).
  COLORREF background = GetSysColor(COLOR_BTNFACE);
  COLORREF own = 0;
  if (s.target && s.target->GetCaptionBackground(own)) background = own;
  HBRUSH brush = CreateSolidBrush(background);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  // The length leaves out the terminating zero; the two extra bytes hold it and keep text[0]
  // readable for an empty caption.
  std::vector<char> text(static_cast<size_t>(GetWindowTextLengthA(window)) + 2, '\0');
  GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
  if (!text[0]) return;
  const bool link = (s.flags & kCaptionFlagHyperlink) != 0;
  HFONT font = s.font;
  if (link) GetTextStyleFont(kLinkTextStyle, font);
  SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
  const UINT format = CaptionTextFormat(static_cast<int32_t>(GetWindowLongPtrA(window, GWL_STYLE) & 3), s.flags);
  const COLORREF previous = GetSysColor(COLOR_WINDOWTEXT);
  if (link) {
    SetTextColor(dc, RGB(0, 0, 255));
  } else if (IsWindowEnabled(window)) {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  } else {
    // Embossed: white one pixel right and down, grey in place.
    SetTextColor(dc, RGB(255, 255, 255));
    // The white copy is drawn first so that the grey one covers it where they overlap.
    RECT shifted{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
    DrawTextA(dc, text.data(), -1, &shifted, format);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  }
  DrawTextA(dc, text.data(), -1, &r, format);
  SetTextColor(dc, previous);
}

LRESULT CaptionProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(new CaptionState));
    return 0;
  }
  CaptionState* s = StateOf(window);
  if (message == WM_DESTROY) {
    delete s;
    SetWindowLongPtrA(window, 0, 0);
    return 0;
  }
  // Messages such as WM_NCCREATE and WM_NCDESTROY arrive while there is no state and get the
  // default handling.
  if (!s) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case kCaptionFlagsMessage:
      s->flags = static_cast<uint32_t>(wParam);
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_ENABLE:
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    // The paint covers the whole client area.
    case WM_ERASEBKGND: return 1;
    // Returning 1 halts further cursor handling, so the cursor set by the target stays; for a
    // plain caption the default procedure picks it.
    case WM_SETCURSOR:
      if (s->target) s->target->CaptionMouseOver();
      if (s->flags & (kCaptionFlagHyperlink | kCaptionFlagClickable)) return 1;
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_LBUTTONDOWN:
      if (s->target) s->target->CaptionPressed();
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      if (HDC dc = BeginPaint(window, &paint)) Paint(window, dc, *s);
      EndPaint(window, &paint);
      return 0;
    }
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

bool RegisterCaptionClass() {
  static bool registered = false;
  return RegisterOwnDrawnClass(registered, kClassName, &CaptionProc, sizeof(LONG_PTR));
}

}  // namespace

// DT_SINGLELINE overrides the word wrap. Justification 1 with flags 0x6 gives one centred line cut
// at its end; 0x4 without 0x2 changes nothing, and justification 3 counts as left.
UINT CaptionTextFormat(int32_t justification, uint32_t flags) {
  UINT format = DT_NOPREFIX | DT_NOCLIP | DT_WORDBREAK;
  if (justification == 1) format |= DT_CENTER;
  if (justification == 2) format |= DT_RIGHT;
  if (flags & kCaptionFlagEllipsis)
    format |= DT_SINGLELINE | ((flags & kCaptionFlagEndEllipsis) ? DT_END_ELLIPSIS : DT_PATH_ELLIPSIS);
  return format;
}

HWND CreateCaptionWindow(HWND parent, const char* text, const RECT& frame, int id, int32_t justification, HFONT font,
                         uint32_t flags, UICaptionTarget* target) {
  if (!RegisterCaptionClass()) return nullptr;
  // Paint reads the justification back from these two style bits.
  const DWORD style = WS_CHILD | WS_DISABLED | static_cast<DWORD>(justification & 3);
  HWND window = CreateWindowExA(0, kClassName, text ? text : "", style, static_cast<int16_t>(frame.left),
                                static_cast<int16_t>(frame.top), static_cast<int16_t>(frame.right - frame.left),
                                static_cast<int16_t>(frame.bottom - frame.top), parent,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  if (!window) return nullptr;
  // WM_CREATE has run inside CreateWindowExA, so the state exists here.
  StateOf(window)->target = target;
  if (font) SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SendMessageA(window, kCaptionFlagsMessage, flags, 0);
  return window;
}

/*
 * Implements the window procedures of the EDIT, LISTBOX and COMBOBOX controls. A window gets its
 * state object at WM_NCCREATE and loses it at WM_NCDESTROY; without one, messages go to
 * DefWindowProcA. In an edit control, typing, deleting, pasting and EM_REPLACESEL all pass through
 * ReplaceSelection, which applies the length limit and tells the parent through WM_COMMAND. List
 * box and combo box share ItemList for their items and selection. An editable combo box owns an
 * EDIT child and turns that child's notifications into its own, using the modified flag to tell
 * typing from texts set by the program.
 */
#include "platform/win/WinTextControls.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "platform/win/WinClipboard.h"
#include "platform/win/WinControlDrawing.h"
#include "platform/win/WinGdiText.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Windows.h"

namespace {

// Each control keeps its state behind the first value of its window data.
template <class T>
T* StateOf(HWND window) {
  // Null before WM_NCCREATE and after WM_NCDESTROY, so callers test it. Nothing checks the cast: T
  // must be the type the same procedure gives to KeepState.
  return reinterpret_cast<T*>(GetWindowLongPtrA(window, 0));
}

// Runs first in each window procedure. At WM_NCDESTROY it clears the slot after the delete, so the
// StateOf call that follows sees null and the message still reaches DefWindowProcA.
template <class T>
void KeepState(HWND window, UINT message) {
  if (message == WM_NCCREATE) SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(new T));
  if (message == WM_NCDESTROY) {
    delete StateOf<T>(window);
    SetWindowLongPtrA(window, 0, 0);
  }
}

DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)); }

// SendMessageA returns only when the parent has handled the code, so the control's state must be
// up to date before this call: the parent may query the control from its handler.
void Notify(HWND window, WORD code) {
  if (HWND parent = GetParent(window))
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(window)), code),
                 reinterpret_cast<LPARAM>(window));
}

void Fill(HDC dc, const RECT& r, int color) {
  if (r.right > r.left && r.bottom > r.top) FillRect(dc, &r, GetSysColorBrush(color));
}

// Leaves the font selected in dc; PaintEdit relies on that for the text it draws afterwards. 13 is
// the height used when the metrics give none.
int TextHeight(HDC dc, HFONT font) {
  if (font) SelectObject(dc, font);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  return metrics.tmHeight > 0 ? metrics.tmHeight : 13;
}

// Keeps the sign of a 16-bit half: 0xFFFF becomes -1, which EM_SETSEL treats specially.
int Signed16(uintptr_t v) { return static_cast<int16_t>(v & 0xFFFF); }

// ---- EDIT ------------------------------------------------------------------------

struct EditState {
  std::string text;
  // Both are byte offsets from 0 to the size of text, and the anchor may lie behind the caret.
  // Code that shortens text has to move them too, as they are used as offsets without a further
  // check.
  int anchor = 0, caret = 0;  // the selection runs between them
  // Checked only in ReplaceSelection. Texts from WM_CREATE and WM_SETTEXT may be longer.
  int limit = 30000;
  bool modified = false;
  int leftMargin = 0, rightMargin = 0;
  // Edits can remove lines without adjusting this, so PaintEdit clamps it before use.
  int firstLine = 0;
  HFONT font = nullptr;
};

// An offset into the text and a length without the line end.
struct Line {
  int start, length;
};

// The result has at least one line, which lets callers index it with LineOf directly. "ab\r\ncd"
// gives {0,2} and {4,2}; a text ending in "\r\n" has an empty last line. A lone "\r" or "\n" does
// not split. Nothing is cached, so call it again after the text changes.
std::vector<Line> LinesOf(const EditState& s, bool multiLine) {
  std::vector<Line> lines;
  if (!multiLine) return {{0, static_cast<int>(s.text.size())}};
  size_t start = 0;
  for (;;) {
    const size_t end = s.text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back({static_cast<int>(start), static_cast<int>(s.text.size() - start)});
      return lines;
    }
    lines.push_back({static_cast<int>(start), static_cast<int>(end - start)});
    start = end + 2;
  }
}

int LineOf(const std::vector<Line>& lines, int position) {
  for (size_t i = lines.size(); i-- > 0;)
    if (position >= lines[i].start) return static_cast<int>(i);
  return 0;
}

int SelStart(const EditState& s) { return std::min(s.anchor, s.caret); }
int SelEnd(const EditState& s) { return std::max(s.anchor, s.caret); }

void Changed(HWND window, EditState& s, bool byUser) {
  // Set before the notifications because a combo box asks its edit field for this flag while it
  // handles them.
  if (byUser) s.modified = true;
  Notify(window, EN_UPDATE);
  Notify(window, EN_CHANGE);
  InvalidateRect(window, nullptr, TRUE);
}

// Replaces the selection; what passes the limit is cut off (EN_MAXTEXT
// when nothing of it fits).
bool ReplaceSelection(HWND window, EditState& s, std::string with, bool byUser) {
  const int start = SelStart(s), end = SelEnd(s);
  // What the limit leaves once the selection is gone: with a limit of 10, 9 characters and 3 of
  // them selected, 10 - (9 - 3) = 4 characters fit. It is negative when the text is already over
  // the limit.
  const int room = s.limit - (static_cast<int>(s.text.size()) - (end - start));
  if (room < static_cast<int>(with.size())) {
    with.resize(static_cast<size_t>(std::max(room, 0)));
    // With a selection the call goes on even if nothing of the new text fits, so deleting works in
    // a text that is over its limit.
    if (with.empty() && start == end) {
      Notify(window, EN_MAXTEXT);
      return false;
    }
  }
  s.text.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), with);
  // The selection collapses to a caret behind the inserted text, which also keeps both offsets
  // inside the changed text.
  s.anchor = s.caret = start + static_cast<int>(with.size());
  Changed(window, s, byUser);
  return true;
}

std::string Selected(const EditState& s) {
  return s.text.substr(static_cast<size_t>(SelStart(s)), static_cast<size_t>(SelEnd(s) - SelStart(s)));
}

void CopyToClipboard(HWND window, const std::string& text) {
  if (!OpenClipboard(window)) return;
  EmptyClipboard();
  // SetClipboardData wants a movable block, unlocked, and takes it over, so it is not freed after
  // that call. The extra byte is the zero that ends CF_TEXT.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (auto* bytes = static_cast<char*>(GlobalLock(block))) {
    std::memcpy(bytes, text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
  }
  CloseClipboard();
}

std::string ClipboardText(HWND window) {
  std::string text;
  if (!OpenClipboard(window)) return text;
  if (HANDLE block = GetClipboardData(CF_TEXT)) {
    if (const auto* bytes = static_cast<const char*>(GlobalLock(block))) {
      // The search for the zero stops at the block's size, in case another program left it out.
      // The text is copied because the block belongs to the clipboard and must not be used after
      // CloseClipboard.
      text.assign(bytes, strnlen(bytes, GlobalSize(block)));
      GlobalUnlock(block);
    }
  }
  CloseClipboard();
  return text;
}

void PaintEdit(HWND window, HDC dc, const EditState& s) {
  RECT client{};
  GetClientRect(window, &client);
  const DWORD style = StyleOf(window);
  const bool enabled = (style & WS_DISABLED) == 0;
  // Read-only and disabled fields share the grey face colour; only the disabled one also gets grey
  // text.
  Fill(dc, client, enabled && (style & ES_READONLY) == 0 ? COLOR_WINDOW : COLOR_BTNFACE);
  const int height = TextHeight(dc, s.font);
  SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  const UINT align = (style & ES_CENTER) ? DT_CENTER : (style & ES_RIGHT) ? DT_RIGHT : DT_LEFT;
  const std::vector<Line> lines = LinesOf(s, (style & ES_MULTILINE) != 0);
  int y = 1;
  // LinesOf gives at least one line, so the upper bound of the clamp is 0 or more. Drawing stops
  // at the first line that starts below the window.
  for (size_t i = static_cast<size_t>(std::clamp(s.firstLine, 0, static_cast<int>(lines.size()) - 1));
       i < lines.size() && y < client.bottom; ++i, y += height) {
    std::string shown = s.text.substr(static_cast<size_t>(lines[i].start), static_cast<size_t>(lines[i].length));
    // Done after the line is cut out, so the number of stars equals the line's length in bytes.
    if (style & ES_PASSWORD) shown.assign(shown.size(), '*');
    RECT r{client.left + s.leftMargin, y, client.right - s.rightMargin, y + height};
    DrawTextA(dc, shown.c_str(), -1, &r, align | DT_SINGLELINE | DT_NOPREFIX);
  }
}

LRESULT EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  KeepState<EditState>(window, message);
  if (message == WM_NCCREATE) return TRUE;
  EditState* s = StateOf<EditState>(window);
  if (!s) return DefWindowProcA(window, message, wParam, lParam);
  // Style and length are taken before the message is handled. A case that changes the text must
  // not use length afterwards.
  const DWORD style = StyleOf(window);
  const bool multiLine = (style & ES_MULTILINE) != 0;
  // Blocks the user's ways to change the text: typing, Delete, cut, paste and clear. WM_SETTEXT
  // and EM_REPLACESEL still work.
  const bool readOnly = (style & ES_READONLY) != 0;
  const int length = static_cast<int>(s->text.size());
  switch (message) {
    case WM_CREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      // The first text is stored without any notification to the parent.
      s->text = create && create->lpszName ? create->lpszName : "";
      return 0;
    }
    case WM_SETTEXT:
      s->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      s->anchor = s->caret = 0;
      s->modified = false;
      s->firstLine = 0;
      DefWindowProcA(window, message, wParam, lParam);
      // The parent is told of texts set by the program as well. The modified flag, cleared above,
      // is what marks them as not typed.
      Changed(window, *s, false);
      return TRUE;
    case WM_GETTEXT: {
      if (!lParam || wParam == 0) return 0;
      // wParam counts the terminating zero: a buffer of 5 receives at most 4 characters. The early
      // return for 0 keeps the subtraction from wrapping around.
      const size_t n = std::min(s->text.size(), static_cast<size_t>(wParam) - 1);
      std::memcpy(reinterpret_cast<char*>(lParam), s->text.data(), n);
      reinterpret_cast<char*>(lParam)[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return length;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    // Zero brings back the default. Text already present is not shortened.
    case EM_LIMITTEXT: s->limit = wParam == 0 ? 30000 : static_cast<int>(wParam); return 0;
    case EM_SETSEL: {
      const int start = static_cast<int>(static_cast<intptr_t>(wParam));
      if (start < 0) {
        s->anchor = s->caret;  // no selection; the caret stays
      } else {
        // A negative end means the end of the text, so 0 and -1 select everything and leave the
        // caret at the end. An end before the start is kept that way, with the caret in front of
        // the anchor.
        const int end = lParam < 0 ? length : static_cast<int>(lParam);
        s->anchor = std::clamp(start, 0, length);
        s->caret = std::clamp(end, 0, length);
      }
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    }
    case EM_GETSEL:
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(SelStart(*s));
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(SelEnd(*s));
      // The answer has only 16 bits for each end; the values written through the pointers above
      // are complete.
      return MAKEWPARAM(static_cast<WORD>(SelStart(*s)), static_cast<WORD>(SelEnd(*s)));
    case EM_REPLACESEL:
      ReplaceSelection(window, *s, lParam ? reinterpret_cast<const char*>(lParam) : "", false);
      return 0;
    case EM_GETMODIFY: return s->modified;
    case EM_SETMODIFY: s->modified = wParam != 0; return 0;
    case EM_SETREADONLY:
      // PaintEdit picks the background from this style bit, hence the repaint with it.
      SetWindowLongPtrA(window, GWL_STYLE, wParam ? (style | ES_READONLY) : (style & ~ES_READONLY));
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    case EM_SETMARGINS:
      // Each margin is taken only if its flag is given, so one can be set without disturbing the
      // other.
      if (wParam & EC_LEFTMARGIN) s->leftMargin = LOWORD(static_cast<uintptr_t>(lParam));
      if (wParam & EC_RIGHTMARGIN) s->rightMargin = HIWORD(static_cast<uintptr_t>(lParam));
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case EM_GETMARGINS: return MAKELPARAM(static_cast<WORD>(s->leftMargin), static_cast<WORD>(s->rightMargin));
    case EM_GETLINECOUNT: return static_cast<LRESULT>(LinesOf(*s, multiLine).size());
    case EM_LINEINDEX: {
      const std::vector<Line> lines = LinesOf(*s, multiLine);
      // A negative index asks for the line with the caret, while EM_LINEFROMCHAR below uses the
      // start of the selection.
      const int line = static_cast<int>(static_cast<intptr_t>(wParam)) < 0 ? LineOf(lines, s->caret)
                                                                             : static_cast<int>(wParam);
      return line < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(line)].start : -1;
    }
    case EM_LINEFROMCHAR: {
      const std::vector<Line> lines = LinesOf(*s, multiLine);
      const int at = static_cast<intptr_t>(wParam) < 0 ? SelStart(*s) : static_cast<int>(wParam);
      return LineOf(lines, at);
    }
    case EM_LINELENGTH: {
      const std::vector<Line> lines = LinesOf(*s, multiLine);
      if (static_cast<intptr_t>(wParam) < 0) {
        // The characters of the selected lines that are not selected.
        const Line& first = lines[static_cast<size_t>(LineOf(lines, SelStart(*s)))];
        const Line& last = lines[static_cast<size_t>(LineOf(lines, SelEnd(*s)))];
        // For "ab\r\ncd" with 1 to 5 selected: 1 - 0 before the selection and 4 + 2 - 5 after it,
        // together 2.
        return (SelStart(*s) - first.start) + (last.start + last.length - SelEnd(*s));
      }
      // wParam is a character position here, not a line number.
      return lines[static_cast<size_t>(LineOf(lines, std::min(static_cast<int>(wParam), length)))].length;
    }
    case EM_GETLINE: {
      const std::vector<Line> lines = LinesOf(*s, multiLine);
      if (!lParam || wParam >= lines.size()) return 0;
      WORD size = 0;
      // The caller passes the buffer's size in its first two bytes, so it has to be read before
      // the text overwrites them. memcpy is used because a character buffer need not be aligned
      // for a WORD.
      std::memcpy(&size, reinterpret_cast<const void*>(lParam), sizeof size);
      const Line& line = lines[wParam];
      const int n = std::min<int>(line.length, size);
      std::memcpy(reinterpret_cast<char*>(lParam), s->text.data() + line.start, static_cast<size_t>(n));
      // No terminating zero is written; the caller has to go by this count.
      return n;
    }
    case EM_LINESCROLL: {
      if (!multiLine) return FALSE;
      const int count = static_cast<int>(LinesOf(*s, true).size());
      // lParam is the signed number of lines to move. The last line can be scrolled to the top,
      // but not beyond.
      s->firstLine = std::clamp(s->firstLine + static_cast<int>(lParam), 0, count - 1);
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    case EM_GETFIRSTVISIBLELINE: return s->firstLine;
    case WM_CUT:
      // Password text must not reach the clipboard, so cutting is refused together with copying.
      if ((style & ES_PASSWORD) || readOnly || SelStart(*s) == SelEnd(*s)) return 0;
      // The copy comes first, since the replacement below removes the selected text and collapses
      // the selection.
      CopyToClipboard(window, Selected(*s));
      ReplaceSelection(window, *s, "", true);
      return 0;
    case WM_COPY:
      if (!(style & ES_PASSWORD) && SelStart(*s) != SelEnd(*s)) CopyToClipboard(window, Selected(*s));
      return 0;
    case WM_PASTE: {
      if (readOnly) return 0;
      std::string text = ClipboardText(window);
      // A single-line field takes only the first line: "ab\r\ncd" pastes "ab". Without a line end,
      // find_first_of gives npos and the whole text stays.
      if (!multiLine) text = text.substr(0, text.find_first_of("\r\n"));
      // With nothing to paste the selection is left alone rather than deleted.
      if (!text.empty()) ReplaceSelection(window, *s, text, true);
      return 0;
    }
    case WM_CLEAR:
      if (!readOnly && SelStart(*s) != SelEnd(*s)) ReplaceSelection(window, *s, "", true);
      return 0;
    case WM_CHAR: {
      if (readOnly) {
        MessageBeep(0);
        return 0;
      }
      if (wParam == VK_BACK) {
        if (SelStart(*s) == SelEnd(*s)) {
          // At the start of the text there is nothing to remove, and the parent gets no change
          // notification.
          if (s->caret == 0) return 0;
          // A line end goes as one.
          const bool lineEnd = s->caret >= 2 && s->text.compare(static_cast<size_t>(s->caret - 2), 2, "\r\n") == 0;
          // Selects what lies before the caret, so that the common replacement below deletes it.
          // In "ab\r\ncd" with the caret at 4 the anchor goes to 2, and both bytes of the line end
          // vanish.
          s->anchor = s->caret - (lineEnd ? 2 : 1);
        }
        ReplaceSelection(window, *s, "", true);
      } else if (wParam == VK_RETURN) {
        // A single-line field swallows Enter, and Tab below. Other control characters also have no
        // effect.
        if (multiLine) ReplaceSelection(window, *s, "\r\n", true);
      } else if (wParam == VK_TAB) {
        if (multiLine) ReplaceSelection(window, *s, "\t", true);
      } else if (wParam >= 32 && wParam < 256) {
        ReplaceSelection(window, *s, std::string(1, static_cast<char>(wParam)), true);
      }
      return 0;
    }
    case WM_KEYDOWN:
      switch (wParam) {
        // With a selection, the arrow only collapses it to the edge on that side; without one, the
        // caret moves a step. With 2 to 5 selected, Left goes to 2 and Right to 5.
        case VK_LEFT: s->anchor = s->caret = std::max(SelStart(*s) - (SelStart(*s) == SelEnd(*s) ? 1 : 0), 0); break;
        case VK_RIGHT: s->anchor = s->caret = std::min(SelEnd(*s) + (SelStart(*s) == SelEnd(*s) ? 1 : 0), length); break;
        // Home and End go to the ends of the whole text, in multi-line fields too.
        case VK_HOME: s->anchor = s->caret = 0; break;
        case VK_END: s->anchor = s->caret = length; break;
        case VK_DELETE:
          if (readOnly) return 0;
          if (SelStart(*s) == SelEnd(*s)) {
            if (s->caret >= length) return 0;
            // compare stops at the end of the text, so a single last character is simply not equal
            // to the line end.
            const bool lineEnd = s->text.compare(static_cast<size_t>(s->caret), 2, "\r\n") == 0;
            s->anchor = s->caret + (lineEnd ? 2 : 1);
          }
          ReplaceSelection(window, *s, "", true);
          break;
        default: return DefWindowProcA(window, message, wParam, lParam);
      }
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN:
      if (IsWindowEnabled(window)) SetFocus(window);
      return 0;
    case WM_SETFOCUS: Notify(window, EN_SETFOCUS); return 0;
    case WM_KILLFOCUS: Notify(window, EN_KILLFOCUS); return 0;
    // PaintEdit fills the whole client area itself, so erasing it first would only cause flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      if (HDC dc = BeginPaint(window, &paint)) PaintEdit(window, dc, *s);
      EndPaint(window, &paint);
      return 0;
    }
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

// ---- the item list shared by LISTBOX and COMBOBOX ------------------------------

struct ItemList {
  std::vector<std::string> items;
  // Either -1 for no selection or a valid index into items. Insert and Delete keep it on the same
  // item, and painting indexes with it after testing only for -1.
  int current = -1;

  int Count() const { return static_cast<int>(items.size()); }
  LRESULT Insert(int index, const char* text) {
    // A negative index appends, which is how the ADDSTRING messages call this.
    if (index < 0) index = Count();
    if (index > Count()) return LB_ERR;
    items.insert(items.begin() + index, text ? text : "");
    // Inserting at or before the selected item pushes it down: with current 2, an insert at 2
    // makes it 3.
    if (current >= index) ++current;
    return index;
  }
  LRESULT Delete(int index) {
    if (index < 0 || index >= Count()) return LB_ERR;
    items.erase(items.begin() + index);
    // Deleting the selected item leaves nothing selected; deleting one before it moves the index
    // back by one.
    if (current == index) current = -1;
    else if (current > index) --current;
    return Count();
  }
  LRESULT Select(int index) {
    current = index >= 0 && index < Count() ? index : -1;
    // Selecting -1 clears the selection and still answers LB_ERR, so that answer does not mean the
    // state is unchanged. Combo messages pass the same value on, as CB_ERR equals LB_ERR.
    return index >= 0 && index < Count() ? index : LB_ERR;
  }
  LRESULT TextLength(int index) const {
    return index >= 0 && index < Count() ? static_cast<LRESULT>(items[static_cast<size_t>(index)].size()) : LB_ERR;
  }
  LRESULT Text(int index, LPARAM buffer) const {
    if (index < 0 || index >= Count() || !buffer) return LB_ERR;
    const std::string& item = items[static_cast<size_t>(index)];
    // The message carries no buffer size: the caller must provide TextLength plus one byte.
    std::memcpy(reinterpret_cast<char*>(buffer), item.c_str(), item.size() + 1);
    return static_cast<LRESULT>(item.size());
  }
};

// An item's look when the control draws it: white, or the highlight when
// selected, with its text (TABs moved to the tab stops).
void PaintItem(HDC dc, const RECT& r, const std::string& text, bool selected, bool enabled,
               const std::vector<int>& tabStops) {
  Fill(dc, r, selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  SetTextColor(dc, GetSysColor(!enabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  size_t start = 0;
  int x = r.left + 2;
  for (size_t column = 0;; ++column) {
    const size_t tab = text.find('\t', start);
    const std::string piece = text.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
    // The cell reaches to the right edge of the item, so a long piece is not cut at the next tab
    // stop.
    RECT cell{x, r.top, r.right, r.bottom};
    DrawTextA(dc, piece.c_str(), -1, &cell, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
    if (tab == std::string::npos) return;
    start = tab + 1;
    // A tab stop is in dialog units: four to a character of 8 pixels.
    const int stop = column < tabStops.size() ? tabStops[column] * 2 : static_cast<int>(column + 1) * 64;
    x = r.left + 2 + stop;
  }
}

void OwnerDraw(HWND control, UINT type, int item, UINT state, HDC dc, const RECT& r) {
  // The structure lives on this stack frame, so the parent must use it before SendMessageA
  // returns. An item of -1, for a combo box without a selection, arrives as the largest UINT.
  DRAWITEMSTRUCT draw{type, static_cast<UINT>(GetDlgCtrlID(control)), static_cast<UINT>(item), ODA_DRAWENTIRE,
                      state, control, dc, r, 0};
  if (HWND parent = GetParent(control))
    SendMessageA(parent, WM_DRAWITEM, static_cast<WPARAM>(draw.CtlID), reinterpret_cast<LPARAM>(&draw));
}

// ---- LISTBOX ---------------------------------------------------------------------

struct ListState : ItemList {
  int top = 0;
  // Stays above zero, since ItemAt and ListChoose divide by it. LB_SETITEMHEIGHT and WM_SETFONT
  // both keep to that.
  int itemHeight = 16;
  std::vector<int> tabStops;
  HFONT font = nullptr;
};

// Answers -1 outside the client area and below the last item. With top 3 and a height of 16, y =
// 40 hits item 3 + 2 = 5.
int ItemAt(HWND window, const ListState& s, POINT p) {
  RECT client{};
  GetClientRect(window, &client);
  if (p.x < client.left || p.x >= client.right || p.y < client.top || p.y >= client.bottom) return -1;
  const int item = s.top + p.y / s.itemHeight;
  return item < s.Count() ? item : -1;
}

// The user's choice of an item: selected, shown, reported.
void ListChoose(HWND window, ListState& s, int item) {
  // A click beside the items arrives as -1 and leaves the selection as it was.
  if (item < 0 || item >= s.Count()) return;
  RECT client{};
  GetClientRect(window, &client);
  // Only whole rows count, but at least one, so that a very low window still scrolls to the chosen
  // item.
  const int visible = std::max(1, static_cast<int>(client.bottom) / s.itemHeight);
  if (item < s.top) s.top = item;
  // Scrolls just far enough to make the item the last visible row: with 4 rows visible, choosing
  // item 6 sets top to 3.
  if (item >= s.top + visible) s.top = item - visible + 1;
  const bool changed = s.current != item;
  s.current = item;
  InvalidateRect(window, nullptr, TRUE);
  // Sent only for the user's choices, as LB_SETCURSEL does not come through here, and after the
  // new selection is stored, so the parent can read it at once.
  if (changed && (StyleOf(window) & LBS_NOTIFY)) Notify(window, LBN_SELCHANGE);
}

void PaintList(HWND window, HDC dc, const ListState& s) {
  RECT client{};
  GetClientRect(window, &client);
  Fill(dc, client, COLOR_WINDOW);
  const DWORD style = StyleOf(window);
  const bool enabled = (style & WS_DISABLED) == 0, focused = GetFocus() == window;
  if (s.font) SelectObject(dc, s.font);
  for (int i = s.top; i < s.Count(); ++i) {
    const RECT r{client.left, (i - s.top) * s.itemHeight, client.right, (i - s.top + 1) * s.itemHeight};
    if (r.top >= client.bottom) break;
    const bool selected = i == s.current;
    if (style & LBS_OWNERDRAWFIXED) {
      const UINT state = (selected ? ODS_SELECTED : 0) | (selected && focused ? ODS_FOCUS : 0) |
                         (enabled ? 0 : ODS_DISABLED);
      OwnerDraw(window, ODT_LISTBOX, i, state, dc, r);
    } else {
      // Without the tab stop style an empty list is passed, which makes PaintItem use its default
      // stops.
      PaintItem(dc, r, s.items[static_cast<size_t>(i)], selected, enabled,
                (style & LBS_USETABSTOPS) ? s.tabStops : std::vector<int>{});
      if (selected && focused) DrawFocusRect(dc, &r);
    }
  }
}

LRESULT ListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  KeepState<ListState>(window, message);
  if (message == WM_NCCREATE) return TRUE;
  ListState* s = StateOf<ListState>(window);
  if (!s) return DefWindowProcA(window, message, wParam, lParam);
  // wParam and lParam are read in advance as index and text; the values mean something only in the
  // messages that carry them.
  const int index = static_cast<int>(static_cast<intptr_t>(wParam));
  const auto text = reinterpret_cast<const char*>(lParam);
  // The argument is evaluated first, so the list is already changed when the repaint is requested.
  auto changed = [&](LRESULT answer) {
    InvalidateRect(window, nullptr, TRUE);
    return answer;
  };
  switch (message) {
    case LB_ADDSTRING: return changed(s->Insert(-1, text));
    case LB_INSERTSTRING: return changed(s->Insert(index, text));
    case LB_DELETESTRING: return changed(s->Delete(index));
    case LB_RESETCONTENT:
      s->items.clear();
      s->current = -1;
      s->top = 0;
      return changed(0);
    case LB_GETCOUNT: return s->Count();
    case LB_GETCURSEL: return s->current;
    case LB_SETCURSEL: return changed(s->Select(index));
    case LB_GETTEXT: return s->Text(index, lParam);
    case LB_GETTEXTLEN: return s->TextLength(index);
    case LB_GETTOPINDEX: return s->top;
    case LB_SETTABSTOPS: {
      if (!(StyleOf(window) & LBS_USETABSTOPS)) return FALSE;
      const auto* stops = reinterpret_cast<const int*>(lParam);
      // The stops are copied, so the caller's array may go away. A null pointer or a count of zero
      // clears them and brings back the defaults.
      s->tabStops.assign(stops && wParam > 0 ? stops : nullptr, stops && wParam > 0 ? stops + wParam : nullptr);
      return changed(TRUE);
    }
    case LB_GETITEMHEIGHT: return s->itemHeight;
    case LB_SETITEMHEIGHT:
      // Zero is refused because the height is a divisor.
      if (lParam <= 0 || lParam > 255) return LB_ERR;
      s->itemHeight = static_cast<int>(lParam);
      return changed(0);
    case LB_GETITEMRECT: {
      // Only the index is checked. For an item scrolled out above, the rectangle has a negative
      // top.
      if (index < 0 || index >= s->Count() || !lParam) return LB_ERR;
      RECT client{};
      GetClientRect(window, &client);
      *reinterpret_cast<RECT*>(lParam) = {client.left, (index - s->top) * s->itemHeight, client.right,
                                          (index - s->top + 1) * s->itemHeight};
      return 1;
    }
    case LB_ITEMFROMPOINT: {
      const int item = ItemAt(window, *s, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      // A point on no item answers the last index with 1 in the high word; for an empty list the
      // index is 0.
      return item < 0 ? MAKELPARAM(static_cast<WORD>(std::max(s->Count() - 1, 0)), 1) : item;
    }
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (HDC dc = GetDC(window)) {
        // Rows follow the font with 3 pixels to spare, except when the parent draws them: then the
        // height stays as set.
        if (!(StyleOf(window) & LBS_OWNERDRAWFIXED)) s->itemHeight = TextHeight(dc, s->font) + 3;
        ReleaseDC(window, dc);
      }
      return lParam ? changed(0) : 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_LBUTTONDOWN:
      if (!IsWindowEnabled(window)) return 0;
      SetFocus(window);
      ListChoose(window, *s, ItemAt(window, *s, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
      return 0;
    case WM_LBUTTONDBLCLK: {
      if (!IsWindowEnabled(window)) return 0;
      const int item = ItemAt(window, *s, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      ListChoose(window, *s, item);
      // Reported even when the selection did not change, which is usual, since the first click
      // already chose the item.
      if (item >= 0 && (StyleOf(window) & LBS_NOTIFY)) Notify(window, LBN_DBLCLK);
      return 0;
    }
    case WM_KEYDOWN: {
      const int last = s->Count() - 1;
      int to = s->current;
      switch (wParam) {
        case VK_UP:
        // With nothing selected, Up and Down both lead to item 0. In an empty list the result is 0
        // or -1, and ListChoose refuses either.
        case VK_LEFT: to = std::max(s->current - 1, 0); break;
        case VK_DOWN:
        case VK_RIGHT: to = std::min(s->current + 1, last); break;
        case VK_HOME: to = 0; break;
        case VK_END: to = last; break;
        default: return DefWindowProcA(window, message, wParam, lParam);
      }
      ListChoose(window, *s, to);
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The focus rectangle appears or vanishes with the focus, so the list is repainted.
      InvalidateRect(window, nullptr, FALSE);
      if (StyleOf(window) & LBS_NOTIFY) Notify(window, message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      if (HDC dc = BeginPaint(window, &paint)) PaintList(window, dc, *s);
      EndPaint(window, &paint);
      return 0;
    }
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

// ---- COMBOBOX --------------------------------------------------------------------
// The window is as high as its selection field; the height it was made or
// placed with beyond that is room for the list, which, dropped, lies below
// the field inside the window.

struct ComboState : ItemList {
  int fieldHeight = 18;  // the selection field's item height; the field is 6 more
  int itemHeight = 16;
  // The most the dropped list may take. A short list uses less, see FitHeight.
  int listHeight = 100;
  // Zero until CB_SETDROPPEDWIDTH sets it; until then the window's own width is reported.
  int droppedWidth = 0;
  bool dropped = false;
  // True while FitHeight sizes the window itself, so that WM_SIZE does not take that height for a
  // new list room.
  bool resizing = false;
  // Null for a drop-down list, which draws its field itself. Much of the code below tells the two
  // kinds apart by this.
  HWND edit = nullptr;
  HFONT font = nullptr;
};

DWORD ComboKind(HWND window) { return StyleOf(window) & 0x3; }
// Three pixels above and three below the item, matching the insets in FitHeight and PaintCombo.
int FieldHeight(const ComboState& s) { return s.fieldHeight + 6; }

void FitHeight(HWND window, ComboState& s) {
  // One row is kept for an empty list, and 2 pixels serve as its edges. Three items of 16 need 50,
  // so with a field of 24 the dropped window is 74 high.
  const int list = std::min(s.listHeight, std::max(s.Count(), 1) * s.itemHeight + 2);
  RECT r{};
  GetWindowRect(window, &r);
  s.resizing = true;
  SetWindowPos(window, nullptr, 0, 0, r.right - r.left, FieldHeight(s) + (s.dropped ? list : 0),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  s.resizing = false;
  // The edit field leaves room for the arrow button on the right. The width is held at 0 or more
  // for very narrow windows.
  if (s.edit) SetWindowPos(s.edit, nullptr, 3, 3, std::max<int>(r.right - r.left - 6 - GetSystemMetrics(SM_CXVSCROLL), 0),
                           s.fieldHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void ShowCurrentInEdit(ComboState& s) {
  if (s.edit && s.current >= 0) {
    // Setting the text clears the edit field's modified flag, so the change it reports is not
    // taken for typing and current survives. Selecting it all afterwards lets the next key replace
    // it.
    SetWindowTextA(s.edit, s.items[static_cast<size_t>(s.current)].c_str());
    SendMessageA(s.edit, EM_SETSEL, 0, -1);
  }
}

void CloseUp(HWND window, ComboState& s, WORD ending) {
  if (!s.dropped) return;
  // Cleared before FitHeight, which reads it to choose the height. Calling this on a closed list
  // does nothing, so the ending is reported once per drop.
  s.dropped = false;
  FitHeight(window, s);
  Notify(window, ending);
  Notify(window, CBN_CLOSEUP);
}

void Drop(HWND window, ComboState& s) {
  if (s.dropped) return;
  // Sent before the list is measured, so a parent that fills the list in its handler gets a window
  // that fits the new items.
  Notify(window, CBN_DROPDOWN);
  s.dropped = true;
  FitHeight(window, s);
}

// The user's choice from the list or the keys.
void ComboChoose(HWND window, ComboState& s, int item, bool endsChoice) {
  if (item < 0 || item >= s.Count()) return;
  const bool changed = item != s.current;
  s.current = item;
  // The field is updated before the parent hears of the change, so the text it reads is the new
  // one.
  ShowCurrentInEdit(s);
  InvalidateRect(window, nullptr, TRUE);
  if (changed) Notify(window, CBN_SELCHANGE);
  // A key on a closed list is a finished choice. While the list is open the end is reported by
  // CloseUp instead, and a mouse click passes false for that reason.
  if (endsChoice && !s.dropped) Notify(window, CBN_SELENDOK);
}

void PaintCombo(HWND window, HDC dc, const ComboState& s) {
  RECT client{};
  GetClientRect(window, &client);
  const DWORD style = StyleOf(window);
  const bool enabled = (style & WS_DISABLED) == 0, focused = GetFocus() == window;
  const int arrowWidth = GetSystemMetrics(SM_CXVSCROLL);
  RECT field{client.left, client.top, client.right, client.top + FieldHeight(s)};
  Fill(dc, field, enabled ? COLOR_WINDOW : COLOR_BTNFACE);
  RECT button{field.right - arrowWidth, field.top, field.right, field.bottom};
  DrawFrameControl(dc, &button, DFC_BUTTON, DFCS_BUTTONPUSH | (s.dropped ? DFCS_PUSHED : 0));
  if (s.font) SelectObject(dc, s.font);
  // In the editable kinds the child window covers this area and draws its own text.
  if (ComboKind(window) == CBS_DROPDOWNLIST) {
    const RECT item{field.left + 3, field.top + 3, button.left - 1, field.bottom - 3};
    if (style & CBS_OWNERDRAWFIXED) {
      // The parent is asked to draw even when nothing is selected, with an item of -1.
      OwnerDraw(window, ODT_COMBOBOX, s.current,
                ODS_COMBOBOXEDIT | (focused ? ODS_SELECTED | ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED), dc, item);
    } else if (s.current >= 0) {
      PaintItem(dc, item, s.items[static_cast<size_t>(s.current)], focused, enabled, {});
    }
  }
  if (!s.dropped) return;
  for (int i = 0; i < s.Count(); ++i) {
    // The rows start one pixel below the field. The hit test in WM_LBUTTONDOWN subtracts the same
    // pixel, so the two must change together.
    const RECT r{client.left + 1, FieldHeight(s) + 1 + i * s.itemHeight, client.right - 1,
                 FieldHeight(s) + 1 + (i + 1) * s.itemHeight};
    // The window may be lower than the whole list because of listHeight; rows past its end are not
    // drawn.
    if (r.top >= client.bottom) break;
    if (style & CBS_OWNERDRAWFIXED)
      OwnerDraw(window, ODT_COMBOBOX, i, (i == s.current ? ODS_SELECTED | ODS_FOCUS : 0), dc, r);
    else
      PaintItem(dc, r, s.items[static_cast<size_t>(i)], i == s.current, true, {});
  }
}

LRESULT ComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  KeepState<ComboState>(window, message);
  if (message == WM_NCCREATE) return TRUE;
  ComboState* s = StateOf<ComboState>(window);
  if (!s) return DefWindowProcA(window, message, wParam, lParam);
  const int index = static_cast<int>(static_cast<intptr_t>(wParam));
  const auto text = reinterpret_cast<const char*>(lParam);
  const bool editable = ComboKind(window) != CBS_DROPDOWNLIST;
  auto changed = [&](LRESULT answer) {
    // An open list grows or shrinks with its number of items.
    if (s->dropped) FitHeight(window, *s);
    InvalidateRect(window, nullptr, TRUE);
    return answer;
  };
  switch (message) {
    case WM_CREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      // The height given at creation includes the list: 124 with a field of 24 leaves 100 for it.
      s->listHeight = std::max(create->cy - FieldHeight(*s), 0);
      if (editable) {
        const DWORD editStyle = WS_CHILD | WS_VISIBLE | ((create->style & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0);
        // Created before FitHeight runs, because that call gives it its real width; 10 is only a
        // start.
        s->edit = CreateWindowExA(0, "EDIT", "", editStyle, 3, 3, 10, s->fieldHeight, window,
                                  reinterpret_cast<HMENU>(static_cast<intptr_t>(kComboEditId)), create->hInstance,
                                  nullptr);
      }
      FitHeight(window, *s);
      return 0;
    }
    case WM_SIZE:
      // A new height from outside is a new room for the list.
      if (!s->resizing) {
        const int height = HIWORD(static_cast<uintptr_t>(lParam));
        // A height equal to the field alone says nothing about the list, so the old room is kept.
        // FitHeight then brings the window back to the height it should have.
        if (height != FieldHeight(*s)) s->listHeight = std::max(height - FieldHeight(*s), 0);
        FitHeight(window, *s);
      }
      return 0;
    case WM_COMMAND:
      // The edit field's changes are the combo box's.
      if (reinterpret_cast<HWND>(lParam) == s->edit && s->edit) {
        // Only the user's changes count, not texts set by the program.
        const WORD code = HIWORD(wParam);
        // EN_UPDATE arrives before EN_CHANGE. The flag is cleared only at the second, so both see
        // the same answer, and the next change counts only if it is typed again.
        const bool byUser = SendMessageA(s->edit, EM_GETMODIFY, 0, 0) != 0;
        if (code == EN_UPDATE && byUser) Notify(window, CBN_EDITUPDATE);
        if (code == EN_CHANGE && byUser) {
          // Typed text is no item of the list: nothing stays selected.
          SendMessageA(s->edit, EM_SETMODIFY, FALSE, 0);
          s->current = -1;
          Notify(window, CBN_EDITCHANGE);
        }
        if (code == EN_SETFOCUS) Notify(window, CBN_SETFOCUS);
        if (code == EN_KILLFOCUS) Notify(window, CBN_KILLFOCUS);
      }
      return 0;
    case CB_ADDSTRING: return changed(s->Insert(-1, text));
    case CB_INSERTSTRING: return changed(s->Insert(index, text));
    case CB_DELETESTRING: return changed(s->Delete(index));
    case CB_RESETCONTENT:
      s->items.clear();
      s->current = -1;
      if (s->edit) SetWindowTextA(s->edit, "");
      return changed(0);
    case CB_GETCOUNT: return s->Count();
    case CB_GETCURSEL: return s->current;
    case CB_SETCURSEL: {
      const LRESULT answer = s->Select(index);
      // The edit field follows the selection in both directions: an invalid index or -1 empties
      // it.
      if (s->current >= 0) ShowCurrentInEdit(*s);
      else if (s->edit) SetWindowTextA(s->edit, "");
      return changed(answer);
    }
    case CB_GETLBTEXT: return s->Text(index, lParam);
    case CB_GETLBTEXTLEN: return s->TextLength(index);
    case CB_SETDROPPEDWIDTH: {
      RECT r{};
      GetWindowRect(window, &r);
      // A width smaller than the window's is raised to it.
      s->droppedWidth = std::max(index, static_cast<int>(r.right - r.left));
      return s->droppedWidth;
    }
    case CB_GETDROPPEDWIDTH: {
      if (s->droppedWidth > 0) return s->droppedWidth;
      RECT r{};
      GetWindowRect(window, &r);
      return r.right - r.left;
    }
    case CB_SETITEMHEIGHT:
      if (lParam <= 0 || lParam > 255) return CB_ERR;
      // Index -1 stands for the selection field, any other for the rows of the list.
      if (index == -1) s->fieldHeight = static_cast<int>(lParam);
      else s->itemHeight = static_cast<int>(lParam);
      FitHeight(window, *s);
      return changed(0);
    case CB_GETITEMHEIGHT: return index == -1 ? s->fieldHeight : s->itemHeight;
    case CB_SHOWDROPDOWN:
      if (wParam) Drop(window, *s);
      else CloseUp(window, *s, CBN_SELENDCANCEL);
      return TRUE;
    case CB_GETDROPPEDSTATE: return s->dropped;
    case CB_GETEDITSEL: {
      if (!s->edit) return CB_ERR;
      return SendMessageA(s->edit, EM_GETSEL, wParam, lParam);
    }
    case CB_SETEDITSEL:
      if (!s->edit) return CB_ERR;
      // Both ends come in lParam, the start in the low half. Extending the sign turns 0xFFFF into
      // -1, so EM_SETSEL can drop the selection or run to the end of the text.
      SendMessageA(s->edit, EM_SETSEL, static_cast<WPARAM>(static_cast<intptr_t>(Signed16(static_cast<uintptr_t>(lParam)))),
                   Signed16(static_cast<uintptr_t>(lParam) >> 16));
      return TRUE;
    case CB_LIMITTEXT:
      if (!s->edit) return CB_ERR;
      SendMessageA(s->edit, EM_LIMITTEXT, wParam, 0);
      return TRUE;
    case WM_SETTEXT:
      // Only the text changes; the selected index stays as it is, even if the new text differs
      // from that item.
      if (s->edit) return SendMessageA(s->edit, WM_SETTEXT, wParam, lParam);
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      if (s->edit) return SendMessageA(s->edit, message, wParam, lParam);
      {
        // A drop-down list's text is its selected item's.
        const std::string item = s->current >= 0 ? s->items[static_cast<size_t>(s->current)] : std::string();
        if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(item.size());
        if (!lParam || wParam == 0) return 0;
        const size_t n = std::min(item.size(), static_cast<size_t>(wParam) - 1);
        std::memcpy(reinterpret_cast<char*>(lParam), item.data(), n);
        reinterpret_cast<char*>(lParam)[n] = '\0';
        return static_cast<LRESULT>(n);
      }
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (s->edit) SendMessageA(s->edit, WM_SETFONT, wParam, lParam);
      return lParam ? changed(0) : 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_LBUTTONDOWN: {
      if (!IsWindowEnabled(window)) return 0;
      const int y = GET_Y_LPARAM(lParam);
      if (!s->dropped) {
        if (editable && s->edit) SetFocus(s->edit);
        else SetFocus(window);
        // The focus is moved before the list opens, because losing it makes this window close an
        // open list. The return keeps the opening click from also choosing an item.
        Drop(window, *s);
        return 0;
      }
      if (y >= FieldHeight(*s)) {
        // With a field of 24 and rows of 16, y = 60 gives (60 - 24 - 1) / 16 = 2, the third item.
        const int item = (y - FieldHeight(*s) - 1) / s->itemHeight;
        if (item >= 0 && item < s->Count()) {
          // Chosen first, so the parent already finds the new selection when CloseUp reports the
          // end.
          ComboChoose(window, *s, item, false);
          CloseUp(window, *s, CBN_SELENDOK);
          return 0;
        }
      }
      // Reached by a click on the field or below the last item of an open list; the selection
      // stays.
      CloseUp(window, *s, CBN_SELENDCANCEL);
      return 0;
    }
    case WM_KEYDOWN: {
      const int last = s->Count() - 1;
      switch (wParam) {
        // The results need no check here: in an empty list they are 0 or -1, and ComboChoose
        // refuses both.
        case VK_UP: ComboChoose(window, *s, std::max(s->current - 1, 0), true); return 0;
        case VK_DOWN: ComboChoose(window, *s, std::min(s->current + 1, last), true); return 0;
        case VK_HOME: ComboChoose(window, *s, 0, true); return 0;
        case VK_END: ComboChoose(window, *s, last, true); return 0;
        case VK_RETURN: CloseUp(window, *s, CBN_SELENDOK); return 0;
        case VK_ESCAPE: CloseUp(window, *s, CBN_SELENDCANCEL); return 0;
        default: return DefWindowProcA(window, message, wParam, lParam);
      }
    }
    case WM_SETFOCUS:
      if (s->edit) {
        // The edit field then reports EN_SETFOCUS, which WM_COMMAND turns into CBN_SETFOCUS, so
        // sending it here as well would report it twice.
        SetFocus(s->edit);
        return 0;
      }
      InvalidateRect(window, nullptr, FALSE);
      Notify(window, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      CloseUp(window, *s, CBN_SELENDCANCEL);
      InvalidateRect(window, nullptr, FALSE);
      // For the editable kinds this code comes from the edit field's own EN_KILLFOCUS.
      if (!s->edit) Notify(window, CBN_KILLFOCUS);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      if (HDC dc = BeginPaint(window, &paint)) PaintCombo(window, dc, *s);
      EndPaint(window, &paint);
      return 0;
    }
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

// A window class may give a system colour plus one in place of a brush handle; the one keeps
// colour 0 apart from "no brush".
HBRUSH WindowBackground() { return reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1)); }

}  // namespace

namespace winimpl {
const StandInWindowClass* FindTextControlClass(const std::string& name) {
  // Static, so the table is built once and a pointer into it stays valid after the call.
  static const StandInWindowClass kClasses[] = {
      {"EDIT", &EditProc, 0, WindowBackground(), 8},
      {"LISTBOX", &ListBoxProc, 0, WindowBackground(), 8},
      {"COMBOBOX", &ComboBoxProc, 0, WindowBackground(), 8},
  };
  return FindStandInClass(kClasses, std::size(kClasses), name);
}
}  // namespace winimpl

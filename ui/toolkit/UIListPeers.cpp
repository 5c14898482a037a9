/*
 * Puts system list boxes and drop-down combo boxes behind the toolkit's list controls. Create
 * makes a child window, adopts it, and replaces its window procedure with one that looks up the
 * peer for each message and handles focus, cursor, key and drawing messages before the system's
 * procedure sees the rest. State flows both ways: Sync copies items and selection from the control
 * into the window, and OnNotify hands the user's choice back. The saved system procedures and the
 * focus guards are shared by the windows of a kind, so they live at file level rather than in a
 * peer.
 */
#include "ui/toolkit/UIListPeers.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/system/GPathText.h"
#include "platform/win/WinControlDrawing.h"
#include "platform/win/WinTextControls.h"
#include "ui/toolkit/ListControls.h"
#include "ui/win32/UITextStyles.h"

namespace {

// The system's list procedures, shared by every window of a kind, and the
// focus guards that keep the program's focus changes from moving handlers.
WNDPROC gListProcedure = nullptr;
WNDPROC gComboProcedure = nullptr;
bool gListFocusGuard = false;
bool gMenuFocusGuard = false;
// Room below a pop-up menu's field for its dropped list.
constexpr int kDropRoom = 150;
// The text that stands for a separator.
constexpr char kSeparator[] = "QsDt";

// Reads one item's text for either kind of window; the caller supplies the matching pair of
// messages. A negative length is the system's error answer, as for a bad index, and gives an empty
// string. The reported length leaves out the terminator and may exceed the real one, so the buffer
// has spare bytes and is cut at the first zero afterwards.
std::string ItemBytes(HWND window, UINT lengthMessage, UINT textMessage, int32_t index) {
  const LRESULT length = SendMessageA(window, lengthMessage, static_cast<WPARAM>(index), 0);
  if (length < 0) return std::string();
  std::string bytes(static_cast<size_t>(length) + 2, '\0');
  SendMessageA(window, textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(bytes.data()));
  bytes.resize(std::strlen(bytes.c_str()));
  return bytes;
}

// Up and Down are missing on purpose: they go on to the system's list, which moves the selection
// and reports it through OnNotify.
bool IsListKey(WPARAM key) { return key == VK_RETURN || key == VK_ESCAPE || key == VK_LEFT || key == VK_RIGHT; }
// The range from VK_PRIOR to VK_DOWN takes in Page Up, Page Down, End, Home and the four arrows,
// so the control, not the combo box, moves the choice.
bool IsMenuKey(WPARAM key) {
  return key == VK_RETURN || key == VK_ESCAPE || (key >= VK_PRIOR && key <= VK_DOWN) || key == VK_DELETE;
}

LRESULT ListProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The cast gives null while no list peer is attached to the window, for example for messages
  // sent before Create has adopted it; those go straight to the system's procedure.
  auto* peer = dynamic_cast<ListBoxPeer*>(UIControlPeer::OfWindow(window));
  if (peer) {
    switch (message) {
      case WM_SETFOCUS:
        // Focus that arrives from the user, such as by a click, is passed on to the control; focus
        // set by ListBoxPeer::SetFocus arrives with the guard up and is not.
        if (!gListFocusGuard) peer->Control().TakeFocus();
        break;
      case WM_SETCURSOR: UIViewObject::SetMouseOverView(&peer->Control()); break;
      case WM_KEYDOWN:
        if (!IsListKey(wParam)) break;
        UIControlPeer::ToControlHandler(peer->Control(), message, wParam, lParam);
        return 0;
      case WM_KEYUP:
      case WM_CHAR:
        if (IsListKey(wParam)) return 0;
        break;
      case kDrawItemMessage:
        if (lParam) peer->DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        // TRUE tells the sender that the drawing message was handled; the system's procedure does
        // not see it.
        return TRUE;
      default: break;
    }
  }
  return CallWindowProcA(gListProcedure, window, message, wParam, lParam);
}

LRESULT MenuProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* peer = dynamic_cast<PopupMenuPeer*>(UIControlPeer::OfWindow(window));
  if (peer) {
    switch (message) {
      case WM_SETFOCUS:
        if (!gMenuFocusGuard) peer->Control().TakeFocus();
        break;
      case WM_SETCURSOR: UIViewObject::SetMouseOverView(&peer->Control()); break;
      case WM_KEYDOWN:
        if (!IsMenuKey(wParam)) break;
        UIControlPeer::ToControlHandler(peer->Control(), message, wParam, lParam);
        // The control may have moved its choice.
        peer->SetCurSel(peer->Control().GetValue());
        return 0;
      case WM_KEYUP: return 0;
      case WM_CHAR:
        if (IsMenuKey(wParam)) return 0;
        break;
      case kDrawItemMessage:
        if (lParam) peer->DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
      default: break;
    }
  }
  return CallWindowProcA(gComboProcedure, window, message, wParam, lParam);
}

// System colour brushes and stock brushes belong to the system, so neither helper deletes what it
// gets.
void FillWithColor(HDC dc, const RECT& r, int color) { FillRect(dc, &r, GetSysColorBrush(color)); }
void FillWhite(HDC dc, const RECT& r) { FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))); }

}  // namespace

// ---- ListBox and TabListBox ---------------------------------------------------

ListBoxPeer::ListBoxPeer(ListBox& control)
    : UIControlPeer(control), fList(control), fTabList(dynamic_cast<TabListBox*>(&control)) {}

std::unique_ptr<ListBoxPeer> ListBoxPeer::Create(ListBox& control, UINativeDialog& parent) {
  std::unique_ptr<ListBoxPeer> peer(new ListBoxPeer(control));
  // Only a tab list is drawn by DrawItem. A plain list is drawn by the system, and
  // LBS_NOINTEGRALHEIGHT keeps its height as given instead of shrinking it to whole rows.
  const DWORD kind = peer->IsTabList() ? LBS_USETABSTOPS | LBS_OWNERDRAWFIXED : LBS_NOINTEGRALHEIGHT;
  HWND window = UIControlPeer::MakeChildWindow(parent, control, WS_EX_CLIENTEDGE, "LISTBOX",
                          WS_VSCROLL | WS_TABSTOP | LBS_HASSTRINGS | LBS_NOTIFY | kind, 0);
  // A window that was made but not adopted has no peer to own it, so it is destroyed here before
  // null is returned.
  if (!peer->AdoptWindow(parent, window)) {
    if (window) DestroyWindow(window);
    return nullptr;
  }
  // A null answer must not overwrite the saved procedure, because ListProcedure forwards the
  // messages of all list windows to it.
  if (WNDPROC standard = UIControlPeer::Subclass(window, &ListProcedure)) gListProcedure = standard;
  SetWindowTextA(window, " ");
  peer->SetFont();
  peer->Sync();
  return peer;
}

// An index of -1 clears the selection. The system sends no LBN_SELCHANGE for a selection set by
// message, so this does not come back through OnNotify as a user's choice.
void ListBoxPeer::SetCurSel(int32_t index) {
  if (index < 0 || index >= GetCount()) index = -1;
  SendMessageA(Window(), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// With nothing selected the system answers LB_ERR, which is -1.
int32_t ListBoxPeer::GetCurSel() { return static_cast<int32_t>(SendMessageA(Window(), LB_GETCURSEL, 0, 0)); }
int32_t ListBoxPeer::GetCount() { return static_cast<int32_t>(SendMessageA(Window(), LB_GETCOUNT, 0, 0)); }

GText ListBoxPeer::GetItemText(int32_t index) {
  return gpath::FromAnsi(ItemBytes(Window(), LB_GETTEXTLEN, LB_GETTEXT, index).c_str());
}

// The converted text is a temporary that lives until SendMessageA returns; that is enough, since a
// list with LBS_HASSTRINGS keeps its own copy.
void ListBoxPeer::InsertItem(int32_t index, const GText& text) {
  SendMessageA(Window(), LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(gpath::Ansi(text).c_str()));
}

void ListBoxPeer::ReplaceItem(int32_t index, const GText& text) {
  // Must be read before the deletion, which clears the selection when it removes the selected
  // item.
  const bool selected = GetCurSel() == index;
  DeleteItem(index);
  InsertItem(index, text);
  if (selected) SetCurSel(index);
}

void ListBoxPeer::DeleteItem(int32_t index) { SendMessageA(Window(), LB_DELETESTRING, static_cast<WPARAM>(index), 0); }
void ListBoxPeer::DeleteAll() { SendMessageA(Window(), LB_RESETCONTENT, 0, 0); }

void ListBoxPeer::SetTabStops() {
  if (!fTabList) return;
  std::vector<int> stops;
  for (int32_t i = 0; i < fTabList->GetColumnCount(); ++i) stops.push_back(fTabList->GetColumnPosition(i));
  SendMessageA(Window(), LB_SETTABSTOPS, stops.size(), reinterpret_cast<LPARAM>(stops.data()));
}

void ListBoxPeer::SetFont() {
  HFONT font = nullptr;
  GetTextStyleFont(fList.GetTextStyle(), font);
  SendMessageA(Window(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void ListBoxPeer::SetFocus() {
  // The system sends WM_SETFOCUS before ::SetFocus returns, so the guard is up exactly while
  // ListProcedure handles it.
  gListFocusGuard = true;
  ::SetFocus(Window());
  gListFocusGuard = false;
}

void ListBoxPeer::Sync() {
  UIControlPeer::Sync();
  // The items are compared first and refilled only on a difference, so a Sync that changes nothing
  // keeps the list's scroll position. The loop stops at the first mismatch.
  bool same = GetCount() == fList.GetItemCount();
  for (int32_t i = 0; same && i < GetCount(); ++i) same = GetItemText(i) == fList.GetItemText(i);
  if (!same) {
    DeleteAll();
    for (int32_t i = 0; i < fList.GetItemCount(); ++i) InsertItem(i, fList.GetItemText(i));
  }
  SetTabStops();
  // Comes after the refill, because SetCurSel checks the index against the window's current count.
  SetCurSel(fList.GetValue());
}

void ListBoxPeer::OnNotify(WPARAM parameter) {
  switch (HIWORD(parameter)) {
    case LBN_SELCHANGE: fList.TakeUserValue(GetCurSel()); break;
    case LBN_DBLCLK:
      if (fList.GetDoubleClickMessage() != 0) fList.DoubleClick();
      break;
    default: break;
  }
}

void ListBoxPeer::DrawItem(const DRAWITEMSTRUCT& item) {
  // The system asks for item -1 when an empty list has the focus; the cast turns that unsigned
  // value negative.
  if (!fTabList || static_cast<int32_t>(item.itemID) < 0) return;
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  if (item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    if (selected) FillWithColor(item.hDC, item.rcItem, COLOR_HIGHLIGHT);
    else FillWhite(item.hDC, item.rcItem);
  }
  HFONT font = nullptr;
  GetTextStyleFont(fList.GetTextStyle(), font);
  if (font) SelectObject(item.hDC, font);
  SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  const int32_t columns = fTabList->GetColumnCount();
  for (int32_t i = 0; i < columns; ++i) {
    // The text comes from the control's cells, not from the window's item, so the row must have
    // the same index in both.
    const std::string text = gpath::Ansi(fTabList->GetCell(static_cast<int32_t>(item.itemID), i));
    if (text.empty()) continue;
    // Each cell ends one pixel before the next column starts, and DrawTextA clips to it. With
    // columns at 0 and 80 in a row from 0 to 200, the cells run from 1 to 79 and from 81 to 199.
    RECT cell{item.rcItem.left + fTabList->GetColumnPosition(i) + 1, item.rcItem.top,
              i + 1 < columns ? item.rcItem.left + fTabList->GetColumnPosition(i + 1) - 1 : item.rcItem.right - 1,
              item.rcItem.bottom};
    DrawTextA(item.hDC, text.c_str(), -1, &cell, DT_NOPREFIX | DT_SINGLELINE);
  }
  if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &item.rcItem);
}

// ---- PopupMenu -----------------------------------------------------------------

PopupMenuPeer::PopupMenuPeer(PopupMenu& control) : UIControlPeer(control), fMenu(control) {}

std::unique_ptr<PopupMenuPeer> PopupMenuPeer::Create(PopupMenu& control, UINativeDialog& parent) {
  std::unique_ptr<PopupMenuPeer> peer(new PopupMenuPeer(control));
  HWND window = UIControlPeer::MakeChildWindow(parent, control, WS_EX_CLIENTEDGE, "COMBOBOX",
                          WS_VSCROLL | CBS_HASSTRINGS | CBS_OWNERDRAWFIXED | CBS_DROPDOWNLIST, kDropRoom);
  if (!peer->AdoptWindow(parent, window)) {
    if (window) DestroyWindow(window);
    return nullptr;
  }
  if (WNDPROC standard = UIControlPeer::Subclass(window, &MenuProcedure)) gComboProcedure = standard;
  for (int32_t i = 0; i < control.GetItemCount(); ++i)
    SendMessageA(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(gpath::Ansi(control.GetItemText(i)).c_str()));
  // Item -1 stands for the closed field, not a list row. A control 22 high gets a field of 16.
  SendMessageA(window, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), control.GetHeight() - 6);
  peer->SetFont();
  // Needed here although Sync follows: Sync measures again only when it has to refill the items.
  peer->UpdateDroppedWidth();
  peer->Sync();
  return peer;
}

// No range check is needed: the combo box itself clears its selection for -1 or an index past the
// end.
void PopupMenuPeer::SetCurSel(int32_t index) { SendMessageA(Window(), CB_SETCURSEL, static_cast<WPARAM>(index), 0); }
int32_t PopupMenuPeer::GetCurSel() { return static_cast<int32_t>(SendMessageA(Window(), CB_GETCURSEL, 0, 0)); }
int32_t PopupMenuPeer::GetCount() { return static_cast<int32_t>(SendMessageA(Window(), CB_GETCOUNT, 0, 0)); }

GText PopupMenuPeer::GetItemText(int32_t index) {
  return gpath::FromAnsi(ItemBytes(Window(), CB_GETLBTEXTLEN, CB_GETLBTEXT, index).c_str());
}

void PopupMenuPeer::InsertItem(int32_t index, const GText& text) {
  // A separator is stored as an empty item, so GetItemText gives back empty text for it, which is
  // how OnNotify and DrawItem recognise one.
  const std::string bytes = text == GText(kSeparator) ? std::string() : gpath::Ansi(text);
  SendMessageA(Window(), CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(bytes.c_str()));
  if (GetCount() == 1) SetCurSel(0);
  UpdateDroppedWidth();
}

// When the list's only item is replaced, InsertItem finds a count of one and selects it, even if
// it was not selected before.
void PopupMenuPeer::ReplaceItem(int32_t index, const GText& text) {
  const bool selected = GetCurSel() == index;
  DeleteItem(index);
  InsertItem(index, text);
  if (selected) SetCurSel(index);
}

void PopupMenuPeer::AddItems(const std::vector<GText>& texts) {
  // Taken before the loop, since the count afterwards no longer tells whether a selection already
  // existed that must be kept.
  const bool wasEmpty = GetCount() == 0;
  for (const GText& text : texts) {
    const std::string bytes = text == GText(kSeparator) ? std::string() : gpath::Ansi(text);
    SendMessageA(Window(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(bytes.c_str()));
  }
  if (wasEmpty && GetCount() > 0) SetCurSel(0);
  UpdateDroppedWidth();
}

void PopupMenuPeer::SetItems(const std::vector<GText>& texts) {
  // Emptying the list first makes AddItems see it as empty and select the first new item.
  SendMessageA(Window(), CB_RESETCONTENT, 0, 0);
  AddItems(texts);
}

void PopupMenuPeer::DeleteItem(int32_t index) {
  SendMessageA(Window(), CB_DELETESTRING, static_cast<WPARAM>(index), 0);
  UpdateDroppedWidth();
}

void PopupMenuPeer::DeleteAll() {
  SendMessageA(Window(), CB_RESETCONTENT, 0, 0);
  UpdateDroppedWidth();
}

void PopupMenuPeer::SetFont() {
  HFONT font = nullptr;
  GetTextStyleFont(fMenu.GetTextStyle(), font);
  SendMessageA(Window(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void PopupMenuPeer::SetFocus() {
  gMenuFocusGuard = true;
  ::SetFocus(Window());
  gMenuFocusGuard = false;
}

// The width reflects the last UpdateDroppedWidth, so the items and font should be in place before
// this is called.
void PopupMenuPeer::GetDefaultSize(int32_t& width, int32_t& height) {
  width = static_cast<int32_t>(SendMessageA(Window(), CB_GETDROPPEDWIDTH, 0, 0)) + GetSystemMetrics(SM_CXVSCROLL);
  height = 22;
}

void PopupMenuPeer::UpdateDroppedWidth() {
  HFONT font = nullptr;
  GetTextStyleFont(fMenu.GetTextStyle(), font);
  int32_t widest = 0;
  for (int32_t i = 0; i < GetCount(); ++i) {
    SIZE size{0, 0};
    MeasureText(nullptr, font, gpath::Ansi(GetItemText(i)).c_str(), size);
    widest = std::max<int32_t>(widest, size.cx);
  }
  // With a widest text of 100, five items give 108, and nine give 108 plus the scroll bar. The
  // system never drops the list narrower than the field, so a small result does no harm.
  const int32_t width = widest + 8 + (GetCount() > 8 ? GetSystemMetrics(SM_CXVSCROLL) : 0);
  SendMessageA(Window(), CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width), 0);
}

void PopupMenuPeer::SetFrame() {
  const UIViewObject& c = Control();
  // A combo box's window height includes its dropped list. A control 22 high gets a window of 172,
  // of which only the field shows while the list is closed.
  SetWindowPos(Window(), nullptr, static_cast<int16_t>(c.GetX()), static_cast<int16_t>(c.GetY()),
               static_cast<int16_t>(c.GetWidth()), static_cast<int16_t>(c.GetHeight()) + kDropRoom,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void PopupMenuPeer::Sync() {
  // Places the window with the drop room included, where ListBoxPeer leaves placing to
  // UIControlPeer::Sync.
  SetFrame();
  ShowWindow(Window(), fMenu.IsVisible() ? SW_SHOW : SW_HIDE);
  EnableWindow(Window(), fMenu.IsEnabled());
  bool same = GetCount() == fMenu.GetItemCount();
  for (int32_t i = 0; same && i < GetCount(); ++i) same = GetItemText(i) == fMenu.GetItemText(i);
  if (!same) {
    SendMessageA(Window(), CB_RESETCONTENT, 0, 0);
    for (int32_t i = 0; i < fMenu.GetItemCount(); ++i)
      SendMessageA(Window(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(gpath::Ansi(fMenu.GetItemText(i)).c_str()));
    UpdateDroppedWidth();
  }
  // Last, because a refill clears the selection.
  SetCurSel(fMenu.GetValue());
}

void PopupMenuPeer::OnNotify(WPARAM parameter) {
  // CBN_SELENDOK comes when the user accepts an item, so merely moving through the open list does
  // not change the control.
  if (HIWORD(parameter) != CBN_SELENDOK) return;
  const int32_t chosen = GetCurSel();
  if (chosen >= 0 && GetItemText(chosen).Length() > 0) fMenu.TakeUserValue(chosen);
  else SetCurSel(fMenu.GetValue());  // a separator is no choice
}

void PopupMenuPeer::DrawItem(const DRAWITEMSTRUCT& item) {
  const auto index = static_cast<int32_t>(item.itemID);
  const std::string text = index >= 0 ? gpath::Ansi(GetItemText(index)) : std::string();
  // Item -1 is the closed field with nothing chosen: its text is empty too, but it gets only a
  // background, not a separator line.
  const bool separator = index >= 0 && text.empty();
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  const bool live = fMenu.IsEnabled() && fMenu.IsVisible();
  if (item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    if (!live) FillWithColor(item.hDC, item.rcItem, COLOR_BTNFACE);
    else if (!selected || separator) FillWhite(item.hDC, item.rcItem);
    else FillWithColor(item.hDC, item.rcItem, COLOR_HIGHLIGHT);
  }
  if (separator) {
    // One pixel high, just above the middle: a row from 0 to 16 gets its line from 7 to 8.
    const LONG y = item.rcItem.top + (item.rcItem.bottom - item.rcItem.top) / 2 - 1;
    const RECT line{item.rcItem.left, y, item.rcItem.right, y + 1};
    FillRect(item.hDC, &line, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    return;
  }
  if (text.empty()) return;
  HFONT font = nullptr;
  GetTextStyleFont(fMenu.GetTextStyle(), font);
  if (font) SelectObject(item.hDC, font);
  TEXTMETRICA metrics{};
  // Measured after the font is selected, because the metrics describe the font now in the device
  // context.
  GetTextMetricsA(item.hDC, &metrics);
  SetTextColor(item.hDC, GetSysColor(!live ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  // A font without internal leading has no space of its own above the letters, so its text starts
  // 4 pixels lower.
  RECT r{item.rcItem.left + 3, item.rcItem.top + (metrics.tmInternalLeading == 0 ? 4 : 0), item.rcItem.right,
         item.rcItem.bottom};
  DrawTextA(item.hDC, text.c_str(), -1, &r, DT_NOPREFIX | DT_SINGLELINE);
  if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &item.rcItem);
}

std::unique_ptr<UIControlPeer> CreateListPeer(UIViewObject& control, UINativeDialog& parent) {
  // A TabListBox takes this branch too; the ListBoxPeer constructor finds out which kind it has.
  // Null may also mean that the window could not be made or adopted.
  if (auto* list = dynamic_cast<ListBox*>(&control)) return ListBoxPeer::Create(*list, parent);
  if (auto* menu = dynamic_cast<PopupMenu*>(&control)) return PopupMenuPeer::Create(*menu, parent);
  return nullptr;
}

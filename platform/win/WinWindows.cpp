// The window system of the stand-in: one state per process, found by every
// copy of the stand-in (the host's and each plug-in's) through an anchor in
// the environment, as the GDI's is.
#include "platform/win/WinWindows.h"

#include "platform/win/WinProcessState.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct WinWindow {
  std::string className;
  WNDPROC procedure = nullptr;
  std::string text;
  DWORD style = 0;
  WinWindow* parent = nullptr;
  int id = 0;
  LONG_PTR userData = 0;
  RECT rect{0, 0, 0, 0};
  std::vector<WinWindow*> children;
  // The standard controls' state.
  LRESULT check = 0;
  int limit = 30000;
  int selStart = 0, selEnd = 0;
  std::vector<std::string> items;
  int current = -1;
};

namespace {

struct WindowState {
  std::map<std::string, WNDPROC> classes;
  std::map<WinWindow*, std::unique_ptr<WinWindow>> windows;
  std::deque<MSG> queue;
};

constexpr char kAnchor[] = "DV_WIN_WINDOWS";

WindowState& State() { return winimpl::ProcessState<WindowState>(kAnchor); }

WinWindow* Find(HWND handle) {
  auto* window = static_cast<WinWindow*>(handle);
  return State().windows.count(window) != 0 ? window : nullptr;
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

// A control tells its parent what the user did.
void Notify(WinWindow* control, WORD code) {
  if (control->parent)
    SendMessageA(control->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(control->id), code),
                 reinterpret_cast<LPARAM>(control));
}

LRESULT CopyText(const std::string& text, WPARAM size, LPARAM buffer) {
  if (!buffer || size == 0) return 0;
  const size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
  std::memcpy(reinterpret_cast<char*>(buffer), text.data(), n);
  reinterpret_cast<char*>(buffer)[n] = '\0';
  return static_cast<LRESULT>(n);
}

LRESULT ButtonProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  WinWindow* w = Find(handle);
  switch (message) {
    case BM_GETCHECK: return w->check;
    case BM_SETCHECK: w->check = static_cast<LRESULT>(wParam); return 0;
    case BM_CLICK:
      if (!IsWindowEnabled(handle)) return 0;
      if ((w->style & 0xF) == BS_AUTOCHECKBOX) w->check = !w->check;
      if ((w->style & 0xF) == BS_AUTORADIOBUTTON) w->check = BST_CHECKED;
      Notify(w, BN_CLICKED);
      return 0;
    default: return DefWindowProcA(handle, message, wParam, lParam);
  }
}

LRESULT EditProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  WinWindow* w = Find(handle);
  auto replace = [&](const std::string& with) {
    const int start = std::clamp(std::min(w->selStart, w->selEnd), 0, static_cast<int>(w->text.size()));
    const int end = std::clamp(std::max(w->selStart, w->selEnd), 0, static_cast<int>(w->text.size()));
    std::string inserted = with;
    const int room = w->limit - (static_cast<int>(w->text.size()) - (end - start));
    if (room < static_cast<int>(inserted.size())) inserted.resize(static_cast<size_t>(std::max(room, 0)));
    w->text.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), inserted);
    w->selStart = w->selEnd = start + static_cast<int>(inserted.size());
    Notify(w, EN_CHANGE);
  };
  switch (message) {
    case EM_LIMITTEXT: w->limit = wParam == 0 ? 30000 : static_cast<int>(wParam); return 0;
    case EM_SETSEL:
      w->selStart = static_cast<int>(static_cast<intptr_t>(wParam));
      w->selEnd = lParam < 0 ? static_cast<int>(w->text.size()) : static_cast<int>(lParam);
      return 0;
    case EM_GETSEL: return MAKEWPARAM(static_cast<WORD>(w->selStart), static_cast<WORD>(w->selEnd));
    case EM_REPLACESEL: replace(lParam ? reinterpret_cast<const char*>(lParam) : ""); return 0;
    case WM_CHAR:
      if (w->style & ES_READONLY) return 0;
      if (wParam == 8) {
        if (w->selStart == w->selEnd && w->selStart > 0) --w->selStart;
        replace("");
      } else if (wParam >= 32) {
        replace(std::string(1, static_cast<char>(wParam)));
      }
      return 0;
    default: return DefWindowProcA(handle, message, wParam, lParam);
  }
}

// The list box and the combo box keep a list of texts and the current one.
LRESULT ListProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, bool combo) {
  WinWindow* w = Find(handle);
  const int count = static_cast<int>(w->items.size());
  const auto index = static_cast<int>(static_cast<intptr_t>(wParam));
  const UINT add = combo ? CB_ADDSTRING : LB_ADDSTRING, reset = combo ? CB_RESETCONTENT : LB_RESETCONTENT;
  const UINT setCurrent = combo ? CB_SETCURSEL : LB_SETCURSEL, getCurrent = combo ? CB_GETCURSEL : LB_GETCURSEL;
  const UINT getText = combo ? CB_GETLBTEXT : LB_GETTEXT, getLength = combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN;
  const UINT getCount = combo ? CB_GETCOUNT : LB_GETCOUNT;
  if (message == add) {
    w->items.emplace_back(lParam ? reinterpret_cast<const char*>(lParam) : "");
    return count;
  }
  if (message == reset) {
    w->items.clear();
    w->current = -1;
    return 0;
  }
  if (message == getCount) return count;
  if (message == getCurrent) return w->current;
  if (message == setCurrent) {
    w->current = index >= 0 && index < count ? index : -1;
    return index >= 0 && index < count ? index : LB_ERR;
  }
  if (message == getText || message == getLength) {
    if (index < 0 || index >= count) return LB_ERR;
    const std::string& item = w->items[static_cast<size_t>(index)];
    if (message == getLength) return static_cast<LRESULT>(item.size());
    std::memcpy(reinterpret_cast<char*>(lParam), item.c_str(), item.size() + 1);
    return static_cast<LRESULT>(item.size());
  }
  return DefWindowProcA(handle, message, wParam, lParam);
}

LRESULT ListBoxProc(HWND h, UINT m, WPARAM w, LPARAM l) { return ListProc(h, m, w, l, false); }
LRESULT ComboBoxProc(HWND h, UINT m, WPARAM w, LPARAM l) { return ListProc(h, m, w, l, true); }

WNDPROC ClassProcedure(const std::string& name) {
  static const std::pair<const char*, WNDPROC> kStandard[] = {
      {"BUTTON", &ButtonProc}, {"EDIT", &EditProc}, {"LISTBOX", &ListBoxProc}, {"COMBOBOX", &ComboBoxProc}};
  for (const auto& [standard, procedure] : kStandard)
    if (EqualsNoCase(name, standard)) return procedure;
  const auto it = State().classes.find(name);
  return it == State().classes.end() ? nullptr : it->second;
}

}  // namespace

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
  if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc) return 0;
  if (ClassProcedure(windowClass->lpszClassName)) return 0;
  State().classes[windowClass->lpszClassName] = windowClass->lpfnWndProc;
  return static_cast<ATOM>(State().classes.size());
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
  return className && State().classes.erase(className) != 0;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  WNDPROC procedure = className ? ClassProcedure(className) : nullptr;
  WinWindow* parentWindow = Find(parent);
  if (!procedure || (parent && !parentWindow)) return nullptr;
  auto owned = std::make_unique<WinWindow>();
  WinWindow* w = owned.get();
  w->className = className;
  w->procedure = procedure;
  w->text = title ? title : "";
  w->style = style;
  w->parent = parentWindow;
  w->id = (style & WS_CHILD) ? static_cast<int>(reinterpret_cast<intptr_t>(menu)) : 0;
  w->rect = {x, y, x + width, y + height};
  State().windows.emplace(w, std::move(owned));
  if (parentWindow) parentWindow->children.push_back(w);
  CREATESTRUCTA create{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style), title,
                       className, exStyle};
  if (SendMessageA(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    DestroyWindow(w);
    return nullptr;
  }
  return w;
}

BOOL DestroyWindow(HWND handle) {
  WinWindow* w = Find(handle);
  if (!w) return FALSE;
  while (!w->children.empty()) DestroyWindow(w->children.back());
  SendMessageA(w, WM_DESTROY, 0, 0);
  if (w->parent) {
    auto& siblings = w->parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
  }
  // Messages posted to it are never delivered.
  auto& queue = State().queue;
  queue.erase(std::remove_if(queue.begin(), queue.end(), [&](const MSG& m) { return m.hwnd == handle; }), queue.end());
  State().windows.erase(w);
  return TRUE;
}

BOOL IsWindow(HWND window) { return Find(window) != nullptr; }
HWND GetParent(HWND window) {
  WinWindow* w = Find(window);
  return w ? w->parent : nullptr;
}
int GetDlgCtrlID(HWND window) {
  WinWindow* w = Find(window);
  return w ? w->id : 0;
}
HWND GetDlgItem(HWND parent, int id) {
  WinWindow* p = Find(parent);
  if (!p) return nullptr;
  for (WinWindow* child : p->children)
    if (child->id == id) return child;
  return nullptr;
}

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
  WinWindow* w = Find(window);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->procedure);
    case GWLP_USERDATA: return w->userData;
    case GWLP_ID: return w->id;
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    default: return 0;
  }
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  WinWindow* w = Find(window);
  if (!w) return 0;
  const LONG_PTR previous = GetWindowLongPtrA(window, index);
  switch (index) {
    case GWLP_WNDPROC:
      if (value) w->procedure = reinterpret_cast<WNDPROC>(value);
      break;
    case GWLP_USERDATA: w->userData = value; break;
    case GWLP_ID: w->id = static_cast<int>(value); break;
    case GWL_STYLE: w->style = static_cast<DWORD>(value); break;
    default: return 0;
  }
  return previous;
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return procedure && IsWindow(window) ? procedure(window, message, wParam, lParam) : 0;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WinWindow* w = Find(window);
  if (!w) return 0;
  switch (message) {
    case WM_SETTEXT: w->text = lParam ? reinterpret_cast<const char*>(lParam) : ""; return TRUE;
    case WM_GETTEXT: return CopyText(w->text, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE: DestroyWindow(window); return 0;
    default: return 0;
  }
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
  return IsWindow(window) && SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) != 0;
}
int GetWindowTextA(HWND window, LPSTR buffer, int size) {
  if (size <= 0) return 0;
  return static_cast<int>(SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}
int GetWindowTextLengthA(HWND window) { return static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0)); }

BOOL ShowWindow(HWND window, int command) {
  WinWindow* w = Find(window);
  if (!w) return FALSE;
  const bool was = (w->style & WS_VISIBLE) != 0;
  const bool show = command != SW_HIDE;
  if (was == show) return was;
  w->style = show ? w->style | WS_VISIBLE : w->style & ~WS_VISIBLE;
  SendMessageA(window, WM_SHOWWINDOW, show, 0);
  return was;
}

BOOL IsWindowVisible(HWND window) {
  for (WinWindow* w = Find(window); w; w = w->parent)
    if ((w->style & WS_VISIBLE) == 0) return FALSE;
  return IsWindow(window);
}

BOOL EnableWindow(HWND window, BOOL enable) {
  WinWindow* w = Find(window);
  if (!w) return FALSE;
  const bool wasDisabled = (w->style & WS_DISABLED) != 0;
  if (wasDisabled == !enable) return wasDisabled;
  w->style = enable ? w->style & ~WS_DISABLED : w->style | WS_DISABLED;
  SendMessageA(window, WM_ENABLE, enable, 0);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND window) {
  WinWindow* w = Find(window);
  return w && (w->style & WS_DISABLED) == 0;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
  WinWindow* w = Find(window);
  if (!w) return FALSE;
  w->rect = {x, y, x + width, y + height};
  return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
  WinWindow* w = Find(window);
  if (!w || !rect) return FALSE;
  *rect = w->rect;
  return TRUE;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WinWindow* w = Find(window);
  return w && w->procedure ? w->procedure(window, message, wParam, lParam) : 0;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window && !IsWindow(window)) return FALSE;
  State().queue.push_back({window, message, wParam, lParam, GetTickCount(), {0, 0}});
  return TRUE;
}

void PostQuitMessage(int exitCode) { State().queue.push_back({nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0, GetTickCount(), {0, 0}}); }

BOOL PeekMessageA(MSG* msg, HWND window, UINT first, UINT last, UINT remove) {
  auto& queue = State().queue;
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    const bool forWindow = !window || it->hwnd == window || it->message == WM_QUIT;
    const bool inRange = (first == 0 && last == 0) || (it->message >= first && it->message <= last);
    if (!forWindow || !inRange) continue;
    if (msg) *msg = *it;
    if (remove & PM_REMOVE) queue.erase(it);
    return TRUE;
  }
  return FALSE;
}

BOOL GetMessageA(MSG* msg, HWND window, UINT first, UINT last) {
  MSG taken{};
  if (!PeekMessageA(&taken, window, first, last, PM_REMOVE)) return -1;
  if (msg) *msg = taken;
  return taken.message == WM_QUIT ? 0 : 1;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageA(const MSG* msg) {
  return msg && msg->hwnd ? SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

int StandInLiveWindows() { return static_cast<int>(State().windows.size()); }
void StandInClearMessages() { State().queue.clear(); }

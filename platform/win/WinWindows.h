// Windows without a screen: window classes, windows with their procedures,
// texts, states and places, the thread's message queue, and the standard
// controls BUTTON, EDIT, LISTBOX and COMBOBOX, which keep their state and
// tell their parent what the user did (WM_COMMAND) as the system's do.
// Windows are in-memory objects that the host program and tests drive by
// sending and posting messages. Each window paints into a surface of its
// own (a 32-bit bitmap of its client size) when it gets WM_PAINT, which the
// queue hands out, as the system does, once no other message waits and a
// visible window has an invalid area; StandInPaintWindow puts a window and
// its visible children together into one picture.
// The screen is 1024 x 768 pixels with a 30-pixel task bar at the bottom. Like the GDI, the window
// system is one per process, shared by the host and every plug-in.
#pragma once

#include <string>

#include "platform/win/Windows.h"

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using ATOM = WORD;
using HMENU = void*;
using HICON = void*;
using HCURSOR = void*;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};

struct CREATESTRUCTA {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy, cx, y, x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

inline constexpr WORD LOWORD(uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
inline constexpr WORD HIWORD(uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
inline constexpr WPARAM MAKEWPARAM(WORD low, WORD high) { return static_cast<WPARAM>(low) | (static_cast<WPARAM>(high) << 16); }

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
};

struct WINDOWPOS {
  HWND hwnd, hwndInsertAfter;
  int x, y, cx, cy;
  UINT flags;
};

struct MINMAXINFO {
  POINT ptReserved, ptMaxSize, ptMaxPosition, ptMinTrackSize, ptMaxTrackSize;
};

// The header of WM_NOTIFY's record.
struct NMHDR {
  HWND hwndFrom;
  uintptr_t idFrom;
  int code;
};

inline constexpr LPARAM MAKELPARAM(WORD low, WORD high) {
  return static_cast<LPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
// The signed coordinates of a mouse message's lParam.
inline constexpr int GET_X_LPARAM(LPARAM v) { return static_cast<int16_t>(v & 0xFFFF); }
inline constexpr int GET_Y_LPARAM(LPARAM v) { return static_cast<int16_t>((v >> 16) & 0xFFFF); }

// Messages.
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_CANCELMODE = 0x001F;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_CHILDACTIVATE = 0x0022;
inline constexpr UINT WM_GETMINMAXINFO = 0x0024;
inline constexpr UINT WM_DRAWITEM = 0x002B;
inline constexpr UINT WM_MEASUREITEM = 0x002C;
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_GETFONT = 0x0031;
inline constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr UINT WM_NCCREATE = 0x0081;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_INITMENU = 0x0116;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr UINT WM_CAPTURECHANGED = 0x0215;
inline constexpr UINT WM_CUT = 0x0300;
inline constexpr UINT WM_COPY = 0x0301;
inline constexpr UINT WM_PASTE = 0x0302;
inline constexpr UINT WM_CLEAR = 0x0303;
inline constexpr WPARAM SC_CLOSE = 0xF060;
inline constexpr WORD WA_INACTIVE = 0;
inline constexpr WORD WA_ACTIVE = 1;
inline constexpr LPARAM SW_PARENTCLOSING = 1;
inline constexpr LPARAM SW_PARENTOPENING = 3;
inline constexpr WORD HTCLIENT = 1;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_NOTIFY = 0x004E;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_HSCROLL = 0x0114;
inline constexpr UINT WM_VSCROLL = 0x0115;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_USER = 0x0400;

// Styles.
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
inline constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
inline constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
inline constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
inline constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
// Class styles: kept, and answered by GetClassLongPtrA.
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_CLASSDC = 0x0040;
inline constexpr UINT CS_PARENTDC = 0x0080;
inline constexpr UINT CS_SAVEBITS = 0x0800;
inline constexpr UINT CS_BYTEALIGNWINDOW = 0x2000;
inline constexpr DWORD BS_PUSHBUTTON = 0x0;
inline constexpr DWORD BS_CHECKBOX = 0x2;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x3;
inline constexpr DWORD BS_RADIOBUTTON = 0x4;
inline constexpr DWORD BS_TOP = 0x400;
inline constexpr DWORD BS_MULTILINE = 0x2000;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
inline constexpr DWORD ES_AUTOHSCROLL = 0x80;
inline constexpr DWORD ES_READONLY = 0x800;

// Standard controls.
inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;
inline constexpr UINT BM_SETSTATE = 0x00F3;
inline constexpr UINT BM_CLICK = 0x00F5;
inline constexpr UINT BM_SETIMAGE = 0x00F7;
inline constexpr WORD BN_CLICKED = 0;
inline constexpr UINT EM_GETSEL = 0x00B0;
inline constexpr UINT EM_SETSEL = 0x00B1;
inline constexpr UINT EM_REPLACESEL = 0x00C2;
inline constexpr UINT EM_LIMITTEXT = 0x00C5;
inline constexpr WORD EN_CHANGE = 0x0300;
inline constexpr UINT LB_ADDSTRING = 0x0180;
inline constexpr UINT LB_RESETCONTENT = 0x0184;
inline constexpr UINT LB_SETCURSEL = 0x0186;
inline constexpr UINT LB_GETCURSEL = 0x0188;
inline constexpr UINT LB_GETTEXT = 0x0189;
inline constexpr UINT LB_GETTEXTLEN = 0x018A;
inline constexpr UINT LB_GETCOUNT = 0x018B;
inline constexpr WORD LBN_SELCHANGE = 1;
inline constexpr UINT CB_ADDSTRING = 0x0143;
inline constexpr UINT CB_GETCOUNT = 0x0146;
inline constexpr UINT CB_GETCURSEL = 0x0147;
inline constexpr UINT CB_GETLBTEXT = 0x0148;
inline constexpr UINT CB_GETLBTEXTLEN = 0x0149;
inline constexpr UINT CB_RESETCONTENT = 0x014B;
inline constexpr UINT CB_SETCURSEL = 0x014E;
inline constexpr WORD CBN_SELCHANGE = 1;
inline constexpr LRESULT LB_ERR = -1;
inline constexpr LRESULT CB_ERR = -1;
inline constexpr LRESULT BST_CHECKED = 1;

inline constexpr int GWLP_WNDPROC = -4;
inline constexpr int GWL_WNDPROC = GWLP_WNDPROC;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWL_USERDATA = -21;
inline constexpr int GCL_STYLE = -26;
inline constexpr int GWLP_ID = -12;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWLP_USERDATA = -21;
inline constexpr UINT PM_NOREMOVE = 0x0;
inline constexpr UINT PM_REMOVE = 0x1;
inline constexpr UINT PM_NOYIELD = 0x2;
// GetQueueStatus: the kinds of input waiting (high word: all waiting).
inline constexpr UINT QS_POSTMESSAGE = 0x0008;
inline constexpr UINT QS_TIMER = 0x0010;
inline constexpr UINT QS_PAINT = 0x0020;
inline constexpr UINT QS_ALLEVENTS = 0x04BF;
inline constexpr UINT GW_OWNER = 4;
// SetWindowPos.
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
// ChildWindowFromPointEx.
inline constexpr UINT CWP_SKIPINVISIBLE = 0x1;
inline constexpr UINT CWP_SKIPDISABLED = 0x2;
// System values.
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CXDLGFRAME = 7;
inline constexpr int SM_CYVSCROLL = 20;
inline constexpr int SM_CXHSCROLL = 21;
inline constexpr int SM_CXFRAME = 32;
inline constexpr int SM_CXDOUBLECLK = 36;
inline constexpr int SM_CYDOUBLECLK = 37;
inline constexpr int SM_CXEDGE = 45;
inline constexpr int SM_CYSMCAPTION = 51;
inline constexpr UINT SPI_GETWORKAREA = 0x0030;

// Classes: null when the name is taken or the record lacks a procedure.
ATOM RegisterClassA(const WNDCLASSA* windowClass);
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
// A window of a registered or standard class; its procedure gets WM_CREATE
// (answering -1 fails the creation). A child's menu argument is its id.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// Destroys the children first; each gets WM_DESTROY.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
HWND GetParent(HWND window);
BOOL IsChild(HWND parent, HWND window);  // a descendant, at any depth
int GetDlgCtrlID(HWND window);
HWND GetDlgItem(HWND parent, int id);
LONG_PTR GetWindowLongPtrA(HWND window, int index);
// Sets GWLP_WNDPROC (subclassing), GWLP_USERDATA, GWLP_ID or GWL_STYLE;
// answers the previous value.
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
// The 32-bit forms, for the style words and the window procedure.
inline LONG GetWindowLongA(HWND window, int index) { return static_cast<LONG>(GetWindowLongPtrA(window, index)); }
inline LONG_PTR SetWindowLongA(HWND window, int index, LONG_PTR value) { return SetWindowLongPtrA(window, index, value); }
LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetWindowTextA(HWND window, LPCSTR text);
int GetWindowTextA(HWND window, LPSTR buffer, int size);
int GetWindowTextLengthA(HWND window);
BOOL ShowWindow(HWND window, int command);  // answers whether it was visible
BOOL IsWindowVisible(HWND window);          // visible with every parent
BOOL EnableWindow(HWND window, BOOL enable); // answers whether it was disabled
BOOL IsWindowEnabled(HWND window);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL GetWindowRect(HWND window, RECT* rect);  // in the parent's coordinates

// Messages: sending calls the procedure at once; posting queues.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Takes the next queued message; false when none waits (PM_NOREMOVE leaves
// it queued). Nothing blocks: there is no user to wait for.
BOOL PeekMessageA(MSG* msg, HWND window, UINT first, UINT last, UINT remove);
// The next queued message; 0 for WM_QUIT, -1 when the queue is empty.
BOOL GetMessageA(MSG* msg, HWND window, UINT first, UINT last);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);

// Places. A child's place is in its parent's client area; a top-level
// window's on the screen. The client area lies inside the frame that
// AdjustWindowRectEx adds for the style (caption 19 pixels, a tool window's
// 15; dialog frame 3, sizing frame 4, border 1, client edge 2).
BOOL GetClientRect(HWND window, RECT* rect);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
// Moves, sizes and re-orders (HWND_TOP, HWND_BOTTOM or behind a sibling)
// by the SWP_ flags; a new size sends WM_SIZE with the client size, a new
// place WM_MOVE, and the window is invalidated unless SWP_NOREDRAW.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
int GetSystemMetrics(int index);
// SPI_GETWORKAREA only: the screen without the task bar, into a RECT.
BOOL SystemParametersInfoA(UINT action, UINT param, void* data, UINT winIni);
// The topmost child (in Z order) whose place holds the point of the
// parent's client area, by the CWP_ flags; the parent itself when none
// does, null outside it.
HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags);
HWND GetWindow(HWND window, UINT relation);  // GW_OWNER only
HWND GetDesktopWindow();
// Top-level windows (but the desktop), from the top of the Z order down;
// stops when the procedure answers FALSE.
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
BOOL EnumWindows(WNDENUMPROC procedure, LPARAM lParam);
ULONG_PTR GetClassLongPtrA(HWND window, int index);  // GCL_STYLE only

// Painting. InvalidateRect adds to the window's invalid area (null: the
// whole client area), which WM_PAINT then paints; BeginPaint hands out the
// window's surface, erased first (WM_ERASEBKGND, whose default fills with
// the class background) when asked, and validates the area.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);
BOOL UpdateWindow(HWND window);  // sends WM_PAINT at once when invalid
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// The window's surface outside WM_PAINT.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

// Focus, capture, activation. SetFocus sends WM_KILLFOCUS to the window
// losing it and WM_SETFOCUS to the one taking it, and answers the former.
HWND SetFocus(HWND window);
HWND GetFocus();
HWND SetCapture(HWND window);
BOOL ReleaseCapture();  // sends WM_CAPTURECHANGED to the window that held it
HWND GetCapture();
HWND GetActiveWindow();
// Activates a top-level window: WM_ACTIVATE WA_INACTIVE to the one that
// was active, WA_ACTIVE to it.
HWND SetActiveWindow(HWND window);
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND window);

// Queue state: QS_ bits of what waits, in the high and the low word.
DWORD GetQueueStatus(UINT flags);
// Returns at once: nobody is at the keyboard to wait for.
BOOL WaitMessage();
// Calls the procedure at once (a window of this thread).
BOOL SendNotifyMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The pointer: where the last mouse message dispatched put it (or
// SetCursorPos), in screen coordinates. GetMessagePos answers it packed as
// a mouse message's lParam.
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
DWORD GetMessagePos();

// The longest time between the clicks of a double click: 500 ms.
UINT GetDoubleClickTime();
// Milliseconds between two blinks of the text caret (the system's default).
UINT GetCaretBlinkTime();

// Cursors. The system's (IDC_ARROW and so on, with a null instance) and a
// module's cursor resources: the plug-in's cursors are 1001 and 3001 to
// 3021. SetCursor with null hides the cursor.
inline LPCSTR MAKEINTRESOURCEA(int id) { return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(static_cast<WORD>(id))); }
inline const LPCSTR IDC_ARROW = MAKEINTRESOURCEA(32512);
inline const LPCSTR IDC_IBEAM = MAKEINTRESOURCEA(32513);
inline const LPCSTR IDC_WAIT = MAKEINTRESOURCEA(32514);
inline const LPCSTR IDC_CROSS = MAKEINTRESOURCEA(32515);
// Null for a cursor that does not exist.
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
HCURSOR SetCursor(HCURSOR cursor);  // the cursor it replaces
HCURSOR GetCursor();
// Stand-in control: the id a cursor was loaded by (32512 for the arrow,
// the resource id for a module's), 0 for none.
int StandInCursorId(HCURSOR cursor);

// Owner-drawn items (WM_DRAWITEM's record).
struct DRAWITEMSTRUCT {
  UINT CtlType, CtlID, itemID, itemAction, itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  uintptr_t itemData;
};

// Stand-in control: paints every invalid window of the tree, then copies
// the window's surface and those of its visible children (each at its
// place, the lower ones first) into the memory context's bitmap at (x, y).
// False when the window or the context's bitmap is missing.
bool StandInPaintWindow(HWND window, HDC target, int x, int y);
// The window at a point of the screen: the topmost visible top-level
// window there, then its deepest visible child; null when none.
HWND StandInWindowAtScreenPoint(POINT point);

// Stand-in control: the windows alive, and a queue emptied between tests.
int StandInLiveWindows();
void StandInClearMessages();

// The scroll bar and the common controls (progress bar, tab control,
// up-down control) of the window system stand-in. Like the system's, they
// keep their own state, answer their messages, tell their parent what the
// user did (WM_HSCROLL/WM_VSCROLL, WM_NOTIFY) and paint themselves into
// their window's surface. The common controls' classes exist from the
// start, as they do once the common-controls library is loaded.
#pragma once

#include <cstddef>
#include <string>

#include "platform/win/WinWindows.h"

// Scroll bars ("SCROLLBAR"). A scroll bar does not move itself: it reports
// the part the user pressed to its parent, which sets the new position.
inline constexpr DWORD SBS_HORZ = 0x0;
inline constexpr DWORD SBS_VERT = 0x1;
inline constexpr UINT SBM_SETPOS = 0x00E0;    // wParam position, lParam redraw; the previous position
inline constexpr UINT SBM_GETPOS = 0x00E1;
inline constexpr UINT SBM_SETRANGE = 0x00E2;  // wParam minimum, lParam maximum
inline constexpr UINT SBM_GETRANGE = 0x00E3;  // into the ints at wParam and lParam
inline constexpr WORD SB_LINEUP = 0;
inline constexpr WORD SB_LINEDOWN = 1;
inline constexpr WORD SB_PAGEUP = 2;
inline constexpr WORD SB_PAGEDOWN = 3;
inline constexpr WORD SB_THUMBPOSITION = 4;
inline constexpr WORD SB_THUMBTRACK = 5;
inline constexpr WORD SB_TOP = 6;
inline constexpr WORD SB_BOTTOM = 7;
inline constexpr WORD SB_ENDSCROLL = 8;

// Progress bars ("msctls_progress32").
inline constexpr DWORD PBS_SMOOTH = 0x01;
inline constexpr DWORD PBS_VERTICAL = 0x04;
inline constexpr UINT PBM_SETRANGE = WM_USER + 1;  // lParam MAKELPARAM(minimum, maximum)
inline constexpr UINT PBM_SETPOS = WM_USER + 2;    // the previous position
inline constexpr UINT PBM_DELTAPOS = WM_USER + 3;
inline constexpr UINT PBM_SETSTEP = WM_USER + 4;
inline constexpr UINT PBM_STEPIT = WM_USER + 5;
inline constexpr UINT PBM_SETRANGE32 = WM_USER + 6;  // wParam minimum, lParam maximum
inline constexpr UINT PBM_GETRANGE = WM_USER + 7;    // wParam TRUE: the minimum, else the maximum
inline constexpr UINT PBM_GETPOS = WM_USER + 8;

// Tab controls ("SysTabControl32").
inline constexpr DWORD TCS_FOCUSNEVER = 0x8000;
inline constexpr UINT TCIF_TEXT = 0x1;
inline constexpr UINT TCIF_PARAM = 0x8;
struct TCITEMA {
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};
inline constexpr UINT TCM_GETITEMCOUNT = 0x1304;
inline constexpr UINT TCM_GETITEMA = 0x1305;     // wParam index, lParam TCITEMA*
inline constexpr UINT TCM_SETITEMA = 0x1306;
inline constexpr UINT TCM_INSERTITEMA = 0x1307;  // the new index, -1 on failure
inline constexpr UINT TCM_DELETEITEM = 0x1308;
inline constexpr UINT TCM_DELETEALLITEMS = 0x1309;
inline constexpr UINT TCM_GETITEMRECT = 0x130A;  // wParam index, lParam RECT*
inline constexpr UINT TCM_GETCURSEL = 0x130B;
inline constexpr UINT TCM_SETCURSEL = 0x130C;  // no notification; the previous selection
inline constexpr int TCN_SELCHANGE = -551;
inline constexpr int TCN_SELCHANGING = -552;  // a non-zero answer keeps the selection

// Up-down controls ("msctls_updown32"). Pressing an arrow asks the parent
// first (UDN_DELTAPOS; a non-zero answer refuses the step), then moves the
// position and reports it (WM_VSCROLL, or WM_HSCROLL with UDS_HORZ,
// SB_THUMBPOSITION); releasing the button reports SB_ENDSCROLL.
inline constexpr DWORD UDS_WRAP = 0x01;
inline constexpr DWORD UDS_SETBUDDYINT = 0x02;
inline constexpr DWORD UDS_ALIGNRIGHT = 0x04;
inline constexpr DWORD UDS_ALIGNLEFT = 0x08;
inline constexpr DWORD UDS_ARROWKEYS = 0x20;
inline constexpr DWORD UDS_HORZ = 0x40;
inline constexpr UINT UDM_SETRANGE = WM_USER + 101;  // lParam MAKELPARAM(upper, lower)
inline constexpr UINT UDM_GETRANGE = WM_USER + 102;
inline constexpr UINT UDM_SETPOS = WM_USER + 103;
inline constexpr UINT UDM_GETPOS = WM_USER + 104;
inline constexpr UINT UDM_SETBUDDY = WM_USER + 105;
inline constexpr UINT UDM_GETBUDDY = WM_USER + 106;
inline constexpr UINT UDM_SETRANGE32 = WM_USER + 111;  // wParam lower, lParam upper
inline constexpr UINT UDM_GETRANGE32 = WM_USER + 112;  // into the ints at wParam and lParam
inline constexpr UINT UDM_SETPOS32 = WM_USER + 113;
inline constexpr UINT UDM_GETPOS32 = WM_USER + 114;
inline constexpr int UDN_DELTAPOS = -722;
struct NMUPDOWN {
  NMHDR hdr;
  int iPos;
  int iDelta;
};

// Virtual keys the controls answer.
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_DELETE = 0x2E;

// The common-controls library: starting it is counted; the classes exist
// either way.
void InitCommonControls();
// An up-down control at the place, under the parent, for the buddy (may be
// null), with its range and position.
HWND CreateUpDownControl(DWORD style, int x, int y, int width, int height, HWND parent, int id, HINSTANCE instance,
                         HWND buddy, int upper, int lower, int position);

// The theming library ("UxTheme.dll", found with LoadLibraryA): its
// "SetWindowTheme" with two empty texts switches visual styles off for a
// window. The stand-in draws every control in the classic look; the call is
// kept on the window.
using SetWindowThemeProc = HRESULT (*)(HWND window, LPCWSTR application, LPCWSTR classes);
// Stand-in control: whether visual styles were switched off for the window.
bool StandInVisualStylesOff(HWND window);

// Stand-in control: how often InitCommonControls was called.
int StandInCommonControlsStarts();

// A class of the stand-in's own controls, as the window system finds it.
struct StandInWindowClass {
  const char* name;
  WNDPROC procedure;
  UINT style;
  HBRUSH background;
  int extraBytes;
};
namespace winimpl {
const StandInWindowClass* FindCommonControlClass(const std::string& name);
// The class of the list whose name equals `name` ignoring case, or null.
const StandInWindowClass* FindStandInClass(const StandInWindowClass* classes, size_t count, const std::string& name);
}  // namespace winimpl

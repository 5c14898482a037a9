// The standard controls that hold text: EDIT (one line or several), LISTBOX
// (with tab stops, optionally owner-drawn) and COMBOBOX (a drop-down list,
// optionally with an edit field of its own, optionally owner-drawn). Like
// the system's, they keep their own state, answer their messages, take the
// user's mouse and keys, paint themselves (owner-drawn items through
// WM_DRAWITEM to the parent) and tell their parent what the user did
// (WM_COMMAND with their notification codes).
#pragma once

#include <string>

#include "platform/win/WinCommonControls.h"
#include "platform/win/WinWindows.h"

// Edit styles (ES_AUTOHSCROLL and ES_READONLY are in WinWindows.h).
inline constexpr DWORD ES_LEFT = 0x0000;
inline constexpr DWORD ES_CENTER = 0x0001;
inline constexpr DWORD ES_RIGHT = 0x0002;
inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD ES_PASSWORD = 0x0020;
inline constexpr DWORD ES_AUTOVSCROLL = 0x0040;

// Edit messages. Positions are byte offsets into the text; line ends of a
// multi-line edit are CR LF.
inline constexpr UINT EM_LINESCROLL = 0x00B6;     // wParam columns, lParam lines; multi-line only
inline constexpr UINT EM_GETMODIFY = 0x00B8;      // whether the user changed the text since it was set
inline constexpr UINT EM_SETMODIFY = 0x00B9;
inline constexpr UINT EM_GETLINECOUNT = 0x00BA;
inline constexpr UINT EM_LINEINDEX = 0x00BB;      // wParam line (-1: the caret's); its first position
inline constexpr UINT EM_LINELENGTH = 0x00C1;     // wParam a position; its line's length
inline constexpr UINT EM_GETLINE = 0x00C4;        // wParam line, lParam buffer whose first WORD is its size
inline constexpr UINT EM_LINEFROMCHAR = 0x00C9;
inline constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
inline constexpr UINT EM_SETREADONLY = 0x00CF;    // sets or clears ES_READONLY
inline constexpr UINT EM_SETMARGINS = 0x00D3;     // wParam EC_ flags, lParam MAKELPARAM(left, right)
inline constexpr UINT EM_GETMARGINS = 0x00D4;
inline constexpr WPARAM EC_LEFTMARGIN = 0x1;
inline constexpr WPARAM EC_RIGHTMARGIN = 0x2;
// Notifications: EN_UPDATE comes before EN_CHANGE for every change.
inline constexpr WORD EN_SETFOCUS = 0x0100;
inline constexpr WORD EN_KILLFOCUS = 0x0200;
inline constexpr WORD EN_UPDATE = 0x0400;
inline constexpr WORD EN_MAXTEXT = 0x0501;

// List box styles and messages.
inline constexpr DWORD LBS_NOTIFY = 0x0001;
inline constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
inline constexpr DWORD LBS_HASSTRINGS = 0x0040;
inline constexpr DWORD LBS_USETABSTOPS = 0x0080;
inline constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
inline constexpr UINT LB_INSERTSTRING = 0x0181;  // wParam index (-1: the end); the new index
inline constexpr UINT LB_DELETESTRING = 0x0182;  // the count left, LB_ERR out of range
inline constexpr UINT LB_GETTOPINDEX = 0x018E;
inline constexpr UINT LB_SETTABSTOPS = 0x0192;   // wParam count, lParam ints in dialog units
inline constexpr UINT LB_GETITEMRECT = 0x0198;
inline constexpr UINT LB_SETITEMHEIGHT = 0x01A0;
inline constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
inline constexpr UINT LB_ITEMFROMPOINT = 0x01A9;  // lParam the point; high word 1 when outside the items
inline constexpr WORD LBN_DBLCLK = 2;
inline constexpr WORD LBN_SETFOCUS = 4;
inline constexpr WORD LBN_KILLFOCUS = 5;

// Combo box styles and messages.
inline constexpr DWORD CBS_SIMPLE = 0x0001;
inline constexpr DWORD CBS_DROPDOWN = 0x0002;
inline constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
inline constexpr DWORD CBS_OWNERDRAWFIXED = 0x0010;
inline constexpr DWORD CBS_AUTOHSCROLL = 0x0040;
inline constexpr DWORD CBS_HASSTRINGS = 0x0200;
inline constexpr UINT CB_GETEDITSEL = 0x0140;  // MAKELONG(start, end); CB_ERR without an edit field
inline constexpr UINT CB_LIMITTEXT = 0x0141;
inline constexpr UINT CB_SETEDITSEL = 0x0142;  // lParam MAKELPARAM(start, end), -1 start: no selection
inline constexpr UINT CB_DELETESTRING = 0x0144;
inline constexpr UINT CB_INSERTSTRING = 0x014A;
inline constexpr UINT CB_SHOWDROPDOWN = 0x014F;
inline constexpr UINT CB_SETITEMHEIGHT = 0x0153;  // wParam -1: the selection field, else the list's items
inline constexpr UINT CB_GETITEMHEIGHT = 0x0154;
inline constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
inline constexpr UINT CB_GETDROPPEDWIDTH = 0x015F;
inline constexpr UINT CB_SETDROPPEDWIDTH = 0x0160;  // never narrower than the combo box
inline constexpr WORD CBN_SETFOCUS = 3;
inline constexpr WORD CBN_KILLFOCUS = 4;
inline constexpr WORD CBN_EDITCHANGE = 5;
inline constexpr WORD CBN_EDITUPDATE = 6;
inline constexpr WORD CBN_DROPDOWN = 7;
inline constexpr WORD CBN_CLOSEUP = 8;
inline constexpr WORD CBN_SELENDOK = 9;
inline constexpr WORD CBN_SELENDCANCEL = 10;
// The id of a drop-down combo box's edit field.
inline constexpr int kComboEditId = 1001;

// Owner-drawn items.
inline constexpr UINT ODT_LISTBOX = 2;
inline constexpr UINT ODT_COMBOBOX = 3;
inline constexpr UINT ODA_DRAWENTIRE = 0x1;
inline constexpr UINT ODA_SELECT = 0x2;
inline constexpr UINT ODA_FOCUS = 0x4;
inline constexpr UINT ODS_SELECTED = 0x0001;
inline constexpr UINT ODS_DISABLED = 0x0004;
inline constexpr UINT ODS_FOCUS = 0x0010;
inline constexpr UINT ODS_COMBOBOXEDIT = 0x1000;

namespace winimpl {
const StandInWindowClass* FindTextControlClass(const std::string& name);
}  // namespace winimpl

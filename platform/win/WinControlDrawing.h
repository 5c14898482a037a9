// The system's drawing of control parts: three-dimensional edges, the face
// of a push button, and text or bitmaps in their normal or disabled look,
// in the classic scheme's colours. They paint through the device context's
// fills, text and pixels, so a memory context's bitmap or a window's surface
// takes them like any other drawing.
#pragma once

#include "platform/win/Windows.h"
#include "platform/win/WinGdiText.h"
#include "platform/win/WinWindows.h"

// Edges: an outer and an inner border, each raised (light above and left,
// dark below and right) or sunken (the other way round).
inline constexpr UINT BDR_RAISEDOUTER = 0x0001;
inline constexpr UINT BDR_SUNKENOUTER = 0x0002;
inline constexpr UINT BDR_RAISEDINNER = 0x0004;
inline constexpr UINT BDR_SUNKENINNER = 0x0008;
inline constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
inline constexpr UINT BF_LEFT = 0x0001;
inline constexpr UINT BF_TOP = 0x0002;
inline constexpr UINT BF_RIGHT = 0x0004;
inline constexpr UINT BF_BOTTOM = 0x0008;
inline constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
inline constexpr UINT BF_MIDDLE = 0x0800;   // fills the inside with the face colour
inline constexpr UINT BF_SOFT = 0x1000;     // the brightest colours outside (a button's look)
inline constexpr UINT BF_ADJUST = 0x2000;   // the rectangle shrinks to the inside
// Draws the sides the flags name; with BF_ADJUST the rectangle becomes what
// lies inside them.
BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags);

// Frame controls: the push button's face (DFC_BUTTON, DFCS_BUTTONPUSH),
// a soft raised edge, or a soft sunken one while pushed, filled with the
// face colour.
inline constexpr UINT DFC_BUTTON = 4;
inline constexpr UINT DFCS_BUTTONPUSH = 0x0010;
inline constexpr UINT DFCS_INACTIVE = 0x0100;
inline constexpr UINT DFCS_PUSHED = 0x0200;
inline constexpr UINT DFCS_ADJUSTRECT = 0x2000;  // the rectangle shrinks to the face's inside
// False for any other kind of control.
BOOL DrawFrameControl(HDC dc, RECT* rect, UINT kind, UINT state);

// Text (DST_TEXT: data the text, wData its length or 0 for all of it) or a
// bitmap (DST_BITMAP: data the bitmap) at (x, y); cx and cy 0 take the
// text's or bitmap's own size. DSS_DISABLED embosses it: the marks in the
// highlight colour one pixel right and down, then in the shadow colour in
// place. Text is drawn in the context's text colour; the brush and the
// drawing procedure are not used.
inline constexpr UINT DST_TEXT = 0x0001;
inline constexpr UINT DST_BITMAP = 0x0004;
inline constexpr UINT DSS_NORMAL = 0x0000;
inline constexpr UINT DSS_DISABLED = 0x0020;
using DRAWSTATEPROC = BOOL (*)(HDC, LPARAM, WPARAM, int, int);
BOOL DrawStateA(HDC dc, HBRUSH brush, DRAWSTATEPROC procedure, LPARAM data, WPARAM wData, int x, int y, int cx,
                int cy, UINT flags);

// The focus rectangle: every other pixel of the rectangle's outline
// inverted, so that drawing it twice takes it away again.
BOOL DrawFocusRect(HDC dc, const RECT* rect);

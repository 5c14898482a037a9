// Bitmaps loaded from files or from a module's resources. A module's bitmap
// resource n is the file "Resources/Bitmaps/n.bmp" beside the module file,
// as the plug-ins carry their resources; files are uncompressed Windows
// bitmaps of 24 or 32 bits per pixel, loaded as 32-bit bitmaps.
#pragma once

#include "platform/win/Windows.h"
#include "platform/win/WinGdi.h"

inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT LR_DEFAULTCOLOR = 0x0000;
inline constexpr UINT LR_LOADFROMFILE = 0x0010;
// The first pixel's colour, wherever it occurs, becomes the window colour
// (COLOR_WINDOW).
inline constexpr UINT LR_LOADTRANSPARENT = 0x0020;
// The greys of a three-dimensional picture take the system's colours: dark
// grey (128) the shadow, grey (192) the face, light grey (223) the light.
inline constexpr UINT LR_LOADMAP3DCOLORS = 0x1000;

// A bitmap (IMAGE_BITMAP only) by resource id of the module (with
// MAKEINTRESOURCEA) or, with LR_LOADFROMFILE, by file path; cx and cy are
// not used. Null when the image is missing or not a bitmap of that form.
HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags);

// One off-screen bitmap into which a page rectangle is drawn, to ask whether
// anything was painted there. The bitmap holds the rectangle at one pixel per
// point, or fewer where the rectangle is large; a rectangle without width or
// height still gets one pixel. One bitmap at a time, on the host's UI thread.
#pragma once

#include <cstdint>

#include "platform/hostapi/PDModel.h"

// Prepares the bitmap for the page rectangle (left, bottom, right, top) seen
// through the matrix (applied before the rectangle is taken); answers its
// size and the matrix from the page onto the bitmap. A bitmap still prepared
// is ended first.
void OffscreenBegin(const double rect[4], const double matrix[6], int32_t& width, int32_t& height,
                    double toBitmap[6]);
// Paints the whole bitmap white.
void OffscreenClear();
// Draws the page's content through the matrix onto the bitmap; false when
// the host raised an error while drawing.
bool DrawPageRectangle(PDPage page, const ASFixedMatrix& toBitmap);
// Whether any pixel is other than white.
bool OffscreenAnyPixelSet();
void OffscreenEnd();

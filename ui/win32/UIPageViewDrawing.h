// Immediate-mode feedback drawing into a host page view: the page view's
// device context is borrowed from the host while a drawing runs; one current
// colour is kept as a pen (and a brush when needed); an exclusive-or mode
// lets feedback be erased by drawing it again. Coordinates are device pixels
// of the page view. One drawing at a time, on the host's UI thread.
#pragma once

#include "platform/hostapi/AcroView.h"
#include "platform/win/Windows.h"

// Nested begins share one port; the last end gives it back.
void BeginPageViewDrawing(AVPageView view);
void EndPageViewDrawing();
// The device context being drawn on (null while no drawing runs).
void* PageViewDrawingContext();

// Red, green and blue in 0..1; nothing happens when it is the current colour.
void SetDrawingColor(double red, double green, double blue);
void BeginXorDrawing();
void EndXorDrawing();

// Lines and moves land one pixel higher (y - 1), matching the rectangles.
void DrawMoveTo(int x, int y);
void DrawLineTo(int x, int y);
// Both edges included; in exclusive-or mode drawn as lines.
void DrawRect(int left, int top, int right, int bottom, bool filled);
// A filled 5 x 5 square centred on the point; the pen moves there.
void DrawHandle(int x, int y);
// The vertical edges from y start to y end, the horizontal ones from x start
// to x end, then the inner rectangle.
void DrawExtendedBox(int left, int top, int right, int bottom, int xEnd, int yEnd, int xStart, int yStart,
                     bool filled);
void DrawCurveTo(int x1, int y1, int x2, int y2, int x3, int y3);
void DrawCurveV(int x2, int y2, int x3, int y3);
void DrawCurveY(int x1, int y1, int x3, int y3);
void FillQuad(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3);
void InvertQuad(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3);
// Fills the closed polygon of count device points with the current colour.
void FillPolygon(int count, const POINT* points);
// A label's box at (x, y): the text's size in the caption font (text style
// 4030) plus 3 pixels on each side. The text is in the system code page.
RECT MeasureLabelBox(int x, int y, const char* text);
// The box filled in the fill colour and framed in the frame colour, then the
// text inside it; the third colour stays the current one afterwards.
void DrawLabelBox(int x, int y, const char* text, const double fill[3], const double frame[3],
                  const double third[3]);

// Selection feedback drawn over a page view: page geometry is taken to
// device space through the page-view conversions and drawn in exclusive-or
// mode in the colour given, so that drawing it again erases it.
#pragma once

#include "binding/PDFEditCalls.h"
#include "binding/ViewCalls.h"

struct FeedbackColor {
  double red = 0, green = 0, blue = 0;
};

// A box whose edges run across the visible area; filled passes through.
void PageRectToDeviceAndApply(AVPageView view, const ASFixedRect& rect, const FeedbackColor& color, bool filled);
// The outline and both diagonals of a page rectangle.
void PageRectToDeviceAndApply2(AVPageView view, const ASFixedRect& rect, const FeedbackColor& color);
void DrawCrosshair(AVPageView view, const ASFixedPoint& point, const FeedbackColor& color);
// The unit square mapped by the matrix: outline and both diagonals.
void DrawMatrixBox(AVPageView view, const ASFixedMatrix& matrix, const FeedbackColor& color);
void DrawRectHandles(AVPageView view, const ASFixedRect& rect, const FeedbackColor& color, bool centre);
void FillPageQuad(AVPageView view, const ASFixedPoint quad[4], const FeedbackColor& color);
void DrawQuadHandles(AVPageView view, const ASFixedPoint quad[4], const FeedbackColor& color, bool centre);
void DrawLineHandles(AVPageView view, const ASFixedPoint& from, const ASFixedPoint& to, const FeedbackColor& color,
                     bool midpoint);
void InvertPageQuad(AVPageView view, const ASFixedPoint quad[4]);
// One sub-path with handles at its points, through the element's matrix
// followed by the given one.
void DrawSubPathHandles(AVPageView view, PDEPath path, ASInt32 subPath, const ASFixedMatrix& matrix,
                        const FeedbackColor& color, bool centre);
void DrawPathOutline(AVPageView view, PDEPath* path, const FeedbackColor& color);

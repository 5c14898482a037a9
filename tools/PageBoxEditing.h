// Page-box editing with the select, move and rectangular-area tools: while
// a palette keeps a document session in page-box editing, the page's boxes
// and the palette's new box are what these tools drag. The tools change no
// document: they post the dragged rectangle (left, bottom, right, top in
// points) on the broadcaster, event 13 while it is dragged and 14 when the
// drag ends or a new box is drawn; the palettes take it from there.
#pragma once

#include <cstdint>

#include "platform/hostapi/AcroView.h"

class XADocSession;

// Edge codes in device terms (y downwards): 0 top-left corner, 1 top edge,
// 2 top-right corner, 3 left edge, 4 right edge, 5 bottom-left corner, 6
// bottom edge, 7 bottom-right corner.
inline constexpr int32_t kNoPageBoxEdge = -1;

// The edge code of the box (points) under the device point: within 4
// pixels of an edge (5 is a miss); kNoPageBoxEdge when none.
int32_t HitPageBoxEdge(AVPageView view, int32_t x, int32_t y, const double box[4]);
// The device code in page terms on a page turned by the rotation (0, 90,
// 180, 270 or their negatives); kNoPageBoxEdge for any other rotation or
// code.
int32_t RotateEdgeCode(int32_t code, int32_t rotation);
// The box after its edge or corner (device code) was dragged to the page
// point, on a page of the rotation: the smallest rectangle that holds the
// dragged point and the edges that stay, so that an edge dragged past the
// opposite one flips the box. The old box without a code.
void DragPageBoxEdge(int32_t code, int32_t rotation, const double box[4], double x, double y, double out[4]);

// The first steps of the tools' mouse-downs; each declines (false) when
// page-box editing is off or the pointer is on no edge of the box it acts
// on, and otherwise runs the drag and answers true.
// Select tool: drags the edge or corner.
bool PageBoxEdgeDrag(XADocSession& session, int32_t x, int32_t y);
// Move tool: moves the whole box.
bool PageBoxMove(XADocSession& session, int32_t x, int32_t y);
// Rectangular-area tool: drags an edge, or draws a new box anywhere else.
bool PageBoxNewBox(XADocSession& session, int32_t x, int32_t y);

// Cursors while page-box editing is on. The select tool's and the move
// tool's decline off the edges; the rectangular-area tool's sets the
// crosshair there. All decline while page-box editing is off.
bool PageBoxEdgeCursor(XADocSession& session, int32_t x, int32_t y);
bool PageBoxAreaCursor(XADocSession& session, int32_t x, int32_t y);
bool PageBoxMoveCursor(XADocSession& session, int32_t x, int32_t y);

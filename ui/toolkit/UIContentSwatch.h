// Drawing for the controls that show PDF content through the host: a
// content object written as a stream with its resources and drawn into a
// device context, and the sunken and raised edges of their frames.
#pragma once

#include "binding/PDFEditCalls.h"
#include "platform/win/Windows.h"

// Writes the content as a stream into the scratch Cos document, draws it into
// the device context through the matrix (clipped to the update rectangle
// when one is given) and destroys the stream again. The host's errors end
// the drawing and are answered as false.
bool DrawContentToWindow(PDEContent content, HWND window, HDC dc, const ASFixedMatrix& matrix,
                         const ASFixedRect* update);

// Edges around r: two pixels deep, sunken or raised, optionally with the
// middle filled in the button face; or a thin sunken line one pixel deep.
enum class UIEdge { kSunken, kRaised, kThinSunken };
void DrawControlEdge(HDC dc, const RECT& r, UIEdge edge, bool fillMiddle);

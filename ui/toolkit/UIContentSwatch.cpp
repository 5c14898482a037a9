/*
 * Draws PDF content through the host and paints control edges with system colours. The content
 * drawing runs its host calls inside RunInHostFrame and cleans up in a second frame; the edges are
 * built from one-pixel rings filled by plain rectangles.
 */
#include "ui/toolkit/UIContentSwatch.h"

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "pdfmodel/cos/CosUtilities.h"

bool DrawContentToWindow(PDEContent content, HWND window, HDC dc, const ASFixedMatrix& matrix,
                         const ASFixedRect* update) {
  CosObj stream{}, resources{};
  bool made = false;
  const ASInt32 error = RunInHostFrame([&] {
    PDEContentToCosObj(content, kPDEContentToForm, nullptr, 0, GetScratchCosDoc(), nullptr, &stream, &resources);
    // Set as soon as the stream exists, so that an error in a later host call still leads to its
    // destruction below.
    made = true;
    CosDictPut(CosStreamDict(stream), ASAtomFromString("Resources"), resources);
    // The host call takes non-const pointers, so it gets copies of the caller's matrix and
    // rectangle.
    ASFixedMatrix m = matrix;
    ASFixedRect area = update != nullptr ? *update : ASFixedRect{};
    PDDrawCosObjToWindow(stream, window, dc, &m, update != nullptr ? &area : nullptr, nullptr, nullptr);
  });
  if (made) {
    // The resources hang from the stream's dictionary and go with it.
    RunInHostFrame([&] { CosObjDestroy(stream); });
  }
  return error == 0;
}

namespace {
void Fill(HDC dc, LONG left, LONG top, LONG right, LONG bottom, int color) {
  const RECT r{left, top, right, bottom};
  if (right > left && bottom > top) FillRect(dc, &r, GetSysColorBrush(color));
}
// One ring of an edge: the light colour on the top and left sides, the dark
// one on the bottom and right.
void Ring(HDC dc, const RECT& r, int light, int dark) {
  // The dark sides are painted last and so own the top right and bottom left corner pixels.
  Fill(dc, r.left, r.top, r.right, r.top + 1, light);
  Fill(dc, r.left, r.top, r.left + 1, r.bottom, light);
  Fill(dc, r.left, r.bottom - 1, r.right, r.bottom, dark);
  Fill(dc, r.right - 1, r.top, r.right, r.bottom, dark);
}
}  // namespace

void DrawControlEdge(HDC dc, const RECT& r, UIEdge edge, bool fillMiddle) {
  // For r of 0, 0, 20, 10 the inner ring is 1, 1, 19, 9 and the filled middle 2, 2, 18, 8. The
  // thin edge ignores fillMiddle.
  const RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  switch (edge) {
    case UIEdge::kThinSunken: Ring(dc, r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT); break;
    case UIEdge::kSunken:
      Ring(dc, r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
      Ring(dc, inner, COLOR_3DDKSHADOW, COLOR_BTNFACE);
      break;
    case UIEdge::kRaised:
      Ring(dc, r, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
      Ring(dc, inner, COLOR_BTNFACE, COLOR_BTNSHADOW);
      break;
  }
  if (fillMiddle && edge != UIEdge::kThinSunken)
    Fill(dc, inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1, COLOR_BTNFACE);
}

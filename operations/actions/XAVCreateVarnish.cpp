#include "operations/actions/XAVCreateVarnish.h"

#include <algorithm>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/PDFEditCalls.h"
#include "binding/PDModelCalls.h"
#include "color/XAColor.h"
#include "color/XASpotColorCache.h"
#include "operations/framework/XAEditContext.h"
#include "pdfmodel/elements/XATextRun.h"

namespace {
// The element's extended graphics state with the overprint of the painted
// parts set; the element's other settings are kept.
PDEExtGState OverprintState(const PDEGraphicState& gs, CosDoc doc, bool fill, bool stroke, bool overprint) {
  CosObj dict;
  if (gs.extGState) {
    CosObj old;
    PDEExtGStateGetCosObj(gs.extGState, &old);
    dict = CosObjCopy(old, doc, false);
  } else {
    dict = CosNewDict(doc, false, 3);
    CosDictPut(dict, ASAtomFromString("Type"), CosNewName(doc, false, ASAtomFromString("ExtGState")));
  }
  if (fill) CosDictPut(dict, ASAtomFromString("op"), CosNewBoolean(doc, false, overprint));
  if (stroke) CosDictPut(dict, ASAtomFromString("OP"), CosNewBoolean(doc, false, overprint));
  return PDEExtGStateCreate(dict);
}

// Paints the graphics state's filled and stroked parts in the varnish colour
// with their overprint.
void Varnish(PDEGraphicState& gs, const XAColor& color, CosDoc doc, bool fill, bool stroke, bool overprint) {
  if (fill) {
    color.CopyTo(gs.fillColorSpec);
    gs.wasSetFlags |= kPDEFillCSpaceWasSet | kPDEFillCValueWasSet;
  }
  if (stroke) {
    color.CopyTo(gs.strokeColorSpec);
    gs.wasSetFlags |= kPDEStrokeCSpaceWasSet | kPDEStrokeCValueWasSet;
  }
  gs.extGState = OverprintState(gs, doc, fill, stroke, overprint);
  gs.wasSetFlags |= kPDEExtGStateWasSet;
}

// A copy of the path painted in the varnish, or null when it paints nothing.
PDEElement VarnishPath(PDEElement path, const XAColor& color, CosDoc doc, bool overprint) {
  const ASUns32 paint = PDEPathGetPaintOp(path);
  const bool fill = (paint & (kPDEFill | kPDEEoFill)) != 0, stroke = (paint & kPDEStroke) != 0;
  if (!fill && !stroke) return nullptr;
  PDEElement copy = PDEElementCopy(path, 0);
  if (!copy) return nullptr;
  PDEGraphicState gs;
  PDEElementGetGState(copy, &gs, sizeof gs);
  Varnish(gs, color, doc, fill, stroke, overprint);
  PDEElementSetGState(copy, &gs, sizeof gs);
  PDERelease(gs.extGState);
  return copy;
}

// A copy of the text object holding only its selected runs (all of them
// when the object itself is selected), each run painted in the varnish as
// its rendering mode paints it; null when nothing is left.
PDEElement VarnishText(PDEElement text, const std::vector<ASInt32>& runs, const XAColor& color, CosDoc doc,
                       bool overprint) {
  PDEElement copy = PDEElementCopy(text, 0);
  if (!copy) return nullptr;
  for (ASInt32 i = PDETextGetNumRuns(copy); i-- > 0;)
    if (!runs.empty() && std::find(runs.begin(), runs.end(), i) == runs.end()) PDETextRemove(copy, kPDETextRun, i, 1);
  const ASInt32 n = PDETextGetNumRuns(copy);
  for (ASInt32 i = 0; i < n; ++i) {
    PDETextState ts;
    PDETextGetTextState(copy, kPDETextRun, i, &ts, sizeof ts);
    // Rendering modes 0 to 2 and 4 to 6 fill (not 1, 5) or stroke (1, 2, 5, 6).
    const ASInt32 mode = ts.renderMode;
    const bool fill = mode == 0 || mode == 2 || mode == 4 || mode == 6;
    const bool stroke = mode == 1 || mode == 2 || mode == 5 || mode == 6;
    if (!fill && !stroke) continue;
    PDEGraphicState gs;
    PDETextGetGState(copy, kPDETextRun, i, &gs, sizeof gs);
    Varnish(gs, color, doc, fill, stroke, overprint);
    PDETextRunSetGState(copy, i, &gs, sizeof gs);
    PDERelease(gs.extGState);
  }
  if (n > 0) return copy;
  PDERelease(copy);
  return nullptr;
}
}  // namespace

bool XAVCreateVarnish::ExecuteOnSelection(XAEditContext& edit) {
  PDEContent content = edit.GetContent();
  const std::vector<PDEElement> selected = edit.SelectedTopLevelElements();
  const XAColor* spot = XASpotColorCache::Get(fColorant);
  XAColor color = spot ? XAColor(*spot) : XAColor(0.0, 0.0, 0.0, 1.0);
  color.ValidOrBlack();
  CosDoc doc = PDDocGetCosDoc(edit.GetDocument());
  bool changed = false;
  // From the top down: each copy goes in front of its element, and the
  // indices of the elements below stay as they were.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    PDEElement element = *it;
    const ASInt32 index = edit.IndexOf(element);
    if (index < 0) continue;
    PDEElement copy = nullptr;
    switch (PDEObjectGetType(element)) {
      case kPDEPath:
        copy = VarnishPath(element, color, doc, fOverprint);
        break;
      case kPDEText: {
        std::vector<ASInt32> runs;
        for (XAElement* selectedElement : edit.GetSelection())
          if (selectedElement->GetHostElement() == element && selectedElement->IsKindOf(kTextRunKind))
            runs.push_back(static_cast<XATextRun*>(selectedElement)->GetRunIndex());
        copy = VarnishText(element, runs, color, doc, fOverprint);
        break;
      }
      default:
        break;
    }
    if (!copy) continue;
    PDEContentAddElem(content, index, copy);
    PDERelease(copy);
    changed = true;
  }
  return changed;
}

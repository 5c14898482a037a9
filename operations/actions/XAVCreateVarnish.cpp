#include "operations/actions/XAVCreateVarnish.h"

#include <vector>

#include "color/XAColor.h"
#include "color/XASpotColorCache.h"
#include "plugin/CosCalls.h"
#include "plugin/HostCalls.h"
#include "plugin/PDFEditCalls.h"
#include "plugin/PDModelCalls.h"
#include "session/XAEditCommand.h"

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
    if (PDEObjectGetType(element) != kPDEPath) continue;
    const ASUns32 paint = PDEPathGetPaintOp(element);
    const bool fill = (paint & (kPDEFill | kPDEEoFill)) != 0, stroke = (paint & kPDEStroke) != 0;
    if (!fill && !stroke) continue;
    const ASInt32 index = edit.IndexOf(element);
    if (index < 0) continue;
    PDEElement copy = PDEElementCopy(element, 0);
    if (!copy) continue;
    PDEGraphicState gs;
    PDEElementGetGState(copy, &gs, sizeof gs);
    if (fill) {
      color.CopyTo(gs.fillColorSpec);
      gs.wasSetFlags |= kPDEFillCSpaceWasSet | kPDEFillCValueWasSet;
    }
    if (stroke) {
      color.CopyTo(gs.strokeColorSpec);
      gs.wasSetFlags |= kPDEStrokeCSpaceWasSet | kPDEStrokeCValueWasSet;
    }
    PDEExtGState state = OverprintState(gs, doc, fill, stroke, fOverprint);
    gs.extGState = state;
    gs.wasSetFlags |= kPDEExtGStateWasSet;
    PDEElementSetGState(copy, &gs, sizeof gs);
    PDERelease(state);
    PDEContentAddElem(content, index, copy);
    PDERelease(copy);
    changed = true;
  }
  return changed;
}

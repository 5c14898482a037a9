/*
 * Turns a segment of a path in node editing into a line or a curve. Both commands pass a small
 * function to one loop over the selection, which runs it on each node editor it finds and reports
 * whether at least one path changed.
 */
#include "tools/XAVPathnodeCommands.h"

#include "operations/framework/XAEditContext.h"
#include "pdfmodel/elements/XASubPath.h"
#include "tools/XAPathNodeEditor.h"

namespace {
// Runs the change on the node editor of every selected node-editing sub-path.
template <typename F>
bool ForEachEditor(XAEditContext& edit, F change) {
  // The change must stay the left operand of the || below: swapped, the first success would
  // short-circuit the rest and leave later sub-paths untouched.
  bool changed = false;
  for (XAElement* element : edit.GetSelection())
    if (element->IsKindOf(kNodeEditKind))
      if (XAPathNodeEditor* editor = static_cast<XASubPath*>(element)->GetNodeEditor())
        changed = change(*editor) || changed;
  return changed;
}
}  // namespace

bool XAVMakePathnodeStraight::ExecuteOnSelection(XAEditContext& edit) {
  return ForEachEditor(edit, [](XAPathNodeEditor& editor) {
    PathNodeRef curve;
    editor.FindSelectedCurve(curve);
    if (curve.kind < 2 || curve.kind > 4) return false;
    editor.MakeSegmentStraight(curve.offset);
    return true;
  });
}

bool XAVMakePathnodeCurved::ExecuteOnSelection(XAEditContext& edit) {
  return ForEachEditor(edit, [](XAPathNodeEditor& editor) {
    PathNodeRef line;
    editor.FindSelectedLine(line);
    if (line.kind != 2) return false;
    editor.MakeSegmentCurved(line);
    return true;
  });
}

#include "tools/XAVPathCommands.h"

#include "operations/framework/XAEditContext.h"
#include "pdfmodel/elements/XASubPath.h"
#include "pdfmodel/elements/XAPathNodeEditor.h"

bool XAVSubPathCommand::ExecuteOnSelection(XAEditContext& edit) {
  bool changed = false;
  for (XAElement* element : edit.GetSelection())
    if (element->IsKindOf(kSubPathKind)) changed = ApplyTo(*static_cast<XASubPath*>(element)) || changed;
  return changed;
}

bool XAVOpenPath::ApplyTo(XASubPath& subPath) {
  if (!subPath.IsClosed()) return false;
  subPath.Open();
  return true;
}

bool XAVClosePath::ApplyTo(XASubPath& subPath) {
  if (!subPath.IsOpen()) return false;
  subPath.Close();
  return true;
}

bool XAVReversePath::ApplyTo(XASubPath& subPath) {
  subPath.Reverse();
  return true;
}

bool XAVSmoothenPathnode::ApplyTo(XASubPath& subPath) {
  XAPathNodeEditor* editor = subPath.GetPathNodeEditor();
  if (!editor) return false;
  PathNodeRef in, out, newIn, newOut;
  if (!editor->ComputeSmoothNode(in, out, newIn, newOut)) return false;
  editor->WriteSegments(newIn, newOut);
  return true;
}

#include "operations/actions/XAVReplaceSelection.h"

bool XAVReplaceSelection::ExecuteOnSelection(XAEditContext& edit) {
  if (!fRemove.ExecuteOnSelection(edit)) return false;
  fAdd.ExecuteOnSelection(edit);
  return true;
}

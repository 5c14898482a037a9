#include "operations/actions/XAVRemoveSelection.h"

#include "operations/framework/XAEditContext.h"

bool XAVRemoveSelection::ExecuteOnSelection(XAEditContext& edit) {
  const std::vector<PDEElement> selected = edit.SelectedTopLevelElements();
  // From the top down, so that the indices of the rest stay valid.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    const ASInt32 index = edit.IndexOf(*it);
    if (index >= 0) PDEContentRemoveElem(edit.GetContent(), index);
  }
  return !selected.empty();
}

#include "operations/actions/XAVChangeLayering.h"

#include <algorithm>
#include <vector>

#include "operations/framework/XAEditContext.h"

bool XAVChangeLayering::ExecuteOnSelection(XAEditContext& edit) {
  PDEContent content = edit.GetContent();
  const std::vector<PDEElement> selected = edit.SelectedTopLevelElements();
  if (selected.empty()) return false;
  struct Entry {
    PDEElement element;
    bool selected;
  };
  std::vector<Entry> order;
  const ASInt32 n = PDEContentGetNumElems(content);
  for (ASInt32 i = 0; i < n; ++i) {
    PDEElement e = PDEContentGetElem(content, i);
    order.push_back({e, std::find(selected.begin(), selected.end(), e) != selected.end()});
  }
  std::vector<Entry> moved = order;
  switch (fDirection) {
    case kToFront:
      std::stable_partition(moved.begin(), moved.end(), [](const Entry& e) { return !e.selected; });
      break;
    case kToBack:
      std::stable_partition(moved.begin(), moved.end(), [](const Entry& e) { return e.selected; });
      break;
    case kForward:
      // From the top down, so that neighbouring selected objects move
      // together; a selected object already at the top stops the page.
      if (moved.back().selected) return false;
      for (size_t i = moved.size(); i-- > 1;)
        if (moved[i - 1].selected && !moved[i].selected) std::swap(moved[i - 1], moved[i]);
      break;
    case kBackward:
      if (moved.front().selected) return false;
      for (size_t i = 1; i < moved.size(); ++i)
        if (moved[i].selected && !moved[i - 1].selected) std::swap(moved[i - 1], moved[i]);
      break;
    default:
      return false;
  }
  bool same = true;
  for (size_t i = 0; i < order.size(); ++i) same = same && order[i].element == moved[i].element;
  if (same) return false;
  // Rebuild the content in the new order; our own references keep the
  // elements alive while they are out of it.
  for (const Entry& e : order) PDEAcquire(e.element);
  for (ASInt32 i = n; i-- > 0;) PDEContentRemoveElem(content, i);
  for (size_t i = 0; i < moved.size(); ++i)
    PDEContentAddElem(content, static_cast<ASInt32>(i) - 1, moved[i].element);
  for (const Entry& e : order) PDERelease(e.element);
  return true;
}

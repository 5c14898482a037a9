#include "operations/actions/XAVMask.h"

#include <algorithm>
#include <map>
#include <vector>

#include "operations/framework/XAEditContext.h"

namespace {
bool IsPathOrText(PDEElement e) {
  const ASInt32 type = PDEObjectGetType(e);
  return type == kPDEPath || type == kPDEText;
}
// Appends an element to a clip (the clip takes its own reference).
void AppendToClip(PDEClip clip, PDEElement e) { PDEClipAddElem(clip, PDEClipGetNumElems(clip) - 1, e); }
}  // namespace

bool XAVMakeMask::ExecuteOnSelection(XAEditContext& edit) {
  PDEContent content = edit.GetContent();
  const std::vector<PDEElement> selected = edit.SelectedTopLevelElements();
  auto maskAt = std::find_if(selected.begin(), selected.end(),
                             [](PDEElement e) { return IsPathOrText(e) && PDEElementGetClip(e) == nullptr; });
  // A mask needs something to clip: a lone path stays where it is.
  if (maskAt == selected.end() || selected.size() < 2) return false;
  PDEElement mask = *maskAt;
  PDEAcquire(mask);
  PDEContentRemoveElem(content, edit.IndexOf(mask));
  PDEClip shared = nullptr;
  std::map<PDEClip, PDEClip> replaced;  // old clip -> its copy with the mask
  for (PDEElement e : selected) {
    if (e == mask) continue;
    PDEClip old = PDEElementGetClip(e);
    if (!old) {
      if (!shared) {
        shared = PDEClipCreate();
        AppendToClip(shared, mask);
      }
      PDEElementSetClip(e, shared);
      continue;
    }
    PDEClip& copy = replaced[old];
    if (!copy) {
      copy = PDEClipCreate();
      for (ASInt32 i = 0; i < PDEClipGetNumElems(old); ++i) AppendToClip(copy, PDEClipGetElem(old, i));
      PDEElement maskCopy = PDEElementCopy(mask, 0);
      AppendToClip(copy, maskCopy);
      PDERelease(maskCopy);
    }
    PDEElementSetClip(e, copy);
  }
  if (shared) PDERelease(shared);
  for (auto& [old, copy] : replaced) PDERelease(copy);
  PDERelease(mask);
  return true;
}

bool XAVReleaseMask::ExecuteOnSelection(XAEditContext& edit) {
  PDEContent content = edit.GetContent();
  std::vector<PDEElement> released;  // the clipping elements put back, once each
  bool changed = false;
  for (PDEElement e : edit.SelectedTopLevelElements()) {
    PDEClip clip = PDEElementGetClip(e);
    if (!clip) continue;
    for (ASInt32 i = 0; i < PDEClipGetNumElems(clip); ++i) {
      PDEElement inClip = PDEClipGetElem(clip, i);
      if (!IsPathOrText(inClip) || std::find(released.begin(), released.end(), inClip) != released.end()) continue;
      released.push_back(inClip);
      PDEElement copy = PDEElementCopy(inClip, 0);
      PDEContentAddElem(content, PDEContentGetNumElems(content) - 1, copy);
      PDERelease(copy);
    }
    PDEElementSetClip(e, nullptr);
    changed = true;
  }
  return changed;
}

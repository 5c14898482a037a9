/*
 * Builds a new host content from the selected elements, leaving the page's own objects untouched.
 * Mapped elements are not copied themselves: their hosts form a set that decides which parts of
 * each copy's clip survive. Sub-paths and text runs are made by copying the whole host object and
 * removing the unselected pieces, and neighbours from the same host share one copy. The clip
 * filter and the content builder share the recursive copying of containers and groups.
 */
#include "pdfmodel/elements/XASelectionContent.h"

#include <unordered_set>

#include "binding/PDFEditCalls.h"
#include "pdfmodel/cos/CosElementCopy.h"
#include "pdfmodel/cos/CosPathData.h"
#include "pdfmodel/elements/XAContainer.h"
#include "pdfmodel/elements/XAPath.h"
#include "pdfmodel/elements/XASubPath.h"
#include "pdfmodel/elements/XAText.h"
#include "pdfmodel/elements/XATextRun.h"

namespace {

using HostSet = std::unordered_set<PDEElement>;

// Appends to `to` copies of the elements of `from` that are selected;
// marked-content containers and groups are rebuilt (same tag) around the
// selected part of what they hold, and left out when nothing of it is.
template <class Add>
void CopySelected(PDEContent from, const HostSet& selected, Add&& add);

PDEContent SelectedContentOf(PDEContent from, const HostSet& selected) {
  PDEContent out = PDEContentCreate();
  ASInt32 count = 0;
  // The index names the element to insert after, so -1, 0, 1 and so on append in order.
  CopySelected(from, selected, [&](PDEElement e) { PDEContentAddElem(out, count++ - 1, e); });
  return out;
}

template <class Add>
void CopySelectedElement(PDEElement e, const HostSet& selected, Add&& add) {
  const ASInt32 type = PDEObjectGetType(e);
  if (type == kPDEContainer || type == kPDEGroup) {
    // The nested content is built first, because only its element count tells whether the
    // container is worth rebuilding.
    PDEContent inner = SelectedContentOf(
        type == kPDEContainer ? PDEContainerGetContent(e) : PDEGroupGetContent(e), selected);
    if (PDEContentGetNumElems(inner) > 0) {
      PDEElement rebuilt = type == kPDEContainer ? PDEContainerCreate(PDEContainerGetMCTag(e), nullptr, true) : PDEGroupCreate();
      if (type == kPDEContainer) PDEContainerSetContent(rebuilt, inner);
      else PDEGroupSetContent(rebuilt, inner);
      add(rebuilt);
      // The receiver behind add holds its own reference, so the one from creation is given up
      // here; the same goes for the plain copy below.
      PDERelease(rebuilt);
    }
    PDERelease(inner);
    return;
  }
  if (selected.count(e) == 0) return;
  PDEElement copy = CopyHostElement(e, kCopyWithoutClip, true, false, nullptr);
  if (copy == nullptr) return;
  add(copy);
  PDERelease(copy);
}

template <class Add>
void CopySelected(PDEContent from, const HostSet& selected, Add&& add) {
  // Missing content counts as empty.
  const ASInt32 n = from != nullptr ? PDEContentGetNumElems(from) : 0;
  for (ASInt32 i = 0; i < n; ++i) CopySelectedElement(PDEContentGetElem(from, i), selected, add);
}

// The part of the element's clip that is selected; null without a clip.
PDEClip FilteredClip(PDEElement host, const HostSet& selected) {
  PDEClip clip = PDEElementGetClip(host);
  if (clip == nullptr) return nullptr;
  // From here the result is a new clip that the caller must release. An element whose clip has no
  // selected part gets an empty clip, not null.
  PDEClip out = PDEClipCreate();
  ASInt32 count = 0;
  const ASInt32 n = PDEClipGetNumElems(clip);
  for (ASInt32 i = 0; i < n; ++i) {
    CopySelectedElement(PDEClipGetElem(clip, i), selected, [&](PDEElement e) { PDEClipAddElem(out, count++ - 1, e); });
  }
  return out;
}

// Puts the copy with its clip before the first element of the content,
// which takes its own reference.
void AddFirst(PDEContent content, PDEElement copy, PDEClip clip) {
  if (clip != nullptr) PDEElementSetClip(copy, clip);
  PDEContentAddElem(content, -1, copy);
}

}  // namespace

PDEContent BuildSelectionContent(XAElementCollector& selection) {
  PDEContent content = PDEContentCreate();
  // The set must be complete before any element is copied, since a clipping object may stand
  // anywhere in the list.
  HostSet clipSet;
  for (int i = selection.Count() - 1; i >= 0; --i) {
    if (selection.At(i)->IsMapped()) clipSet.insert(selection.At(i)->GetHostElement());
  }
  // Walking backwards while inserting at the front keeps list order: for A, B, C the content grows
  // as C, then B C, then A B C.
  for (int i = selection.Count() - 1; i >= 0; --i) {
    XAElement* e = selection.At(i);
    if (e->IsMapped()) continue;
    PDEElement h = e->GetHostElement();
    PDEClip clip = FilteredClip(h, clipSet);
    const uint32_t kind = e->GetKind();
    if (kind == kPathKind) {
      XAPath* copy = static_cast<XAPath*>(e)->CopySelectedSubPaths();
      if (copy != nullptr) {
        AddFirst(content, copy->GetHostElement(), clip);
        PDERelease(copy->GetHostElement());  // the reference handed to the caller
        delete copy;
      }
    } else if (kind == kTextKind) {
      XAText* copy = static_cast<XAText*>(e)->CloneSelectedRuns();
      if (copy != nullptr) {
        AddFirst(content, copy->GetHostElement(), clip);
        delete copy;
      }
    } else if (kind == kSubPathKind) {
      PDEElement c = CopyHostElement(h, kCopyWithoutClip, true, false, nullptr);
      if (c != nullptr) {
        AddFirst(content, c, clip);
        // The content's reference keeps the copy alive while its sub-paths are trimmed below.
        PDERelease(c);
        auto* sub = static_cast<XASubPath*>(e);
        int32_t k = sub->GetSubPathIndex();
        // Trimming runs from the end so that lower indices stay valid. With 5 sub-paths and 1 and
        // 3 selected, this removes 4, the loop below removes 2, and the last step removes 0.
        for (int32_t r = sub->GetSubPathCount() - k - 1; r > 0; --r) RemoveSubPath(c, k + 1);
        // The sub-paths of the same path before this one go into this copy.
        while (i > 0 && selection.At(i - 1)->GetHostElement() == h && selection.At(i - 1)->IsKindOf(kSubPathKind)) {
          // Stepping i here uses up the neighbour, so the outer loop does not copy it again.
          const int32_t prior = static_cast<XASubPath*>(selection.At(--i))->GetSubPathIndex();
          for (int32_t r = k - prior - 1; r > 0; --r) RemoveSubPath(c, prior + 1);
          k = prior;
        }
        for (int32_t r = k; r > 0; --r) RemoveSubPath(c, 0);
      }
    } else if (kind == kTextRunKind) {
      PDEElement c = CopyHostElement(h, kCopyWithoutClip, true, false, nullptr);
      if (c != nullptr) {
        AddFirst(content, c, clip);
        PDERelease(c);
        int32_t d = static_cast<XATextRun*>(e)->GetRunIndex();
        const int32_t runs = PDETextGetNumRuns(h);
        // Runs are trimmed from the end like sub-paths, but in blocks. With 6 runs and 1 and 4
        // selected, the calls remove 1 run at 5, 2 runs at 2 and 1 run at 0. The checks keep empty
        // removals from reaching the host.
        if (runs - d - 1 > 0) PDETextRemove(c, kPDETextRun, d + 1, runs - d - 1);
        while (i > 0 && selection.At(i - 1)->GetHostElement() == h && selection.At(i - 1)->IsKindOf(kTextRunKind)) {
          const int32_t prior = static_cast<XATextRun*>(selection.At(--i))->GetRunIndex();
          if (d - prior - 1 > 0) PDETextRemove(c, kPDETextRun, prior + 1, d - prior - 1);
          d = prior;
        }
        if (d > 0) PDETextRemove(c, kPDETextRun, 0, d);
      }
    } else {
      PDEElement c = CopyHostElement(h, kCopyWithoutClip, true, false, nullptr);
      if (c != nullptr) {
        AddFirst(content, c, clip);
        PDERelease(c);
      }
    }
    // Gives up the reference from FilteredClip, also when no copy was made.
    if (clip != nullptr) PDERelease(clip);
  }
  return content;
}

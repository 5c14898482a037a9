/*
 * Keeps one counted entry for each registered element and clip, and deletes the node when its last
 * holder releases it. Entries sit in ordered lists, searched by host object, and in hash indexes,
 * searched by node; registering and releasing must change both together. Holders are counted by
 * the Ref and Release calls, which expect a registered node. Container numbers come from an index
 * built by a walk from the owner when first asked for, and again once it has been invalidated.
 * Nested walks each use one bit of a visit mark that all maps share, so pushes and pops must pair.
 */
#include "pdfmodel/elements/XAElementMap.h"

#include "pdfmodel/elements/XAClip.h"
#include "pdfmodel/elements/XAContainer.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAVContainerIndexer.h"

namespace {

// A single bit at a time, the one of the innermost walk; 0 while no walk has pushed a mark.
uint32_t gVisitMark = 0;

}  // namespace

XAElementMap::~XAElementMap() {
  for (int i = 0; i < fClips.Count(); ++i) delete static_cast<ClipEntry*>(fClips[i]);
  for (int i = 0; i < fElements.Count(); ++i) delete static_cast<ElementEntry*>(fElements[i]);
}

uint32_t XAElementMap::CurrentVisitMark() { return gVisitMark; }

// The new element starts with a count of 1 for its first parent, and from then on count and
// parents change together. Look it up first, as the factory does: a second registration would
// replace the index entry while the older one stayed in the list.
void XAElementMap::RegisterElement(XAElement* element, XAContainer* parent) {
  auto* entry = new ElementEntry{element, 1, 0, {}};
  entry->parents.Append(parent);
  fElements.Append(entry);
  fElementIndex[element] = entry;
}

// Starts at 0, unlike an element: registering a clip does not hold it, and each holder has to call
// AddClipRef.
void XAElementMap::RegisterClip(XAClip* clip) {
  auto* entry = new ClipEntry{clip, 0};
  fClips.Append(entry);
  fClipIndex[clip] = entry;
}

XAElementMap::ClipEntry* XAElementMap::FindClipEntryByHost(PDEClip host) const {
  for (int i = fClips.Count() - 1; i >= 0; --i) {
    auto* entry = static_cast<ClipEntry*>(fClips[i]);
    if (entry->clip->GetHostClipObject() == host) return entry;
  }
  return nullptr;
}

XAElementMap::ClipEntry* XAElementMap::FindClipEntry(const XAClip* clip) const {
  auto found = fClipIndex.find(clip);
  return found != fClipIndex.end() ? found->second : nullptr;
}

// Searches from the newest entry back, so if two entries share a host element the later one is
// found.
XAElementMap::ElementEntry* XAElementMap::FindElementEntryByHost(PDEElement host) const {
  for (int i = fElements.Count() - 1; i >= 0; --i) {
    auto* entry = static_cast<ElementEntry*>(fElements[i]);
    if (entry->element->GetHostElement() == host) return entry;
  }
  return nullptr;
}

XAElementMap::ElementEntry* XAElementMap::FindElementEntry(const XAElement* element) const {
  auto found = fElementIndex.find(element);
  return found != fElementIndex.end() ? found->second : nullptr;
}

XAClip* XAElementMap::FindClip(PDEClip host) const {
  ClipEntry* entry = FindClipEntryByHost(host);
  return entry != nullptr ? entry->clip : nullptr;
}

XAElement* XAElementMap::FindElement(PDEElement host) const {
  ElementEntry* entry = FindElementEntryByHost(host);
  return entry != nullptr ? entry->element : nullptr;
}

void XAElementMap::AddElementRef(XAElement* element, XAContainer* parent) {
  ElementEntry* entry = FindElementEntry(element);
  ++entry->count;
  entry->parents.Append(parent);
}

void XAElementMap::AddClipRef(XAClip* clip) { ++FindClipEntry(clip)->count; }

bool XAElementMap::ReleaseElement(XAElement* element, XAContainer* parent) {
  ElementEntry* entry = FindElementEntry(element);
  if (--entry->count == 0) {
    // The entry leaves the list and the index before the node is deleted, so no look-up can return
    // a dying element.
    fElements.RemoveItem(entry);
    fElementIndex.erase(element);
    delete entry;
    delete element;
    return true;
  }
  entry->parents.RemoveItem(parent);
  // With parents A and B and A as its own parent, an element released by A is moved to B. Without
  // this it would point at a container that no longer holds it.
  if (element->GetParent() == parent && entry->parents.Count() > 0) {
    auto* first = static_cast<XAContainer*>(entry->parents[0]);
    // The released parent can still be listed if it held the element more than once; the next
    // entry is then preferred.
    if (first == parent && entry->parents.Count() > 1) first = static_cast<XAContainer*>(entry->parents[1]);
    element->SetParent(first);
  }
  return false;
}

bool XAElementMap::ReleaseClip(XAClip* clip) {
  ClipEntry* entry = FindClipEntry(clip);
  // Only the step from 1 to 0 deletes the clip.
  if (entry->count-- == 1) {
    fClips.RemoveItem(entry);
    fClipIndex.erase(clip);
    delete entry;
    delete clip;
    return true;
  }
  fIndexValid = false;
  return false;
}

int32_t XAElementMap::GetElementRefCount(const XAElement* element) const { return FindElementEntry(element)->count; }
int32_t XAElementMap::GetClipRefCount(const XAClip* clip) const { return FindClipEntry(clip)->count; }

// The array belongs to the entry, so the pointer dies with the element's last release.
GPtrArray* XAElementMap::GetElementParents(const XAElement* element) const {
  ElementEntry* entry = FindElementEntry(element);
  return entry != nullptr ? &entry->parents : nullptr;
}

void XAElementMap::RemoveFromIndex(XAContainer* container) {
  (container->IsMapped() ? fSecond : fFirst).RemoveItem(container);
}

XAContainer* XAElementMap::GetContainerByIndex(int32_t index) {
  if (!fIndexValid) BuildIndex();
  GPtrArray& list = index < 1 ? fSecond : fFirst;
  // -3 gives entry 2 of fSecond and 3 gives entry 2 of fFirst. 0 gives -1, which the range check
  // turns into null.
  const int32_t i = index < 1 ? -index - 1 : index - 1;
  return i >= 0 && i < list.Count() ? static_cast<XAContainer*>(list[i]) : nullptr;
}

int32_t XAElementMap::GetContainerIndex(const XAContainer* container) {
  if (!fIndexValid) BuildIndex();
  auto* key = const_cast<XAContainer*>(container);
  if (container->IsMapped()) {
    const int i = fSecond.IndexOf(key);
    return i >= 0 ? -(i + 1) : 0;
  }
  const int i = fFirst.IndexOf(key);
  return i >= 0 ? i + 1 : 0;
}

bool XAElementMap::IsValidContainerIndex(int32_t index) {
  if (index == 0) return false;
  if (!fIndexValid) BuildIndex();
  return index < 0 ? fSecond.Count() >= -index : fFirst.Count() >= index;
}

// The bit moves from 0 to 1, 2, 4 and so on. It is then cleared on this map's clips and elements,
// because an earlier walk at the same depth may have left it set and its nodes would be skipped.
// The lower bits, which belong to the outer walks, stay.
void XAElementMap::PushVisitMark() {
  gVisitMark = gVisitMark == 0 ? 1 : gVisitMark << 1;
  for (int i = fClips.Count() - 1; i >= 0; --i) UnmarkClip(static_cast<ClipEntry*>(fClips[i])->clip);
  for (int i = fElements.Count() - 1; i >= 0; --i) static_cast<ElementEntry*>(fElements[i])->marks &= ~gVisitMark;
}

void XAElementMap::PopVisitMark() { gVisitMark = static_cast<uint32_t>(static_cast<int32_t>(gVisitMark) >> 1); }

void XAElementMap::MarkElement(const XAElement* element) { FindElementEntry(element)->marks |= gVisitMark; }
void XAElementMap::MarkClip(XAClip* clip) { clip->SetVisitMarks(clip->GetVisitMarks() | gVisitMark); }
void XAElementMap::UnmarkClip(XAClip* clip) { clip->SetVisitMarks(clip->GetVisitMarks() & ~gVisitMark); }
bool XAElementMap::IsElementMarked(const XAElement* element) const {
  return (FindElementEntry(element)->marks & gVisitMark) != 0;
}
bool XAElementMap::IsClipMarked(const XAClip* clip) const { return (clip->GetVisitMarks() & gVisitMark) != 0; }

int32_t XAElementMap::GetIndexedCount() {
  if (!fIndexValid) BuildIndex();
  return fIndexedCount;
}

int32_t XAElementMap::GetProgressCount() {
  if (fIndexValid) return fIndexedCount;
  if (!fProgressCountValid) {
    XAVBuiltElementCounter counter;
    fOwner->AcceptExecute(counter);
    fProgressCount = counter.GetCount();
    fProgressCountValid = true;
  }
  return fProgressCount;
}

PDDoc XAElementMap::GetHostDocument() {
  // A null answer is not remembered, so the owner is asked again next time.
  if (fHostDocument == nullptr && fOwner != nullptr) fHostDocument = fOwner->GetHostDocument();
  return fHostDocument;
}

void XAElementMap::BuildIndex() {
  fFirst.RemoveAll();
  fSecond.RemoveAll();
  XAVContainerIndexer indexer(&fFirst, &fSecond);
  SuspendBuildProgress();
  try {
    fOwner->AcceptExecute(indexer);
  } catch (...) {
    // Building progress must resume on this way out too. fIndexValid is set only after a complete
    // walk, so a failed one does not validate the half-filled lists.
    ResumeBuildProgress();
    throw;
  }
  ResumeBuildProgress();
  fIndexedCount = indexer.GetCount();
  fIndexValid = true;
}

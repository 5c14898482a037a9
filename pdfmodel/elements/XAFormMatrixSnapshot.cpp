#include "pdfmodel/elements/XAFormMatrixSnapshot.h"

#include <algorithm>
#include <cstring>

#include "binding/PDFEditCalls.h"

namespace {
// Deeper nesting than a real document holds ends the walk (a damaged file
// must not exhaust the stack); what lies below is mapped back as before.
constexpr int kMaxDepth = 64;
bool SameMatrix(const ASFixedMatrix& a, const ASFixedMatrix& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
}  // namespace

XAFormMatrixSnapshot::~XAFormMatrixSnapshot() {
  for (const Entry& e : fEntries)
    if (e.run < 0) PDERelease(e.element);
}

void XAFormMatrixSnapshot::TakeOwn(PDEContent content) {
  if (content) Collect(content, 0);
}

void XAFormMatrixSnapshot::Collect(PDEContent content, int depth) {
  if (depth > kMaxDepth) return;
  const ASInt32 n = PDEContentGetNumElems(content);
  for (ASInt32 i = 0; i < n; ++i) CollectElement(PDEContentGetElem(content, i), depth);
}

void XAFormMatrixSnapshot::CollectElement(PDEElement element, int depth) {
  if (!element || depth > kMaxDepth) return;
  // An element met twice (a clip shared by several elements) is kept once.
  if (!fSeen.insert(element).second) return;
  PDEAcquire(element);
  Entry own{element, -1, 0, {}, {}, false};
  own.own = own.mapped = Read(own);
  fEntries.push_back(own);
  const ASInt32 type = PDEObjectGetType(element);
  if (type == kPDEText) {
    for (ASInt32 r = 0, runs = PDETextGetNumRuns(element); r < runs; ++r) {
      Entry run{element, r, runs, {}, {}, false};
      run.own = run.mapped = Read(run);
      fEntries.push_back(run);
    }
  } else if (type == kPDEContainer) {
    if (PDEContent inner = PDEContainerGetContent(element)) Collect(inner, depth + 1);
  } else if (type == kPDEGroup) {
    if (PDEContent inner = PDEGroupGetContent(element)) Collect(inner, depth + 1);
  } else if (type == kPDEClip) {
    for (ASInt32 i = 0, count = PDEClipGetNumElems(element); i < count; ++i)
      CollectElement(PDEClipGetElem(element, i), depth + 1);
    return;
  }
  if (type != kPDEClip)
    if (PDEClip clip = PDEElementGetClip(element)) CollectElement(clip, depth + 1);
}

ASFixedMatrix XAFormMatrixSnapshot::Read(const Entry& e) {
  ASFixedMatrix m{fixedOne, 0, 0, fixedOne, 0, 0};
  if (e.run >= 0) {
    PDETextGetTextMatrix(e.element, kPDETextRun, e.run, &m);
  } else if (PDEObjectGetType(e.element) != kPDEClip) {
    PDEElementGetMatrix(e.element, &m);
  }
  return m;
}

void XAFormMatrixSnapshot::Write(const Entry& e, const ASFixedMatrix& m) {
  if (e.run >= 0) {
    PDETextRunSetTextMatrix(e.element, e.run, &m);
  } else if (PDEObjectGetType(e.element) != kPDEClip) {
    PDEElementSetMatrix(e.element, m);
  }
}

void XAFormMatrixSnapshot::TakeMapped() {
  for (Entry& e : fEntries)
    if (e.run < 0 || PDETextGetNumRuns(e.element) == e.runs) e.mapped = Read(e);
}

void XAFormMatrixSnapshot::NoteUnchanged() {
  // A text whose runs were split or joined since has other runs at the
  // indices: none of them is taken for the one it was.
  for (Entry& e : fEntries)
    e.unchanged = (e.run < 0 || PDETextGetNumRuns(e.element) == e.runs) && SameMatrix(Read(e), e.mapped);
}

void XAFormMatrixSnapshot::RestoreUnchanged() {
  // An element the mapping back left where it stood is no longer in the
  // form's content (an edit moved it out, onto the page): it keeps its
  // matrix.
  for (const Entry& e : fEntries) {
    if (!e.unchanged || (e.run >= 0 && PDETextGetNumRuns(e.element) != e.runs)) continue;
    const ASFixedMatrix now = Read(e);
    if (!SameMatrix(now, e.mapped) && !SameMatrix(now, e.own)) Write(e, e.own);
  }
}

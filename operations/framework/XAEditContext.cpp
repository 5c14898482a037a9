/*
 * Carries the state of one edit run: the selection is matched against the page content, changes
 * and redraw areas pile up for the edit to collect, and lookups go to callbacks the edit supplies.
 * Operations reach the context through one global pointer, which does not own it.
 */
#include "operations/framework/XAEditContext.h"

#include "binding/PDFEditCalls.h"
#include "foundation/base/GArray.h"
#include "operations/framework/XAVOperation.h"
#include "pdfmodel/elements/XAElement.h"

namespace {
XAEditContext* gContext = nullptr;
}  // namespace

ASInt32 XAEditContext::IndexOf(PDEElement element) const {
  const ASInt32 n = PDEContentGetNumElems(fContent);
  for (ASInt32 i = 0; i < n; ++i)
    if (PDEContentGetElem(fContent, i) == element) return i;
  return -1;
}

std::vector<PDEElement> XAEditContext::SelectedTopLevelElements() const {
  std::vector<PDEElement> out;
  const ASInt32 n = PDEContentGetNumElems(fContent);
  // Walking the content rather than the selection gives content order, and the break keeps an
  // element with several selected parts from being added twice.
  for (ASInt32 i = 0; i < n; ++i) {
    PDEElement element = PDEContentGetElem(fContent, i);
    for (XAElement* selected : fSelection)
      if (selected->GetHostElement() == element) {
        out.push_back(element);
        break;
      }
  }
  return out;
}

// Defined here because destroying the recorded changes needs the full XAVOperation type, which the
// header only declares.
XAEditContext::~XAEditContext() = default;

void XAEditContext::RecordChange(XAVOperation* change, int32_t at) {
  std::unique_ptr<XAVOperation> owned(change);
  if (change != nullptr && change->ChangesPageContent()) fContentChanged = true;
  // With 3 recorded changes, 0 to 3 insert at that position; -1 or 4 appends.
  if (at < 0 || at > RecordedCount())
    fRecorded.push_back(std::move(owned));
  else
    fRecorded.insert(fRecorded.begin() + at, std::move(owned));
}

void XAEditContext::Redraw(const double before[4], const double after[4]) {
  fRedraw.emplace_back(before, before + 4);
  fRedraw.emplace_back(after, after + 4);
  if (fAreaListener) fAreaListener(before, after);
}

XAElement* XAEditContext::FindElement(int32_t page, const GArray<int32_t>& a, const GArray<int32_t>& b,
                                      const GArray<int32_t>& c) const {
  return fFinder ? fFinder(page, a, b, c) : nullptr;
}

XAEditContext* XAEditContext::Current() { return gContext; }

void XAEditContext::SetCurrent(XAEditContext* context) { gContext = context; }

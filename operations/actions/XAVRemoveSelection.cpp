/*
 * Deletes what is selected, in two separate ways. ExecuteOnSelection works on the host content
 * directly: it takes elements out of nested holders first and then handles the top-level ones, and
 * a text with only some runs selected loses just those runs. In a walk of the pages, RemoveTextRun
 * and RemovePath handle one element at a time, reporting it before it goes and leaving an undo
 * record. For a text run that record is a clone that holds the text's location, the run's index
 * and a one-run copy of the host text, from which UndoChange and RedoChange work.
 */
#include "operations/actions/XAVRemoveSelection.h"

#include <algorithm>
#include <vector>

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GModule.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAVChangeBases.h"
#include "operations/framework/XAVReportEntry.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVObjectRemover.h"
#include "pdfmodel/cos/CosPathData.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAContainer.h"
#include "pdfmodel/elements/XASubPath.h"
#include "pdfmodel/elements/XAText.h"
#include "pdfmodel/elements/XATextRun.h"

namespace {
constexpr uint32_t kNameText = 410030;
constexpr uint32_t kResultText = 308121;

// The single instance below does its work during static initialization: its constructor hooks the
// module in and adds the maker under the class name. The texts wait for Init, so GetName and
// Report depend on the module having been started.
class RemoveSelectionRegistration : public GModule {
 public:
  RemoveSelectionRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVRemoveSelection",
                      [] { return static_cast<XAVOperation*>(new XAVRemoveSelection); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {{410030, "Remove Selection"}, {111021, "Object was removed"},
                                              {kResultText, "Removed object (%1x)"}};
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
RemoveSelectionRegistration gRegistration;

void RedrawIfShown(int32_t page, const double box[4]) {
  XAEditContext* edit = XAEditContext::Current();
  if (edit != nullptr && edit->ShowsPage(page)) edit->Redraw(box, box);
}
}  // namespace

// Both bases are virtual, so the class being built has to pass them the source itself; a base left
// out here would be default-constructed and the clone would lose the state kept there.
XAVRemoveSelection::XAVRemoveSelection(const XAVRemoveSelection& other)
    : XAVOperation(other), XAVTarget(other), fRunIndex(other.fRunIndex), fSavedRun(other.fSavedRun) {
  // Copies share one host text, each with a reference of its own that its destructor releases.
  // That lets the recorded clone outlive this operation, or its move to another run.
  if (fSavedRun != nullptr) PDEAcquire(fSavedRun);
}

void XAVRemoveSelection::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

void XAVRemoveSelection::WriteRemovalEntry(XAElement& element, XARecordDatabase* report) {
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WriteObjectEntry(record, element, true);
  record.SetInt(kRecordValueKey, static_cast<int32_t>(element.GetKind()));
}

bool XAVRemoveSelection::Report(XACosDict& record, ReportWriter& writer) {
  return ReportChangeCount(record, writer, kResultText);
}

XAVRemoveSelection::~XAVRemoveSelection() {
  if (fSavedRun != nullptr) PDERelease(fSavedRun);
}

namespace {
// Where a selected element inside a marked content, a group or a clip
// stands: the holder that lists its host element, and the index there.
struct HeldPlace {
  XAContainer* holder;
  int32_t index;
};

// Looks through the host elements of the nearest container first, then climbs to the container
// around that container's owner, until one lists the host element. It answers false, with out
// untouched, when the chain ends or the element has no host.
bool FindHolder(const XAElement& element, HeldPlace& out) {
  PDEElement host = element.GetHostElement();
  for (XAContainer* holder = element.GetParent(); holder != nullptr && host != nullptr;) {
    for (int32_t i = 0; i < holder->GetHostCount(); ++i)
      if (holder->GetHostElement(i) == host) {
        out = {holder, i};
        return true;
      }
    // A run's host element is its text, which the text's own holder lists.
    auto* owner = dynamic_cast<XAElement*>(holder->GetOwner());
    holder = owner != nullptr ? owner->GetParent() : nullptr;
  }
  return false;
}
}  // namespace

bool XAVRemoveSelection::ExecuteOnSelection(XAEditContext& edit) {
  // Selected objects inside marked contents, groups and clips go from their
  // holders first, the last of each holder first so that the indices of the
  // rest stay valid.
  std::vector<HeldPlace> nested;
  for (XAElement* element : edit.GetSelection()) {
    HeldPlace place{};
    // A negative index means that the page content does not list the host element itself, so it
    // must sit in a nested holder. Top-level elements are left to the second loop.
    if (element != nullptr && edit.IndexOf(element->GetHostElement()) < 0 && FindHolder(*element, place))
      nested.push_back(place);
  }
  std::sort(nested.begin(), nested.end(), [](const HeldPlace& a, const HeldPlace& b) {
    // Grouping by holder address only brings equal holders together; the part that matters is the
    // falling index within each. With indices 2 and 5 in one holder, 5 goes first and 2 still
    // points at its element.
    return a.holder != b.holder ? a.holder < b.holder : a.index > b.index;
  });
  // Two selected runs of one text give the same place twice. Without this step, a text whose runs
  // are all selected would be removed on the first pass, and the second would take the element
  // that moved into its index.
  nested.erase(std::unique(nested.begin(), nested.end(),
                           [](const HeldPlace& a, const HeldPlace& b) {
                             return a.holder == b.holder && a.index == b.index;
                           }),
               nested.end());
  for (const HeldPlace& place : nested)
    if (!CutSelectedRuns(edit, place.holder->GetHostElement(place.index)))
      place.holder->HostRemoveElement(place.index);
  const std::vector<PDEElement> selected = edit.SelectedTopLevelElements();
  bool cut = false;
  // From the top down, so that the indices of the rest stay valid.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    // A true answer means that the host element was only trimmed and must stay in the content, so
    // the removal below is skipped.
    if (CutSelectedSubPaths(edit, *it) || CutSelectedRuns(edit, *it)) {
      cut = true;
      continue;
    }
    const ASInt32 index = edit.IndexOf(*it);
    if (index >= 0) PDEContentRemoveElem(edit.GetContent(), index);
  }
  return cut || !selected.empty() || !nested.empty();
}

// Gathers the selected sub-paths that share this host path and removes them from the highest index
// down. With 0 and 2 selected out of 3, sub-path 2 goes first, then 0, and the old sub-path 1
// remains.
bool XAVRemoveSelection::CutSelectedSubPaths(XAEditContext& edit, PDEElement host) {
  if (PDEObjectGetType(host) != kPDEPath) return false;
  auto path = reinterpret_cast<PDEPath>(host);
  std::vector<ASInt32> parts;
  for (XAElement* element : edit.GetSelection()) {
    if (element == nullptr || element->GetHostElement() != host) continue;
    // The path itself is selected: it goes as a whole.
    if (!element->IsKindOf(kSubPathKind)) return false;
    parts.push_back(static_cast<XASubPath*>(element)->GetSubPathIndex());
  }
  std::sort(parts.begin(), parts.end());
  parts.erase(std::unique(parts.begin(), parts.end()), parts.end());
  const ASInt32 count = CountSubPaths(path);
  // Every sub-path selected: the path goes as a whole.
  if (parts.empty() || static_cast<ASInt32>(parts.size()) >= count) return false;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it)
    if (*it >= 0 && *it < count) RemoveSubPath(path, *it);
  return true;
}

// Works for runs as CutSelectedSubPaths does for sub-paths. With runs 1 and 3 of 5 selected, 3
// goes before 1, because removing 1 first would shift 3 down to 2. A false answer leaves the text
// untouched for the caller to remove whole.
bool XAVRemoveSelection::CutSelectedRuns(XAEditContext& edit, PDEElement host) {
  if (host == nullptr || PDEObjectGetType(host) != kPDEText) return false;
  std::vector<ASInt32> runs;
  for (XAElement* element : edit.GetSelection()) {
    if (element == nullptr || element->GetHostElement() != host) continue;
    // The text itself is selected: it goes as a whole.
    if (!element->IsKindOf(kTextRunKind)) return false;
    runs.push_back(static_cast<XATextRun*>(element)->GetRunIndex());
  }
  std::sort(runs.begin(), runs.end());
  runs.erase(std::unique(runs.begin(), runs.end()), runs.end());
  auto text = reinterpret_cast<PDEText>(host);
  const ASInt32 count = PDETextGetNumRuns(text);
  // Every run selected: the text goes as a whole.
  if (runs.empty() || static_cast<ASInt32>(runs.size()) >= count) return false;
  for (auto it = runs.rbegin(); it != runs.rend(); ++it)
    if (*it >= 0 && *it < count) PDETextRemove(text, kPDETextRun, *it, 1);
  return true;
}

bool XAVRemoveSelection::EnterForm(XAElement& form) const { return !form.TopBit(); }

void XAVRemoveSelection::Report(XAElement& element) {
  XAEditContext* edit = XAEditContext::Current();
  // IsEnabled decides only about the report entry; the removal in RemoveTextRun and RemovePath
  // goes ahead either way.
  if (edit != nullptr && edit->GetReportTarget() != nullptr && IsEnabled())
    WriteRemovalEntry(element, edit->GetReportTarget());
}

bool XAVRemoveSelection::RemoveTextRun(XAElement& element) {
  auto* run = dynamic_cast<XATextRun*>(&element);
  XAText* text = run != nullptr ? run->GetText() : nullptr;
  XAEditContext* edit = XAEditContext::Current();
  if (text == nullptr || edit == nullptr || !element.TopBit()) return false;
  const int32_t index = text->GetRunList().IndexOf(run);
  if (index < 0) return false;
  // The last run takes its text along: a text without runs is written as
  // nothing and is gone from the page read back, where the places recorded
  // for Undo and Redo still count it.
  if (text->GetRunCount() == 1 && text->GetParent() != nullptr) return RemovePath(*text);
  Report(element);
  // The text is captured rather than the run, since FindText must lead back to an XAText;
  // fRunIndex then picks the place within it.
  Capture(text);
  fRunIndex = index;
  if (fSavedRun != nullptr) PDERelease(fSavedRun);
  // Both the copy and the box are taken before DeleteRun, while the run still has its index and
  // its place in the text.
  fSavedRun = CopyRunAlone(*run, 0);
  double box[4] = {0, 0, 0, 0};
  element.GetBoundingBox(box);
  text->DeleteRun(index);
  RedrawIfShown(GetPageIndex(), box);
  // The clone takes its own reference to fSavedRun, so this object can go on to the next run and
  // release its own without harming the record.
  edit->RecordChange(Clone());
  return true;
}

bool XAVRemoveSelection::RemovePath(XAElement& path) {
  if (!path.TopBit() || path.GetParent() == nullptr) return false;
  Report(path);
  // The object remover keeps its own undo record.
  XAVObjectRemover remover;
  remover.VisitGraphicObject(path);
  return true;
}

// Trims the copy from both ends, the tail first so that index still equals the number of leading
// runs. For run 2 of 5, it removes 2 runs from index 3 on, then 2 from index 0, and one run is
// left.
PDEText XAVRemoveSelection::CopyRunAlone(const XATextRun& run, ASUns32 flags) {
  auto copy = reinterpret_cast<PDEText>(PDEElementCopy(run.GetHostElement(), flags));
  const ASInt32 runs = PDETextGetNumRuns(copy), index = run.GetRunIndex();
  if (index + 1 < runs) PDETextRemove(copy, kPDETextRun, index + 1, runs - index - 1);
  if (index > 0) PDETextRemove(copy, kPDETextRun, 0, index);
  return copy;
}

XAElement* XAVRemoveSelection::FindText() const {
  XAEditContext* edit = XAEditContext::Current();
  return edit != nullptr ? edit->FindElement(fPageIndex, fIndexListA, fIndexListB, fIndexListC) : nullptr;
}

void XAVRemoveSelection::UndoChange() {
  auto* text = dynamic_cast<XAText*>(FindText());
  // An index equal to the run count is valid and puts the run at the end: when run 2 of 3 was
  // removed, 2 runs remain and it goes back at index 2.
  if (text == nullptr || fSavedRun == nullptr || fRunIndex < 0 || fRunIndex > text->GetRunCount()) return;
  // A fresh copy goes into the text, so that fSavedRun stays unchanged for another undo after a
  // redo.
  PDEText copy = PDEElementCopy(fSavedRun, 0);
  auto* run = new XATextRun(copy, 0, fPageIndex);
  PDERelease(copy);
  text->InsertRun(run, fRunIndex);
  double box[4] = {0, 0, 0, 0};
  run->GetBoundingBox(box);
  RedrawIfShown(fPageIndex, box);
}

void XAVRemoveSelection::RedoChange() {
  auto* text = dynamic_cast<XAText*>(FindText());
  XATextRun* run = text != nullptr ? text->GetRun(fRunIndex) : nullptr;
  if (run == nullptr) return;
  double box[4] = {0, 0, 0, 0};
  // The area has to be read before DeleteRun takes the run out. No new copy is saved, because
  // fSavedRun still holds the run for the next undo.
  run->GetBoundingBox(box);
  text->DeleteRun(fRunIndex);
  RedrawIfShown(fPageIndex, box);
}

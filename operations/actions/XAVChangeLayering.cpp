#include "operations/actions/XAVChangeLayering.h"

#include <algorithm>
#include <map>
#include <vector>

#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAContainer.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAGroup.h"
#include "pdfmodel/elements/XAMarkedContent.h"
#include "pdfmodel/elements/XAPage.h"
#include "pdfmodel/elements/XAText.h"
#include "pdfmodel/elements/XATextRun.h"
#include "operations/actions/XAVRemoveSelection.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr int32_t kTypeCode = 1113;
constexpr uint32_t kNameText = 410380;
constexpr uint32_t kDescriptionText = 410381;
constexpr uint32_t kFirstDirectionText = 410382;
constexpr uint32_t kSingleSummaryText = 308144;
constexpr uint32_t kDirectionSummaryText = 308544;
constexpr uint32_t kFirstDirectionWord = 308540;
constexpr int32_t kDirectionKey = 1;
constexpr int32_t kRecordDirectionKey = 17;
// The editor: one pop-up of the four directions (texts 471650 to 471653,
// the entries after 471649).
constexpr int32_t kDirectionPopup = 0;
constexpr int32_t kEditorWords[] = {
    kClassView, 500088, kEditorLanguageEnUS,  30, 4, 0, 0, 300, 40,  1,
    kClassPopupMenu, kDirectionPopup,  30, 4, 10, 8, 200, 20,  18, 1, 471649,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

// Graphic elements and marked points: what an element moves past.
constexpr uint32_t kPassedKinds = 0x4ffc00u;

class LayeringRegistration : public GModule {
 public:
  LayeringRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVChangeLayering",
                      [] { return static_cast<XAVOperation*>(new XAVChangeLayering(XAVChangeLayering::kToFront)); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {410380, "Change Layering"},   {410381, "Change Layering %1"},
        {410382, "Forward"},           {410383, "Backward"},
        {410384, "To Front"},          {410385, "To Back"},
        {308144, "Changed layering of object (%1x)"},
        {308544, "Changed object layering to %1 (%2 x)"},
        {308540, "forward"},           {308541, "backward"},
        {308542, "to front"},          {308543, "to back"},
        {111113, "-"},                 {121113, "Bring to Front"},
        {471650, "Forward"},           {471651, "Backward"},
        {471652, "To Front"},          {471653, "To Back"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override {
    DirectionInstances().clear();
    SetStarted(false);
  }
  // The report record instance that counts each direction in this run.
  static std::map<int32_t, int32_t>& DirectionInstances() {
    static std::map<int32_t, int32_t> instances;
    return instances;
  }
};
LayeringRegistration gRegistration;

bool ValidDirection(int32_t direction) { return direction >= 0 && direction <= 3; }

bool IsHolder(const XAElement& element) {
  return element.IsKindOf(kMarkedContentKind) || element.IsKindOf(kGroupKind);
}

// What an element moves past: graphic elements and marked points.
bool IsPassed(const XAElement& element) {
  for (uint32_t bit = 0x400; bit <= 0x400000; bit <<= 1)
    if ((kPassedKinds & bit) != 0 && element.IsKindOf(bit)) return true;
  return element.IsKindOf(kPlaceKind);
}

XAContainer* InnerContent(XAElement& holder) {
  if (auto* marked = dynamic_cast<XAMarkedContent*>(&holder)) return marked->GetContent();
  if (auto* group = dynamic_cast<XAGroup*>(&holder)) return group->GetContent();
  return nullptr;
}

// The marked content or group whose content the container is; none for the
// page's content. Any other owner (none is expected: forms are not entered)
// ends the walk like the page.
XAElement* HolderOf(const XAContainer& container) {
  auto* owner = dynamic_cast<XAElement*>(container.GetOwner());
  return owner != nullptr && IsHolder(*owner) ? owner : nullptr;
}

// The page's top-level content around the element.
XAContainer* TopContentOf(const XAElement& element) {
  XAContainer* container = element.GetParent();
  while (container != nullptr) {
    XAElement* holder = HolderOf(*container);
    if (holder == nullptr) return container;
    container = holder->GetParent();
  }
  return nullptr;
}

// A run whose text object holds it alone stands for that text object.
XAElement& Whole(XAElement& element) {
  auto* run = dynamic_cast<XATextRun*>(&element);
  XAText* text = run != nullptr ? run->GetText() : nullptr;
  return text != nullptr && text->GetRunCount() == 1 ? *text : element;
}

// Takes the element out of its container, keeping its node. A run leaves
// its text object (which goes when it is left empty) carrying a host text of
// its own, with its clip, so that it can become a text object of its own or
// a run of another text object.
void TakeOut(XAElement& element) {
  if (auto* run = dynamic_cast<XATextRun*>(&element)) {
    XAText* text = run->GetText();
    if (text == nullptr) return;
    PDEText alone = XAVRemoveSelection::CopyRunAlone(*run, kPDEElementCopyClipping);
    XAContainer* holder = text->GetParent();
    if (text->DetachRun(text->GetRunList().IndexOf(run)) == 0 && holder != nullptr) {
      int32_t at = kLookUpIndex;
      XAElement* empty = text;
      holder->Delete(empty, at);
    }
    run->SetHost(alone, 0);
    PDERelease(alone);
    return;
  }
  if (XAContainer* parent = element.GetParent()) {
    int32_t at = kLookUpIndex;
    parent->Remove(&element, at);
  }
}

// Puts an element taken out into the container at the index (a run as a
// text object of its own).
void PutAt(XAContainer& container, XAElement& element, int32_t index) {
  int32_t at = std::clamp(index, 0, container.GetCount());
  container.Insert(&element, at, kWholeElement);
}

// Puts a run taken out into the text object at the run index.
void PutIntoText(XAText& text, XATextRun& run, int32_t index) {
  text.InsertRun(&run, std::clamp(index, 0, text.GetRunCount()));
}

XAText* TextAt(XAContainer& container, int32_t index) {
  return dynamic_cast<XAText*>(container.GetChild(index, kWholeElement));
}

// The place of the element in the container: a run's is its text object's.
int32_t IndexIn(const XAContainer& container, const XAElement& element) {
  auto* run = dynamic_cast<const XATextRun*>(&element);
  XAText* text = run != nullptr ? run->GetText() : nullptr;
  return container.IndexOf(text != nullptr ? text : &element);
}

bool SameClip(const XAElement& a, const XAElement& b) { return a.GetHostClip() == b.GetHostClip(); }
}  // namespace

XAVChangeLayering::XAVChangeLayering(int32_t direction) : fDirection(direction) { SetTypeCode(kTypeCode); }

XAVChangeLayering::XAVChangeLayering(const XAVChangeLayering& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVTextRunChange(other),
      XAVPathChange(other),
      XAVGraphicChange(other),
      fDirection(other.fDirection),
      fState(other.fState),
      fSingleRun(other.fSingleRun),
      fNewPage(other.fNewPage) {
  for (auto [to, from] : {std::pair{&fNewListA, &other.fNewListA}, {&fNewListB, &other.fNewListB},
                          {&fNewListC, &other.fNewListC}, {&fRunListA, &other.fRunListA},
                          {&fRunListB, &other.fRunListB}, {&fRunListC, &other.fRunListC},
                          {&fFromListA, &other.fFromListA}, {&fFromListB, &other.fFromListB},
                          {&fFromListC, &other.fFromListC}})
    to->Assign(*from);
}

void XAVChangeLayering::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

void XAVChangeLayering::GetDescription(GText& out) const {
  CopyLocalizedText(kDescriptionText, out);
  GText word;
  CopyLocalizedText(kFirstDirectionText + static_cast<uint32_t>(ValidDirection(fDirection) ? fDirection : 0), word);
  out.Format1(word);
}

void XAVChangeLayering::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(kDirectionKey, fDirection);
}

void XAVChangeLayering::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  if (!dict.GetInt(kDirectionKey, fDirection)) fDirection = kForward;
}

void XAVChangeLayering::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVChangeLayering::ToEditor(UIDialog& editor) const { editor.SetControlValue(kDirectionPopup, fDirection); }

void XAVChangeLayering::FromEditor(UIDialog& editor, int32_t control) {
  if (control != kDirectionPopup) return;
  const int32_t item = editor.GetControlValue(kDirectionPopup);
  if (ValidDirection(item)) fDirection = item;
  editor.Update();
}

uint32_t XAVChangeLayering::GetObjectMask() const {
  return 0x10u | kPathKind | kTextRunKind | 0x200u | 0x8000u | 0x10000u | 0x20000u | 0x40000u | 0x80000u | kPlaceKind;
}

void XAVChangeLayering::BeginRun() { LayeringRegistration::DirectionInstances().clear(); }
void XAVChangeLayering::EndRun() { LayeringRegistration::DirectionInstances().clear(); }

void XAVChangeLayering::VisitPage(XANode&) {
  fGoOn = true;
  fFirstMoved = nullptr;
}

void XAVChangeLayering::NoteMoved(XAElement& element, int32_t state) {
  fState = state;
  CaptureFrom(&element, fNewPage, fNewListA, fNewListB, fNewListC);
}

bool XAVChangeLayering::PassText(XAElement& q, XAElement& r, int32_t direction) {
  auto* text = dynamic_cast<XAText*>(&r);
  XAContainer* mine = q.GetParent();
  XAContainer* theirs = r.GetParent();
  if (text == nullptr || text->GetRunCount() == 0 || mine == nullptr || theirs == nullptr) return false;
  const bool forward = direction == kForward;
  XATextRun* run = text->GetRun(forward ? 0 : text->GetRunCount() - 1);
  fSingleRun = text->GetRunCount() == 1;
  int32_t page = -1;
  CaptureFrom(&r, page, fFromListA, fFromListB, fFromListC);
  const int32_t rIndex = theirs->IndexOf(&r);
  const int32_t qIndex = IndexIn(*mine, q);
  if (theirs == mine) {
    // The run goes below (above) the element: into the text object on the
    // other side of it when the two are neighbours and share the clip,
    // else as a text object of its own.
    const bool adjacent = forward ? rIndex == qIndex + 1 : qIndex == rIndex + 1;
    XAText* join = adjacent ? TextAt(*mine, forward ? qIndex - 1 : qIndex + 1) : nullptr;
    if (join != nullptr && !SameClip(*join, *run)) join = nullptr;
    TakeOut(*run);
    if (join != nullptr) {
      PutIntoText(*join, *run, forward ? join->GetRunCount() : 0);
    } else {
      PutAt(*mine, *run, IndexIn(*mine, q) + (forward ? 0 : 1));
    }
    NoteMoved(q, 1);
  } else {
    // Into the other container at the text object's place, between its
    // run and the rest of it.
    TakeOut(*run);
    TakeOut(q);
    PutAt(*theirs, q, forward || fSingleRun ? rIndex : rIndex + 1);
    PutAt(*theirs, *run, IndexIn(*theirs, q) + (forward ? 0 : 1));
    NoteMoved(q, 2);
  }
  CaptureFrom(run, page, fRunListA, fRunListB, fRunListC);
  return true;
}

bool XAVChangeLayering::MoveElement(XAElement& element, int32_t direction) {
  XAElement& q = Whole(element);
  XAContainer* p = q.GetParent();
  if (p == nullptr || !ValidDirection(direction)) return false;
  if (direction == kToFront || direction == kToBack) {
    XAContainer* top = TopContentOf(q);
    if (top == nullptr) return false;
    // A run's node stays the same when its text object is made anew.
    if (&q == fFirstMoved || &element == fFirstMoved) {
      fGoOn = false;
      return false;
    }
    if (fFirstMoved == nullptr) fFirstMoved = &element;
    TakeOut(q);
    PutAt(*top, q, direction == kToFront ? top->GetCount() : 0);
    NoteMoved(q, 0);
    return true;
  }
  const bool forward = direction == kForward;
  // The walk through the neighbours: past the end of a container it goes
  // on beside its marked content or group; a marked content or group met
  // is entered.
  XAContainer* c = p;
  int32_t i = IndexIn(*p, q) + (forward ? 1 : -1);
  for (;;) {
    if (i < 0 || i >= c->GetCount()) {
      XAElement* holder = HolderOf(*c);
      if (holder == nullptr || holder->GetParent() == nullptr) {
        // Nothing to pass: the element is at the top (bottom) already, and
        // no other object of the page moves either.
        fGoOn = false;
        return false;
      }
      c = holder->GetParent();
      i = c->IndexOf(holder) + (forward ? 1 : -1);
      continue;
    }
    XAElement* r = c->GetChild(i, kWholeElement);
    if (r != nullptr && IsHolder(*r)) {
      if (XAContainer* inner = InnerContent(*r)) {
        c = inner;
        i = forward ? 0 : inner->GetCount() - 1;
        continue;
      }
    } else if (r != nullptr && r->IsKindOf(kTextKind)) {
      return PassText(q, *r, direction);
    } else if (r != nullptr && IsPassed(*r)) {
      TakeOut(q);
      PutAt(*c, q, c->IndexOf(r) + (forward ? 1 : 0));
      NoteMoved(q, 0);
      return true;
    }
    i += forward ? 1 : -1;
  }
}

bool XAVChangeLayering::MoveRun(XATextRun& run, int32_t direction) {
  XAText* text = run.GetText();
  XAContainer* p = text != nullptr ? text->GetParent() : nullptr;
  if (p == nullptr) return false;
  const int32_t k = text->GetRunList().IndexOf(&run);
  const int32_t n = text->GetRunCount();
  const int32_t j = p->IndexOf(text);
  switch (direction) {
    case kForward:
    case kBackward: {
      const bool forward = direction == kForward;
      // Inside its text object first.
      if (forward ? k < n - 1 : k > 0) {
        text->DetachRun(k);
        PutIntoText(*text, run, forward ? k + 1 : k - 1);
        NoteMoved(run, 0);
        return true;
      }
      const int32_t next = forward ? j + 1 : j - 1;
      if (next < 0 || next >= p->GetCount()) return MoveElement(run, direction);
      // Into the neighbouring text object past its nearest run, else into
      // the text object beyond that neighbour, else as a text object of its
      // own beyond the neighbour.
      const int32_t beyond = forward ? j + 2 : j - 2;
      XAText* near = TextAt(*p, next);
      XAText* far = near == nullptr && beyond >= 0 ? TextAt(*p, beyond) : nullptr;
      TakeOut(run);
      if (near != nullptr) {
        PutIntoText(*near, run, forward ? 1 : near->GetRunCount() - 1);
      } else if (far != nullptr) {
        PutIntoText(*far, run, forward ? 0 : far->GetRunCount());
      } else {
        PutAt(*p, run, forward ? j + 2 : j - 1);
      }
      NoteMoved(run, 0);
      return true;
    }
    case kToFront:
    case kToBack: {
      XAContainer* top = TopContentOf(*text);
      if (top == nullptr) return false;
      if (&run == fFirstMoved) {
        fGoOn = false;
        return false;
      }
      if (fFirstMoved == nullptr) fFirstMoved = &run;
      TakeOut(run);
      const bool front = direction == kToFront;
      XAText* end = top->GetCount() > 0 ? TextAt(*top, front ? top->GetCount() - 1 : 0) : nullptr;
      if (end != nullptr)
        PutIntoText(*end, run, front ? end->GetRunCount() : 0);
      else
        PutAt(*top, run, front ? top->GetCount() : 0);
      NoteMoved(run, 0);
      return true;
    }
    default:
      return false;
  }
}

bool XAVChangeLayering::ApplyNewValue(XANode& node) {
  auto* element = node.AsElement();
  if (element == nullptr) return false;
  auto* run = dynamic_cast<XATextRun*>(element);
  if (run != nullptr && run->GetText() != nullptr && run->GetText()->GetRunCount() > 1) return MoveRun(*run, fDirection);
  return MoveElement(*element, fDirection);
}

namespace {
// The container that a location's outer levels name: the page's content,
// or the content of the marked content or group found by those levels.
XAContainer* ContainerOf(XAEditContext& edit, int32_t page, const GArray<int32_t>& a, const GArray<int32_t>& b,
                         const GArray<int32_t>& c) {
  if (a.Count() <= 1) {
    auto* node = dynamic_cast<XAPage*>(edit.FindPage(page));
    return node != nullptr ? node->GetContent() : nullptr;
  }
  GArray<int32_t> outerA, outerB, outerC;
  for (int32_t level = 1; level < a.Count(); ++level) {
    outerA.Append(a[level]);
    outerB.Append(b[level]);
    outerC.Append(c[level]);
  }
  XAElement* holder = edit.FindElement(page, outerA, outerB, outerC);
  return holder != nullptr ? InnerContent(*holder) : nullptr;
}

// Puts an element taken out back at a location: a run at a part index into
// the text object there, anything else (a run of a text object of its own
// too) as a whole element at the position.
void PutBack(XAEditContext& edit, XAElement& element, int32_t page, const GArray<int32_t>& a,
             const GArray<int32_t>& b, const GArray<int32_t>& c) {
  XAContainer* container = b.Count() > 0 ? ContainerOf(edit, page, a, b, c) : nullptr;
  if (container == nullptr) return;
  auto* run = dynamic_cast<XATextRun*>(&element);
  XAText* text = run != nullptr && c[0] >= 0 ? TextAt(*container, b[0]) : nullptr;
  if (text != nullptr)
    PutIntoText(*text, *run, c[0]);
  else
    PutAt(*container, element, b[0]);
}

void NoteBox(XAEditContext& edit, XAElement& element) {
  if (!edit.ShowsPage(element.GetPageNumber())) return;
  double box[4] = {0, 0, 0, 0};
  element.GetBoundingBox(box);
  edit.Redraw(box, box);
}
}  // namespace

void XAVChangeLayering::UndoChange() {
  XAEditContext* edit = XAEditContext::Current();
  if (edit == nullptr) return;
  // Both are found before either moves: their places name the page as the
  // move left it.
  XAElement* element = fState == 1 ? nullptr : edit->FindElement(fNewPage, fNewListA, fNewListB, fNewListC);
  XAElement* found = fState == 1 || fState == 2 ? edit->FindElement(fNewPage, fRunListA, fRunListB, fRunListC) : nullptr;
  auto* run = dynamic_cast<XATextRun*>(found);
  if ((fState == 1 || fState == 2) && run == nullptr) return;
  // The neighbour's run leaves first, so that every other place is as it
  // was before the move.
  if (run != nullptr) TakeOut(*run);
  if (element != nullptr) {
    const bool whole = fIndexListC.Count() > 0 && fIndexListC[0] < 0;
    XAElement& moved = whole ? Whole(*element) : *element;
    TakeOut(moved);
    PutBack(*edit, moved, fPageIndex, fIndexListA, fIndexListB, fIndexListC);
    NoteBox(*edit, moved);
  }
  if (run == nullptr) return;
  // The run goes back into its text object, or as the text object it was.
  XAContainer* container = ContainerOf(*edit, fNewPage, fFromListA, fFromListB, fFromListC);
  if (container == nullptr || fFromListB.Count() == 0) return;
  XAText* text = fSingleRun ? nullptr : TextAt(*container, fFromListB[0]);
  if (text != nullptr)
    PutIntoText(*text, *run, fDirection == kForward ? 0 : text->GetRunCount());
  else
    PutAt(*container, *run, fFromListB[0]);
  NoteBox(*edit, *run);
}

void XAVChangeLayering::RedoChange() {
  XAEditContext* edit = XAEditContext::Current();
  XAElement* element = edit != nullptr ? edit->FindElement(fPageIndex, fIndexListA, fIndexListB, fIndexListC) : nullptr;
  if (element == nullptr) return;
  fGoOn = true;
  fFirstMoved = nullptr;
  if (ApplyNewValue(*element)) NoteBox(*edit, *element);
}

// Every change counts twice: in the general record (instance 0) and in the
// record of its direction, made on the direction's first change of the run.
void XAVChangeLayering::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  auto* element = node.AsElement();
  if (report == nullptr || element == nullptr) return;
  XACosDict general = XACosDict::OpenChild(report, GetTypeCode(), false);
  WriteObjectEntry(general, *element, true);
  if (!ValidDirection(fDirection)) return;
  std::map<int32_t, int32_t>& instances = LayeringRegistration::DirectionInstances();
  auto found = instances.find(fDirection);
  if (found != instances.end()) {
    XACosDict record = XACosDict::OpenChildAt(report, GetTypeCode(), found->second);
    WriteObjectEntry(record, *element, true);
    return;
  }
  const int32_t next = general.CountChildren(GetTypeCode());
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), true);
  instances[fDirection] = next;
  WriteObjectEntry(record, *element, false);
  record.SetInt(kRecordDirectionKey, fDirection);
}

bool XAVChangeLayering::Report(XACosDict& record, ReportWriter& writer) {
  const int32_t instances = record.CountChildren(GetTypeCode());
  int32_t direction = 0;
  if (instances <= 1) return ReportChangeCount(record, writer, kSingleSummaryText);
  for (int32_t i = 0; i < instances; ++i) {
    record.SelectChild(GetTypeCode(), i);
    int32_t count = 0;
    if (!record.GetInt(kRecordDirectionKey, direction) || !ValidDirection(direction)) continue;
    if (!record.GetInt(kRecordOccurrencesKey, count)) count = 0;
    GText line, word;
    CopyLocalizedText(kDirectionSummaryText, line);
    CopyLocalizedText(kFirstDirectionWord + static_cast<uint32_t>(direction), word);
    line.Format2(word, GText(count));
    writer.AddResult(kFixedSeverityText, line);
  }
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}

// The menu commands change the current page's content directly (the edit
// keeps the page before and after): the selected top-level elements are
// reordered in one step.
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

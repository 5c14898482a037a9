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

// Moves are made in the page's top-level content only, where undo finds the
// element again by its index.
XAContainer* PageContentOf(const XAElement& element) {
  XAContainer* parent = element.GetParent();
  XANode* owner = parent != nullptr ? parent->GetOwner() : nullptr;
  return owner != nullptr && dynamic_cast<XAElement*>(owner) == nullptr ? parent : nullptr;
}

// Marked contents and groups are passed as a whole: their objects are not
// entered.
bool IsPassed(const XAElement& element) {
  if (element.IsKindOf(kMarkedContentKind) || element.IsKindOf(kGroupKind)) return true;
  for (uint32_t bit = 0x400; bit <= 0x400000; bit <<= 1)
    if ((kPassedKinds & bit) != 0 && element.IsKindOf(bit)) return true;
  return false;
}

void MoveTo(XAContainer& content, XAElement& element, int32_t index) {
  int32_t from = kLookUpIndex;
  content.Remove(&element, from);
  int32_t at = std::clamp(index, 0, content.GetCount());
  content.Insert(&element, at, kWholeElement);
}
}  // namespace

XAVChangeLayering::XAVChangeLayering(int32_t direction) : fDirection(direction) { SetTypeCode(kTypeCode); }

XAVChangeLayering::XAVChangeLayering(const XAVChangeLayering& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVPathChange(other),
      XAVGraphicChange(other),
      fDirection(other.fDirection),
      fState(other.fState),
      fNewPosition(other.fNewPosition),
      fNewPage(other.fNewPage) {
  fNewListA.Assign(other.fNewListA);
  fNewListB.Assign(other.fNewListB);
  fNewListC.Assign(other.fNewListC);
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
  return 0x10u | kPathKind | kTextKind | 0x200u | 0x8000u | 0x10000u | 0x20000u | 0x40000u | 0x80000u | kPlaceKind;
}

void XAVChangeLayering::BeginRun() { LayeringRegistration::DirectionInstances().clear(); }
void XAVChangeLayering::EndRun() { LayeringRegistration::DirectionInstances().clear(); }

void XAVChangeLayering::VisitPage(XANode&) {
  fGoOn = true;
  fFirstMoved = nullptr;
}

bool XAVChangeLayering::MoveElement(XAElement& element, int32_t direction) {
  XAContainer* content = PageContentOf(element);
  if (content == nullptr || !ValidDirection(direction)) return false;
  const int32_t index = content->IndexOf(&element);
  if (index < 0) return false;
  int32_t target = -1;
  switch (direction) {
    case kForward:
      for (int32_t i = index + 1; i < content->GetCount() && target < 0; ++i)
        if (XAElement* r = content->GetChild(i, kWholeElement); r != nullptr && IsPassed(*r)) target = i;
      break;
    case kBackward:
      for (int32_t i = index - 1; i >= 0 && target < 0; --i)
        if (XAElement* r = content->GetChild(i, kWholeElement); r != nullptr && IsPassed(*r)) target = i;
      break;
    case kToFront:
    case kToBack:
      if (&element == fFirstMoved) {
        fGoOn = false;
        return false;
      }
      if (fFirstMoved == nullptr) fFirstMoved = &element;
      target = direction == kToFront ? content->GetCount() - 1 : 0;
      break;
  }
  // Nothing to pass: the element is at the top (bottom) already, and no
  // other object of the page moves either.
  if (target < 0) {
    fGoOn = false;
    return false;
  }
  MoveTo(*content, element, target);
  fState = 0;
  fNewPosition = content->IndexOf(&element);
  CaptureFrom(&element, fNewPage, fNewListA, fNewListB, fNewListC);
  return true;
}

bool XAVChangeLayering::ApplyNewValue(XANode& node) {
  auto* element = dynamic_cast<XAElement*>(&node);
  return element != nullptr && MoveElement(*element, fDirection);
}

void XAVChangeLayering::UndoChange() {
  XAEditContext* edit = XAEditContext::Current();
  XAElement* element = edit != nullptr ? edit->FindElement(fNewPage, fNewListA, fNewListB, fNewListC) : nullptr;
  XAContainer* content = element != nullptr ? PageContentOf(*element) : nullptr;
  if (content == nullptr || fIndexListB.Count() == 0) return;
  MoveTo(*content, *element, fIndexListB[0]);
}

void XAVChangeLayering::RedoChange() {
  XAEditContext* edit = XAEditContext::Current();
  XAElement* element = edit != nullptr ? edit->FindElement(fPageIndex, fIndexListA, fIndexListB, fIndexListC) : nullptr;
  if (element == nullptr) return;
  fGoOn = true;
  fFirstMoved = nullptr;
  MoveElement(*element, fDirection);
}

// Every change counts twice: in the general record (instance 0) and in the
// record of its direction, made on the direction's first change of the run.
void XAVChangeLayering::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  auto* element = dynamic_cast<XAElement*>(&node);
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

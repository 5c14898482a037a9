/*
 * Gives stroked paths and text runs one line width and remembers the width found before, so that
 * the change can be undone, redone and folded into another. fWidth comes from the constructor, the
 * property dictionary or the editor, and fOldWidth from the element. SaveOldValue has to run
 * before ApplyNewValue, because afterwards the element no longer holds its old width. Undo and
 * redo then only write one of the two stored numbers back.
 */
#include "operations/actions/XAVChangeLineWeight.h"

#include <cmath>

#include "foundation/base/GLocalizedText.h"
#include "operations/framework/EditorLayoutWords.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAElement.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UnitField.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr int32_t kTypeCode = 1010;
constexpr uint32_t kNameText = 400055;
constexpr uint32_t kDescriptionText = 400056;
constexpr uint32_t kSummaryText = 308117;
constexpr int32_t kWidthKey = 1;
constexpr int32_t kWidthControl = 1;
constexpr int32_t kUnitPopup = 1300;
constexpr double kTolerance = 0.0009;

// The width in the unit the pop-up beside it chooses.
constexpr auto kEditorWords = bob::Layout(
    OperationEditorView(500000),
    bob::Caption(0, {0, 3, 135, 16}, bob::Text(450000)),
    bob::Field(kWidthControl, {140, 0, 70, 22}, bob::Style(bob::TextStyle::kFieldRight),
               bob::Filter(bob::KeyFilter::kPositiveNumber)),
    bob::PopupMenu(kUnitPopup, {215, 0, 85, 22}, bob::MinValue(1300 - 1)), bob::EndView());
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

// Registration happens in two steps: the constructor, run during static initialization, adds the
// hook and the maker, while the texts wait for Init.
class ChangeLineWeightRegistration : public GModule {
 public:
  ChangeLineWeightRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVChangeLineWeight",
                      [] { return static_cast<XAVOperation*>(new XAVChangeLineWeight(10.0)); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {400055, "Change Line Weight"},   {400056, "Change Line Weight to %1"},
        {450000, "Change Line Weight to:"}, {101010, "Line Weight"},
        {111010, "Line weight was changed"}, {121010, "Line Weight"},
        {308117, "Changed line weight (%1x)"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
// Nothing refers to this object by name; constructing it is what makes the operation known to the
// library.
ChangeLineWeightRegistration gRegistration;

// Gives null both for a node that is no element and for an element without a stroke. Saving and
// applying share this test, so they agree on which elements take part.
XAElement* StrokedElement(XANode& node) {
  auto* element = node.AsElement();
  return element != nullptr && element->HasStroke() ? element : nullptr;
}
}  // namespace

XAVChangeLineWeight::XAVChangeLineWeight(double width) : fWidth(width) { SetTypeCode(kTypeCode); }

// The bases that the class does not name directly are virtual, and C++ leaves their construction
// to the most derived class. If one were dropped from this list, it would be default-constructed
// and Clone would lose its state.
XAVChangeLineWeight::XAVChangeLineWeight(const XAVChangeLineWeight& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVMergeableChange(other),
      XAVTextRunChange(other),
      XAVPathChange(other),
      fWidth(other.fWidth),
      fOldWidth(other.fOldWidth) {}

void XAVChangeLineWeight::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

void XAVChangeLineWeight::GetDescription(GText& out) const {
  CopyLocalizedText(kDescriptionText, out);
  GText width;
  FormatNumberAsText(width, fWidth, 2);
  out.Format1(width);
}

void XAVChangeLineWeight::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetReal(kWidthKey, fWidth);
}

void XAVChangeLineWeight::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // Without a stored width the value becomes 0, not the constructor's 10.0. In PDF, width 0 means
  // the thinnest line the device can draw.
  if (!dict.GetReal(kWidthKey, fWidth)) fWidth = 0;
}

void XAVChangeLineWeight::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVChangeLineWeight::ToEditor(UIDialog& editor) const {
  UnitField(&editor).SetPoints(kWidthControl, fWidth, 0, false);
}

void XAVChangeLineWeight::FromEditor(UIDialog& editor, int32_t control) {
  // Other controls, the unit pop-up among them, leave fWidth as it is.
  if (control != kWidthControl) return;
  fWidth = UnitField(&editor).GetPoints(kWidthControl);
  editor.Update();
}

bool XAVChangeLineWeight::Report(XACosDict& record, ReportWriter& writer) {
  return ReportChangeCount(record, writer, kSummaryText);
}

void XAVChangeLineWeight::SaveOldValue(XANode& node) {
  if (XAElement* element = StrokedElement(node)) fOldWidth = element->GetLineWidth();
}

bool XAVChangeLineWeight::ApplyNewValue(XANode& node) {
  XAElement* element = StrokedElement(node);
  // False means the element was left untouched. With a new width of 10.0, an element at 10.0005
  // stays as it is and one at 10.001 is changed.
  if (element == nullptr || std::fabs(element->GetLineWidth() - fWidth) < kTolerance) return false;
  element->SetLineWidth(fWidth);
  return true;
}

void XAVChangeLineWeight::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  auto* element = node.AsElement();
  if (report == nullptr || element == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WriteObjectEntry(record, *element, true);
  // Rounds to the nearest 1/65536, the step of a 16.16 fixed number: 0.1 gives 6553.6, plus 0.5
  // and cut to 6554, hence about 0.100006.
  record.SetReal(kRecordReferenceValueKey, std::trunc(fWidth * 65536 + 0.5) / 65536);
}

void XAVChangeLineWeight::RestoreOldValue(XANode& node) {
  // Written without the stroke and tolerance tests of ApplyNewValue, so the exact old width
  // returns.
  if (auto* element = node.AsElement()) element->SetLineWidth(fOldWidth);
}

void XAVChangeLineWeight::ReapplyNewValue(XANode& node) {
  if (auto* element = node.AsElement()) element->SetLineWidth(fWidth);
}

void XAVChangeLineWeight::GiveNewValuesTo(int32_t kind, XAVMergeableChange& target) const {
  if (kind != kMergeChangeLineWeight) return;
  // Only the new width is handed over; the target keeps its own fOldWidth. If the target went from
  // 1 to 5 and this change from 5 to 8, the target then stands for 1 to 8, and one undo leads back
  // to 1.
  if (auto* other = dynamic_cast<XAVChangeLineWeight*>(&target)) other->fWidth = fWidth;
}

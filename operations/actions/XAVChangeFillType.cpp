/*
 * Switches filled paths between the non-zero and even-odd fill rules by exchanging one bit of
 * their paint flags for another. ApplyNewValue derives the new flags from the chosen rule and
 * keeps the old and new flags, which undo and redo write back as they are. The same saved pair
 * decides which changes may merge, so an object has to be applied before it is matched or undone.
 * WriteReportEntry puts the rule into the record, and Report sums that record up in a single line.
 */
#include "operations/actions/XAVChangeFillType.h"

#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/ReportWriterText.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAPath.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr int32_t kTypeCode = 2001;
constexpr uint32_t kNameText = 400155;
constexpr uint32_t kDescriptionText = 400156;
constexpr uint32_t kNonZeroText = 471141;
constexpr uint32_t kEvenOddText = 471142;
constexpr uint32_t kSummaryText = 301141;
// Part of the stored form: under a different key, ReadProperties would not find the rule of a
// saved action and would fall back to non-zero winding.
constexpr int32_t kRuleKey = 1;

// Paint operator bits of a path.
constexpr int32_t kFillBit = 2;
constexpr int32_t kEvenOddFillBit = 4;

// The editor: a caption and two radio buttons with their labels.
constexpr int32_t kNonZeroButton = 2;
constexpr int32_t kEvenOddButton = 4;
// The captions take the odd numbers 1, 3 and 5 and the buttons 2 and 4. FromEditor compares with
// the two button numbers, so a caption's number leaves the rule alone.
constexpr int32_t kEditorWords[] = {
    kClassView, 500029, kEditorLanguageEnUS,  30, 4, 0, 0, 300, 70,  1,
    kClassCaption, 1,  30, 4, 10, 10, 200, 16,  2, 1, 471140,  0,
    kClassRadioButton, kNonZeroButton,  30, 4, 20, 30, 16, 16,  0,
    kClassCaption, 3,  30, 4, 40, 30, 200, 16,  2, 1, kNonZeroText,  0,
    kClassRadioButton, kEvenOddButton,  30, 4, 20, 50, 16, 16,  0,
    kClassCaption, 5,  30, 4, 40, 50, 200, 16,  2, 1, kEvenOddText,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

class ChangeFillTypeRegistration : public GModule {
 public:
  ChangeFillTypeRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVChangeFillType",
                      [] { return static_cast<XAVOperation*>(new XAVChangeFillType(0)); });
  }
  void Init() override {
    // Text 301142 is also used by the Report method in XAVChangeFillStroke.cpp, so a new wording
    // here shows up in that report line too.
    static const GStringTableEntry kTexts[] = {
        {400155, "Change Fill Type"},
        {400156, "Change Fill Type to %1"},
        {471140, "Set Fill Type to"},
        {471141, "Non-Zero Winding"},
        {471142, "Even-Odd"},
        {102001, "Change Fill Type"},
        {112001, "Fill type was changed"},
        {122001, "Changing Fill Type"},
        {301141, "Fill type has been changed to %1"},
        {301142, "Fill"},
        {301144, "EOFill"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
ChangeFillTypeRegistration gRegistration;

}  // namespace

// The rule is not checked. A value other than 0 or 1 matches neither branch in ApplyNewValue, and
// the path then stays as it is.
XAVChangeFillType::XAVChangeFillType(int32_t rule) : fRule(rule) { SetTypeCode(kTypeCode); }

// The virtual bases are named because the most derived class constructs them; left out, they would
// be default-constructed and the copy would lose their state. A new field has to be added here as
// well, or Clone will drop it.
XAVChangeFillType::XAVChangeFillType(const XAVChangeFillType& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVMergeableChange(other),
      XAVPathChange(other),
      fRule(other.fRule),
      fOldPaintOp(other.fOldPaintOp),
      fNewPaintOp(other.fNewPaintOp) {}

void XAVChangeFillType::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

void XAVChangeFillType::GetDescription(GText& out) const {
  CopyLocalizedText(kDescriptionText, out);
  out.Format1(IdText(fRule == kNonZeroWinding ? kNonZeroText : kEvenOddText));
}

void XAVChangeFillType::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(kRuleKey, fRule);
}

void XAVChangeFillType::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  if (!dict.GetInt(kRuleKey, fRule)) fRule = kNonZeroWinding;
}

void XAVChangeFillType::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVChangeFillType::ToEditor(UIDialog& editor) const {
  // A stored dictionary can bring in a rule that is neither constant; the buttons then keep the
  // state they have.
  if (fRule != kNonZeroWinding && fRule != kEvenOdd) return;
  editor.SetControlValue(kNonZeroButton, fRule == kNonZeroWinding ? 1 : 0);
  editor.SetControlValue(kEvenOddButton, fRule == kEvenOdd ? 1 : 0);
}

void XAVChangeFillType::FromEditor(UIDialog& editor, int32_t control) {
  if (control == kNonZeroButton) fRule = kNonZeroWinding;
  if (control == kEvenOddButton) fRule = kEvenOdd;
  editor.Update();
}

bool XAVChangeFillType::Report(XACosDict& record, ReportWriter& writer) {
  XAObjectRef first;
  // The line refers to one object: the one under the first-object key if the record has it,
  // otherwise the one under the reference key.
  record.GetObjectRef(record.HasObjectRef(kRecordFirstKey) ? kRecordFirstKey : kRecordReferenceKey, first);
  int32_t rule = 0;
  if (!record.GetInt(kRecordValueKey, rule)) rule = 0;
  // The report gives one line with a count, not a line per path. The stored page number counts
  // from zero, so page 0 is passed on as 1.
  writer.AddCountedResultWithText(kFixedSeverityText, kSummaryText, IdText(rule != 0 ? 301144 : 301142),
                                  record.CountChildren(GetTypeCode()), kRecordGraphicElement, first.page + 1, first);
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}

bool XAVChangeFillType::ApplyNewValue(XANode& node) {
  auto* path = dynamic_cast<XAPath*>(&node);
  if (path == nullptr) return false;
  const int32_t flags = path->GetPaintOp();
  // Both fields are set before the early returns, so a path that is passed over leaves an equal
  // pair and not values from an earlier path.
  fOldPaintOp = fNewPaintOp = flags;
  // A path without either fill bit has no rule to change; setting one would start filling a path
  // that is only stroked, such as flags 1.
  if ((flags & (kFillBit | kEvenOddFillBit)) == 0) return false;
  if (fRule == kNonZeroWinding) fNewPaintOp = (flags & ~kEvenOddFillBit) | kFillBit;
  // Clearing one fill bit while setting the other leaves the stroke bit alone: a filled and
  // stroked path goes from 3 to 5, and the non-zero branch takes 5 back to 3.
  if (fRule == kEvenOdd) fNewPaintOp = (flags & ~kFillBit) | kEvenOddFillBit;
  if (fNewPaintOp == fOldPaintOp) return false;
  path->SetPaintOp(fNewPaintOp);
  return true;
}

void XAVChangeFillType::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  auto* element = node.AsElement();
  if (report == nullptr || element == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WriteObjectEntry(record, *element, true);
  record.SetInt(kRecordValueKey, fRule);
}

// Writes the saved flags back instead of applying the opposite rule, so flags that had both fill
// bits set return exactly as they were.
void XAVChangeFillType::RestoreOldValue(XANode& node) {
  if (auto* path = dynamic_cast<XAPath*>(&node)) path->SetPaintOp(fOldPaintOp);
}

void XAVChangeFillType::ReapplyNewValue(XANode& node) {
  if (auto* path = dynamic_cast<XAPath*>(&node)) path->SetPaintOp(fNewPaintOp);
}

bool XAVChangeFillType::AnswersKind(int32_t kind, const XAVMergeableChange& asking) const {
  if (kind != kMergeChangeFillType) return false;
  const auto* other = dynamic_cast<const XAVChangeFillType*>(&asking);
  // A change from 2 to 4 does not answer one from 3 to 5: the rule is the same, but the second
  // path also has a stroke.
  return other != nullptr && other->fOldPaintOp == fOldPaintOp && other->fNewPaintOp == fNewPaintOp;
}

void XAVChangeFillType::GiveNewValuesTo(int32_t kind, XAVMergeableChange& target) const {
  if (kind != kMergeChangeFillType) return;
  // The rule is enough here, because AnswersKind accepts just those changes whose old and new
  // flags already agree.
  if (auto* other = dynamic_cast<XAVChangeFillType*>(&target)) other->fRule = fRule;
}

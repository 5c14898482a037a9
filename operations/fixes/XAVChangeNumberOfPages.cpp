/*
 * Pads a document with blank pages in three steps that must come in order. BeginRun clears the
 * working state, ApplyNewValue counts the pages visited and takes document and boxes from the
 * first, and EndRun works out the shortfall and appends the pages. The finished Run struct then
 * moves into a clone handed to the edit context, and that clone's UndoChange and RedoChange work
 * from its numbers alone. PagesToAdd holds the arithmetic, while AddPages serves both the first
 * run and a redo.
 */
#include "operations/fixes/XAVChangeNumberOfPages.h"

#include <cmath>

#include "binding/HostCalls.h"
#include "binding/PDModelCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAPage.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr uint32_t kNameText = 405110, kCaptionText = 405111, kPagesText = 405112, kItemsText = 405113;
constexpr uint32_t kPluralLine = 405119, kSingularLine = 405120, kInvalidCountText = 405121;
constexpr int32_t kNKey = 1, kModeKey = 2;
// The report record: n, the pages counted, the mode and the pages added.
constexpr int32_t kRecordNKey = 16, kRecordCountedKey = 17, kRecordModeKey = 18, kRecordAddedKey = 20;
constexpr int32_t kModePopup = 1, kCountField = 2;

// The pop-up is given kItemsText - 1, the id before its first item, so item 0 shows 405113
// ("until") and stands for mode 1.
constexpr int32_t kEditorWords[] = {
    kClassView, kChangeNumberOfPagesCode, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,  1,
    kClassCaption, 0,  30, 4, 0, 3, 300, 16,  2, 1, kCaptionText,  0,
    kClassPopupMenu, kModePopup,  30, 4, 0, 30, 140, 22,  18, 1, kItemsText - 1,  0,
    kClassEditField, kCountField,  30, 4, 150, 30, 60, 22,  5, 1, 4,  0,
    kClassCaption, 0,  30, 4, 220, 33, 60, 16,  2, 1, kPagesText,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

class ChangeNumberOfPagesRegistration : public GModule {
 public:
  ChangeNumberOfPagesRegistration() {
    RegisterEditModuleHook(this);
    // A new operation starts as "at least 1 page", which adds nothing to a document that already
    // has a page.
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVChangeNumberOfPages",
                      [] { return static_cast<XAVOperation*>(new XAVChangeNumberOfPages(1, 1)); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {kNameText, "Change number of pages"},
        {113114, "Changed number of pages"},
        {kCaptionText, "Add blank pages to end of document:"},
        {kPagesText, "pages"},
        {405113, "until"},
        {405114, "until multiple of"},
        {405115, "until odd"},
        {405116, "until even"},
        {kPluralLine, "%1 blank pages added to end of the document"},
        {kSingularLine, "%1 blank page added to end of the document"},
        {kInvalidCountText, "The number of pages must be 1 or more"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
ChangeNumberOfPagesRegistration gRegistration;
}  // namespace

XAVChangeNumberOfPages::XAVChangeNumberOfPages(int32_t mode, int32_t n) : fMode(mode), fN(n) {
  SetTypeCode(kChangeNumberOfPagesCode);
}

void XAVChangeNumberOfPages::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

void XAVChangeNumberOfPages::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(kNKey, fN);
  dict.SetInt(kModeKey, fMode);
}

void XAVChangeNumberOfPages::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // A missing n becomes 0, which Validate refuses for the two modes that use it; a missing mode
  // becomes 0, for which PagesToAdd answers 0.
  if (!dict.GetInt(kNKey, fN)) fN = 0;
  if (!dict.GetInt(kModeKey, fMode)) fMode = 0;
}

bool XAVChangeNumberOfPages::Validate(GText& message) const {
  // Odd and even ignore n, so a stored n below 1 does not block them.
  if ((fMode == kAtLeast || fMode == kMultipleOf) && fN < 1) {
    CopyLocalizedText(kInvalidCountText, message);
    return false;
  }
  return true;
}

void XAVChangeNumberOfPages::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVChangeNumberOfPages::ToEditor(UIDialog& editor) const {
  // Modes start at 1 and items at 0: kMultipleOf (2) selects item 1.
  editor.SetControlValue(kModePopup, fMode - 1);
  const bool usesN = fMode != kOdd && fMode != kEven;
  if (usesN)
    editor.SetControlNumber(kCountField, fN);
  else
    editor.SetControlText(kCountField, GText());
  editor.EnableControl(kCountField, usesN);
}

void XAVChangeNumberOfPages::FromEditor(UIDialog& editor, int32_t control) {
  if (control == kModePopup) {
    const int32_t item = editor.GetControlValue(kModePopup);
    fMode = item + 1;
    // Items 2 and 3 are odd and even, the modes without a number.
    const bool usesN = item != 2 && item != 3;
    if (!usesN) editor.SetControlText(kCountField, GText());
    editor.EnableControl(kCountField, usesN);
  } else if (control == kCountField) {
    const double value = editor.GetControlReal(kCountField);
    // The cap comes before the cast because converting a double beyond the int32_t range is
    // undefined. 2.9 becomes 2; anything below 1, and NaN, which fails the comparison, becomes 1.
    fN = value >= 1 ? static_cast<int32_t>(std::floor(std::fmin(value, 2147483647.0))) : 1;
  }
  editor.Update();
}

// With 10 pages, at least 12 gives 2, a multiple of 4 gives 4 - 10 % 4 = 2, odd gives 1 and even
// gives 0. The test fN >= 1 stands before the remainder, so n = 0 cannot divide by zero.
int32_t XAVChangeNumberOfPages::PagesToAdd(int32_t c) const {
  switch (fMode) {
    case kAtLeast: return fN >= 1 && c < fN ? fN - c : 0;
    case kMultipleOf: return fN >= 1 && c % fN != 0 ? fN - c % fN : 0;
    case kOdd: return c % 2 == 0 ? 1 : 0;
    case kEven: return c % 2 != 0 ? 1 : 0;
    default: return 0;
  }
}

// Resetting counted to 0 makes the next page visited supply the document and boxes anew.
void XAVChangeNumberOfPages::BeginRun() { fRun = Run(); }

bool XAVChangeNumberOfPages::ApplyNewValue(XANode& node) {
  auto* page = dynamic_cast<XAPage*>(&node);
  if (page == nullptr) return false;
  // True for the first page of the run; later pages just raise the count, whatever their size.
  if (fRun.counted == 0) {
    fRun.document = page->GetHostDocument();
    page->GetMediaBox(fRun.boxes[0]);
    // A box the page's dictionary lacks stays all zero.
    static const char* const kKeys[4] = {"CropBox", "TrimBox", "BleedBox", "ArtBox"};
    for (int i = 0; i < 4; ++i)
      if (!page->GetBoxFromDict(ASAtomFromString(kKeys[i]), true, fRun.boxes[i + 1])) fRun.boxes[i + 1].Clear();
  }
  ++fRun.counted;
  return false;
}

void XAVChangeNumberOfPages::EndRun() {
  // Taken as a local copy so the working state is empty again on every return below; the results
  // live on in the recorded clone.
  Run run = fRun;
  fRun = Run();
  if (run.counted == 0 || run.document == nullptr) return;
  // The whole document's count decides, and the pages go to its end, also
  // when the run walked only some of its pages.
  run.countBefore = PDDocGetNumPages(run.document);
  run.added = PagesToAdd(run.countBefore);
  // A document that already meets the condition leaves no change and no report entry.
  if (run.added <= 0) return;
  AddPages(run);
  XAEditContext* edit = XAEditContext::Current();
  // Without an edit context the pages are still added, but nothing is recorded for undo or
  // reported.
  if (edit == nullptr) return;
  auto* change = dynamic_cast<XAVChangeNumberOfPages*>(Clone());
  // The clone copied the emptied fRun, so the finished run has to be put in before the change is
  // recorded.
  change->fRun = run;
  edit->RecordChange(change);
  if (edit->GetReportTarget() == nullptr || !IsEnabled()) return;
  XACosDict record = XACosDict::OpenChild(edit->GetReportTarget(), GetTypeCode(), true);
  if (XANode* document = edit->GetDocumentNode())
    WritePageEntry(record, *document, true);
  else
    WritePageIndexEntry(record, true, -1);
  record.SetInt(kRecordNKey, fN);
  // Stores the whole document's count before the addition, not the number of pages the run
  // visited.
  record.SetInt(kRecordCountedKey, run.countBefore);
  record.SetInt(kRecordModeKey, fMode);
  record.SetInt(kRecordAddedKey, run.added);
}

void XAVChangeNumberOfPages::AddPages(const Run& run) {
  XAEditContext* edit = XAEditContext::Current();
  const double m[4] = {run.boxes[0].left, run.boxes[0].bottom, run.boxes[0].right, run.boxes[0].top};
  ASFixedRect media{};
  // The array follows the order left, bottom, right, top.
  DoubleRectToFixed(m, media);
  for (int32_t i = 0; i < run.added; ++i) {
    const int32_t index = run.countBefore + i;
    if (edit != nullptr) edit->NotifyPage(XAEditContext::PageEvent::kInserted, index);
    // The second argument is the zero-based page to insert after. With 10 pages and 2 to add, the
    // calls insert after 9 and then 10, giving pages 10 and 11.
    PDPage created = PDDocCreatePage(run.document, index - 1, media);
    // PDDocCreatePage returns an acquired page, which must be released; the boxes are set through
    // a separate XAPage.
    if (created != nullptr) PDPageRelease(created);
    XAPage page(run.document, index);
    XARect out{};
    for (int32_t box = 1; box < 5; ++box) {
      const XARect& r = run.boxes[box];
      // Zero height marks a box the first page lacked, so the new page gets no entry for it. The
      // media box, at index 0, was already passed at creation.
      if (r.top - r.bottom == 0) continue;
      page.SetBox(out, box == 1 ? kCropBox : box == 2 ? kTrimBox : box == 3 ? kBleedBox : kArtBox, r);
    }
  }
}

void XAVChangeNumberOfPages::UndoChange() {
  if (fRun.added <= 0 || fRun.document == nullptr) return;
  // Only the pages this run added: the count after it must still hold them.
  if (PDDocGetNumPages(fRun.document) < fRun.countBefore + fRun.added) return;
  // Both ends are zero-based and inclusive: 10 pages before and 2 added removes pages 10 to 11.
  PDDocDeletePages(fRun.document, fRun.countBefore, fRun.countBefore + fRun.added - 1, nullptr, nullptr);
}

void XAVChangeNumberOfPages::RedoChange() {
  if (fRun.added <= 0 || fRun.document == nullptr) return;
  // Reuses the stored count and boxes without working out the shortfall again, so it relies on the
  // document being back at countBefore pages.
  AddPages(fRun);
}

bool XAVChangeNumberOfPages::Report(XACosDict& record, ReportWriter& writer) {
  // One record can hold several entries of this operation, and each with a stored number of added
  // pages gets its own line.
  const int32_t instances = record.CountChildren(GetTypeCode());
  for (int32_t i = 0; i < instances; ++i) {
    record.SelectChild(GetTypeCode(), i);
    int32_t added = 0;
    if (!record.GetInt(kRecordAddedKey, added)) continue;
    writer.AddResultWithNumber(kFixedSeverityText, added >= 2 ? kPluralLine : kSingularLine, added);
  }
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}

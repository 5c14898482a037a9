/*
 * Decides whether a page is empty and removes it through a page-removal command. ApplyNewValue
 * tests the page, makes sure a holding document exists, runs the command and learns from the
 * edit's record count whether the page went. It leaves the page's former index in fRemovedIndex,
 * which WriteReportEntry files afterwards, and Report counts the filed entries. The two settings,
 * whether to look at one page box only and which box, pass through the property dictionary and the
 * editor.
 */
#include "operations/fixes/XAVRemoveEmptyPage.h"

#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVRemovePageCommand.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAPage.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr uint32_t kNameText = 410040, kOnlyInBoxText = 410041, kBoxItemsText = 471007, kSummaryText = 301022;
constexpr int32_t kOnlyInBoxKey = 1, kBoxKey = 2;
constexpr int32_t kOnlyInBoxCheck = 5, kOnlyInBoxCaption = 6, kBoxPopup = 7;

constexpr int32_t kEditorWords[] = {
    kClassView, 500013, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,  1,
    kClassCaption, 0,  30, 4, 0, 10, 300, 16,  2, 1, kNameText,  0,
    kClassCheckBox, kOnlyInBoxCheck,  30, 4, 0, 30, 16, 16,  0,
    kClassCaption, kOnlyInBoxCaption,  30, 4, 20, 30, 280, 16,  2, 1, kOnlyInBoxText,  0,
    kClassPopupMenu, kBoxPopup,  30, 4, 20, 50, 120, 22,  18, 1, kBoxItemsText - 1,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

class RemoveEmptyPageRegistration : public GModule {
 public:
  RemoveEmptyPageRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVRemoveEmptyPage",
                      [] { return static_cast<XAVOperation*>(new XAVRemoveEmptyPage(false, 1)); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {kNameText, "Remove Empty Page"},
        {kOnlyInBoxText, "Ignore graphic objects completely outside the"},
        {111043, "Empty page has been removed"},
        {kSummaryText, "Removed empty pages (%1x)"},
        {471007, "MediaBox"},
        {471008, "CropBox"},
        {471009, "ArtBox"},
        {471010, "TrimBox"},
        {471011, "BleedBox"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
RemoveEmptyPageRegistration gRegistration;
}  // namespace

XAVRemoveEmptyPage::XAVRemoveEmptyPage(bool onlyInBox, int32_t box) : fOnlyInBox(onlyInBox), fBox(box) {
  SetTypeCode(kRemoveEmptyPageCode);
}

void XAVRemoveEmptyPage::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

void XAVRemoveEmptyPage::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetBool(kOnlyInBoxKey, fOnlyInBox);
  dict.SetInt(kBoxKey, fBox);
}

void XAVRemoveEmptyPage::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // Version 1 has no settings to read and gets the constructor's defaults, false and 1. Version 2
  // reads both keys.
  switch (GetStoredVersion(dict)) {
    case 1:
      fOnlyInBox = false;
      fBox = 1;
      break;
    case 2:
      if (!dict.GetBool(kOnlyInBoxKey, fOnlyInBox)) fOnlyInBox = false;
      if (!dict.GetInt(kBoxKey, fBox)) fBox = 0;
      break;
    case 0:
      // Parameters without a version list (as the profile conversion writes
      // them): the keys they hold.
      if (dict.Has(kOnlyInBoxKey) && !dict.GetBool(kOnlyInBoxKey, fOnlyInBox)) fOnlyInBox = false;
      // A key that is absent leaves its member alone: with just kOnlyInBoxKey present, a newly
      // made fix keeps box 1.
      if (dict.Has(kBoxKey) && !dict.GetInt(kBoxKey, fBox)) fBox = 0;
      break;
    // Any other version leaves both settings as they were.
    default: break;
  }
}

void XAVRemoveEmptyPage::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVRemoveEmptyPage::ToEditor(UIDialog& editor) const {
  editor.SetControlValue(kOnlyInBoxCheck, fOnlyInBox ? 1 : 0);
  // The popup counts from 0 and fBox from 1, so box 3 is shown as value 2; FromEditor adds the 1
  // back.
  editor.SetControlValue(kBoxPopup, fBox - 1);
  editor.EnableControl(kBoxPopup, fOnlyInBox);
  editor.EnableControl(kOnlyInBoxCaption, fOnlyInBox);
}

void XAVRemoveEmptyPage::FromEditor(UIDialog& editor, int32_t control) {
  if (control == kOnlyInBoxCheck) {
    fOnlyInBox = editor.IsControlChecked(kOnlyInBoxCheck);
    // Repeats the enabling done in ToEditor, so that the box choice follows the check box while
    // the dialog is open.
    editor.EnableControl(kBoxPopup, fOnlyInBox);
    editor.EnableControl(kOnlyInBoxCaption, fOnlyInBox);
  } else if (control == kBoxPopup) {
    fBox = editor.GetControlValue(kBoxPopup) + 1;
  }
  editor.Update();
}

bool XAVRemoveEmptyPage::IsEmpty(XAPage& page) const {
  if (!fOnlyInBox) return page.IsBlank();
  XARect box{};
  // An art, trim or bleed box the page lacks gives its crop box.
  if (!page.GetBox(fBox, true, box) && !page.GetCropBox(box, true)) return false;
  return page.IsAreaEmpty(box.left, box.bottom, box.right, box.top);
}

bool XAVRemoveEmptyPage::ApplyNewValue(XANode& node) {
  // Cleared first, so that a call that removes nothing does not leave the index of an earlier page
  // for the report.
  fRemovedIndex = -1;
  auto* page = dynamic_cast<XAPage*>(&node);
  XAEditContext* edit = XAEditContext::Current();
  // Without a running edit the page could not be brought back.
  if (page == nullptr || edit == nullptr) return false;
  // The page count is asked for anew on each call, so of three empty pages handled in turn two go
  // and the third, by then the only page, stays. The count is tested first, which spares the
  // content check on a single page.
  if (PDDocGetNumPages(page->GetHostDocument()) <= 1 || !IsEmpty(*page)) return false;
  // Created on first need and then reused, so later removals by this fix, and by clones made from
  // it afterwards, share one holding document. A holder without a document is replaced.
  if (!fRepository || *fRepository->GetDocument() == nullptr) fRepository = std::make_shared<XARepositoryRef>();
  // Read before the removal, while the page still has its number.
  const int32_t index = page->GetPageNumber();
  // The command gets the address of the member inside the shared holder, not a copy of the handle,
  // so the holder has to outlive the command.
  XAVRemovePageCommand removal(fRepository->GetDocument());
  // The command's clone in the edit needs the holding document as long as
  // it lives: it holds it through a clone of this fix recorded with it.
  removal.SetEnabled(false);
  // The record count is the test for success: if it is 4 before and still 4 afterwards, the
  // command recorded nothing and the page is reported as not removed.
  const int32_t before = edit->RecordedCount();
  ExecuteOnPage(removal, removal, *page);
  if (edit->RecordedCount() == before) return false;
  fRemovedIndex = index;
  return true;
}

// Has to follow a successful ApplyNewValue on the same object, because the index comes from
// fRemovedIndex. The node is left unused, as its page has already been removed.
void XAVRemoveEmptyPage::WriteReportEntry(XANode&, XARecordDatabase* report) {
  if (report == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), true);
  WritePageIndexEntry(record, true, fRemovedIndex);
}

bool XAVRemoveEmptyPage::Report(XACosDict& record, ReportWriter& writer) {
  // The number is the count of children under this fix's type code, the same code under which
  // WriteReportEntry opens its record.
  writer.AddResultWithNumber(kFixedSeverityText, kSummaryText, record.CountChildren(GetTypeCode()));
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}

/*
 * Sets or clears the print bit in the flags of annotations and keeps what is needed to undo it.
 * VisitAnnotation drives a change: it notes the page and the annotation's index, lets
 * ApplyNewValue alter the flags inside ChangeAndRedraw, writes the report entry and records a
 * clone with the edit. Undo and redo look the annotation up again by those two numbers instead of
 * holding a pointer to it. The editor and the property methods carry a single setting, fPrint.
 */
#include "operations/fixes/XAVChangeAnnotationsPrintSetting.h"

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/checks/XAVCheckScope.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAAnnotation.h"
#include "pdfmodel/elements/XAAnnotationList.h"
#include "pdfmodel/elements/XAPage.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr uint32_t kNameText = 492690;
constexpr uint32_t kPrintingText = 308490;
constexpr uint32_t kNonPrintingText = 308491;
constexpr int32_t kPrintKey = 1;
constexpr int32_t kPrintFlag = 0x4;
constexpr int32_t kPopupControl = 2;

// The editor: "Set Annotation to " and a pop-up of the texts after it,
// "Printing" (0) and "Non-Printing" (1).
constexpr int32_t kEditorWords[] = {
    kClassView, kChangeAnnotationsPrintSettingCode, kEditorLanguageEnUS,  30, 4, 0, 0, 250, 50,  1,
    kClassCaption, 1,  30, 4, 10, 20, 120, 22,  2, 1, 492692,  0,
    kClassPopupMenu, kPopupControl,  30, 4, 130, 20, 100, 22,  18, 1, 492692,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

class ChangeAnnotationsPrintSettingRegistration : public GModule {
 public:
  ChangeAnnotationsPrintSettingRegistration() {
    RegisterEditModuleHook(this);
    // A new fix starts with Printing; ReadProperties replaces this when settings are read.
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVChangeAnnotationsPrintSetting",
                      [] { return static_cast<XAVOperation*>(new XAVChangeAnnotationsPrintSetting(true)); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {kNameText, "Change Annotations' Print Setting"},
        {113181, "Changed annotations' print setting"},
        {kPrintingText, "Annotation setting changed to printing"},
        {kNonPrintingText, "Annotation setting changed to non-printing"},
        {492692, "Set Annotation to "},
        {492693, "Printing"},
        {492694, "Non-Printing"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
ChangeAnnotationsPrintSettingRegistration gRegistration;
}  // namespace

XAVChangeAnnotationsPrintSetting::XAVChangeAnnotationsPrintSetting(bool print) : fPrint(print) {
  SetTypeCode(kChangeAnnotationsPrintSettingCode);
}

void XAVChangeAnnotationsPrintSetting::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

void XAVChangeAnnotationsPrintSetting::WriteProperties(XAVPropertyDictionary& dict,
                                                       XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetBool(kPrintKey, fPrint);
}

void XAVChangeAnnotationsPrintSetting::ReadProperties(const XAVPropertyDictionary& dict,
                                                      XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // A dictionary without the key gives Non-Printing, whatever the object held before.
  if (!dict.GetBool(kPrintKey, fPrint)) fPrint = false;
}

void XAVChangeAnnotationsPrintSetting::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVChangeAnnotationsPrintSetting::ToEditor(UIDialog& editor) const {
  // The pop-up lists Printing first, so true becomes item 0 and false item 1. FromEditor has to
  // use the same mapping, which is why it compares with 0.
  editor.SetControlValue(kPopupControl, fPrint ? 0 : 1);
}

void XAVChangeAnnotationsPrintSetting::FromEditor(UIDialog& editor, int32_t control) {
  if (control != kPopupControl) return;
  fPrint = editor.GetControlValue(kPopupControl) == 0;
  editor.Update();
}

void XAVChangeAnnotationsPrintSetting::VisitAnnotation(XANode& node) {
  auto* annotation = dynamic_cast<XAAnnotation*>(&node);
  if (annotation == nullptr) return;
  XAEditContext* edit = XAEditContext::Current();
  if (edit == nullptr) {
    // Outside an edit the flags are set all the same.
    ApplyNewValue(node);
    return;
  }
  // Inside an edit a node without its TopBit is passed over; the branch above sets the flags
  // without this test.
  if (!node.TopBit()) return;
  Reset();
  // Page and index have to be stored before the change is recorded, because the clone takes them
  // along and FindAnnotation depends on them.
  SetPageIndex(node.GetPageNumber());
  fAnnotationIndex = annotation->GetIndexOnPage();
  // ApplyNewValue returns false when the flags already are as wanted. Neither a report entry nor
  // an undo step is made then.
  if (!ChangeAndRedraw(node, [&] { return ApplyNewValue(node); })) return;
  if (edit->GetReportTarget() != nullptr && IsEnabled()) WriteReportEntry(node, edit->GetReportTarget());
  // A clone is recorded because this object goes on to other annotations and overwrites its index
  // and old flags there.
  edit->RecordChange(Clone());
}

bool XAVChangeAnnotationsPrintSetting::ApplyNewValue(XANode& node) {
  auto* annotation = dynamic_cast<XAAnnotation*>(&node);
  int32_t flags = 0;
  if (annotation == nullptr || !annotation->GetAnnotationFlags(flags)) return false;
  fOldFlags = flags;
  CosObj dict;
  annotation->GetCosObj(dict);
  // Has to be asked before SetFlags, which may create the entry. An annotation whose object is no
  // dictionary counts as having flags, so undo does not try to remove anything from it.
  fHadFlags = CosObjGetType(dict) != CosDict || CosDictKnown(dict, ASAtomFromString("F"));
  // From 0x3, printing gives 0x3 | 0x4 = 0x7; from 0x7, non-printing gives 0x7 & ~0x4 = 0x3. The
  // other bits pass through unchanged both ways.
  const int32_t wanted = fPrint ? (flags | kPrintFlag) : (flags & ~kPrintFlag);
  if (wanted == flags) return false;
  annotation->SetFlags(wanted);
  return true;
}

void XAVChangeAnnotationsPrintSetting::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  if (report == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WriteAnnotationEntry(record, node, true);
  // The setting goes into the record because Report chooses its text from there and not from
  // fPrint.
  record.SetBool(kRecordValueKey, fPrint);
}

// Needs a running edit, since the page is looked up through it. Without an edit, a page or a
// matching annotation the result is null, and undo and redo then do nothing.
XANode* XAVChangeAnnotationsPrintSetting::FindAnnotation() const {
  XAEditContext* edit = XAEditContext::Current();
  auto* page = dynamic_cast<XAPage*>(edit != nullptr ? edit->FindPage(GetPageIndex()) : nullptr);
  XAAnnotationList* list = page != nullptr ? page->GetAnnotations() : nullptr;
  // An index of -1 belongs to a fix that has not visited an annotation yet.
  if (list == nullptr || fAnnotationIndex < 0) return nullptr;
  // The entries are compared by their own index on the page. The stored number is not used as a
  // position in the list, as the two need not agree.
  for (int i = 0; i < list->Count(); ++i)
    if (list->At(i)->GetIndexOnPage() == fAnnotationIndex) return list->At(i);
  return nullptr;
}

void XAVChangeAnnotationsPrintSetting::UndoChange() {
  if (auto* annotation = dynamic_cast<XAAnnotation*>(FindAnnotation()))
    ChangeAndRedraw(*annotation, [&] {
      // The old value is written first and the entry removed afterwards; the other way round
      // SetFlags could bring it back. Take an annotation without "F" whose flags read as 0:
      // printing makes them 4, undo writes 0 and then takes the entry out.
      annotation->SetFlags(fOldFlags);
      CosObj dict;
      annotation->GetCosObj(dict);
      if (!fHadFlags && fOldFlags == 0 && CosObjGetType(dict) == CosDict) CosDictRemove(dict, ASAtomFromString("F"));
      return true;
    });
}

// ApplyNewValue overwrites fOldFlags and fHadFlags with what it finds, so both are put aside and
// set back afterwards. The next undo thus still returns to the state before the first run.
void XAVChangeAnnotationsPrintSetting::RedoChange() {
  XANode* annotation = FindAnnotation();
  if (annotation == nullptr) return;
  // The old flags stay those of the first run.
  const int32_t old = fOldFlags;
  const bool had = fHadFlags;
  ChangeAndRedraw(*annotation, [&] { return ApplyNewValue(*annotation); });
  fOldFlags = old;
  fHadFlags = had;
}

bool XAVChangeAnnotationsPrintSetting::Report(XACosDict& record, ReportWriter& writer) {
  const int32_t code = GetTypeCode();
  const int32_t count = record.CountChildren(code);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(code, i);
    // A record without the value is reported as non-printing.
    bool print = false;
    record.GetBool(kRecordValueKey, print);
    XAObjectRef ref;
    FirstObjectRef(record, ref);
    // Page indices count from 0 and the report counts from 1, so index 4 is shown as page 5.
    writer.AddCountedResult(kFixedSeverityText, print ? kPrintingText : kNonPrintingText, OccurrencesOf(record), 1,
                            ref.page + 1, ref);
  }
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}

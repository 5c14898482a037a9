/*
 * Shifts page objects and, if asked, annotations until they lie inside or outside a page box.
 * VisitPage has to come first, because it works out the box that VisitGraphicObject and
 * ApplyNewValue both measure against through ComputeOffsets. A page object is moved by a separate
 * matrix command that looks after its own undo, while annotation rectangles are kept in this
 * object and written back by PutRects. Both paths log into records sorted by box kind, which
 * Report turns into lines.
 */
#include "operations/fixes/XAVMoveObjectsPageBox.h"

#include <cmath>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/actions/XAVChangeMatrix.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAAnnotation.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAPage.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr uint32_t kIntoName = 492650, kOutOfName = 492651, kIntoDescription = 492652, kOutOfDescription = 492653;
// The five box names have consecutive ids starting at kBoxNames, so box n is kBoxNames + n - 1:
// box 3 gives 492657, "ArtBox". New texts must not break this run.
constexpr uint32_t kBoxNames = 492655, kMoveAnnotationsText = 492661, kIntoCaption = 492662, kOutOfCaption = 492663;
constexpr uint32_t kPrintingAreaText = 492665;
// kBoxWords is one below the first box word, so a kind is added without subtracting: kind 1 gives
// 308107, "Media".
constexpr uint32_t kIntoLine = 308481, kOutOfLine = 308482, kBoxWords = 308106, kPrintableAreaWord = 308531;
constexpr int32_t kBoxKey = 1, kMoveAnnotationsKey = 2, kPrintingAreaKey = 3;
constexpr int32_t kCaption = 1, kBoxPopup = 2, kAnnotationsCheck = 3;
// The gap left between a moved object and the edge of the box. It also keeps the shift from being
// zero when the two edges only touch, which ComputeOffsets relies on.
constexpr double kMargin = 0.25;
// The value every move hands its Change Matrix command.
constexpr int32_t kMatrixValue = 1002;

constexpr int32_t kEditorWords[] = {
    kClassView, kMoveObjectsIntoPageBoxCode, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,  1,
    kClassCaption, kCaption,  30, 4, 10, 22, 180, 16,  0,
    kClassPopupMenu, kBoxPopup,  30, 4, 190, 22, 85, 22,  18, 1, kBoxNames - 1,  0,
    kClassCheckBox, kAnnotationsCheck,  30, 4, 20, 60, 266, 16,  2, 1, kMoveAnnotationsText,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

class MoveObjectsPageBoxRegistration : public GModule {
 public:
  MoveObjectsPageBoxRegistration() {
    RegisterEditModuleHook(this);
    // Both directions are registered under one class name and differ only in the second argument,
    // from which the constructor picks the type code.
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVMoveObjectsPageBox",
                      [] { return static_cast<XAVOperation*>(new XAVMoveObjectsPageBox(1, false, false)); });
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVMoveObjectsPageBox",
                      [] { return static_cast<XAVOperation*>(new XAVMoveObjectsPageBox(1, true, false)); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {kIntoName, "Move Objects Into the Page Box"},
        {kOutOfName, "Move Objects Out of the Page Box"},
        {kIntoDescription, "Move Objects Into the %1"},
        {kOutOfDescription, "Move Objects Out of %1"},
        {492655, "MediaBox"},
        {492656, "CropBox"},
        {492657, "ArtBox"},
        {492658, "TrimBox"},
        {492659, "BleedBox"},
        {kMoveAnnotationsText, "Move Annotations"},
        {kIntoCaption, "Move Objects Into the"},
        {kOutOfCaption, "Move Objects Out of the"},
        {kPrintingAreaText, "Printing Area"},
        {113176, "Moved objects into the page box"},
        {113177, "Moved objects out of the page box"},
        {kIntoLine, "Moved objects into the %1Box"},
        {kOutOfLine, "Moved objects out of the %1Box"},
        {308107, "Media"},
        {308108, "Crop"},
        {308109, "Art"},
        {308110, "Trim"},
        {308111, "Bleed"},
        {kPrintableAreaWord, "printable area"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
MoveObjectsPageBoxRegistration gRegistration;

// Entries after the fourth are ignored. On false the output may be partly filled, so it may be
// used only after a true answer.
bool ReadRectArray(CosObj array, double out[4]) {
  if (CosObjGetType(array) != CosArray || CosArrayLength(array) < 4) return false;
  for (int i = 0; i < 4; ++i) {
    const CosObj v = CosArrayGet(array, i);
    if (!CosIsNumber(v)) return false;
    out[i] = CosNumberValue(v);
  }
  return true;
}

// The entries are replaced inside the existing array, so the dictionary that holds it needs no
// change. The values go through fixed-point numbers and may come back slightly rounded.
void WriteRectArray(CosObj array, const double r[4]) {
  const CosDoc doc = CosObjGetDoc(array);
  for (int i = 0; i < 4; ++i) CosArrayPut(array, i, CosNewFixed(doc, false, DoubleToFixed(r[i])));
}

// The parent rectangle array of an annotation whose dictionary has a parent
// dictionary with one; a null object otherwise.
CosObj ParentRectArray(XANode& node) {
  auto* annotation = dynamic_cast<XAAnnotation*>(&node);
  if (annotation == nullptr) return CosObj{};
  CosObj dict{};
  annotation->GetCosObj(dict);
  if (CosObjGetType(dict) != CosDict) return CosObj{};
  const CosObj parent = CosDictGet(dict, ASAtomFromString("Parent"));
  if (CosObjGetType(parent) != CosDict) return CosObj{};
  const CosObj rect = CosDictGet(parent, ASAtomFromString("Rect"));
  return CosObjGetType(rect) == CosArray ? rect : CosObj{};
}

ASFixedRect FixedOf(const double r[4]) {
  ASFixedRect out{};
  DoubleRectToFixed(r, out);
  return out;
}
}  // namespace

XAVMoveObjectsPageBox::XAVMoveObjectsPageBox(int32_t box, bool into, bool moveAnnotations)
    : fMoveAnnotations(moveAnnotations), fBox(box) {
  // The constructor keeps the direction nowhere else than in the type code.
  SetTypeCode(into ? kMoveObjectsIntoPageBoxCode : kMoveObjectsOutOfPageBoxCode);
}

// The box of the current page starts empty in a copy.
XAVMoveObjectsPageBox::XAVMoveObjectsPageBox(const XAVMoveObjectsPageBox& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVAnnotationChange(other),
      fMoveAnnotations(other.fMoveAnnotations),
      fBox(other.fBox),
      fPrintingArea(other.fPrintingArea),
      fHasParent(other.fHasParent),
      fAnnotationIndex(other.fAnnotationIndex) {
  // PutRects writes from these arrays, so a copy can undo and redo an annotation move only if they
  // come along.
  for (int i = 0; i < 4; ++i) {
    fOldRect[i] = other.fOldRect[i], fNewRect[i] = other.fNewRect[i];
    fOldParentRect[i] = other.fOldParentRect[i], fNewParentRect[i] = other.fNewParentRect[i];
  }
}

void XAVMoveObjectsPageBox::GetName(GText& out) const { CopyLocalizedText(IsInto() ? kIntoName : kOutOfName, out); }

void XAVMoveObjectsPageBox::GetDescription(GText& out) const {
  CopyLocalizedText(IsInto() ? kIntoDescription : kOutOfDescription, out);
  GText box;
  // The printing area is tested before fBox, because choosing it in the editor also sets fBox to
  // 1.
  if (fPrintingArea)
    CopyLocalizedText(kPrintingAreaText, box);
  else if (fBox >= 1 && fBox <= 5)
    CopyLocalizedText(kBoxNames + static_cast<uint32_t>(fBox - 1), box);
  else
    return;
  out.Format1(box);
}

void XAVMoveObjectsPageBox::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(kBoxKey, fBox);
  dict.SetBool(kMoveAnnotationsKey, fMoveAnnotations);
  dict.SetBool(kPrintingAreaKey, fPrintingArea);
}

void XAVMoveObjectsPageBox::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // A missing key gives 0, which lies outside the range 1 to 5 and so selects no box.
  if (!dict.GetInt(kBoxKey, fBox)) fBox = 0;
  if (!dict.GetBool(kMoveAnnotationsKey, fMoveAnnotations)) fMoveAnnotations = false;
  // Parameters without a version list (as the profile conversion writes
  // them) are read as the current version's when they hold the key.
  const int32_t version = GetStoredVersion(dict);
  // Version 1 parameters never have the key read. Version 2 falls back to false if it cannot be
  // read, and without a version list and without the key the field keeps the value it had.
  if (version == 1)
    fPrintingArea = false;
  else if (version == 2 && !dict.GetBool(kPrintingAreaKey, fPrintingArea))
    fPrintingArea = false;
  else if (version == 0 && dict.Has(kPrintingAreaKey) && !dict.GetBool(kPrintingAreaKey, fPrintingArea))
    fPrintingArea = false;
}

void XAVMoveObjectsPageBox::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVMoveObjectsPageBox::ToEditor(UIDialog& editor) const {
  GText caption;
  CopyLocalizedText(IsInto() ? kIntoCaption : kOutOfCaption, caption);
  editor.SetControlText(kCaption, caption);
  // The count check makes this safe to repeat: the two entries are added only while the popup
  // holds just the five boxes. They become item 5, which is blank, and item 6, the printing area,
  // the numbers FromEditor expects.
  if (auto* popup = dynamic_cast<PopupMenu*>(editor.GetControl(kBoxPopup)); popup && popup->GetItemCount() == 5) {
    GText printingArea;
    CopyLocalizedText(kPrintingAreaText, printingArea);
    popup->AppendItem(GText());
    popup->AppendItem(printingArea);
  }
  if (fPrintingArea)
    editor.SetControlValue(kBoxPopup, 6);
  else if (fBox >= 1 && fBox <= 5)
    editor.SetControlValue(kBoxPopup, fBox - 1);
  editor.SetControlValue(kAnnotationsCheck, fMoveAnnotations ? 1 : 0);
}

void XAVMoveObjectsPageBox::FromEditor(UIDialog& editor, int32_t control) {
  if (control == kBoxPopup) {
    const int32_t item = editor.GetControlValue(kBoxPopup);
    // Items count from 0 and boxes from 1, so item 2 sets box 3. The blank item 5 matches neither
    // branch and changes nothing.
    if (item >= 0 && item <= 4) {
      fBox = item + 1;
      fPrintingArea = false;
    } else if (item == 6) {
      fBox = 1;
      fPrintingArea = true;
    }
  } else if (control == kAnnotationsCheck) {
    fMoveAnnotations = editor.IsControlChecked(kAnnotationsCheck);
  }
  editor.Update();
}

// Works out the shift for a rectangle given as left, bottom, right, top, and answers false when it
// can stay where it is. It changes nothing itself, so annotations, their parents and page objects
// can all share it.
bool XAVMoveObjectsPageBox::ComputeOffsets(const double r[4], const XARect& b, double& dx, double& dy) const {
  const double L = r[0], B = r[1], R = r[2], T = r[3];
  if (IsInto()) {
    // With a box from 0 to 100, a left edge at -10 gives 10.25 and ends at 0.25, while a right
    // edge at 120 gives -20.25 and ends at 99.75. The left and bottom edges are tested first, so
    // they decide for an object that sticks out on both sides.
    dx = L < b.left ? b.left - L + kMargin : R > b.right ? b.right - R - kMargin : 0;
    dy = B < b.bottom ? b.bottom - B + kMargin : T > b.top ? b.top - T - kMargin : 0;
    return dx != 0 || dy != 0;
  }
  // The way out is either to the right or downwards. With a box from 0 to 100 across and 0 to 200
  // up, an object at 90 to 110 and 50 to 70 gets dx 10.25 and dy -70.25; the right is shorter, so
  // dy is dropped. When both are equal the object goes down.
  dx = L <= b.right && R >= b.left ? b.right - L + kMargin : 0;
  dy = B <= b.top && T >= b.bottom ? b.bottom - T - kMargin : 0;
  // An overlap needs both axes, so a zero on either one means the object is already clear of the
  // box. With an overlap the margin keeps dx above and dy below zero.
  if (dx == 0 || dy == 0) return false;
  // The shorter way out.
  if (std::fabs(dy) > std::fabs(dx))
    dy = 0;
  else
    dx = 0;
  return true;
}

// The list holds record indexes from one run, which must not be used for the records of the next.
void XAVMoveObjectsPageBox::BeginRun() { fKinds.clear(); }

void XAVMoveObjectsPageBox::VisitPage(XANode& node) {
  auto* page = dynamic_cast<XAPage*>(&node);
  if (page == nullptr) return;
  XARect box{};
  if (fPrintingArea) {
    // The printing area is the bleed box, or the trim box if there is no bleed box, or else the
    // crop box. The trim box is asked for only after the bleed box has failed.
    if (!page->GetBoxFromDict(ASAtomFromString("BleedBox"), true, box) &&
        !page->GetBoxFromDict(ASAtomFromString("TrimBox"), true, box))
      page->GetCropBox(box, true);
  } else if (fBox >= 1 && fBox <= 5) {
    // A missing art, trim or bleed box gives the crop box.
    if (!page->GetBox(fBox, true, box)) page->GetCropBox(box, true);
  } else {
    return;
  }
  // Objects and annotations visited from now on are measured against this box, until another page
  // replaces it.
  fPageBox = box;
}

void XAVMoveObjectsPageBox::VisitGraphicObject(XAElement& element) {
  XAEditContext* edit = XAEditContext::Current();
  if (edit != nullptr && !element.TopBit()) return;
  // Clears the index that ApplyNewValue may have stored for an annotation, since the target here
  // is a page object.
  fAnnotationIndex = -1;
  double bounds[4] = {0, 0, 0, 0};
  element.GetBoundingBox(bounds);
  double dx = 0, dy = 0;
  if (!ComputeOffsets(bounds, fPageBox, dx, dy)) return;
  // The first four numbers are those of the identity matrix, so the object is shifted without
  // being scaled or turned.
  const double m[6] = {1, 0, 0, 1, dx, dy};
  XAVChangeMatrix move(m, 0, kMatrixValue);
  // The command records itself in the edit, which undoes and redoes it.
  const bool moved = ExecuteOnElement(move, move, element);
  // An object that stayed in place leaves no entry, and neither does a run without an edit or a
  // report target.
  if (!moved || edit == nullptr || edit->GetReportTarget() == nullptr || !IsEnabled()) return;
  XACosDict record = OpenKindRecord(edit->GetReportTarget());
  WriteObjectEntry(record, element, false);
}

bool XAVMoveObjectsPageBox::ApplyNewValue(XANode& node) {
  auto* annotation = dynamic_cast<XAAnnotation*>(&node);
  // Annotations are touched only when the option is on; the check comes before any stored
  // rectangle is overwritten.
  if (!fMoveAnnotations || annotation == nullptr) return false;
  fAnnotationIndex = GetTargetIndexB(0);
  if (!annotation->GetRectDoubles(fOldRect)) return false;
  double dx = 0, dy = 0;
  if (!ComputeOffsets(fOldRect, fPageBox, dx, dy)) return false;
  // Both corners move by the same offsets, so the rectangle keeps its size.
  const double moved[4] = {fOldRect[0] + dx, fOldRect[1] + dy, fOldRect[2] + dx, fOldRect[3] + dy};
  annotation->SetRect(FixedOf(moved));
  // The rectangle is read back because SetRect takes fixed-point values: redo then writes what the
  // annotation really held after the move, not the numbers computed above.
  double written[4];
  if (!annotation->GetRectDoubles(written)) return false;
  for (int i = 0; i < 4; ++i) fNewRect[i] = written[i];
  // A popup's parent moves by its own offsets against the same box; its
  // rectangles are kept so that undo puts the parent back too.
  fHasParent = false;
  const CosObj parentRect = ParentRectArray(node);
  double pdx = 0, pdy = 0;
  // The parent is moved only if its own rectangle can be read and needs a shift. If it already
  // lies right, fHasParent stays false and undo and redo leave it alone.
  if (CosObjGetType(parentRect) == CosArray && ReadRectArray(parentRect, fOldParentRect) &&
      ComputeOffsets(fOldParentRect, fPageBox, pdx, pdy)) {
    const double p[4] = {fOldParentRect[0] + pdx, fOldParentRect[1] + pdy, fOldParentRect[2] + pdx,
                         fOldParentRect[3] + pdy};
    WriteRectArray(parentRect, p);
    // Read back after the write for the same reason as the annotation's rectangle; the old values
    // were saved by the condition above, before the array was overwritten.
    ReadRectArray(parentRect, fNewParentRect);
    fHasParent = true;
  }
  return true;
}

// Serves undo and redo alike. It writes whole stored rectangles instead of adding offsets, so
// calling it twice with the same flag gives the same result as calling it once.
void XAVMoveObjectsPageBox::PutRects(XANode& node, bool moved) {
  auto* annotation = dynamic_cast<XAAnnotation*>(&node);
  if (annotation == nullptr) return;
  annotation->SetRect(FixedOf(moved ? fNewRect : fOldRect));
  if (!fHasParent) return;
  // The array is looked up again through the annotation, as no handle to it is kept. If it is no
  // longer there, only the annotation itself is put back.
  const CosObj parentRect = ParentRectArray(node);
  if (CosObjGetType(parentRect) == CosArray) WriteRectArray(parentRect, moved ? fNewParentRect : fOldParentRect);
}

void XAVMoveObjectsPageBox::RestoreOldValue(XANode& annotation) { PutRects(annotation, false); }

void XAVMoveObjectsPageBox::ReapplyNewValue(XANode& annotation) { PutRects(annotation, true); }

// Gives the record for the current box kind, so that objects moved for the same kind are gathered
// in one instance and later share one report line.
XACosDict XAVMoveObjectsPageBox::OpenKindRecord(XARecordDatabase* report) {
  const int32_t kind = BoxKind();
  // In report data mode the known kinds are not searched, so every call opens a record of its own.
  if (!IsReportDataMode()) {
    for (const auto& [known, index] : fKinds)
      if (known == kind) return XACosDict::OpenChildAt(report, GetTypeCode(), index);
  }
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), true);
  // The instance just opened is the last one, so its index is the count less one: the first gets
  // 0, the third gets 2.
  fKinds.emplace_back(kind, record.CountChildren(GetTypeCode()) - 1);
  record.SetInt(kRecordValueKey, kind);
  // Kinds below 6 name ordinary page boxes, which parameters of version 1 can express as well;
  // kind 6 stands for the printing area, which they cannot.
  if (kind < 6) record.SetVersionRange(1, 2);
  return record;
}

void XAVMoveObjectsPageBox::WriteReportEntry(XANode& annotation, XARecordDatabase* report) {
  if (report == nullptr) return;
  // Annotations use the same records as page objects, so both add to the entry of their box kind.
  XACosDict record = OpenKindRecord(report);
  WriteAnnotationEntry(record, annotation, false);
}

bool XAVMoveObjectsPageBox::Report(XACosDict& record, ReportWriter& writer) {
  const int32_t instances = record.CountChildren(GetTypeCode());
  for (int32_t i = 0; i < instances; ++i) {
    record.SelectChild(GetTypeCode(), i);
    int32_t count = 0, kind = 0;
    if (!record.GetInt(kRecordOccurrencesKey, count)) count = 0;
    // An instance written without its box kind names no box.
    if (!record.GetInt(kRecordValueKey, kind)) kind = 0;
    XAObjectRef first;
    // The line is linked to the object under the first key if the record has one, otherwise to the
    // one under the reference key.
    record.GetObjectRef(record.HasObjectRef(kRecordFirstKey) ? kRecordFirstKey : kRecordReferenceKey, first);
    GText word;
    // Kind 4 gives 308110, "Trim", which makes the line "Moved objects into the TrimBox". For kind
    // 0 the word stays empty.
    if (kind >= 1 && kind <= 5)
      CopyLocalizedText(kBoxWords + static_cast<uint32_t>(kind), word);
    else if (kind == 6)
      CopyLocalizedText(kPrintableAreaWord, word);
    writer.AddCountedResultWithText(kFixedSeverityText, IsInto() ? kIntoLine : kOutOfLine, word, count,
                                    kRecordGraphicElement, first.page + 1, first);
  }
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}

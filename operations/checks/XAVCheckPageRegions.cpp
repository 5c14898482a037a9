/*
 * Finds objects that leave a page's safe type zone, or that lie outside a page box, by running a
 * small stack program of selections. GetDependencies builds the program and puts the check itself
 * into it twice. At its first place VisitPage computes the page's rectangles and hands them to the
 * rectangle selections; at its second place the combined selection is ready and TestObject records
 * what it holds. Two flags in each check tell these visits apart, so the visits must come in
 * pairs. Report then posts one line per recorded instance.
 */
#include "operations/checks/XAVCheckPageRegions.h"

#include <initializer_list>

#include "foundation/base/XARect.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVKindSelection.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/XAVSelectRegion.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAPage.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UnitField.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
// Dup and pop frame a program: the first doubles the selection on top of the stack, the second
// drops the result, so the caller's selection is left as it was.
constexpr int32_t kPopOperator = 5;
constexpr int32_t kDupOperator = 6;
// The graphic kinds the checks report: sub-paths, paths, text runs, images,
// forms, shadings and the other graphic elements.
constexpr uint32_t kReportedKinds = 0xFD800;
constexpr int32_t kBoxKey = 16;
constexpr int32_t kCustomBox = -1;
constexpr uint32_t kBoxNames = 471006;  // + 1 MediaBox ... + 5 BleedBox

const GStringTableEntry kZoneTexts[] = {
    {405130, "Check Page Safe Type Zone"},
    {113117, "Object lies inside the safe type zone of the page"},
    {405131, "Safe type zone is defined by:"},
    {405132, "Minus margin of:"},
    {405133, "Mirror horizontal margins"},
    {405134, "Restrict this check to text"},
    {405135, "Left, Right:"},
    {405136, "Top, Bottom:"},
    {405137, "Object overlaps page safe type zone"},
    {440950, "Measurement Units:"},
    {471007, "MediaBox"},
    {471008, "CropBox"},
    {471009, "ArtBox"},
    {471010, "TrimBox"},
    {471011, "BleedBox"},
};
// The five box names appear in both text tables under the same numbers; a changed name has to be
// changed in both.
const GStringTableEntry kOutsideTexts[] = {
    {405060, "Check object completely outside page box"},
    {113108, "Objects lies outside page box"},
    {405061, "Page box to check"},
    {405062, "Select these objects"},
    {405063, "Object completely outside %1"},
    {405064, "custom box"},
    {471007, "MediaBox"},
    {471008, "CropBox"},
    {471009, "ArtBox"},
    {471010, "TrimBox"},
    {471011, "BleedBox"},
};
XAVCheckRegistration gZoneRegistration("XAVCheckPageSafeTypeZone",
                                       [] { return static_cast<XAVOperation*>(new XAVCheckPageSafeTypeZone); },
                                       kZoneTexts, static_cast<int32_t>(sizeof kZoneTexts / sizeof kZoneTexts[0]));
XAVCheckRegistration gOutsideRegistration(
    "XAVCheckObjectOutsidePageBox", [] { return static_cast<XAVOperation*>(new XAVCheckObjectOutsidePageBox); },
    kOutsideTexts, static_cast<int32_t>(sizeof kOutsideTexts / sizeof kOutsideTexts[0]));

// The safe type zone editor.
enum : int32_t {
  kZoneBoxPopup = 77,
  kLeftField = 5,
  kRightField = 6,
  kTopField = 9,
  kBottomField = 10,
  kMirrorBox = 15,
  kTextOnlyBox = 25,
};
constexpr int32_t kRightAligned = 4020;
// The controls that carry settings use the ids of the enum above, which ToEditor and FromEditor
// use too. The captions have bare numbers as ids (1, 4, 7, 8, 11, 16, 26, 46, 1299), and 1300 is
// the unit pop-up, so a new control must avoid these.
constexpr int32_t kZoneEditorWords[] = {
    kClassView, 500106, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,  31, 6, kBobLanguageAny, 4, 302, 35, 300, 300,  34, 1, 2,  1,
    kClassCaption, 1,  30, 4, 10, 10, 200, 16,  2, 1, 405131,  0,
    kClassPopupMenu, kZoneBoxPopup,  30, 4, 210, 8, 110, 20,  18, 1, kBoxNames,  0,
    kClassCaption, 46,  30, 4, 10, 36, 200, 16,  2, 1, 405132,  0,
    kClassCaption, 4,  30, 4, 20, 60, 90, 16,  2, 1, 405135,  0,
    kClassEditField, kLeftField,  30, 4, 115, 58, 60, 20,  3, 1, kRightAligned,  0,
    kClassEditField, kRightField,  30, 4, 180, 58, 60, 20,  3, 1, kRightAligned,  0,
    kClassCaption, 7,  30, 4, 245, 60, 30, 16,  0,
    kClassCaption, 8,  30, 4, 20, 86, 90, 16,  2, 1, 405136,  0,
    kClassEditField, kTopField,  30, 4, 115, 84, 60, 20,  3, 1, kRightAligned,  0,
    kClassEditField, kBottomField,  30, 4, 180, 84, 60, 20,  3, 1, kRightAligned,  0,
    kClassCaption, 11,  30, 4, 245, 86, 30, 16,  0,
    kClassCheckBox, kMirrorBox,  30, 4, 20, 112, 16, 16,  0,
    kClassCaption, 16,  30, 4, 40, 112, 280, 16,  2, 1, 405133,  0,
    kClassCaption, 1299,  30, 4, 20, 140, 130, 16,  2, 1, 440950,  0,
    kClassPopupMenu, 1300,  30, 4, 155, 138, 110, 20,  18, 1, 1299,  0,
    kClassCheckBox, kTextOnlyBox,  30, 4, 20, 170, 16, 16,  0,
    kClassCaption, 26,  30, 4, 40, 170, 280, 16,  2, 1, 405134,  0,
    0};
constexpr XAVEditorTable kZoneEditorTable = MakeEditorTable(kZoneEditorWords);

// The outside-page-box editor.
enum : int32_t { kSelectBox = 5, kOutsideBoxPopup = 7 };
// The ids 1 and 6 belong to captions and are not free for new controls.
constexpr int32_t kOutsideEditorWords[] = {
    kClassView, 500100, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,  31, 6, kBobLanguageAny, 4, 302, 35, 300, 300,  34, 1, 2,  1,
    kClassCaption, 1,  30, 4, 10, 10, 150, 16,  2, 1, 405061,  0,
    kClassPopupMenu, kOutsideBoxPopup,  30, 4, 165, 8, 110, 20,  18, 1, kBoxNames,  0,
    kClassCheckBox, kSelectBox,  30, 4, 10, 40, 16, 16,  0,
    kClassCaption, 6,  30, 4, 30, 40, 250, 16,  2, 1, 405062,  0,
    0};
constexpr XAVEditorTable kOutsideEditorTable = MakeEditorTable(kOutsideEditorWords);

// The rectangle selection comes from the editing tools, which sit above the
// checks; without it a program cannot be built.
XAVOperation* MakeRectSelection(bool insideOnly) {
  const XAVRegionRectService* service = GetRegionRectService();
  if (service == nullptr) return nullptr;
  // The rectangle is empty at first; VisitPage sets the real one for each page before the
  // selection is used.
  const ASFixedRect none{0, 0, 0, 0};
  return service->make(none, insideOnly, false);
}

void SetSelectionRect(XAVOperation* selection, const double rect[4]) {
  const XAVRegionRectService* service = GetRegionRectService();
  if (selection == nullptr || service == nullptr) return;
  // ASFixed is 16.16 fixed point, so the selection sees coordinates in steps of 1/65536 and not
  // the exact doubles.
  ASFixedRect fixed;
  DoubleRectToFixed(rect, fixed);
  service->setRect(*selection, fixed);
}

// The page's box of kind 1 to 5 as {left, bottom, right, top}.
bool ReadPageBox(XANode& node, int32_t box, double out[4]) {
  auto* page = node.IsKindOf(kPageKind) ? dynamic_cast<XAPage*>(&node) : nullptr;
  // On false the output is left untouched. The outside check relies on this to keep its custom
  // rectangle.
  if (page == nullptr || box < 1 || box > 5) return false;
  XARect rect;
  page->GetBox(box, true, rect);
  out[0] = rect.left;
  out[1] = rect.bottom;
  out[2] = rect.right;
  out[3] = rect.top;
  return true;
}

// Null entries are dropped and the order is kept, so a caller can leave out optional steps by
// passing null. The list is newly allocated and is not part of what ReleaseProgram deletes.
GPtrArray* ProgramList(std::initializer_list<XAVOperation*> items) {
  auto* list = new GPtrArray;
  for (XAVOperation* op : items)
    if (op != nullptr) list->Append(op);
  return list;
}

// This helper and the two below clear the output first, so a setting that the dictionary does not
// fill in reads as 0 or false and not as the object's earlier value.
void ReadReal(const XAVPropertyDictionary& dict, int32_t key, double& out) {
  out = 0;
  dict.GetReal(key, out);
}

void ReadBool(const XAVPropertyDictionary& dict, int32_t key, bool& out) {
  out = false;
  dict.GetBool(key, out);
}

void ReadInt(const XAVPropertyDictionary& dict, int32_t key, int32_t& out) {
  out = 0;
  dict.GetInt(key, out);
}

// Posts one line per record instance; true when all were warnings.
bool ReportInstances(XACosDict& record, ReportWriter& writer, int32_t code, GText (*message)(const XACosDict&)) {
  // Stays true when there are no instances. The message callback is a plain function pointer, so
  // it can draw only on the record it is given and not on the check's members.
  bool result = true;
  const int32_t count = record.CountChildren(code);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(code, i);
    AddObjectResult(writer, record, message(record));
    result = IsWarningRecord(record) && result;
  }
  EndCheckReport(writer);
  return result;
}
}  // namespace

// Safe type zone.

XAVCheckPageSafeTypeZone::XAVCheckPageSafeTypeZone(int32_t box, double left, double right, double top, double bottom,
                                                   bool mirror, bool textOnly)
    : fBox(box), fLeft(left), fRight(right), fTop(top), fBottom(bottom), fMirror(mirror), fTextOnly(textOnly) {
  gZoneRegistration.Touch();
  SetTypeCode(kCheckPageSafeTypeZoneCode);
}

// The program is not copied: both objects would delete the same operators. A copy builds its own
// through GetDependencies. The visit flags and the zone do carry over.
XAVCheckPageSafeTypeZone::XAVCheckPageSafeTypeZone(const XAVCheckPageSafeTypeZone& other)
    : XAVOperation(other), XAVCheck(other), XAVObjectCheckScope(other), fBox(other.fBox), fLeft(other.fLeft),
      fRight(other.fRight), fTop(other.fTop), fBottom(other.fBottom), fMirror(other.fMirror),
      fTextOnly(other.fTextOnly), fComputed(other.fComputed), fRecording(other.fRecording) {
  for (int i = 0; i < 4; ++i) fZone[i] = other.fZone[i];
}

XAVCheckPageSafeTypeZone::~XAVCheckPageSafeTypeZone() { ReleaseProgram(); }

// Deletes the operators the check owns. The two selections are among them, so their extra pointers
// are only cleared, not deleted again.
void XAVCheckPageSafeTypeZone::ReleaseProgram() {
  for (XAVOperation*& op : fProgram) {
    delete op;
    op = nullptr;
  }
  fZoneSelection = fBoxSelection = nullptr;
}

void XAVCheckPageSafeTypeZone::GetName(GText& out) const { out = CheckText(405130); }

void XAVCheckPageSafeTypeZone::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(1, fBox);
  // The array runs left, bottom, right, top, while keys 2 to 5 run left, right, bottom, top; hence
  // the indices 0, 2, 1, 3. ReadProperties has to use the same crossing.
  dict.SetReal(2, fZone[0]);
  dict.SetReal(3, fZone[2]);
  dict.SetReal(4, fZone[1]);
  dict.SetReal(5, fZone[3]);
  dict.SetReal(6, fLeft);
  dict.SetReal(7, fRight);
  dict.SetReal(8, fTop);
  dict.SetReal(9, fBottom);
  dict.SetBool(10, fMirror);
  dict.SetBool(11, fTextOnly);
}

void XAVCheckPageSafeTypeZone::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  ReadInt(dict, 1, fBox);
  ReadReal(dict, 2, fZone[0]);
  ReadReal(dict, 3, fZone[2]);
  ReadReal(dict, 4, fZone[1]);
  ReadReal(dict, 5, fZone[3]);
  ReadReal(dict, 6, fLeft);
  ReadReal(dict, 7, fRight);
  ReadReal(dict, 8, fTop);
  ReadReal(dict, 9, fBottom);
  ReadBool(dict, 10, fMirror);
  ReadBool(dict, 11, fTextOnly);
}

void XAVCheckPageSafeTypeZone::GetEditorTable(const XAVEditorTable** out) const {
  // The strings are registered before the table is handed out. The table is static, so the caller
  // must not free it.
  RegisterUIStringTable(kZoneEditorTable);
  *out = &kZoneEditorTable;
}

void XAVCheckPageSafeTypeZone::ToEditor(UIDialog& editor) const {
  // The pop-up counts from 0 and the box kinds from 1: CropBox, kind 2, is entry 1. FromEditor
  // adds the 1 back.
  editor.SetControlValue(kZoneBoxPopup, fBox - 1);
  UnitField unit(&editor);
  unit.SetPoints(kLeftField, fLeft, 0, true);
  unit.SetPoints(kRightField, fRight, 0, true);
  unit.SetPoints(kTopField, fTop, 0, true);
  unit.SetPoints(kBottomField, fBottom, 0, true);
  editor.SetControlValue(kMirrorBox, fMirror ? 1 : 0);
  editor.SetControlValue(kTextOnlyBox, fTextOnly ? 1 : 0);
}

void XAVCheckPageSafeTypeZone::FromEditor(UIDialog& editor, int32_t control) {
  UnitField unit(&editor);
  switch (control) {
    case kLeftField:
      fLeft = unit.GetPoints(control);
      break;
    case kRightField:
      fRight = unit.GetPoints(control);
      break;
    case kTopField:
      fTop = unit.GetPoints(control);
      break;
    case kBottomField:
      fBottom = unit.GetPoints(control);
      break;
    case kMirrorBox:
      fMirror = editor.GetControlValue(control) != 0;
      break;
    case kTextOnlyBox:
      fTextOnly = editor.GetControlValue(control) != 0;
      break;
    case kZoneBoxPopup:
      fBox = editor.GetControlValue(control) + 1;
      break;
    default:
      // Controls that hold no setting of this check, such as the unit pop-up, leave without an
      // update.
      return;
  }
  editor.Update();
}

// Any earlier program is deleted first, so a list returned by an earlier call must not be used
// after this one. Null is returned when the rectangle selections cannot be made.
GPtrArray* XAVCheckPageSafeTypeZone::GetDependencies() {
  ReleaseProgram();
  fZoneSelection = MakeRectSelection(true);
  fBoxSelection = MakeRectSelection(false);
  if (fZoneSelection == nullptr || fBoxSelection == nullptr) {
    // One of the two may exist even though the other failed. Neither is in fProgram yet, so
    // ReleaseProgram would not find them.
    delete fZoneSelection;
    delete fBoxSelection;
    fZoneSelection = fBoxSelection = nullptr;
    return nullptr;
  }
  XAVOperation* dup = new XAVSelectionOperator(kDupOperator);
  XAVOperation* negate = new XAVSelectionOperator(kNotOperator);
  XAVOperation* kind = new XAVKindSelection(fTextOnly ? kTextRunKind : kReportedKinds);
  XAVOperation* and1 = new XAVSelectionOperator(kAndOperator);
  XAVOperation* and2 = new XAVSelectionOperator(kAndOperator);
  XAVOperation* and3 = new XAVSelectionOperator(kAndOperator);
  XAVOperation* pop = new XAVSelectionOperator(kPopOperator);
  // The check itself is left out of the owned operators although the list names it twice;
  // otherwise ReleaseProgram would delete the object it runs on.
  XAVOperation* owned[9] = {dup, fZoneSelection, negate, fBoxSelection, kind, and1, and2, and3, pop};
  for (int i = 0; i < 9; ++i) fProgram[i] = owned[i];
  // With S as the incoming selection, the stack grows to S, S, not zone, box, kind. The three ANDs
  // fold the upper four into one: objects of S that are of the kind, selected by the page box and
  // not selected by the zone. The second visit records these, and pop leaves S. The first visit
  // has to precede both rectangle selections, as it sets their rectangles.
  return ProgramList({dup, this, fZoneSelection, negate, fBoxSelection, kind, and1, and2, and3, this, pop});
}

void XAVCheckPageSafeTypeZone::VisitPage(XANode& page) {
  // Second visit for this page: the rectangles are set and the selection is combined, so only
  // recording is switched on. Clearing fComputed makes the next visit compute again.
  if (fComputed) {
    fComputed = false;
    fRecording = true;
    return;
  }
  // The box selection must get its rectangle here, while fZone still holds the plain page box; the
  // lines below shrink the same array into the zone.
  if (ReadPageBox(page, fBox, fZone)) SetSelectionRect(fBoxSelection, fZone);
  fZone[1] += fBottom;
  fZone[3] -= fTop;
  // Page numbers count from 0, so index 1 is the second page and even. With box 0 0 595 842 and
  // margins left 50, right 30, top 40, bottom 20 the zone is 50 20 565 802. On a mirrored even
  // page left and right change places, which gives 30 20 545 802.
  const bool evenPage = (page.GetPageNumber() + 1) % 2 == 0;
  if (fMirror && evenPage) {
    fZone[0] += fRight;
    fZone[2] -= fLeft;
  } else {
    fZone[0] += fLeft;
    fZone[2] -= fRight;
  }
  SetSelectionRect(fZoneSelection, fZone);
  fComputed = true;
  fRecording = false;
}

void XAVCheckPageSafeTypeZone::TestObject(XANode& item, XARecordDatabase* report) {
  auto* element = item.AsElement();
  // During the computing visit fRecording is false, so objects offered then are ignored. Items
  // that are not elements are ignored in either visit.
  if (!fRecording || element == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckPageSafeTypeZoneCode, false);
  WriteObjectEntry(record, *element, true);
}

bool XAVCheckPageSafeTypeZone::Report(XACosDict& record, ReportWriter& writer) {
  return ReportInstances(record, writer, kCheckPageSafeTypeZoneCode,
                         [](const XACosDict&) { return CheckText(405137); });
}

// Outside page box.

XAVCheckObjectOutsidePageBox::XAVCheckObjectOutsidePageBox(int32_t box, bool select) : fBox(box), fSelect(select) {
  gOutsideRegistration.Touch();
  SetTypeCode(kCheckObjectOutsidePageBoxCode);
}

// As in the zone check, the owned operators are deliberately left out of the copy, while the
// rectangle, which may be a custom one, is taken along.
XAVCheckObjectOutsidePageBox::XAVCheckObjectOutsidePageBox(const XAVCheckObjectOutsidePageBox& other)
    : XAVOperation(other), XAVCheck(other), XAVObjectCheckScope(other), fBox(other.fBox), fSelect(other.fSelect),
      fPending(other.fPending), fRecording(other.fRecording) {
  for (int i = 0; i < 4; ++i) fRect[i] = other.fRect[i];
}

XAVCheckObjectOutsidePageBox::~XAVCheckObjectOutsidePageBox() { ReleaseProgram(); }

void XAVCheckObjectOutsidePageBox::ReleaseProgram() {
  for (XAVOperation*& op : fProgram) {
    delete op;
    op = nullptr;
  }
  fBoxSelection = nullptr;
}

void XAVCheckObjectOutsidePageBox::GetName(GText& out) const { out = CheckText(405060); }

// Copies the four values in the order left, bottom, right, top. They last only for a box value
// outside 1 to 5, because VisitPage overwrites them with the page's own box otherwise.
void XAVCheckObjectOutsidePageBox::SetRect(const double rect[4]) {
  for (int i = 0; i < 4; ++i) fRect[i] = rect[i];
}

void XAVCheckObjectOutsidePageBox::WriteProperties(XAVPropertyDictionary& dict,
                                                   XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(1, fBox);
  // Indices 0, 2, 1, 3 again put the array into the key order left, right, bottom, top.
  dict.SetReal(2, fRect[0]);
  dict.SetReal(3, fRect[2]);
  dict.SetReal(4, fRect[1]);
  dict.SetReal(5, fRect[3]);
  dict.SetBool(6, fSelect);
}

void XAVCheckObjectOutsidePageBox::ReadProperties(const XAVPropertyDictionary& dict,
                                                  XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  ReadInt(dict, 1, fBox);
  ReadReal(dict, 2, fRect[0]);
  ReadReal(dict, 3, fRect[2]);
  ReadReal(dict, 4, fRect[1]);
  ReadReal(dict, 5, fRect[3]);
  ReadBool(dict, 6, fSelect);
}

void XAVCheckObjectOutsidePageBox::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kOutsideEditorTable);
  *out = &kOutsideEditorTable;
}

void XAVCheckObjectOutsidePageBox::ToEditor(UIDialog& editor) const {
  editor.SetControlValue(kOutsideBoxPopup, fBox - 1);
  editor.SetControlValue(kSelectBox, fSelect ? 1 : 0);
}

void XAVCheckObjectOutsidePageBox::FromEditor(UIDialog& editor, int32_t control) {
  if (control == kSelectBox)
    fSelect = editor.GetControlValue(control) != 0;
  else if (control == kOutsideBoxPopup)
    fBox = editor.GetControlValue(control) + 1;
  else
    return;
  editor.Update();
}

// Frees the previous program first, so lists from earlier calls become invalid. One rectangle
// selection is enough here, as there is no inner zone.
GPtrArray* XAVCheckObjectOutsidePageBox::GetDependencies() {
  ReleaseProgram();
  fBoxSelection = MakeRectSelection(false);
  if (fBoxSelection == nullptr) return nullptr;
  // With fSelect set, dup, the second AND and pop are null and drop out of the list. The objects
  // found then stay on the stack as a new selection.
  XAVOperation* dup = fSelect ? nullptr : new XAVSelectionOperator(kDupOperator);
  XAVOperation* negate = new XAVSelectionOperator(kNotOperator);
  XAVOperation* kind = new XAVKindSelection(kReportedKinds);
  XAVOperation* and1 = new XAVSelectionOperator(kAndOperator);
  XAVOperation* and2 = fSelect ? nullptr : new XAVSelectionOperator(kAndOperator);
  XAVOperation* pop = fSelect ? nullptr : new XAVSelectionOperator(kPopOperator);
  XAVOperation* owned[7] = {dup, fBoxSelection, negate, kind, and1, and2, pop};
  for (int i = 0; i < 7; ++i) fProgram[i] = owned[i];
  // Without fSelect the stack goes from S to S, S, not box, kind; two ANDs leave the objects of S
  // that are of a reported kind and not selected by the box, and pop restores S. With fSelect one
  // AND joins "not box" and kind, and the result remains above S without being combined with it.
  return ProgramList({this, dup, fBoxSelection, negate, kind, and1, and2, this, pop});
}

void XAVCheckObjectOutsidePageBox::VisitPage(XANode& page) {
  // fPending marks that a page's rectangle is still to be computed. The recording visit sets it
  // again, so the next page starts with its own box.
  if (!fPending) {
    fRecording = true;
    fPending = true;
    return;
  }
  // Any other box value keeps the stored rectangle: the custom box.
  ReadPageBox(page, fBox, fRect);
  // The new rectangle must reach the selection in this visit, because the selection comes after
  // the first and before the second place of the check in the program.
  SetSelectionRect(fBoxSelection, fRect);
  fPending = false;
  fRecording = false;
}

void XAVCheckObjectOutsidePageBox::TestObject(XANode& item, XARecordDatabase* report) {
  auto* element = item.AsElement();
  if (!fRecording || element == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckObjectOutsidePageBoxCode, false);
  WriteObjectEntry(record, *element, true);
  // The box is stored with the hit because the message function in Report sees only the record and
  // has no access to fBox.
  record.SetInt(kBoxKey, fBox);
}

bool XAVCheckObjectOutsidePageBox::Report(XACosDict& record, ReportWriter& writer) {
  return ReportInstances(record, writer, kCheckObjectOutsidePageBoxCode, [](const XACosDict& instance) {
    int32_t box = 0;
    instance.GetInt(kBoxKey, box);
    GText name;
    // Kinds 1 to 5 map onto consecutive texts: 4 gives 471010, TrimBox. A value that is neither
    // one of these nor the custom box leaves the name empty in the message.
    if (box >= 1 && box <= 5)
      name = CheckText(kBoxNames + static_cast<uint32_t>(box));
    else if (box == kCustomBox)
      name = CheckText(405064);
    GText message = CheckText(405063);
    message.Format1(name);
    return message;
  });
}

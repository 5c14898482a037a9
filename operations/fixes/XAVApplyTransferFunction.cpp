/*
 * Bakes a transfer function into an element's stroke colour, fill colour or image samples and then
 * has a second fix take the function out of the graphics state. ApplyNewValue reads the transfer
 * entry, computes the results through FunctionList and stores them in the element once all of them
 * have succeeded. The old and new colours and the saved image stay in the object, where
 * RestoreOldValue and ReapplyNewValue find them for undo and redo. A module object built at
 * program start registers the fix by name and lends RunOn to the page model through a function
 * pointer.
 */
#include "operations/fixes/XAVApplyTransferFunction.h"

#include <memory>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/fixes/XAVFixReportLines.h"
#include "operations/fixes/XAVRemoveGraphicStateFunction.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/cos/XAFunction.h"
#include "pdfmodel/elements/XAImage.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr uint32_t kAllKinds = kPathKind | kTextRunKind | kImageKind;
constexpr int32_t kMaskKey = 1, kFillChangedKey = 2, kStrokeChangedKey = 3, kImageChangedKey = 4;
constexpr int32_t kKindPopup = 1;
constexpr uint32_t kNameText = 405430, kSummaryText = 308494;
// The order is that of the first three pop-up items, so an index doubles as the control value: 0
// is paths, 1 text runs, 2 images. Item 3 has no entry here and stands for kAllKinds. Reordering
// this table without the texts 405431 to 405434 would make the editor choose the wrong kind.
const uint32_t kPopupMasks[3] = {kPathKind, kTextRunKind, kImageKind};

// The caption, then the pop-up with the kinds (the texts after 405430).
constexpr int32_t kEditorWords[] = {
    kClassView, 500150, kEditorLanguageEnUS,  30, 4, 0, 0, 420, 40,  1,
    kClassCaption, 0,  30, 4, 10, 10, 230, 16,  2, 1, 405439,  0,
    kClassPopupMenu, kKindPopup,  30, 4, 245, 8, 160, 20,  18, 1, 405430,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

// The constructor runs during static initialisation and does no more than register; the texts and
// the pass procedure wait for Init.
class ApplyTransferFunctionRegistration : public GModule {
 public:
  ApplyTransferFunctionRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVApplyTransferFunction",
                      [] { return static_cast<XAVOperation*>(new XAVApplyTransferFunction(kAllKinds)); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {kNameText, "Apply Transfer Function"},
        {405431, "Path"},
        {405432, "Text"},
        {405433, "Image"},
        {405434, "All objects listed above"},
        {405439, "Apply transfer function on object of type:"},
        {113185, "Applied transfer function"},
        {kSummaryText, "Transfer function applied on graphics element"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetTransferPassProc(&XAVApplyTransferFunction::RunOn);
    SetStarted(true);
  }
  void Exit() override {
    // The pointer is cleared only while it still names this RunOn, so a procedure set by someone
    // else in the meantime survives the exit.
    if (GetTransferPassProc() == &XAVApplyTransferFunction::RunOn) SetTransferPassProc(nullptr);
    SetStarted(false);
  }
};
ApplyTransferFunctionRegistration gRegistration;


// The functions of a transfer entry: one per array entry, or a single
// function followed by three empty entries.
class FunctionList {
 public:
  explicit FunctionList(CosObj tr) {
    if (CosObjGetType(tr) == CosArray) {
      for (ASInt32 i = 0; i < CosArrayLength(tr); ++i) Add(CosArrayGet(tr, i));
    } else {
      Add(tr);
      for (int i = 0; i < 3; ++i) fList.Append(nullptr);
    }
  }
  ~FunctionList() = default;
  // fList holds plain pointers to the objects in fOwned, so a copied list would point at functions
  // that the other instance deletes.
  FunctionList(const FunctionList&) = delete;
  FunctionList& operator=(const FunctionList&) = delete;

  const XATransferList& List() const { return fList; }
  // False when an entry is a function that cannot be read: such a transfer
  // function is left in place rather than taken for the identity.
  bool IsReadable() const { return fReadable && fList.Count() > 0 && *fList.At(0) != nullptr; }
  // The colour with the functions applied (an Indexed colour through its
  // base); false for a family they cannot be applied to.
  bool Apply(const XAColor& color, XAColor& out) const {
    out = color;
    // An empty list or a first entry that is no function leaves nothing to apply; IsReadable turns
    // down the same cases before any colour is touched.
    if (fList.Count() == 0 || *fList.At(0) == nullptr) return false;
    out.ResolveToBase(false);
    return XAImage::ApplyTransferToColor(out, fList);
  }

 private:
  void Add(CosObj entry) {
    const CosType type = CosObjGetType(entry);
    // An entry such as the name Identity is neither dictionary nor stream. It keeps its place as a
    // null, so that the functions after it stay at their own positions.
    if (type != CosDict && type != CosStream) {
      fList.Append(nullptr);
      return;
    }
    // The functions sit behind unique_ptr, so their addresses stay the same when the vector grows
    // and the pointers already in fList remain valid.
    fOwned.push_back(std::make_unique<XAFunctionRef>(entry));
    // One entry that fails marks the whole list unreadable; a good one after it cannot set the
    // flag back.
    fReadable = fReadable && fOwned.back()->IsSet();
    fList.Append(fOwned.back().get());
  }

  bool fReadable = true;
  std::vector<std::unique_ptr<XAFunctionRef>> fOwned;
  XATransferList fList;
};
}  // namespace

XAVApplyTransferFunction::XAVApplyTransferFunction(uint32_t mask) : fMask(ValidMask(mask)) {
  SetTypeCode(kApplyTransferFunctionCode);
}

// XAVOperation, XAVTarget and XAVCommandChange are virtual bases, so this constructor has to name
// them itself; left out, they would be default constructed and the clone would lose their state. A
// field added to the class has to be added here by hand too.
XAVApplyTransferFunction::XAVApplyTransferFunction(const XAVApplyTransferFunction& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVGraphicChange(other),
      fMask(other.fMask),
      fOldFill(other.fOldFill),
      fOldStroke(other.fOldStroke),
      fNewFill(other.fNewFill),
      fNewStroke(other.fNewStroke),
      fFillChanged(other.fFillChanged),
      fStrokeChanged(other.fStrokeChanged),
      fImageChanged(other.fImageChanged),
      fSavedImage(other.fSavedImage) {}

// Accepts a nonzero mask without bits outside the three kinds: 0x8400 (paths and images) is kept,
// while 0 and 0x8401 become 0xC400.
uint32_t XAVApplyTransferFunction::ValidMask(uint32_t mask) {
  return mask != 0 && (mask & ~kAllKinds) == 0 ? mask : kAllKinds;
}

// Uses a new fix on the stack for the one element, so no flags or colours of an earlier element
// can play a part.
void XAVApplyTransferFunction::RunOn(XAElement& element) {
  XAVApplyTransferFunction fix(kAllKinds);
  element.AcceptExecute(fix);
}

void XAVApplyTransferFunction::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

void XAVApplyTransferFunction::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(kMaskKey, static_cast<int32_t>(fMask));
  dict.SetBool(kFillChangedKey, fFillChanged);
  dict.SetBool(kStrokeChangedKey, fStrokeChanged);
  dict.SetBool(kImageChangedKey, fImageChanged);
}

void XAVApplyTransferFunction::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  int32_t mask = 0;
  // A missing mask counts as 0, which ValidMask then turns into all kinds.
  if (!dict.GetInt(kMaskKey, mask)) mask = 0;
  fMask = ValidMask(static_cast<uint32_t>(mask));
  if (!dict.GetBool(kFillChangedKey, fFillChanged)) fFillChanged = false;
  if (!dict.GetBool(kStrokeChangedKey, fStrokeChanged)) fStrokeChanged = false;
  if (!dict.GetBool(kImageChangedKey, fImageChanged)) fImageChanged = false;
}

void XAVApplyTransferFunction::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVApplyTransferFunction::ToEditor(UIDialog& editor) const {
  if (fMask == kAllKinds) {
    editor.SetControlValue(kKindPopup, 3);
    return;
  }
  for (int32_t i = 0; i < 3; ++i)
    if (fMask == kPopupMasks[i]) editor.SetControlValue(kKindPopup, i);
}

void XAVApplyTransferFunction::FromEditor(UIDialog& editor, int32_t control) {
  if (control == kKindPopup) {
    const int32_t value = editor.GetControlValue(kKindPopup);
    // Item 3 and values outside the list, such as -1, select all kinds.
    fMask = value >= 0 && value < 3 ? kPopupMasks[value] : kAllKinds;
  }
  editor.Update();
}

// The kind alone is not enough: without a transfer function in its graphics state an element has
// nothing to bake in and is passed over.
bool XAVApplyTransferFunction::Handles(const XAElement& element) const {
  if (!element.HasGState() || !element.HasTransferFunction()) return false;
  for (uint32_t kind : kPopupMasks)
    if ((fMask & kind) != 0 && element.IsKindOf(kind)) return true;
  return false;
}

bool XAVApplyTransferFunction::ApplyNewValue(XANode& node) {
  // The results of an earlier element are dropped first. A flag left over would make SetColors
  // paint this element with the colours of the last one.
  fFillChanged = fStrokeChanged = fImageChanged = false;
  fSavedImage.Release();
  auto* element = node.AsElement();
  if (element == nullptr || !Handles(*element)) return false;
  CosObj tr;
  element->GetTransfer(tr);
  // Everything is worked out first and changed only when all of it can be:
  // an element is never left half converted with its transfer function in
  // place (which a later run would apply a second time).
  PDEImage image = nullptr;
  // A name in place of functions leaves nothing to compute. The three flags then stay false,
  // SetColors does nothing, and the removal further down is the only change.
  if (CosObjGetType(tr) != CosName) {
    const FunctionList functions(tr);
    if (!functions.IsReadable()) return false;
    // The new colours are gathered in locals and the flags are set last, so a return on the way
    // leaves the flags false and a later RestoreOldValue touches no colour.
    XAColor newStroke(-1.0), newFill(-1.0);
    const bool stroke = element->HasStroke();
    const bool fill = element->HasFill();
    if (stroke) {
      element->GetStrokeColor(fOldStroke);
      if (!functions.Apply(fOldStroke, newStroke)) return false;
    }
    if (fill) {
      element->GetFillColor(fOldFill);
      if (!functions.Apply(fOldFill, newFill)) return false;
    }
    auto* picture = dynamic_cast<XAImage*>(element);
    // An image with a fill colour is changed through that colour and keeps its samples. For other
    // images the converted one comes back in the variable image and is put in place further down,
    // when nothing in this block can fail any more.
    if (picture != nullptr && !fill && !picture->ApplyTransferFunctions(&functions.List(), image)) return false;
    fNewStroke = newStroke;
    fNewFill = newFill;
    fStrokeChanged = stroke;
    fFillChanged = fill;
  }
  if (image != nullptr) {
    fSavedImage.Replace(*element, reinterpret_cast<PDEElement>(image));
    fImageChanged = true;
  }
  SetColors(*element, true);
  // The transfer function goes through its own fix, which records its own
  // undo step in the running edit.
  XAVRemoveTransferFunction remover(0);
  element->AcceptExecute(remover);
  return true;
}

// Writes just the colours whose flag is set, so an element without a stroke or fill does not
// receive the initial -1.0 colour of the fields.
void XAVApplyTransferFunction::SetColors(XAElement& element, bool newValues) {
  if (fStrokeChanged) element.SetStrokeColor(newValues ? fNewStroke : fOldStroke, false);
  if (fFillChanged) element.SetFillColor(newValues ? fNewFill : fOldFill, false);
}

// The same Swap serves undo and redo, so for images the two have to alternate. The colours, by
// contrast, are set from stored values whichever ran last.
void XAVApplyTransferFunction::RestoreOldValue(XANode& node) {
  auto* element = node.AsElement();
  if (element == nullptr) return;
  SetColors(*element, false);
  if (fImageChanged) fSavedImage.Swap(*element);
}

void XAVApplyTransferFunction::ReapplyNewValue(XANode& node) {
  auto* element = node.AsElement();
  if (element == nullptr) return;
  SetColors(*element, true);
  if (fImageChanged) fSavedImage.Swap(*element);
}

void XAVApplyTransferFunction::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  auto* element = node.AsElement();
  if (report == nullptr || element == nullptr) return;
  // The record is opened under the type code, which is also the key that Report passes on to find
  // it again.
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WriteObjectEntry(record, *element, true);
}

bool XAVApplyTransferFunction::Report(XACosDict& record, ReportWriter& writer) {
  ReportFixedObjects(record, writer, GetTypeCode(), kSummaryText, false);
  return true;
}

/*
 * Gives spot colours a DeviceCMYK alternate, one element at a time, so that each change can be
 * undone and redone. SaveOldValue works out the new fill and stroke colours through ConvertColor
 * and sets two flags; ApplyNewValue then writes the flagged colours, so it must come after
 * SaveOldValue on the same element. Images other than stencil masks take another path:
 * ApplyToImage builds a new image from a changed copy of the stream and keeps the replaced one in
 * fSavedImage. Both paths ask ConvertibleSpot whether a colour qualifies and leave the array edit
 * to RewriteSpace.
 */
#include "operations/fixes/XAVConvertAlternateSpaceToCMYK.h"

#include <string>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/SupportCalls.h"
#include "color/ImageSampleRecord.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/checks/XAVCheckScope.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVElementColorMatch.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/CosCopy.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAImage.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"
#include "pdfmodel/cos/CosUtilities.h"

namespace {
constexpr int32_t kTypeCode = 3186;
constexpr int32_t kGrayBox = 1;
constexpr int32_t kEditorWords[] = {
    kClassView, 500176, kEditorLanguageEnUS, 30, 4, 0, 0, 260, 40, 1,
    kClassCheckBox, kGrayBox, 30, 4, 5, 5, 250, 32, 2, 1, 492721, 0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

class ConvertAlternateRegistration : public GModule {
 public:
  ConvertAlternateRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVConvertAlternateSpaceToCMYK",
                      [] { return static_cast<XAVOperation*>(new XAVConvertAlternateSpaceToCMYK(false)); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {492720, "Convert Alternate Space to CMYK"},
        {492721, "Do not convert if alternate space is gray"},
        {113186, "Converted alternate color space to CMYK"},
        {308495, "Converted alternate color space to CMYK"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
ConvertAlternateRegistration gRegistration;

ASAtom A(const char* name) { return ASAtomFromString(name); }

bool IsName(CosObj o, const char* name) { return CosObjGetType(o) == CosName && CosNameValue(o) == A(name); }


// The sampled tint transform: no ink at tint 0, the CMYK at tint 1.
CosObj TintTransform(CosDoc doc, const double cmyk[4]) {
  CosObj dict = CosNewDict(doc, false, 6);
  CosDictPut(dict, A("FunctionType"), CosNewInteger(doc, false, 0));
  CosObj domain = CosNewArray(doc, false, 2);
  CosArrayPut(domain, 0, CosNewInteger(doc, false, 0));
  CosArrayPut(domain, 1, CosNewInteger(doc, false, 1));
  CosDictPut(dict, A("Domain"), domain);
  CosObj range = CosNewArray(doc, false, 8);
  // Without a Decode entry a sampled function maps its samples onto Range, so the upper bounds
  // carry the colour and the sample bytes can be the same for every spot. With cmyk[0] at 0.8 the
  // byte 0xFF decodes to 0.8, and tint 0.5, halfway between the two samples, gives 0.4.
  for (int k = 0; k < 4; ++k) {
    CosArrayPut(range, 2 * k, CosNewInteger(doc, false, 0));
    CosArrayPut(range, 2 * k + 1, CosNewFixed(doc, false, DoubleToFixed(cmyk[k])));
  }
  CosDictPut(dict, A("Range"), range);
  CosObj size = CosNewArray(doc, false, 1);
  CosArrayPut(size, 0, CosNewInteger(doc, false, 2));
  CosDictPut(dict, A("Size"), size);
  CosDictPut(dict, A("BitsPerSample"), CosNewInteger(doc, false, 8));
  static const char kSamples[8] = {0, 0, 0, 0, '\xFF', '\xFF', '\xFF', '\xFF'};
  ASStm source = ASMemStmRdOpen(kSamples, sizeof kSamples);
  CosObj stream = CosNewStream(doc, true, source, 0, false, dict, CosNewNull(), -1);
  ASStmClose(source);
  return stream;
}

// Gives the Separation space (under any Indexed spaces) of the array a
// DeviceCMYK alternate and the tint transform; false when there is none.
bool RewriteSpace(CosObj space, CosDoc doc, const double cmyk[4]) {
  // Each Indexed level steps down to its base at entry 1. The bound of eight makes an array that
  // names itself as its base end in false instead of looping for ever.
  for (int depth = 0; depth < 8; ++depth) {
    if (CosObjGetType(space) != CosArray || CosArrayLength(space) < 2) return false;
    const CosObj family = CosArrayGet(space, 0);
    if (IsName(family, "Indexed")) {
      space = CosArrayGet(space, 1);
      continue;
    }
    if (!IsName(family, "Separation") || CosArrayLength(space) < 4) return false;
    // Entry 1, the colorant name, stays, so the colour remains the same spot. The alternate and
    // the tint transform change together because the function's four outputs must match the
    // alternate's four components. The array is edited in place, which is why callers pass a space
    // taken from a copy.
    CosArrayPut(space, 2, CosNewName(doc, false, A("DeviceCMYK")));
    CosArrayPut(space, 3, TintTransform(doc, cmyk));
    return true;
  }
  return false;
}

CosDoc EditCosDoc(CosObj fallback) {
  XAEditContext* edit = XAEditContext::Current();
  if (edit != nullptr && edit->GetDocument() != nullptr) return PDDocGetCosDoc(edit->GetDocument());
  return CosObjGetDoc(fallback);
}
}  // namespace

XAVConvertAlternateSpaceToCMYK::XAVConvertAlternateSpaceToCMYK(bool keepGray) : fKeepGray(keepGray) {
  SetTypeCode(kTypeCode);
}

// fRebuilt is left out on purpose: EndRun releases every space in the table, so two objects
// holding the same entries would release the same references twice.
XAVConvertAlternateSpaceToCMYK::XAVConvertAlternateSpaceToCMYK(const XAVConvertAlternateSpaceToCMYK& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVGraphicChange(other),
      XAVImageChange(other),
      fKeepGray(other.fKeepGray),
      fFillChanged(other.fFillChanged),
      fOldFill(other.fOldFill),
      fNewFill(other.fNewFill),
      fStrokeChanged(other.fStrokeChanged),
      fOldStroke(other.fOldStroke),
      fNewStroke(other.fNewStroke),
      fSavedImage(other.fSavedImage) {
  if (fSavedImage != nullptr) PDEAcquire(fSavedImage);
}

XAVConvertAlternateSpaceToCMYK::~XAVConvertAlternateSpaceToCMYK() {
  EndRun();
  if (fSavedImage != nullptr) PDERelease(fSavedImage);
}

// The copy constructor has taken a second reference on the image and this object then gives up its
// own, so the count ends where it began, with the clone as holder. fSavedImage is mutable to allow
// this in a const method.
XAVOperation* XAVConvertAlternateSpaceToCMYK::Clone() const {
  auto* clone = new XAVConvertAlternateSpaceToCMYK(*this);
  if (fSavedImage != nullptr) {
    PDERelease(fSavedImage);
    fSavedImage = nullptr;
  }
  return clone;
}

void XAVConvertAlternateSpaceToCMYK::GetName(GText& out) const { CopyLocalizedText(492720, out); }

void XAVConvertAlternateSpaceToCMYK::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVConvertAlternateSpaceToCMYK::ToEditor(UIDialog& dialog) const {
  dialog.SetControlValue(kGrayBox, fKeepGray ? 1 : 0);
}

void XAVConvertAlternateSpaceToCMYK::FromEditor(UIDialog& dialog, int32_t control) {
  if (control == kGrayBox) fKeepGray = dialog.GetControlValue(kGrayBox) != 0;
}

void XAVConvertAlternateSpaceToCMYK::EndRun() {
  for (auto& [key, space] : fRebuilt)
    if (space != nullptr) PDERelease(reinterpret_cast<PDEObject>(space));
  fRebuilt.clear();
}

// Fills cmyk only when the result is true. The values belong to the space, not to the colour in
// hand: a copy is set to tint 1.0 before it is converted, so tints 0.3 and 0.9 give the same four
// numbers. ConvertColor relies on this when it caches by colour space.
bool XAVConvertAlternateSpaceToCMYK::ConvertibleSpot(const XAColor& color, XAColor& spot, double cmyk[4]) const {
  if (!color.IsValid()) return false;
  spot.Assign(color);
  if (spot.GetFamily() == kColorFamilyIndexed && spot.GetBaseFamily(false) == kColorFamilySeparation)
    spot.ResolveToBase(false);
  if (spot.GetFamily() != kColorFamilySeparation) return false;
  const int32_t alternate = spot.GetProcessFamily();
  if (alternate == kColorFamilyDeviceCMYK || (fKeepGray && alternate == kColorFamilyDeviceGray)) return false;
  XAColor full(-1.0);
  full.Assign(spot);
  full.SetComponent(0, 1.0);
  if (!full.ConvertToFamily(kColorIndexDeviceCMYK, nullptr)) return false;
  full.GetCMYK(cmyk[0], cmyk[1], cmyk[2], cmyk[3]);
  return true;
}

bool XAVConvertAlternateSpaceToCMYK::ConvertColor(const XAColor& color, XAColor& out) {
  XAColor spot(-1.0);
  double cmyk[4];
  if (!ConvertibleSpot(color, spot, cmyk)) return false;
  // Colours that share a host colour space object share the rebuilt space too, and the table holds
  // its reference until EndRun. A failed rebuild is not stored, so the next colour in that space
  // tries again.
  const auto key = reinterpret_cast<uintptr_t>(color.GetColorSpace());
  PDEColorSpace rebuilt = nullptr;
  if (auto hit = fRebuilt.find(key); hit != fRebuilt.end()) {
    rebuilt = hit->second;
  } else {
    const CosObj cos = color.GetCosColorSpace();
    RunInHostFrame([&] {
      CosObj copy = CopyCosObjToDoc(cos, EditCosDoc(cos), true);
      if (!RewriteSpace(copy, CosObjGetDoc(copy), cmyk)) return;
      rebuilt = PDEColorSpaceCreateFromCosObj(&copy);
    });
    if (rebuilt == nullptr) return false;
    fRebuilt[key] = rebuilt;
  }
  XAColorSpec spec;
  spec.space = rebuilt;
  // The value comes from the original colour, not from spot: an Indexed colour keeps its index,
  // say 5, and a Separation colour its tint, say 0.5, which is 32768 in fixed point. Taking it
  // from spot would put a tint where an index is expected.
  spec.value[0] = DoubleToFixed(color.GetComponent(0));
  out.Reset(nullptr);
  out.InitFrom(spec);
  return out.IsValid();
}

void XAVConvertAlternateSpaceToCMYK::SaveOldValue(XANode& node) {
  // Cleared first, so that every early return below leaves ApplyNewValue with nothing to write.
  fFillChanged = fStrokeChanged = false;
  auto* element = node.AsElement();
  if (element == nullptr) return;
  auto* image = dynamic_cast<XAImage*>(element);
  if (image != nullptr && !image->IsImageMask()) return;
  if (element->IsKindOf(kShadingElementKind)) return;
  if (element->HasFill()) {
    element->GetFillColor(fOldFill);
    XAEditContext* edit = XAEditContext::Current();
    int32_t hits = 0, kinds = 0;
    if (MatchElementColors(*element, edit != nullptr ? edit->GetReportTarget() : nullptr, XAColor(-1.0), hits, kinds,
                           1, 123, kColorSelectFill)) {
      // These bits do not stand in the way of a conversion; an uncoloured tiling pattern, for one,
      // has no colour of its own and is painted with the one given beside it. Any bit left over
      // ends the method, so the stroke is not converted either.
      kinds &= ~(kColorKindType3Text | kColorKindUncolouredTiling);
      hits &= ~(kColorHitType3Text | kColorHitPattern);
      // A shading or a coloured pattern: the element stays as it is.
      if (hits != 0 || kinds != 0) return;
    }
    fFillChanged = ConvertColor(fOldFill, fNewFill);
  }
  if (element->HasStroke()) {
    element->GetStrokeColor(fOldStroke);
    fStrokeChanged = ConvertColor(fOldStroke, fNewStroke);
  }
}

bool XAVConvertAlternateSpaceToCMYK::ApplyToImage(XAElement& element) {
  auto* image = dynamic_cast<XAImage*>(&element);
  const CosObj old = image->GetImageCosObj();
  if (CosObjGetType(old) != CosStream) return false;
  XAColor color(-1.0), spot(-1.0);
  image->GetFillColor(color);
  double cmyk[4];
  if (!ConvertibleSpot(color, spot, cmyk)) return false;
  auto host = static_cast<PDEImage>(image->GetHostElement());
  PDEImage fresh = nullptr;
  const ASInt32 error = RunInHostFrame([&] {
    // The edit goes into a copy of the stream, because other placements may draw the same XObject
    // and must not change with this one.
    CosObj copy = CopyCosObjToDoc(old, CosObjGetDoc(old), true);
    if (CosObjGetType(copy) != CosStream) return;
    CosObj space = CosDictGet(CosStreamDict(copy), A("ColorSpace"));
    if (!RewriteSpace(space, CosObjGetDoc(copy), cmyk)) return;
    PDEColorSpace rebuilt = PDEColorSpaceCreateFromCosObj(&space);
    ASFixedMatrix m;
    image->GetMatrix(m);
    fresh = PDEImageCreateFromCosObj(&copy, &m, rebuilt, nullptr);
    PDERelease(reinterpret_cast<PDEObject>(rebuilt));
    PDEGraphicState gs;
    PDEElementGetGState(host, &gs, sizeof gs);
    PDEElementSetGState(fresh, &gs, sizeof gs);
    CopyImageInterpolateAndStructParents(host, fresh);
  });
  // An error can also strike after fresh was created, for instance while the graphics state is
  // copied, so it may need releasing here. The element has not been touched yet.
  if (error != 0 || fresh == nullptr) {
    if (fresh != nullptr) PDERelease(fresh);
    return false;
  }
  if (fSavedImage != nullptr) PDERelease(fSavedImage);
  fSavedImage = image->ReplaceHostElement(fresh);
  return true;
}

bool XAVConvertAlternateSpaceToCMYK::ApplyNewValue(XANode& node) {
  auto* element = node.AsElement();
  if (element == nullptr) return false;
  if (auto* image = dynamic_cast<XAImage*>(element); image != nullptr && !image->IsImageMask()) {
    // An image kept from an earlier call has to go before the attempt: if the conversion then
    // failed, undo would put that older image into this element.
    if (fSavedImage != nullptr) {
      PDERelease(fSavedImage);
      fSavedImage = nullptr;
    }
    return ApplyToImage(*element);
  }
  if (fFillChanged) element->SetFillColor(fNewFill, false);
  if (fStrokeChanged) element->SetStrokeColor(fNewStroke, false);
  return fFillChanged || fStrokeChanged;
}

// One exchange serves both directions: after an undo fSavedImage holds the converted image, after
// a redo the old one again.
void XAVConvertAlternateSpaceToCMYK::SwapSavedImage(XANode& node) {
  auto* element = node.AsElement();
  if (element == nullptr || fSavedImage == nullptr) return;
  PDEElement saved = fSavedImage;
  fSavedImage = element->ReplaceHostElement(saved);
}

void XAVConvertAlternateSpaceToCMYK::RestoreOldValue(XANode& node) {
  if (fSavedImage != nullptr) {
    SwapSavedImage(node);
    return;
  }
  auto* element = node.AsElement();
  if (element == nullptr) return;
  if (fFillChanged) element->SetFillColor(fOldFill, false);
  if (fStrokeChanged) element->SetStrokeColor(fOldStroke, false);
}

// Writes the colours that SaveOldValue worked out and converts nothing anew, so a redo still works
// after EndRun has emptied fRebuilt.
void XAVConvertAlternateSpaceToCMYK::ReapplyNewValue(XANode& node) {
  if (fSavedImage != nullptr) {
    SwapSavedImage(node);
    return;
  }
  auto* element = node.AsElement();
  if (element == nullptr) return;
  if (fFillChanged) element->SetFillColor(fNewFill, false);
  if (fStrokeChanged) element->SetStrokeColor(fNewStroke, false);
}

void XAVConvertAlternateSpaceToCMYK::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  WriteTargetReportEntry(*this, report, node);
}

bool XAVConvertAlternateSpaceToCMYK::Report(XACosDict& record, ReportWriter& writer) {
  XAObjectRef location;
  FirstObjectRef(record, location);
  // The page index counts from 0 and the result from 1, so page 0 is passed on as 1.
  writer.AddCountedResult(kFixedSeverityText, 308495, OccurrencesOf(record), 1, location.page + 1, location);
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}

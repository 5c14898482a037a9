/*
 * Repaints page elements that use one named spot colour and keeps enough state to undo and redo
 * the change. SaveOldValue works out the old and new fill and stroke for an element and
 * ApplyNewValue then sets them, so the two must run in that order on the same element. Images that
 * are not masks skip this path: ApplyToImage examines their colour space and swaps in a new host
 * image, keeping the old one in fSaved. WriteReportEntry groups the changes by setting through a
 * list shared by all instances, and Report turns the resulting records into text lines.
 */
#include "operations/fixes/XAVRemapSpotColor.h"

#include <algorithm>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "binding/SupportCalls.h"
#include "color/ImageSampleRecord.h"
#include "color/XARemapColorants.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/actions/XAVRemapDeviceNColorSpace.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVElementColorMatch.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/CosCopy.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAImage.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIKeyboard.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
// The four percentages take consecutive keys from kFirstPercentKey on, so keys 3 to 6 are in use
// and a further property needs a key from 7 up.
constexpr int32_t kSpotKey = 0, kModeKey = 1, kNewSpotKey = 2, kFirstPercentKey = 3;
constexpr int32_t kSpotRecordKey = 17, kNewSpotRecordKey = 20;

struct ReportedSetting {
  GBytes spot;
  int32_t mode;
  GBytes newSpot;
};
// The position of a setting in this list is also the child index of its report record. Entries may
// therefore be appended or all cleared together, but not reordered or removed singly.
std::vector<ReportedSetting>& ReportedSettings() {
  static std::vector<ReportedSetting> settings;
  return settings;
}

// The editor: the spot name, the remapping pop-up (the texts after its
// caption's), the four percentages under their letters and the new name.
#define DV_PERCENT(id, x)                                                         \
  kClassCaption, id + 8, 30, 4, x, 72, 20, 16, 2, 1, 492790 + id - 2, 0,         \
  kClassEditField, id, 30, 4, x + 20, 70, 45, 22, 3, 1, 4020, 5, 1, kFilterPositiveNumber, 0
// Each percentage field has its caption at its own id plus 8: field 2 goes with caption 10 and
// text 492790 (C), field 5 with caption 13 and text 492793 (K). The pop-up's texts 492783 to
// 492786 must stay in the order of Mode, because the control's value is used as fMode without
// translation.
constexpr int32_t kEditorWords[] = {
    kClassView, 500151, kEditorLanguageEnUS,  30, 4, 0, 0, 300, 130,  1,
    kClassCaption, 0,  30, 4, 10, 10, 130, 16,  2, 1, 492781,  0,
    kClassEditField, 6,  30, 4, 145, 8, 145, 22,  0,
    kClassCaption, 0,  30, 4, 10, 42, 130, 16,  2, 1, 492782,  0,
    kClassPopupMenu, 1,  30, 4, 145, 40, 145, 22,  18, 1, 492782,  0,
    DV_PERCENT(2, 10), DV_PERCENT(3, 80), DV_PERCENT(4, 150), DV_PERCENT(5, 220),
    kClassCaption, 14,  30, 4, 10, 102, 50, 16,  2, 1, 492794,  0,
    kClassEditField, 7,  30, 4, 65, 100, 225, 22,  0,
    0};
#undef DV_PERCENT
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

class RemapSpotColorRegistration : public GModule {
 public:
  // Runs during static initialisation through gRegistration, so it does no more than hook the
  // module in and name a maker; the texts wait for Init.
  RemapSpotColorRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVRemapSpotColor",
                      [] { return static_cast<XAVOperation*>(new XAVRemapSpotColor); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {492780, "Remap Spot Color"},
        {492781, "Spot color to remap:"},
        {492782, "Remap to"},
        {492783, "Gray"},
        {492784, "its CMYK equivalent"},
        {492785, "CMYK"},
        {492786, "another spot color"},
        {492790, "C"},
        {492791, "M"},
        {492792, "Y"},
        {492793, "K"},
        {492794, "Name:"},
        {113191, "Remaped spot color"},
        {308502, "Spot color %1 has been remapped to %2 (%3x)"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    // Starts the module with no settings left from an earlier start, as Exit also leaves it.
    ReportedSettings().clear();
    SetStarted(true);
  }
  void Exit() override {
    ReportedSettings().clear();
    SetStarted(false);
  }
};
RemapSpotColorRegistration gRegistration;

// The length test comes first because std::equal reads a.Length() bytes from b as well. The
// comparison is exact, so names that differ in case are different colours.
bool SameBytes(const GBytes& a, const GBytes& b) {
  return a.Length() == b.Length() && std::equal(a.Data(), a.Data() + a.Length(), b.Data());
}

ASAtom Atom(const char* name) { return ASAtomFromString(name); }

// Converts to 16.16 fixed point, with 0.5 added so that the cast rounds instead of cutting off:
// 0.35 * 65536 is 22937.6, which becomes 22938. This rounding fits values from 0 up, such as the
// colour fractions passed here.
CosObj Fixed(CosDoc doc, double value) {
  return CosNewFixed(doc, false, static_cast<ASFixed>(value * 65536 + 0.5));
}

CosObj IntArray(CosDoc doc, std::initializer_list<int> values) {
  CosObj array = CosNewArray(doc, false, static_cast<ASInt32>(values.size()));
  ASInt32 i = 0;
  for (int v : values) CosArrayPut(array, i++, CosNewInteger(doc, false, v));
  return array;
}

// The tint transform of the other spot colour: a sampled function with two
// samples, from no ink at tint 0 to the CMYK colour at tint 1.
CosObj CMYKTintTransform(CosDoc doc, const double cmyk[4]) {
  static const char kSamples[8] = {0, 0, 0, 0, '\xFF', '\xFF', '\xFF', '\xFF'};
  CosObj dict = CosNewDict(doc, false, 5);
  CosDictPut(dict, Atom("FunctionType"), CosNewInteger(doc, false, 0));
  CosDictPut(dict, Atom("Domain"), IntArray(doc, {0, 1}));
  // The dictionary has no Decode entry, so samples are mapped onto Range and its upper limits
  // carry the colour while the sample bytes stay constant. A percentage of 50 gives the range 0 to
  // 0.5: the sample 255 then means 0.5, and a tint of 0.4 is interpolated to 0.2.
  CosObj range = CosNewArray(doc, false, 8);
  for (ASInt32 i = 0; i < 4; ++i) {
    CosArrayPut(range, 2 * i, CosNewInteger(doc, false, 0));
    CosArrayPut(range, 2 * i + 1, Fixed(doc, cmyk[i] * 0.01));
  }
  CosDictPut(dict, Atom("Range"), range);
  CosDictPut(dict, Atom("Size"), IntArray(doc, {2}));
  CosDictPut(dict, Atom("BitsPerSample"), CosNewInteger(doc, false, 8));
  ASStm samples = ASMemStmRdOpen(kSamples, 8);
  // PDF requires streams to be indirect objects, hence the first true, while the dictionary and
  // its arrays are created as direct objects.
  CosObj stream = CosNewStream(doc, true, samples, 0, true, dict, CosNewNull(), 8);
  ASStmClose(samples);
  return stream;
}

// Puts the other spot colour into a copied image colour space: the
// Separation itself or the one an Indexed space is built on. False when
// the space is neither.
bool RewriteSeparation(CosObj space, const GBytes& newSpot, const double cmyk[4]) {
  // The space is changed in place, so callers must pass a copy. The limit of eight steps ends the
  // loop on a chain of Indexed spaces that refers back to itself.
  for (int depth = 0; depth < 8 && CosObjGetType(space) == CosArray && CosArrayLength(space) >= 2; ++depth) {
    CosObj family = CosArrayGet(space, 0);
    if (CosObjGetType(family) != CosName) return false;
    if (CosNameValue(family) == Atom("Indexed")) {
      // Element 1 of an Indexed space is its base. The lookup table can stay as it is, because its
      // bytes are tints of that base and the tints do not change.
      space = CosArrayGet(space, 1);
      continue;
    }
    if (CosNameValue(family) != Atom("Separation") || CosArrayLength(space) < 4) return false;
    CosDoc doc = CosObjGetDoc(space);
    // Name, alternate space and tint transform are replaced together: the new transform has four
    // outputs, which fit a four-component alternate space such as DeviceCMYK but not, for example,
    // DeviceRGB.
    CosArrayPut(space, 1, CosNewName(doc, false, Atom(newSpot.CStr())));
    CosArrayPut(space, 2, CosNewName(doc, false, Atom("DeviceCMYK")));
    CosArrayPut(space, 3, CMYKTintTransform(doc, cmyk));
    return true;
  }
  return false;
}

GText SystemText(const GBytes& bytes) { return GText(bytes, GetSystemEncoding()); }

// The reverse of SystemText. The bytes made here are the ones SameBytes later compares with spot
// names in the document, so the encoding decides whether a name with non-ASCII letters is found.
GBytes SystemBytes(const GText& text) {
  GBytes out;
  text.ConvertTo(out, GetSystemEncoding());
  return out;
}
}  // namespace

XAVRemapSpotColor::XAVRemapSpotColor() { SetTypeCode(kRemapSpotColorCode); }

// XAVOperation, XAVTarget and XAVCommandChange are virtual bases, which the most derived class has
// to initialise. Left out of this list, they would be default constructed and the copy would lose
// their state.
XAVRemapSpotColor::XAVRemapSpotColor(const XAVRemapSpotColor& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVGraphicChange(other),
      XAVImageChange(other),
      fSpot(other.fSpot),
      fMode(other.fMode),
      fCMYK{other.fCMYK[0], other.fCMYK[1], other.fCMYK[2], other.fCMYK[3]},
      fNewSpot(other.fNewSpot),
      fFillChanged(other.fFillChanged),
      fOldFill(other.fOldFill),
      fNewFill(other.fNewFill),
      fStrokeChanged(other.fStrokeChanged),
      fOldStroke(other.fOldStroke),
      fNewStroke(other.fNewStroke),
      fSaved(other.fSaved) {
  // The copy needs a reference of its own, since both destructors release fSaved.
  if (fSaved != nullptr) PDEAcquire(fSaved);
}

XAVRemapSpotColor::~XAVRemapSpotColor() { ReleaseSaved(); }

// The copy constructor acquires a second reference before this object drops its own, so the count
// ends where it began and the image stays alive in between. With fSaved empty again this object
// can take another image; RemapImageSpace refuses a CMYK conversion while fSaved is set.
XAVOperation* XAVRemapSpotColor::Clone() const {
  auto* clone = new XAVRemapSpotColor(*this);
  // The recorded clone alone holds the saved image.
  const_cast<XAVRemapSpotColor*>(this)->ReleaseSaved();
  return clone;
}

// Clearing the pointer makes a second call harmless, so the destructor can run after Clone has
// already given the image away.
void XAVRemapSpotColor::ReleaseSaved() {
  if (fSaved != nullptr) PDERelease(fSaved);
  fSaved = nullptr;
}

XAVRemapSpotColor::XAVRemapSpotColor(const GBytes& spot, int32_t mode, double c, double m, double y, double k,
                                     const GBytes& newSpot)
    : fSpot(spot), fMode(mode), fCMYK{c, m, y, k}, fNewSpot(newSpot) {
  SetTypeCode(kRemapSpotColorCode);
}

// The value in out counts only when true is returned, because the other-spot mode can write it and
// still report an invalid colour.
bool XAVRemapSpotColor::RemapColor(const XAColor& c, XAColor& out) const {
  if (!c.IsValid()) return false;
  XAColor r(c);
  // Resolves the copy r, so that name and tint can be read from the Separation colour behind an
  // index. The caller's c stays as it was and serves as the source of the CMYK conversion below.
  if (r.GetFamily() == kColorFamilyIndexed && r.GetBaseFamily(false) == kColorFamilySeparation) r.ResolveToBase(false);
  if (r.GetFamily() != kColorFamilySeparation || !SameBytes(r.GetSpotName(), fSpot)) return false;
  const double tint = r.GetComponent(0);
  switch (fMode) {
    case kGray:
      // Tint and gray run in opposite directions: full ink, tint 1, becomes gray 0 (black), and
      // tint 0.3 becomes gray 0.7.
      out = XAColor(1 - tint);
      return true;
    case kCMYKEquivalent:
      // Converts the original colour and leaves the entered percentages out of account.
      out = c;
      out.ConvertToFamily(kColorIndexDeviceCMYK, nullptr);
      return true;
    case kCMYK:
      // The percentages describe full ink and are scaled by the tint: 80 percent cyan at tint 0.5
      // gives 0.8 * 0.5 = 0.4.
      out = XAColor(tint * fCMYK[0] * 0.01, tint * fCMYK[1] * 0.01, tint * fCMYK[2] * 0.01, tint * fCMYK[3] * 0.01);
      return true;
    case kOtherSpot:
      // Here the percentages are not scaled. They define the new ink at full strength, and the
      // tint is carried over as the last argument.
      out.MakeSeparation(fNewSpot.CStr(), fCMYK[0] * 0.01, fCMYK[1] * 0.01, fCMYK[2] * 0.01, fCMYK[3] * 0.01, tint);
      return out.IsValid();
    default:
      return false;
  }
}

void XAVRemapSpotColor::GetName(GText& out) const { CopyLocalizedText(492780, out); }

void XAVRemapSpotColor::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetString(kSpotKey, fSpot, false);
  dict.SetInt(kModeKey, fMode);
  dict.SetString(kNewSpotKey, fNewSpot, false);
  for (int i = 0; i < 4; ++i) dict.SetReal(kFirstPercentKey + i, fCMYK[i]);
}

// A missing key resets its field instead of leaving the earlier value: empty names, gray mode and
// zero percentages. Values are taken as stored; a mode outside the four known ones makes
// RemapColor refuse each colour.
void XAVRemapSpotColor::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  if (!dict.GetString(kSpotKey, fSpot)) fSpot = GBytes();
  if (!dict.GetInt(kModeKey, fMode)) fMode = 0;
  if (!dict.GetString(kNewSpotKey, fNewSpot)) fNewSpot = GBytes();
  for (int i = 0; i < 4; ++i)
    if (!dict.GetReal(kFirstPercentKey + i, fCMYK[i])) fCMYK[i] = 0;
}

void XAVRemapSpotColor::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

// Shows just the controls the mode uses: the percentages with their captions (2 to 5 and 10 to 13)
// for CMYK and another spot colour, the new name with its caption (7 and 14) for another spot
// colour alone. Values of hidden controls are not written, but the fields behind them keep their
// contents.
void XAVRemapSpotColor::ToEditor(UIDialog& editor) const {
  editor.SetControlText(6, SystemText(fSpot));
  editor.SetControlValue(1, fMode);
  const bool percentages = fMode == kCMYK || fMode == kOtherSpot;
  for (int32_t i = 0; i < 4; ++i) {
    editor.ShowControl(2 + i, percentages);
    editor.ShowControl(10 + i, percentages);
    if (percentages) editor.SetControlReal(2 + i, fCMYK[i], 0);
  }
  editor.ShowControl(7, fMode == kOtherSpot);
  editor.ShowControl(14, fMode == kOtherSpot);
  if (fMode == kOtherSpot) editor.SetControlText(7, SystemText(fNewSpot));
}

void XAVRemapSpotColor::FromEditor(UIDialog& editor, int32_t control) {
  GText text;
  switch (control) {
    case 1:
      fMode = editor.GetControlValue(1);
      break;
    case 2:
    case 3:
    case 4:
    case 5:
      // Control 2 belongs to fCMYK[0] and control 5 to fCMYK[3]. Entries outside the range are
      // pulled to its ends, so 130 is stored as 100 and -5 as 0.
      fCMYK[control - 2] = std::clamp(editor.GetControlReal(control), 0.0, 100.0);
      break;
    case 6:
      editor.GetControlText(6, text);
      fSpot = SystemBytes(text);
      break;
    case 7:
      editor.GetControlText(7, text);
      fNewSpot = SystemBytes(text);
      break;
    default:
      return;
  }
  // Reached after a handled control only. A new mode changes which controls ToEditor shows, so the
  // dialog has to be refreshed.
  editor.Update();
}

// Settings left from an earlier run would make WriteReportEntry look for records by indices that
// belong to another report.
void XAVRemapSpotColor::BeginRun() { ReportedSettings().clear(); }
void XAVRemapSpotColor::EndRun() { ReportedSettings().clear(); }

void XAVRemapSpotColor::SaveOldValue(XANode& node) {
  // Cleared before the early returns, so that an element without colours does not inherit the
  // flags of the one before it.
  fFillChanged = fStrokeChanged = false;
  auto* element = node.AsElement();
  if (element == nullptr) return;
  // Images other than masks keep their colour space here.
  if (element->IsKindOf(kImageKind) && !element->HasFill()) return;
  if (element->HasFill()) {
    element->GetFillColor(fOldFill);
    XAEditContext* edit = XAEditContext::Current();
    int32_t hits = 0, kinds = 0;
    bool flagged = false;
    if (MatchElementColors(*element, edit != nullptr ? edit->GetReportTarget() : nullptr, XAColor(-1.0), hits, kinds,
                           1, 123, kColorSelectFill)) {
      // Matches that concern Type 3 text or uncoloured tiling patterns are taken out of both
      // masks, so they alone do not hold the fill back. A bit that remains in either mask sets
      // flagged, and the fill then keeps its colour.
      if ((kinds & kColorKindType3Text) != 0) kinds &= ~kColorKindType3Text, hits &= ~kColorHitType3Text;
      if ((kinds & kColorKindUncolouredTiling) != 0) kinds &= ~kColorKindUncolouredTiling, hits &= ~kColorHitPattern;
      flagged = hits != 0 || kinds != 0;
    }
    fFillChanged = !flagged && RemapColor(fOldFill, fNewFill);
  }
  // An image mask is painted with the fill colour, so a stroke colour in its graphics state is
  // left alone.
  if (element->HasStroke() && !element->IsKindOf(kImageKind)) {
    element->GetStrokeColor(fOldStroke);
    fStrokeChanged = RemapColor(fOldStroke, fNewStroke);
  }
}

// Uses the flags and colours SaveOldValue left for this element. Other images bypass the flags,
// and their result comes from ApplyToImage.
bool XAVRemapSpotColor::ApplyNewValue(XANode& node) {
  auto* element = node.AsElement();
  if (element == nullptr) return false;
  if (element->IsKindOf(kImageKind) && !element->HasFill()) return ApplyToImage(*element);
  if (fFillChanged) element->SetFillColor(fNewFill, false);
  if (fStrokeChanged) element->SetStrokeColor(fNewStroke, false);
  return fFillChanged || fStrokeChanged;
}

void XAVRemapSpotColor::ReapplyNewValue(XANode& node) {
  if (SwapSaved(node)) return;
  auto* element = node.AsElement();
  // An image moved through Remap DeviceN Color Space is redone by the
  // change that operation recorded.
  if (element == nullptr || (element->IsKindOf(kImageKind) && !element->HasFill())) return;
  if (fFillChanged) element->SetFillColor(fNewFill, false);
  if (fStrokeChanged) element->SetStrokeColor(fNewStroke, false);
}

// For an image whose DeviceN space was remapped, fSaved is null and both flags are false, so
// nothing is set here and the separately recorded change does the undo.
void XAVRemapSpotColor::RestoreOldValue(XANode& node) {
  if (SwapSaved(node)) return;
  auto* element = node.AsElement();
  if (element == nullptr) return;
  if (fFillChanged) element->SetFillColor(fOldFill, false);
  if (fStrokeChanged) element->SetStrokeColor(fOldStroke, false);
}

// Undo and redo are the same exchange. After the change the element holds the new image and fSaved
// the old one; undo swaps them, and redo swaps them back. True tells the caller that no colours
// remain to be set.
bool XAVRemapSpotColor::SwapSaved(XANode& node) {
  auto* element = node.AsElement();
  if (element == nullptr || fSaved == nullptr) return false;
  fSaved = element->ReplaceHostElement(fSaved);
  return true;
}

bool XAVRemapSpotColor::ApplyToImage(XAElement& image) {
  // Inline images keep their spaces.
  if (!PDEImageIsCosObj(static_cast<PDEImage>(image.GetHostElement()))) return false;
  XAColor c(-1.0);
  image.GetFillColor(c);
  if (!c.IsValid()) return false;
  // Resolving first lets the tests below see the base, so an Indexed image over a Separation or a
  // DeviceN space is handled like an unindexed one.
  if (c.GetFamily() == kColorFamilyIndexed) c.ResolveToBase(false);
  if (c.GetFamily() == kColorFamilySeparation) return SameBytes(c.GetSpotName(), fSpot) && RemapImageSpace(image);
  if (c.GetFamily() != kColorFamilyDeviceN) return false;
  GBytesArray names;
  c.GetColorantNameList(names);
  bool result = false;
  for (int32_t i = 0; i < names.Count(); ++i) {
    if (!SameBytes(names[i], fSpot)) continue;
    if (fMode != kOtherSpot) {
      // The conversion covers the whole image, not one colourant. If the name occurs twice, the
      // second call returns false because fSaved is already set, and the "or" keeps the first
      // success.
      result = RemapImageSpace(image) || result;
      continue;
    }
    // The colourant becomes the other spot colour; the operation records
    // its own change, which undo and redo run.
    IndexedColor entry;
    // The entry pairs the colourant's position in the DeviceN space with the new ink at tint 1,
    // its full strength.
    entry.index = i;
    entry.color.MakeSeparation(fNewSpot.CStr(), fCMYK[0] * 0.01, fCMYK[1] * 0.01, fCMYK[2] * 0.01, fCMYK[3] * 0.01,
                               1.0);
    XAVRemapDeviceNColorSpace remap(XARemapEntryArray{entry}, true);
    image.AcceptExecute(remap);
    result = true;
  }
  return result;
}

bool XAVRemapSpotColor::RemapImageSpace(XAElement& image) {
  if (fMode == kOtherSpot) return MoveImageToOtherSpot(image);
  // Gray and process CMYK by the tint are for single colours only.
  if (fMode != kCMYKEquivalent || fSaved != nullptr) return false;
  PDEElement old = image.GetHostElement();
  // The reference is taken before the conversion, which may replace the host element, so that the
  // old image survives for undo. On success it passes to fSaved; on failure it is given back.
  PDEAcquire(old);
  bool converted = false;
  const ASInt32 error = RunInHostFrame([&] { converted = image.ConvertFillColor(kColorIndexDeviceCMYK, nullptr, false); });
  // An unchanged host element counts as failure too, since there would be nothing for undo to
  // swap.
  if (error != 0 || !converted || image.GetHostElement() == old) {
    PDERelease(old);
    return false;
  }
  fSaved = old;
  return true;
}

// Builds a second image in the new space and exchanges the host elements. The name is tested first
// because it is passed on as a C string, which would end at a zero byte, and because PDF limits
// names to 127 bytes.
bool XAVRemapSpotColor::MoveImageToOtherSpot(XAElement& element) {
  auto* image = dynamic_cast<XAImage*>(&element);
  // A name that cannot be a colourant name is not written.
  if (image == nullptr || fNewSpot.Length() == 0 || fNewSpot.Length() > 127 ||
      std::find(fNewSpot.Data(), fNewSpot.Data() + fNewSpot.Length(), 0) != fNewSpot.Data() + fNewSpot.Length())
    return false;
  auto host = static_cast<PDEImage>(image->GetHostElement());
  PDEImage fresh = nullptr;
  bool rewritten = false;
  const ASInt32 error = RunInHostFrame([&] {
    const CosObj original = image->GetImageCosObj();
    // The change is made on a copy in the same document. The original image object keeps its space
    // for undo and for other places that draw it.
    CosObj copy = CopyCosObjToDoc(original, CosObjGetDoc(original), true);
    if (!RewriteSeparation(CosDictGet(CosStreamDict(copy), Atom("ColorSpace")), fNewSpot, fCMYK)) return;
    rewritten = true;
    ASFixedMatrix m;
    image->GetMatrix(m);
    fresh = PDEImageCreateFromCosObj(&copy, &m, nullptr, nullptr);
    PDEGraphicState gs;
    // The new element starts with none of the old one's surroundings, so graphics state,
    // interpolation and structure parents are carried over along with the matrix.
    PDEElementGetGState(host, &gs, sizeof gs);
    PDEElementSetGState(fresh, &gs, sizeof gs);
    CopyImageInterpolateAndStructParents(host, fresh);
  });
  // An error can come after the new image was created, for example while its graphics state is
  // set, so it has to be released here.
  if (error != 0 || !rewritten || fresh == nullptr) {
    if (fresh != nullptr) PDERelease(fresh);
    return false;
  }
  ReleaseSaved();
  // The element now uses the new image, and the old one that is handed back becomes the saved one.
  fSaved = image->ReplaceHostElement(fresh);
  return true;
}

void XAVRemapSpotColor::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  auto* element = node.AsElement();
  if (report == nullptr || element == nullptr) return;
  std::vector<ReportedSetting>& settings = ReportedSettings();
  for (size_t i = 0; i < settings.size(); ++i) {
    const ReportedSetting& s = settings[i];
    // Mode and both names identify a setting. The percentages are not compared, so changes that
    // differ in them alone share a record.
    if (s.mode != fMode || !SameBytes(s.spot, fSpot) || !SameBytes(s.newSpot, fNewSpot)) continue;
    XACosDict record = XACosDict::OpenChildAt(report, GetTypeCode(), static_cast<int32_t>(i));
    WriteObjectEntry(record, *element, true);
    return;
  }
  // Appending to the list and opening a new child record belong together: the third distinct
  // setting of a run gets list index 2 and child index 2, which the loop above uses to find it
  // again.
  settings.push_back({fSpot, fMode, fNewSpot});
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), true);
  WriteObjectEntry(record, *element, false);
  record.SetString(kSpotRecordKey, fSpot);
  record.SetInt(kRecordReferenceValueKey, fMode);
  record.SetString(kNewSpotRecordKey, fNewSpot);
}

// Writes one line per record. Another spot colour is shown by its name and the other modes by the
// text 492783 plus the mode, so mode 2 gives 492785, "CMYK". An unknown mode leaves the target
// empty, and a missing count reads as 0.
bool XAVRemapSpotColor::Report(XACosDict& record, ReportWriter& writer) {
  const int32_t instances = record.CountChildren(GetTypeCode());
  for (int32_t i = 0; i < instances; ++i) {
    record.SelectChild(GetTypeCode(), i);
    GBytes spot, newSpot;
    int32_t mode = 0, count = 0;
    if (!record.GetString(kSpotRecordKey, spot)) spot = GBytes();
    if (!record.GetInt(kRecordReferenceValueKey, mode)) mode = 0;
    if (!record.GetString(kNewSpotRecordKey, newSpot)) newSpot = GBytes();
    if (!record.GetInt(kRecordOccurrencesKey, count)) count = 0;
    GText target;
    if (mode == kOtherSpot)
      target = SystemText(newSpot);
    else if (mode >= kGray && mode < kOtherSpot)
      CopyLocalizedText(492783 + static_cast<uint32_t>(mode), target);
    GText line;
    CopyLocalizedText(308502, line);
    line.Format3(SystemText(spot), target, GText(count));
    writer.AddResult(kFixedSeverityText, line);
  }
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}

/*
 * Gives an image a lower-resolution version of itself, listed in the Alternates array of its
 * stream, while its own samples stay as they are. ApplyNewValue drives the work:
 * ImageNeedsAlternate decides from the stream dictionary and the placement on the page,
 * MakeAlternateImage resamples and if asked converts to RGB, and the result is copied into the
 * document. The position of the new entry is kept in fAlternateIndex, which RestoreOldValue needs
 * to undo that step. The remaining code registers the operation, stores its settings and links
 * them to the editor.
 */
#include "operations/fixes/XAVAddAlternateImages.h"

#include <algorithm>
#include <cmath>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/PDFEditCalls.h"
#include "color/XAColor.h"
#include "color/XAImageConversion.h"
#include "color/XAImageResample.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/CosStreamUtilities.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAImage.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr uint32_t kNameText = 492945, kConvertText = 492946, kSummaryText = 308532;
constexpr int32_t kMethodKey = 1, kResolutionKey = 2, kThresholdKey = 3, kResampleAboveKey = 4, kConvertKey = 5;
enum : int32_t {
  // These are the control numbers used in kEditorWords and in the editor methods, so both must
  // change together. The captions in the table take 2, 3 and 5.
  kMethodPopup = 0, kResolutionField = 1, kThresholdField = 4, kResampleAboveCheck = 6, kConvertCheck = 10,
};
constexpr int32_t kPositiveNumberFilter = 4;

constexpr int32_t kEditorWords[] = {
    kClassView, kAddAlternateImagesCode, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,  1,
    kClassPopupMenu, kMethodPopup,  30, 4, 0, 0, 210, 24,  18, 1, 82100 - 1,  0,
    kClassEditField, kResolutionField,  30, 4, 215, 0, 50, 24,  5, 1, kPositiveNumberFilter,  0,
    kClassCaption, 2,  30, 4, 270, 3, 20, 15,  2, 1, 82013,  0,
    kClassCheckBox, kResampleAboveCheck,  30, 4, 0, 40, 15, 15,  0,
    kClassCaption, 3,  30, 4, 20, 40, 130, 15,  2, 1, 82016,  0,
    kClassEditField, kThresholdField,  30, 4, 155, 38, 50, 22,  5, 1, kPositiveNumberFilter,  0,
    kClassCaption, 5,  30, 4, 210, 40, 20, 15,  2, 1, 82013,  0,
    kClassCheckBox, kConvertCheck,  30, 4, 0, 70, 200, 16,  2, 1, kConvertText,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

struct Atoms {
  ASAtom alternates, image, width, height, colorSpace, deviceRGB, deviceGray, indexed;
};
// Filled by Init; the methods that read stream dictionaries depend on that having run.
Atoms gAtoms{};

class AddAlternateImagesRegistration : public GModule {
 public:
  // Runs while the global gRegistration is constructed, before the host atoms are available to
  // this file, which is why the atoms and texts wait for Init.
  AddAlternateImagesRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVAddAlternateImages",
                      [] { return static_cast<XAVOperation*>(new XAVAddAlternateImages); });
  }
  void Init() override {
    // The values follow the field order of Atoms, since they are assigned by position.
    gAtoms = {ASAtomFromString("Alternates"), ASAtomFromString("Image"),      ASAtomFromString("Width"),
              ASAtomFromString("Height"),     ASAtomFromString("ColorSpace"), ASAtomFromString("DeviceRGB"),
              ASAtomFromString("DeviceGray"), ASAtomFromString("Indexed")};
    static const GStringTableEntry kTexts[] = {
        {kNameText, "Add Alternate Images"},
        {113231, "Added alternate omages"},
        {kConvertText, "Convert to RGB"},
        {kSummaryText, "Added alternate image"},
        {82100, "Average Downsampling at"},
        {82101, "Subsampling at"},
        {82102, "Bicubic Downsampling at"},
        {82013, "dpi"},
        {82016, "Resample above:"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
AddAlternateImagesRegistration gRegistration;

// Only a value of integer type is accepted; for a missing or real value out stays untouched.
bool IntEntry(CosObj dict, ASAtom key, int32_t& out) {
  const CosObj value = CosDictGet(dict, key);
  if (CosObjGetType(value) != CosInteger) return false;
  out = CosIntegerValue(value);
  return true;
}

bool IsName(CosObj value, ASAtom name) { return CosObjGetType(value) == CosName && CosNameValue(value) == name; }

// A field's value truncated to an integer.
int32_t Truncated(double value) {
  // The negated comparison also catches NaN, which gives INT32_MIN, so the cast below only sees
  // values that fit. 150.9 becomes 150.
  if (!(value > -2147483648.0)) return INT32_MIN;
  if (!(value < 2147483647.0)) return INT32_MAX;
  return static_cast<int32_t>(std::trunc(value));
}

// The image XObject's stream of the element; a null object for an inline
// image.
CosObj StreamOf(XAImage& element) {
  auto image = static_cast<PDEImage>(element.GetHostElement());
  CosObj stream{};
  if (image == nullptr || !PDEImageIsCosObj(image)) return stream;
  PDEImageGetCosObj(reinterpret_cast<PDEObject>(image), &stream);
  return stream;
}
}  // namespace

XAVAddAlternateImages::XAVAddAlternateImages(int32_t method, int32_t resolution, bool resampleAbove,
                                             int32_t threshold, bool convertToRGB)
    : fMethod(method),
      fResolution(resolution),
      fResampleAbove(resampleAbove),
      fThreshold(threshold),
      fConvertToRGB(convertToRGB) {
  SetTypeCode(kAddAlternateImagesCode);
}

void XAVAddAlternateImages::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

void XAVAddAlternateImages::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(kMethodKey, fMethod);
  dict.SetInt(kResolutionKey, fResolution);
  dict.SetInt(kThresholdKey, fThreshold);
  dict.SetBool(kResampleAboveKey, fResampleAbove);
  dict.SetBool(kConvertKey, fConvertToRGB);
}

void XAVAddAlternateImages::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // A missing key sets zero or false instead of keeping the constructor's value. A resolution of 0
  // makes MakeAlternateImage return null, so the operation then adds nothing.
  if (!dict.GetInt(kMethodKey, fMethod)) fMethod = 0;
  if (!dict.GetInt(kResolutionKey, fResolution)) fResolution = 0;
  if (!dict.GetInt(kThresholdKey, fThreshold)) fThreshold = 0;
  if (!dict.GetBool(kResampleAboveKey, fResampleAbove)) fResampleAbove = false;
  if (!dict.GetBool(kConvertKey, fConvertToRGB)) fConvertToRGB = false;
}

void XAVAddAlternateImages::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVAddAlternateImages::ToEditor(UIDialog& editor) const {
  editor.SetControlValue(kMethodPopup, fMethod);
  editor.SetControlNumber(kResolutionField, fResolution);
  editor.SetControlNumber(kThresholdField, fThreshold);
  editor.SetControlValue(kResampleAboveCheck, fResampleAbove ? 1 : 0);
  editor.EnableControl(kThresholdField, fResampleAbove);
  editor.SetControlValue(kConvertCheck, fConvertToRGB ? 1 : 0);
}

void XAVAddAlternateImages::FromEditor(UIDialog& editor, int32_t control) {
  switch (control) {
    case kMethodPopup: {
      const int32_t method = editor.GetControlValue(kMethodPopup);
      // A selection outside 0 to 2 leaves the earlier method in force.
      if (method >= 0 && method <= 2) fMethod = method;
      break;
    }
    case kResolutionField: {
      const int32_t resolution = Truncated(editor.GetControlReal(kResolutionField));
      fResolution = resolution > 0 ? resolution : 1;
      // A new resolution also replaces the threshold, whatever was entered before, by one and a
      // half times the resolution in whole numbers: 150 gives 225 and 75 gives 112.
      fThreshold = fResolution * 3 / 2;
      break;
    }
    case kThresholdField: {
      const int32_t threshold = Truncated(editor.GetControlReal(kThresholdField));
      // The threshold has to lie above the resolution: with 150 set, an entry of 100 or 150
      // becomes 151.
      fThreshold = threshold > fResolution ? threshold : fResolution + 1;
      break;
    }
    case kResampleAboveCheck: fResampleAbove = editor.IsControlChecked(kResampleAboveCheck); break;
    case kConvertCheck: fConvertToRGB = editor.IsControlChecked(kConvertCheck); break;
    default: break;
  }
  editor.Update();
}

// Answers whether this stream, drawn where the element stands, is too fine or in an unwanted
// colour space. It serves for the image itself and for its existing alternates; an alternate
// without a stream counts as unsuitable, hence the true.
bool XAVAddAlternateImages::NeedsAlternateImage(CosObj stream, XAImage& element) const {
  if (CosObjGetType(stream) != CosStream) return true;
  const CosObj dict = CosStreamDict(stream);
  bool answer = false;
  int32_t w = 0, h = 0;
  if (IntEntry(dict, gAtoms.width, w) && IntEntry(dict, gAtoms.height, h)) {
    double m[6];
    element.GetMatrixDoubles(m);
    // The box encloses the turned image, so the pixel counts are projected onto the page axes
    // before they are compared with it. At 90 degrees c is 0 and n is 1, and the box width is
    // measured against the pixel height.
    const double t = std::atan2(m[1], m[0]), c = std::fabs(std::cos(t)), n = std::fabs(std::sin(t));
    double box[4];
    element.GetBoundingBox(box);
    const double width = box[2] - box[0], height = box[3] - box[1];
    // Two dpi of tolerance: for a resolution of 150 an image at 152 passes and one at 153 does
    // not.
    const double limit = fResolution + 2;
    // With 72 points to the inch, an upright image 600 pixels wide in a box of 144 points has 600
    // * 72 / 144 = 300 dpi. One axis over the limit is enough, and an empty side is left out,
    // which avoids dividing by zero.
    answer = (width > 0 && (w * c + h * n) * 72 / width > limit) || (height > 0 && (w * n + h * c) * 72 / height > limit);
  }
  if (!fConvertToRGB) return answer;
  const CosObj space = CosDictGet(dict, gAtoms.colorSpace);
  if (IsName(space, gAtoms.deviceRGB) || IsName(space, gAtoms.deviceGray)) return answer;
  // An indexed space is an array of name, base, highest index and lookup table; its base decides
  // whether the palette already holds gray or RGB.
  if (CosObjGetType(space) == CosArray && CosArrayLength(space) == 4 && IsName(CosArrayGet(space, 0), gAtoms.indexed)) {
    const CosObj base = CosArrayGet(space, 1);
    if (IsName(base, gAtoms.deviceRGB) || IsName(base, gAtoms.deviceGray)) return answer;
  }
  // Other spaces, and a missing ColorSpace entry, ask for an alternate even when the resolution is
  // low enough.
  return true;
}

bool XAVAddAlternateImages::ImageNeedsAlternate(XAImage& element) const {
  const CosObj stream = StreamOf(element);
  // Inline images have no stream dictionary to hold alternates.
  if (CosObjGetType(stream) != CosStream) return false;
  bool answer = NeedsAlternateImage(stream, element);
  if (!answer) return false;
  const CosObj alternates = CosDictGet(CosStreamDict(stream), gAtoms.alternates);
  if (CosObjGetType(alternates) != CosArray) return answer;
  // The loop ends at the first alternate that already meets the settings, so one suitable entry
  // prevents another. Alternates are measured with the element's own matrix and box, because they
  // would be drawn in its place. Entries that are not dictionaries are passed over.
  for (int32_t i = 0; i < CosArrayLength(alternates) && answer; ++i) {
    const CosObj entry = CosArrayGet(alternates, i);
    if (CosObjGetType(entry) == CosDict) answer = NeedsAlternateImage(CosDictGet(entry, gAtoms.image), element);
  }
  return answer;
}

// Returns a new image with a reference the caller must release, or null when there is nothing to
// make or a step fails.
PDEImage XAVAddAlternateImages::MakeAlternateImage(XAImage& element) const {
  const int32_t threshold = fResampleAbove ? fThreshold : 0;
  double x = 0, y = 0;
  element.GetResolution(x, y);
  const double r = std::max(x, y);
  // The finer axis decides. With resolution 150 and threshold 225, an image at 200 dpi is refused
  // when resampling is limited to the threshold and accepted otherwise; one at 151 is refused
  // either way as too close. A wish for RGB alone therefore makes no alternate. The negated
  // comparisons refuse NaN too.
  if (fResolution <= 0 || !(r > threshold) || !(r > fResolution) || std::fabs(r - fResolution) <= 1) return nullptr;
  ASFixedMatrix matrix{};
  element.GetMatrix(matrix);
  PDEImage fresh = nullptr;
  const int32_t result =
      ProcessImageSamples(static_cast<PDEImage>(element.GetHostElement()), &matrix, fMethod,
                          static_cast<uint32_t>(fResolution), static_cast<uint32_t>(std::max(threshold, 0)), &fresh);
  // A failed call may still have handed back an image, which is released here.
  if (result != 0 || fresh == nullptr) {
    if (fresh != nullptr) PDERelease(fresh);
    return nullptr;
  }
  if (!fConvertToRGB) return fresh;
  XAImage alternate(fresh, element.GetPageNumber());
  // From here the wrapper's own reference keeps the image alive.
  PDERelease(fresh);
  XAColor color(-1.0);
  alternate.GetFillColor(color);
  const int32_t family = color.GetBaseFamily(false);
  // Gray is kept as it is; only other families are converted to RGB.
  if (family != kColorFamilyDeviceGray && family != kColorFamilyDeviceRGB) {
    // The conversion of the new image is no change of the document.
    XAEditContext* edit = XAEditContext::Current();
    XAEditContext::SetCurrent(nullptr);
    const bool converted = alternate.ConvertFillColor(kFamilyIndexDeviceRGB, nullptr, false);
    // Put back before the result is tested, so the early return also leaves the previous context
    // current.
    XAEditContext::SetCurrent(edit);
    if (!converted) return nullptr;
  }
  auto out = static_cast<PDEImage>(alternate.GetHostElement());
  // The wrapper is destroyed on return, so the caller needs a reference of its own.
  PDEAcquire(out);
  return out;
}

// Every return of false comes before the first change to the image's dictionary, so a refused
// image is left as it was.
bool XAVAddAlternateImages::ApplyNewValue(XANode& node) {
  auto* element = dynamic_cast<XAImage*>(&node);
  if (element == nullptr || !ImageNeedsAlternate(*element)) return false;
  PDEImage alternate = MakeAlternateImage(*element);
  if (alternate == nullptr) return false;
  CosObj made{};
  PDEImageGetCosObj(reinterpret_cast<PDEObject>(alternate), &made);
  if (CosObjGetType(made) != CosStream) {
    PDERelease(alternate);
    return false;
  }
  const CosObj stream = StreamOf(*element);
  const CosObj dict = CosStreamDict(stream);
  const CosDoc doc = CosObjGetDoc(stream);
  CosObj alternates = CosDictGet(dict, gAtoms.alternates);
  if (CosObjGetType(alternates) == CosArray) {
    // The length before the insertion is the index the new entry will get: with two alternates
    // present it is 2.
    fAlternateIndex = CosArrayLength(alternates);
  } else {
    alternates = CosNewArray(doc, true, 1);
    CosDictPut(dict, gAtoms.alternates, alternates);
    // -1 marks an array made here, which the undo removes with its key instead of taking out one
    // entry.
    fAlternateIndex = -1;
  }
  // The copy target is shared state, so it points to the image's document only for the clone and
  // is then set back.
  const CosDoc previousTarget = GetCosCopyTarget();
  SetCosCopyTarget(doc);
  const CosObj copy = CloneCosObj(made, false);
  SetCosCopyTarget(previousTarget);
  const CosObj entry = CosNewDict(doc, true, 1);
  CosDictPut(entry, gAtoms.image, copy);
  CosArrayInsert(alternates, CosArrayLength(alternates), entry);
  // Released only now, because the object being cloned came from this image.
  PDERelease(alternate);
  return true;
}

void XAVAddAlternateImages::RestoreOldValue(XANode& node) {
  auto* element = dynamic_cast<XAImage*>(&node);
  if (element == nullptr) return;
  const CosObj stream = StreamOf(*element);
  if (CosObjGetType(stream) != CosStream) return;
  const CosObj dict = CosStreamDict(stream);
  // Relies on the index left by ApplyNewValue, so it must run for the same image before another
  // one is changed.
  if (fAlternateIndex == -1) {
    if (CosDictKnown(dict, gAtoms.alternates)) CosDictRemove(dict, gAtoms.alternates);
    return;
  }
  const CosObj alternates = CosDictGet(dict, gAtoms.alternates);
  // The length test skips the removal when the array has become too short to hold that entry.
  if (CosObjGetType(alternates) == CosArray && CosArrayLength(alternates) > fAlternateIndex)
    CosArrayRemove(alternates, fAlternateIndex);
}

bool XAVAddAlternateImages::Report(XACosDict& record, ReportWriter& writer) {
  int32_t count = 0;
  if (!record.GetInt(kRecordOccurrencesKey, count)) count = 0;
  XAObjectRef first;
  // Prefers the reference to the first occurrence and falls back to the record's general one.
  record.GetObjectRef(record.HasObjectRef(kRecordFirstKey) ? kRecordFirstKey : kRecordReferenceKey, first);
  writer.AddCountedResult(kFixedSeverityText, kSummaryText, count, kRecordGraphicElement, first.page + 1, first);
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}

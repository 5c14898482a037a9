/*
 * Measures an image's effective resolution, has the host compute new samples where the settings
 * ask for it, and exchanges the image's host element for the result. ApplyNewValue does the first
 * exchange and keeps a copy of the replaced element in fKeptImage; undo and redo then both run
 * SwapKeptImage, which trades the kept element for the current one. fKeptImage owns one reference,
 * which Clone moves on to the clone. The settings reach these steps from the constructor, the
 * property dictionary or the editor.
 */
#include "operations/actions/XAVResampleImage.h"

#include <algorithm>
#include <cmath>

#include "binding/PDFEditCalls.h"
#include "color/XAImageResample.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/CosElementCopy.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAImage.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr int32_t kTypeCode = 2052;
constexpr uint32_t kNameText = 410345;
constexpr uint32_t kSummaryText = 308116;
// These keys identify the stored settings; with a changed number, ReadProperties would no longer
// find values written under the old one.
constexpr int32_t kMethodKey = 1, kTargetKey = 2, kThresholdKey = 3, kUseThresholdKey = 4;
// CopyHostElement's mode that keeps the element's clip on the copy.
constexpr ASUns32 kCopyWithClip = 2;

// Numbers 2, 3 and 5 are taken by the captions in kEditorWords.
enum : int32_t {
  kMethodPopup = 0, kTargetField = 1, kThresholdField = 4, kThresholdCheck = 6,
};

// The editor: the method pop-up (the texts after 82099) and the target,
// then the threshold behind its check box.
constexpr int32_t kEditorWords[] = {
    kClassView, 500241, kEditorLanguageEnUS,  30, 4, 0, 0, 420, 70,  1,
    kClassPopupMenu, kMethodPopup,  30, 4, 10, 8, 190, 20,  18, 1, 82099,  0,
    kClassEditField, kTargetField,  30, 4, 205, 8, 60, 20,  0,
    kClassCaption, 2,  30, 4, 270, 10, 40, 16,  2, 1, 82013,  0,
    kClassCheckBox, kThresholdCheck,  30, 4, 10, 40, 20, 16,  2, 1, 82016,  0,
    kClassCaption, 3,  30, 4, 32, 40, 160, 16,  2, 1, 82016,  0,
    kClassEditField, kThresholdField,  30, 4, 205, 38, 60, 20,  0,
    kClassCaption, 5,  30, 4, 270, 40, 40, 16,  2, 1, 82013,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

class ResampleImageRegistration : public GModule {
 public:
  // Runs during static initialisation, when gRegistration is built; the texts wait until Init.
  ResampleImageRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVResampleImage",
                      [] { return static_cast<XAVOperation*>(new XAVResampleImage); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {410345, "Resample Image"},
        {112052, "Resample Image"},
        {308116, "Changed image resolution (%1x)"},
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
ResampleImageRegistration gRegistration;

// A number field's value truncated to an integer.
int32_t Truncated(double value) {
  // The negated comparisons send NaN to INT32_MIN and keep out-of-range values away from the cast,
  // where they would be undefined behaviour. For example, 150.9 gives 150 and 3e9 gives INT32_MAX.
  if (!(value > -2147483648.0)) return INT32_MIN;
  if (!(value < 2147483647.0)) return INT32_MAX;
  return static_cast<int32_t>(std::trunc(value));
}
}  // namespace

XAVResampleImage::XAVResampleImage(int32_t method, int32_t targetResolution, bool useThreshold, int32_t threshold)
    : fMethod(method), fTarget(targetResolution), fUseThreshold(useThreshold), fThreshold(threshold) {
  SetTypeCode(kTypeCode);
}

// The first three bases are virtual, so this class must construct them itself; left out of the
// list, they would be default-constructed instead of copied.
XAVResampleImage::XAVResampleImage(const XAVResampleImage& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVImageChange(other),
      fMethod(other.fMethod),
      fTarget(other.fTarget),
      fUseThreshold(other.fUseThreshold),
      fThreshold(other.fThreshold),
      fKeptImage(other.fKeptImage) {
  // Both objects now point to the same element and each releases it once, so the copy needs a
  // reference of its own.
  if (fKeptImage != nullptr) PDEAcquire(fKeptImage);
}

XAVResampleImage::~XAVResampleImage() { ReleaseKeptImage(); }

XAVOperation* XAVResampleImage::Clone() const {
  // The copy acquires the kept image before the source lets go of it, so the element stays alive
  // during the handover.
  auto* clone = new XAVResampleImage(*this);
  // The working operation meets the next image without one.
  const_cast<XAVResampleImage*>(this)->ReleaseKeptImage();
  return clone;
}

void XAVResampleImage::ReleaseKeptImage() {
  if (fKeptImage != nullptr) PDERelease(fKeptImage);
  fKeptImage = nullptr;
}

void XAVResampleImage::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

void XAVResampleImage::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(kMethodKey, fMethod);
  dict.SetInt(kTargetKey, fTarget);
  dict.SetInt(kThresholdKey, fThreshold);
  dict.SetBool(kUseThresholdKey, fUseThreshold);
}

void XAVResampleImage::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // The fallbacks differ from the constructor's defaults: a target that can't be read becomes 0,
  // not 72, and ApplyNewValue then leaves every image alone.
  if (!dict.GetInt(kMethodKey, fMethod)) fMethod = 0;
  if (!dict.GetInt(kTargetKey, fTarget)) fTarget = 0;
  if (!dict.GetInt(kThresholdKey, fThreshold)) fThreshold = 0;
  if (!dict.GetBool(kUseThresholdKey, fUseThreshold)) fUseThreshold = false;
}

void XAVResampleImage::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVResampleImage::ToEditor(UIDialog& editor) const {
  // A method outside 0 to 2, which a dictionary could supply, leaves the pop-up untouched.
  if (fMethod >= kAverage && fMethod <= kBicubic) editor.SetControlValue(kMethodPopup, fMethod);
  editor.SetControlNumber(kTargetField, fTarget);
  editor.SetControlNumber(kThresholdField, fThreshold);
  editor.SetControlValue(kThresholdCheck, fUseThreshold ? 1 : 0);
  editor.EnableControl(kThresholdField, fUseThreshold);
}

void XAVResampleImage::FromEditor(UIDialog& editor, int32_t control) {
  switch (control) {
    case kMethodPopup: {
      const int32_t method = editor.GetControlValue(kMethodPopup);
      if (method >= kAverage && method <= kBicubic) fMethod = method;
      break;
    }
    case kTargetField:
      fTarget = Truncated(editor.GetControlReal(kTargetField));
      if (fTarget <= 0) fTarget = 1;
      // A new target overwrites the threshold with one and a half times its value, in integer
      // arithmetic: 72 gives 108 and 75 gives 112.
      fThreshold = fTarget * 3 / 2;
      break;
    case kThresholdField:
      fThreshold = Truncated(editor.GetControlReal(kThresholdField));
      // The threshold must stay above the target: with a target of 150, an entry of 120 becomes
      // 151.
      if (fTarget >= fThreshold) fThreshold = fTarget + 1;
      break;
    case kThresholdCheck:
      fUseThreshold = editor.IsControlChecked(kThresholdCheck);
      break;
    default:
      return;
  }
  editor.Update();
}

bool XAVResampleImage::Report(XACosDict& record, ReportWriter& writer) {
  return ReportChangeCount(record, writer, kSummaryText);
}

bool XAVResampleImage::ApplyNewValue(XANode& node) {
  // Released before any early return, so that undo can't put an image kept from an earlier node
  // into this one.
  ReleaseKeptImage();
  auto* image = dynamic_cast<XAImage*>(&node);
  if (image == nullptr) return false;
  // Without a threshold the limit is 0, so images below the target pass as well: 72 with a target
  // of 150 goes on to the host.
  const int32_t limit = fUseThreshold ? fThreshold : 0;
  double x = 0, y = 0;
  image->GetResolution(x, y);
  // The axis with the higher resolution decides for the whole image.
  const double resolution = std::max(x, y);
  // With target 150 and threshold 225, 300 goes on, 225 stops at the limit, and without a
  // threshold 150.6 stops as too close. The negated test also stops NaN.
  if (!(resolution > limit) || std::fabs(resolution - fTarget) < 1 || fTarget <= 0) return false;
  ASFixedMatrix matrix{};
  image->GetMatrix(matrix);
  PDEImage fresh = nullptr;
  const int32_t result =
      ProcessImageSamples(static_cast<PDEImage>(image->GetHostElement()), &matrix, fMethod,
                          static_cast<uint32_t>(fTarget), static_cast<uint32_t>(std::max(limit, 0)), &fresh);
  if (result != 0 || fresh == nullptr) {
    // An image delivered along with an error code still has to be released here.
    if (fresh != nullptr) PDERelease(fresh);
    return false;
  }
  PDEElement previous = image->ReplaceHostElement(fresh);
  // The copy must be made before the release below, which gives up the reference to the replaced
  // element.
  fKeptImage = CopyHostElement(previous, kCopyWithClip, false, false, nullptr);
  PDERelease(previous);
  return true;
}

// Each call reverses the one before: undo puts the old image in and keeps the new one, redo does
// the opposite. With nothing kept, the node stays as it is.
void XAVResampleImage::SwapKeptImage(XANode& node) {
  auto* image = dynamic_cast<XAImage*>(&node);
  if (image == nullptr || fKeptImage == nullptr) return;
  PDEElement incoming = fKeptImage;
  // The reference goes to the image with the exchange, so the member is cleared rather than
  // released.
  fKeptImage = nullptr;
  PDEElement outgoing = image->ReplaceHostElement(incoming);
  fKeptImage = CopyHostElement(outgoing, kCopyWithClip, false, false, nullptr);
  PDERelease(outgoing);
}

void XAVResampleImage::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  WriteTargetReportEntry(*this, report, node);
}

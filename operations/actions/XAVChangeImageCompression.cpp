/*
 * Recompresses images with filters chosen separately for colour, grayscale and monochrome ones.
 * ApplyNewValue classifies the image, builds a filter list from the choices, has the image encoded
 * anew and puts the result in the element, keeping a copy of the old image that SwapKeptImage
 * exchanges later. The choices are small indexes into the code tables, whether they come from a
 * constructor, the editor or the packed integer of the stored settings. WriteReportEntry files
 * each outcome under one of five instances made by the run's first entry, so BeginRun has to reset
 * that state beforehand.
 */
#include "operations/actions/XAVChangeImageCompression.h"

#include "binding/PDFEditCalls.h"
#include "color/XAColor.h"
#include "color/XAImageConversion.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/CosElementCopy.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAImage.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr int32_t kTypeCode = 2092;
constexpr uint32_t kNameText = 472240;
constexpr int32_t kSettingsKey = 1;
// The outcome texts, one record instance each, in instance order: done,
// failed for each image class, done with ZIP in place of JPEG.
constexpr uint32_t kOutcomeTexts[5] = {308168, 308169, 308170, 308171, 308172};
// Index of the last text above. An image class serves directly as the index of its failure text,
// so the order of the texts is tied to the class values.
constexpr int32_t kSubstitutedInstance = 4;
// CopyHostElement's mode that keeps the element's clip on the copy.
constexpr ASUns32 kCopyWithClip = 2;

// The filter code of each choice.
constexpr int32_t kColorCodes[3] = {kFilterDCT, kFilterFlate, 0};
// Both CCITT choices share one filter code, and BuildFilterList tells them apart by the parameter.
// A 0 entry stands for no filter.
constexpr int32_t kMonoCodes[5] = {kFilterCCITTFax, kFilterCCITTFax, kFilterFlate, kFilterRunLength, 0};
constexpr int32_t kAsciiCodes[3] = {kFilterASCIIHex, kFilterASCII85, 0};
// The JPEG parameter of each quality choice, Minimum to Maximum.
constexpr int32_t kQualityParameters[5] = {1020, 16, 4, 1, 0};

// Editor controls.
enum : int32_t {
  kColorCheck = 1, kGrayCheck = 2, kMonoCheck = 3,
  kColorCompressionPopup = 6, kColorQualityPopup = 7, kGrayCompressionPopup = 8, kGrayQualityPopup = 9,
  kMonoCompressionPopup = 10, kAsciiPopup = 11, kColorDepthPopup = 12, kGrayDepthPopup = 13,
};

// The editor: a row per image class (its check box carries the class's
// caption), then the ASCII filter. Each pop-up lists the texts after the one
// it names; the depth pop-ups share the place of the quality pop-ups.
constexpr int32_t kEditorWords[] = {
    kClassView, 500240, kEditorLanguageEnUS,  30, 4, 0, 0, 420, 190,  1,
    kClassCheckBox, kColorCheck,  30, 4, 10, 10, 300, 16,  2, 1, 472241,  0,
    kClassCaption, 0,  30, 4, 30, 34, 85, 16,  2, 1, 472263,  0,
    kClassPopupMenu, kColorCompressionPopup,  30, 4, 120, 32, 100, 20,  18, 1, 472244,  0,
    kClassCaption, 0,  30, 4, 230, 34, 65, 16,  2, 1, 472264,  0,
    kClassPopupMenu, kColorQualityPopup,  30, 4, 300, 32, 110, 20,  18, 1, 472269,  0,
    kClassPopupMenu, kColorDepthPopup,  30, 4, 300, 32, 110, 20,  18, 1, 472275,  0,
    kClassCheckBox, kGrayCheck,  30, 4, 10, 62, 300, 16,  2, 1, 472242,  0,
    kClassCaption, 0,  30, 4, 30, 86, 85, 16,  2, 1, 472263,  0,
    kClassPopupMenu, kGrayCompressionPopup,  30, 4, 120, 84, 100, 20,  18, 1, 472244,  0,
    kClassCaption, 0,  30, 4, 230, 86, 65, 16,  2, 1, 472264,  0,
    kClassPopupMenu, kGrayQualityPopup,  30, 4, 300, 84, 110, 20,  18, 1, 472269,  0,
    kClassPopupMenu, kGrayDepthPopup,  30, 4, 300, 84, 110, 20,  18, 1, 472275,  0,
    kClassCheckBox, kMonoCheck,  30, 4, 10, 114, 300, 16,  2, 1, 472243,  0,
    kClassCaption, 0,  30, 4, 30, 138, 85, 16,  2, 1, 472263,  0,
    kClassPopupMenu, kMonoCompressionPopup,  30, 4, 120, 136, 130, 20,  18, 1, 472249,  0,
    kClassCaption, 0,  30, 4, 10, 166, 105, 16,  2, 1, 472244,  0,
    kClassPopupMenu, kAsciiPopup,  30, 4, 120, 164, 100, 20,  18, 1, 472264,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

// Whether this run has written its five outcome instances yet, and the
// index of the first of them in the report's type-code record.
struct ReportState {
  bool written = false;
  // Added to an outcome's number: when an earlier run left five instances this is 5, and a
  // substituted image goes to 5 + 4 = 9.
  int32_t firstInstance = 0;
};
ReportState gReportState;

class ChangeImageCompressionRegistration : public GModule {
 public:
  ChangeImageCompressionRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVChangeImageCompression",
                      [] { return static_cast<XAVOperation*>(new XAVChangeImageCompression); });
  }
  void Init() override {
    // A pop-up's choices must follow the order of the code tables, because the chosen index is
    // used there directly: 472245 to 472247 are JPEG, ZIP and None, as in kColorCodes. Text 472244
    // is the ASCII filter's caption and also the id that the compression pop-ups start after.
    static const GStringTableEntry kTexts[] = {
        {472240, "Change Image Compression"},
        {112092, "Changed image compression"},
        {308168, "Image compression changed"},
        {308169, "Failed to compress color image"},
        {308170, "Failed to compress grayscale image"},
        {308171, "Failed to compress monochrome image"},
        {308172, "Indexed image was compressed using ZIP instead of JPEG"},
        {472241, "Color Bitmap Images"},
        {472242, "GrayScale Bitmap Images"},
        {472243, "Monochrome  Bitmap Images"},
        {472244, "ASCII Filter:"},
        {472245, "JPEG"},
        {472246, "ZIP"},
        {472247, "None"},
        {472250, "CCITT Group 3"},
        {472251, "CCITT Group 4"},
        {472252, "ZIP"},
        {472253, "Run Length"},
        {472254, "None"},
        {472263, "Compression:"},
        {472264, "Quality:"},
        {472265, "ASCII Hex"},
        {472266, "ASCII 85"},
        {472267, "None"},
        {472270, "Minimum"},
        {472271, "Low"},
        {472272, "Medium"},
        {472273, "High"},
        {472274, "Maximum"},
        {472276, "4 Bit"},
        {472277, "8 Bit"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    gReportState = ReportState{};
    SetStarted(true);
  }
  void Exit() override {
    gReportState = ReportState{};
    SetStarted(false);
  }
};
ChangeImageCompressionRegistration gRegistration;

// A stored 3-bit field; a value outside the choices reads as the fallback.
int32_t Field(int32_t bits, int shift, int32_t count, int32_t fallback) {
  // Three bits hold 0 to 7, more than any field has choices: with a count of 5 a stored 4 is kept
  // and a stored 6 gives the fallback.
  const int32_t value = (bits >> shift) & 7;
  return value < count ? value : fallback;
}

// The JPEG quality of a settings record's DCT parameter.
int32_t QualityOfParameter(int32_t parameter) {
  // Reverses kQualityParameters and must change along with it. 16 gives Low; 4, the table's entry
  // for Medium, has no case of its own and lands in the default with the unlisted parameters.
  switch (parameter) {
    case 0:
      return XAVChangeImageCompression::kMaximum;
    case 1:
      return XAVChangeImageCompression::kHigh;
    case 16:
      return XAVChangeImageCompression::kLow;
    case 1020:
      return XAVChangeImageCompression::kMinimum;
    default:
      return XAVChangeImageCompression::kMedium;
  }
}

// Compression, quality and depth of a colour or grayscale filter.
void FromColorFilter(const XAFilter& filter, int32_t& compression, int32_t& quality, int32_t& depth) {
  // Quality matters just for JPEG and depth just for ZIP, so both get defaults first and the one
  // that does not apply keeps its default.
  quality = XAVChangeImageCompression::kMedium;
  depth = XAVChangeImageCompression::k8Bit;
  if (filter.Type() == kFilterDCT) {
    compression = XAVChangeImageCompression::kJPEG;
    quality = QualityOfParameter(filter.Parameter());
  } else if (filter.Type() == kFilterFlate) {
    compression = XAVChangeImageCompression::kZIP;
    if (filter.Parameter() == 4) depth = XAVChangeImageCompression::k4Bit;
  } else {
    compression = XAVChangeImageCompression::kNoCompression;
  }
}

int32_t MonoOfFilter(const XAFilter& filter) {
  switch (filter.Type()) {
    case kFilterCCITTFax:
      // The parameter serves as the K value of PDF's CCITT filter, where 0 is one-dimensional
      // Group 3 and -1 is Group 4.
      return filter.Parameter() == 0 ? XAVChangeImageCompression::kCCITTGroup3 : XAVChangeImageCompression::kCCITTGroup4;
    case kFilterFlate:
      return XAVChangeImageCompression::kMonoZIP;
    case kFilterRunLength:
      return XAVChangeImageCompression::kRunLength;
    default:
      return XAVChangeImageCompression::kMonoNone;
  }
}

int32_t AsciiOfFilter(const XAFilter& filter) {
  if (filter.Type() == kFilterASCIIHex) return XAVChangeImageCompression::kASCIIHex;
  if (filter.Type() == kFilterASCII85) return XAVChangeImageCompression::kASCII85;
  return XAVChangeImageCompression::kNoASCII;
}

void FirstObjectOf(const XACosDict& record, XAObjectRef& out) {
  // Falls back to the reference key when the record has no object under the first key.
  record.GetObjectRef(record.HasObjectRef(kRecordFirstKey) ? kRecordFirstKey : kRecordReferenceKey, out);
}
}  // namespace

// The values are stored as given, without a range check; BuildFilterList tests each index before
// it uses the tables.
XAVChangeImageCompression::XAVChangeImageCompression(int32_t colorCompression, int32_t colorQuality,
                                                     int32_t colorDepth, int32_t grayCompression,
                                                     int32_t grayQuality, int32_t grayDepth, int32_t monoCompression,
                                                     int32_t asciiFilter, bool processColor, bool processGray,
                                                     bool processMono)
    : fColorCompression(colorCompression),
      fGrayCompression(grayCompression),
      fMonoCompression(monoCompression),
      fAsciiFilter(asciiFilter),
      fColorQuality(colorQuality),
      fGrayQuality(grayQuality),
      fColorDepth(colorDepth),
      fGrayDepth(grayDepth),
      fProcessColor(processColor),
      fProcessGray(processGray),
      fProcessMono(processMono) {
  SetTypeCode(kTypeCode);
}

// Reduces the filters to the choices the editor offers, so parameters in between are lost: Flate
// with parameter 2 becomes ZIP at 8 bit, and DCT with parameter 8 becomes JPEG of medium quality.
XAVChangeImageCompression::XAVChangeImageCompression(const XAFilter& colorFilter, const XAFilter& grayFilter,
                                                     const XAFilter& monoFilter, const XAFilter& asciiFilter,
                                                     bool processColor, bool processGray, bool processMono)
    : XAVChangeImageCompression() {
  FromColorFilter(colorFilter, fColorCompression, fColorQuality, fColorDepth);
  FromColorFilter(grayFilter, fGrayCompression, fGrayQuality, fGrayDepth);
  fMonoCompression = MonoOfFilter(monoFilter);
  fAsciiFilter = AsciiOfFilter(asciiFilter);
  fProcessColor = processColor;
  fProcessGray = processGray;
  fProcessMono = processMono;
}

// A hand-written copy constructor default-initializes whatever it leaves out, so each base is
// named here and a new field has to be added to the list, or clones lose its value.
XAVChangeImageCompression::XAVChangeImageCompression(const XAVChangeImageCompression& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVImageChange(other),
      fColorCompression(other.fColorCompression),
      fGrayCompression(other.fGrayCompression),
      fMonoCompression(other.fMonoCompression),
      fAsciiFilter(other.fAsciiFilter),
      fColorQuality(other.fColorQuality),
      fGrayQuality(other.fGrayQuality),
      fColorDepth(other.fColorDepth),
      fGrayDepth(other.fGrayDepth),
      fProcessColor(other.fProcessColor),
      fProcessGray(other.fProcessGray),
      fProcessMono(other.fProcessMono),
      fImageClass(other.fImageClass),
      fKeptImage(other.fKeptImage),
      fKeptFlag(other.fKeptFlag),
      fSubstituted(other.fSubstituted) {
  // The copy shares the kept image and needs its own reference, since each destructor releases
  // one.
  if (fKeptImage != nullptr) PDEAcquire(fKeptImage);
}

XAVChangeImageCompression::~XAVChangeImageCompression() { ReleaseKeptImage(); }

// The copy adds a reference and the release drops this object's, so the kept image in effect moves
// to the clone. Although the method is const, SwapKeptImage on the source does nothing afterwards.
// fKeptFlag stays as it was, so WriteReportEntry on the source still counts a success.
XAVOperation* XAVChangeImageCompression::Clone() const {
  auto* clone = new XAVChangeImageCompression(*this);
  // The working operation meets the next image without one.
  const_cast<XAVChangeImageCompression*>(this)->ReleaseKeptImage();
  return clone;
}

void XAVChangeImageCompression::ReleaseKeptImage() {
  if (fKeptImage != nullptr) PDERelease(fKeptImage);
  // Cleared so that a later call, such as the destructor's, does not release the image again.
  fKeptImage = nullptr;
}

int32_t XAVChangeImageCompression::ClassifyImage(XAImage& image) {
  // Masks are settled first, as a PDF image mask is a 1-bit stencil without a colour space of its
  // own.
  if (image.IsImageMask()) return kMonochromeImage;
  XAColor color;
  image.GetFillColor(color);
  // Has to come before the family test, which would put a 1-bit gray image among the grayscale
  // ones. A 1-bit image with three components is not monochrome and goes on to that test.
  if (image.GetBitsPerComponent() == 1 && color.GetComponentCount() == 1) return kMonochromeImage;
  const int32_t family = color.GetBaseFamily(false);
  return family == kColorFamilyDeviceGray || family == kColorFamilyCalGray ? kGrayImage : kColorImage;
}

void XAVChangeImageCompression::BuildFilterList(int32_t imageClass, GArray<XAFilter>& out) const {
  // The list is appended to, so the caller passes an empty one. The ASCII filter precedes the
  // compression filter, the order in which a PDF Filter array lists them for decoding, and is
  // added even when the compression is None. ASCII 85 with grayscale ZIP at 4 bit gives ASCII85,
  // then Flate with parameter 4.
  if (fAsciiFilter >= 0 && fAsciiFilter < 3 && kAsciiCodes[fAsciiFilter] != 0)
    out.Append(XAFilter(kAsciiCodes[fAsciiFilter], kFilterParamUnset));
  if (imageClass == kMonochromeImage) {
    // An index out of range acts like None; the range is tested before the table is read.
    if (fMonoCompression < 0 || fMonoCompression > 4 || kMonoCodes[fMonoCompression] == 0) return;
    // In PDF's CCITT filter a K of -1 selects Group 4, while an absent K means 0, which is Group
    // 3.
    out.Append(XAFilter(kMonoCodes[fMonoCompression], fMonoCompression == kCCITTGroup4 ? -1 : kFilterParamUnset));
    return;
  }
  const bool gray = imageClass == kGrayImage;
  const int32_t compression = gray ? fGrayCompression : fColorCompression;
  if (compression < 0 || compression > 2 || kColorCodes[compression] == 0) return;
  int32_t parameter = kFilterParamUnset;
  if (compression == kJPEG) {
    const int32_t quality = gray ? fGrayQuality : fColorQuality;
    // A smaller parameter goes with a higher quality: High gives 1 and Low 16. A quality out of
    // range is treated as Medium, which gives 4.
    parameter = kQualityParameters[quality >= 0 && quality < 5 ? quality : kMedium];
  } else {
    // For Flate the parameter is the bit depth; any choice other than 4 bit, even one out of
    // range, gives 8.
    parameter = (gray ? fGrayDepth : fColorDepth) == k4Bit ? 4 : 8;
  }
  out.Append(XAFilter(kColorCodes[compression], parameter));
}

bool XAVChangeImageCompression::ProcessesClass(int32_t imageClass) const {
  switch (imageClass) {
    case kColorImage:
      return fProcessColor;
    case kGrayImage:
      return fProcessGray;
    case kMonochromeImage:
      return fProcessMono;
    default:
      // An unknown class counts as switched off, so ApplyNewValue leaves the image alone.
      return false;
  }
}

void XAVChangeImageCompression::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

void XAVChangeImageCompression::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  // Stored settings stay readable by the older class version.
  GArray<int32_t> versions;
  versions.Append(1);
  dict.SetIntList(kVersionListKey, versions);
  // The three switches take bits 0 to 2 and each choice takes three bits from bit 4 on; bit 3 is
  // unused. The mask keeps a value that is too large from spilling into the next field. Colour
  // switched on (1), colour ZIP (1 << 4 = 16) and ASCII 85 (1 << 13 = 8192), with the other fields
  // 0, give 8209. ReadProperties has to use the same shifts.
  const int32_t bits = (fProcessColor ? 1 : 0) | (fProcessGray ? 2 : 0) | (fProcessMono ? 4 : 0) |
                       (fColorCompression & 7) << 4 | (fGrayCompression & 7) << 7 | (fMonoCompression & 7) << 10 |
                       (fAsciiFilter & 7) << 13 | (fColorQuality & 7) << 16 | (fGrayQuality & 7) << 19 |
                       (fColorDepth & 7) << 22 | (fGrayDepth & 7) << 25;
  dict.SetInt(kSettingsKey, bits);
}

void XAVChangeImageCompression::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  int32_t bits = 0;
  // Without stored settings the 0 switches all three classes off, so the operation then changes no
  // image.
  if (!dict.GetInt(kSettingsKey, bits)) bits = 0;
  fProcessColor = (bits & 1) != 0;
  fProcessGray = (bits & 2) != 0;
  fProcessMono = (bits & 4) != 0;
  // The older versions' extra last choice is None now; any other value
  // beyond the choices reads as no change of that kind (or the default
  // quality and depth), never as an index past the code lists.
  int32_t color = (bits >> 4) & 7, gray = (bits >> 7) & 7, mono = (bits >> 10) & 7;
  const int32_t version = GetStoredVersion(dict);
  if (version == 1 || version == 2) {
    if (color == 3) color = kNoCompression;
    if (gray == 3) gray = kNoCompression;
    if (mono == 5) mono = kMonoNone;
  }
  fColorCompression = color < 3 ? color : kNoCompression;
  fGrayCompression = gray < 3 ? gray : kNoCompression;
  fMonoCompression = mono < 5 ? mono : kMonoNone;
  fAsciiFilter = Field(bits, 13, 3, kNoASCII);
  fColorQuality = Field(bits, 16, 5, kMedium);
  fGrayQuality = Field(bits, 19, 5, kMedium);
  fColorDepth = Field(bits, 22, 2, k8Bit);
  fGrayDepth = Field(bits, 25, 2, k8Bit);
}

void XAVChangeImageCompression::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVChangeImageCompression::ToEditor(UIDialog& editor) const {
  editor.SetControlValue(kColorCheck, fProcessColor ? 1 : 0);
  editor.SetControlValue(kGrayCheck, fProcessGray ? 1 : 0);
  editor.SetControlValue(kMonoCheck, fProcessMono ? 1 : 0);
  // A class that is off has its pop-ups disabled, but its choices are still set below and stay in
  // the operation.
  editor.EnableControl(kColorCompressionPopup, fProcessColor);
  editor.EnableControl(kGrayCompressionPopup, fProcessGray);
  editor.EnableControl(kMonoCompressionPopup, fProcessMono);
  // The quality pop-up belongs to JPEG and the depth pop-up to ZIP; they
  // share one place.
  auto showClass = [&](int32_t compression, bool on, int32_t quality, int32_t depth) {
    // With None the quality pop-up is shown but disabled, so the shared place is not left empty.
    editor.ShowControl(quality, compression != kZIP);
    editor.ShowControl(depth, compression == kZIP);
    editor.EnableControl(quality, on && compression == kJPEG);
    editor.EnableControl(depth, on && compression == kZIP);
  };
  // The last two arguments are control ids, not quality and depth values.
  showClass(fColorCompression, fProcessColor, kColorQualityPopup, kColorDepthPopup);
  showClass(fGrayCompression, fProcessGray, kGrayQualityPopup, kGrayDepthPopup);
  editor.SetControlValue(kColorCompressionPopup, fColorCompression);
  editor.SetControlValue(kColorQualityPopup, fColorQuality);
  editor.SetControlValue(kColorDepthPopup, fColorDepth);
  editor.SetControlValue(kGrayCompressionPopup, fGrayCompression);
  editor.SetControlValue(kGrayQualityPopup, fGrayQuality);
  editor.SetControlValue(kGrayDepthPopup, fGrayDepth);
  editor.SetControlValue(kMonoCompressionPopup, fMonoCompression);
  editor.SetControlValue(kAsciiPopup, fAsciiFilter);
}

void XAVChangeImageCompression::FromEditor(UIDialog& editor, int32_t control) {
  // Reads the control that changed; one without a case below returns before Update and changes
  // nothing in the operation.
  const int32_t value = editor.GetControlValue(control);
  switch (control) {
    case kColorCheck: fProcessColor = value != 0; break;
    case kGrayCheck: fProcessGray = value != 0; break;
    case kMonoCheck: fProcessMono = value != 0; break;
    case kColorCompressionPopup: fColorCompression = value; break;
    case kColorQualityPopup: fColorQuality = value; break;
    case kGrayCompressionPopup: fGrayCompression = value; break;
    case kGrayQualityPopup: fGrayQuality = value; break;
    case kMonoCompressionPopup: fMonoCompression = value; break;
    case kAsciiPopup: fAsciiFilter = value; break;
    case kColorDepthPopup: fColorDepth = value; break;
    case kGrayDepthPopup: fGrayDepth = value; break;
    default: return;
  }
  editor.Update();
}

// Makes the run's first report entry open five instances of its own instead of adding to those of
// the run before.
void XAVChangeImageCompression::BeginRun() { gReportState = ReportState{}; }

bool XAVChangeImageCompression::ApplyNewValue(XANode& node) {
  auto* image = dynamic_cast<XAImage*>(&node);
  if (image == nullptr) return false;
  fImageClass = ClassifyImage(*image);
  if (!ProcessesClass(fImageClass)) return false;
  GArray<XAFilter> filters;
  BuildFilterList(fImageClass, filters);
  PDEImage fresh = nullptr;
  bool substituted = false;
  const int32_t result =
      RecompressImage(static_cast<PDEImage>(image->GetHostElement()), filters, &fresh, &substituted);
  // The image kept from an earlier node goes first, and the flag is cleared before the result is
  // examined. After a failure SwapKeptImage then has nothing to do, and WriteReportEntry picks the
  // failure text of the class.
  ReleaseKeptImage();
  fKeptFlag = false;
  fSubstituted = substituted;
  // Handled like a class that is switched off: the image keeps its data and the result is false,
  // whereas a failure below returns true so that it is counted.
  if (result == kRecompressEncodedData) {
    if (fresh != nullptr) PDERelease(fresh);
    return false;
  }
  if (result != 0 || fresh == nullptr) {
    // Counted under the failure text of the class; undo has nothing to do.
    if (fresh != nullptr) PDERelease(fresh);
    return true;
  }
  // The element takes over the reference to the new image, which is therefore not released here,
  // and hands back the old one, which is released once it has been copied.
  PDEElement previous = image->ReplaceHostElement(fresh);
  // The copy keeps the clip so that the image put back by undo is clipped as before.
  fKeptImage = CopyHostElement(previous, kCopyWithClip, false, false, nullptr);
  PDERelease(previous);
  fKeptFlag = fKeptImage != nullptr;
  return true;
}

void XAVChangeImageCompression::SwapKeptImage(XANode& node) {
  auto* image = dynamic_cast<XAImage*>(&node);
  // Each call puts the kept image in and keeps a copy of the one taken out, so a first call brings
  // back the old image and a second one the recompressed image. The same code thus serves both
  // directions.
  if (image == nullptr || !fKeptFlag || fKeptImage == nullptr) return;
  PDEElement incoming = fKeptImage;
  // The reference now goes with the element; left set here, it would be released again by
  // ReleaseKeptImage.
  fKeptImage = nullptr;
  PDEElement outgoing = image->ReplaceHostElement(incoming);
  fKeptImage = CopyHostElement(outgoing, kCopyWithClip, false, false, nullptr);
  PDERelease(outgoing);
  fKeptFlag = fKeptImage != nullptr;
}

void XAVChangeImageCompression::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  auto* element = node.AsElement();
  if (report == nullptr || element == nullptr) return;
  // All five instances are made at once, even for outcomes that do not occur, so that
  // firstInstance plus the outcome's number is the right index. Report passes over those without a
  // count.
  if (!gReportState.written) {
    gReportState.written = true;
    for (uint32_t text : kOutcomeTexts) {
      XACosDict instance = XACosDict::OpenChild(report, GetTypeCode(), true);
      GText line;
      CopyLocalizedText(text, line);
      // The text is stored because Report both prints it and recognizes a failure by it.
      instance.SetText(kRecordValueKey, line);
      // A report that already holds instances of the type code (an earlier
      // run) keeps them; this run's five follow.
      if (text == kOutcomeTexts[0]) gReportState.firstInstance = instance.CountChildren(GetTypeCode()) - 1;
    }
  }
  int32_t instance = fImageClass;
  // A kept image means success: number 0, or 4 when ZIP took the place of JPEG. Otherwise the
  // class stays as the number of its failure text.
  if (fKeptFlag) instance = fSubstituted ? kSubstitutedInstance : 0;
  XACosDict record = XACosDict::OpenChildAt(report, GetTypeCode(), gReportState.firstInstance + instance);
  WriteObjectEntry(record, *element, true);
}

bool XAVChangeImageCompression::Report(XACosDict& record, ReportWriter& writer) {
  const int32_t instances = record.CountChildren(GetTypeCode());
  for (int32_t i = 0; i < instances; ++i) {
    record.SelectChild(GetTypeCode(), i);
    int32_t count = 0;
    if (!record.GetInt(kRecordOccurrencesKey, count) || count <= 0) continue;
    GText text;
    if (!record.GetText(kRecordValueKey, text)) continue;
    XAObjectRef first;
    FirstObjectOf(record, first);
    // A failed recompression is an error, not a fix.
    bool failed = false;
    // The record holds no class, so a failure is recognized by comparing texts. The class values
    // are the indexes of the failure texts, which leaves out 0 (changed) and 4 (substituted);
    // those two are reported as fixed.
    for (int32_t c = kColorImage; c <= kMonochromeImage; ++c) {
      GText failure;
      CopyLocalizedText(kOutcomeTexts[c], failure);
      if (failure == text) failed = true;
    }
    // The record counts pages from 0 and the report from 1, so an object on page 0 is given as
    // page 1.
    writer.AddCountedTextResult(failed ? kErrorSeverityText : kFixedSeverityText, text, count,
                                kRecordGraphicElement, first.page + 1, first);
  }
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}

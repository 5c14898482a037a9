#include "operations/selections/XAVGatherImageInformation.h"

#include <cmath>

#include "binding/HostFrame.h"
#include "color/XAColor.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/XAVItemWrapper.h"
#include "operations/selections/XAVInfoRecord.h"
#include "operations/selections/XAVSelectionRegistration.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAImage.h"
#include "pdfmodel/elements/XAMarkedContent.h"

namespace {
// Images.
constexpr int32_t kImageTypeKey = 15;
constexpr int32_t kFamilyKey = 16;
constexpr int32_t kSizeKey = 17;
constexpr int32_t kProcessFamilyKey = 19;
constexpr int32_t kResolutionKey = 20;
constexpr int32_t kAngleKey = 23;
constexpr int32_t kFlagsKey = 24;
constexpr int32_t kBaseFamilyKey = 26;
constexpr int32_t kNChannelKey = 27;
// OPI.
constexpr int32_t kOPIKey = 15;
// Layers.
constexpr int32_t kLayerKindKey = 15;
constexpr int32_t kLayerResolutionKey = 17;
constexpr int32_t kLayerSizeKey = 20;
constexpr int32_t kLayerFamilyKey = 23;
constexpr int32_t kLayerBitsKey = 24;
constexpr int32_t kLayerCountsKey = 26;
constexpr int32_t kLayerVersionKey = 27;

constexpr int32_t kCTLayer = 1;
// Halftone kind of a type 5 halftone, and the transfer kind that stands for
// "given with the halftone".
constexpr int32_t kType5Halftone = 8;
constexpr int32_t kTransferInHalftone = 6;
constexpr double kPi = 3.14159265358979323846;
// sin of one degree: axes further from square than this are skewed.
constexpr double kSkewLimit = 0.01745;

const GStringTableEntry kTexts[] = {
    {400215, "Gather Image Information"},
    {400220, "Gather OPI Information"},
    {400225, "Gather DEZ2Uz Information"},
};

XAVSelectionRegistration gLayers("XAVGatherDEZ2UzInformation",
                                 {[] { return static_cast<XAVOperation*>(new XAVItemWrapper(new XAVGatherDEZ2UzInformation)); }},
                                 kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]), OperationGroup::kGatherers);
XAVSelectionRegistration gImages("XAVGatherImageInformation",
                                 {[] { return static_cast<XAVOperation*>(new XAVItemWrapper(new XAVGatherImageInformation)); }},
                                 nullptr, 0, OperationGroup::kGatherers);
XAVSelectionRegistration gOPI("XAVGatherOPIInformation",
                              {[] { return static_cast<XAVOperation*>(new XAVItemWrapper(new XAVGatherOPIInformation)); }},
                              nullptr, 0, OperationGroup::kGatherers);

// Kinds 1, 2 and 3 are the defaults of the graphic state.
bool IsCustomKind(int32_t kind) { return kind != 1 && kind != 2 && kind != 3; }

void PutInts(XACosDict& record, int32_t key, std::initializer_list<int32_t> values) {
  GArray<int32_t> list;
  for (int32_t v : values) list.Append(v);
  record.SetIntList(key, list);
}
void PutReals(XACosDict& record, int32_t key, std::initializer_list<double> values) {
  GArray<double> list;
  for (double v : values) list.Append(v);
  record.SetRealList(key, list);
}
struct ImageFacts {
  int32_t type = 4;
  int32_t family = 0, processFamily = 0, baseFamily = 0;
  bool nChannel = false;
  int32_t size[2] = {0, 0};
  double resolution[2] = {0, 0};
  double angle = 0;
  bool flipped = false, skewed = false;
  bool customBG = false, customUCR = false, customTransfer = false, customHalftone = false;
};

void ReadFacts(XAImage& image, ImageFacts& facts) {
  XAColor color(-1.0);
  // A mask paints in the current fill colour, any other image in its own
  // space.
  if (image.IsImageMask())
    GetPaintColor(image, true, color);
  else
    image.GetFillColor(color);
  facts.family = color.GetFamily();
  facts.baseFamily = color.GetBaseFamily(false);
  facts.processFamily = color.GetProcessFamily();
  facts.nChannel = color.IsNChannel();
  if (image.IsImageMask())
    facts.type = 1;
  else if (image.GetBitsPerComponent() == 1)
    facts.type = 2;
  else if (facts.processFamily == kColorFamilyDeviceGray || facts.processFamily == kColorFamilyCalGray)
    facts.type = 3;

  image.GetSize(facts.size);
  double m[6] = {1, 0, 0, 1, 0, 0};
  image.GetMatrixDoubles(m);
  // The effective resolution; a box without extent along an axis gives 0
  // there instead of a division by zero.
  image.GetResolution(facts.resolution[0], facts.resolution[1]);
  double angle = std::atan2(m[1], m[0]) * 180 / kPi;
  while (angle >= 89.995) angle -= 90;
  while (angle <= -89.995) angle += 90;
  facts.angle = std::fabs(angle) <= 0.005 ? 0 : angle;
  facts.flipped = m[0] * m[3] - m[1] * m[2] < 0;
  const double lengths = std::sqrt(m[0] * m[0] + m[1] * m[1]) * std::sqrt(m[2] * m[2] + m[3] * m[3]);
  facts.skewed = lengths > 0 && std::fabs(m[0] * m[2] + m[1] * m[3]) / lengths > kSkewLimit;

  int32_t transfer = image.GetTransferKind();
  const int32_t halftone = image.GetHalftoneKind();
  if (transfer == kTransferInHalftone) {
    if (halftone == kType5Halftone) {
      XAHalftoneInfo info;
      image.GetHalftoneInfo(GText(), info);
      transfer = info.transferKind;
    } else {
      transfer = 4;
    }
  }
  facts.customBG = IsCustomKind(image.GetBlackGenerationKind());
  facts.customUCR = IsCustomKind(image.GetUndercolorRemovalKind());
  facts.customTransfer = IsCustomKind(transfer);
  facts.customHalftone = IsCustomKind(halftone);
}
}  // namespace

// ---- Images ------------------------------------------------------------------

XAVGatherImageInformation::XAVGatherImageInformation() {
  gImages.Touch();
  SetTypeCode(kGatherImageCode);
}
XAVGatherImageInformation::XAVGatherImageInformation(const XAVGatherImageInformation& other)
    : XAVLightGatherer(other) {
  gImages.Touch();
}
void XAVGatherImageInformation::GetName(GText& out) const { GetNeutralText(400215, out); }

void XAVGatherImageInformation::ReportObject(XANode& item, XARecordDatabase* records) {
  if (!item.IsKindOf(kImageKind) || records == nullptr) return;
  auto* image = dynamic_cast<XAImage*>(&item);
  if (image == nullptr) return;
  ImageFacts facts;
  // A damaged image or graphic state makes the host fail; such an image is
  // not described rather than described in part.
  if (RunInHostFrame([&] { ReadFacts(*image, facts); }) != 0) return;
  XACosDict record = XACosDict::OpenChild(records, GetTypeCode(), true);
  WriteEntry(item, record, true);
  record.SetInt(kImageTypeKey, facts.type);
  record.SetInt(kFamilyKey, facts.family);
  record.SetInt(kProcessFamilyKey, facts.processFamily);
  record.SetInt(kBaseFamilyKey, facts.baseFamily);
  PutInts(record, kSizeKey, {facts.size[0], facts.size[1]});
  PutReals(record, kResolutionKey, {facts.resolution[0], facts.resolution[1]});
  record.SetReal(kAngleKey, facts.angle);
  PutInts(record, kFlagsKey, {facts.flipped, facts.skewed, facts.customBG, facts.customUCR, facts.customTransfer,
                              facts.customHalftone});
  record.SetBool(kNChannelKey, facts.nChannel);
}

// ---- OPI -----------------------------------------------------------------------

XAVGatherOPIInformation::XAVGatherOPIInformation() {
  gOPI.Touch();
  SetTypeCode(kGatherOPICode);
}
XAVGatherOPIInformation::XAVGatherOPIInformation(const XAVGatherOPIInformation& other) : XAVLightGatherer(other) {
  gOPI.Touch();
}
void XAVGatherOPIInformation::GetName(GText& out) const { GetNeutralText(400220, out); }

void XAVGatherOPIInformation::ReportObject(XANode& item, XARecordDatabase* records) {
  if ((!item.IsKindOf(kFormKind) && !item.IsKindOf(kXObjectKind)) || records == nullptr) return;
  auto* element = dynamic_cast<XAElement*>(&item);
  if (element == nullptr) return;
  XAOPIInfo info;
  bool opi = false;
  if (RunInHostFrame([&] {
        opi = element->HasOPI();
        if (opi) element->GetOPIInfo(info);
      }) != 0 ||
      !opi)
    return;
  XACosDict record = XACosDict::OpenChild(records, GetTypeCode(), true);
  WriteEntry(item, record, true);
  record.SetOPIInfo(kOPIKey, info);
}

// ---- DEZ2Uz layers ---------------------------------------------------------------

XAVGatherDEZ2UzInformation::XAVGatherDEZ2UzInformation() {
  gLayers.Touch();
  SetTypeCode(kGatherLayerCode);
}
XAVGatherDEZ2UzInformation::XAVGatherDEZ2UzInformation(const XAVGatherDEZ2UzInformation& other)
    : XAVLightGatherer(other) {
  gLayers.Touch();
}
void XAVGatherDEZ2UzInformation::GetName(GText& out) const { GetNeutralText(400225, out); }

void XAVGatherDEZ2UzInformation::ReportObject(XANode& item, XARecordDatabase* records) {
  if (!item.IsKindOf(kLayerKind) || records == nullptr) return;
  auto* layer = dynamic_cast<XALayer*>(&item);
  if (layer == nullptr) return;
  XAContent* content = layer->GetContent();
  if (content == nullptr) return;
  int32_t kind = 0, version = 0, width = 0, height = 0, family = 1, bits = 0;
  int32_t mixes = 0, spots = 0, tints = 0;
  double x = 0, y = 0;
  bool single = false;
  bool empty = true;
  if (RunInHostFrame([&] {
        empty = content->GetHostCount() <= 0;
        if (empty) return;
        kind = layer->GetScitexLayerKind();
        version = layer->GetScitexVersion();
        single = layer->GetSingleImage() != nullptr;
        layer->GetImageResolution(x, y);
        if (kind == kCTLayer) {
          layer->GetImageSize(width, height);
          family = layer->GetImageColorFamily();
          bits = layer->GetImageBitsPerComponent();
        } else {
          layer->CountColors(mixes, spots, tints);
        }
      }) != 0 ||
      empty)
    return;
  XACosDict record = XACosDict::OpenChild(records, GetTypeCode(), true);
  WriteEntry(item, record, true);
  record.SetInt(kLayerKindKey, kind);
  record.SetInt(kLayerVersionKey, version);
  if (kind == kCTLayer) {
    PutReals(record, kLayerResolutionKey, {x, y});
    PutInts(record, kLayerSizeKey, {width, height});
    record.SetInt(kLayerFamilyKey, family);
    record.SetInt(kLayerBitsKey, bits);
    return;
  }
  if (single) PutReals(record, kLayerResolutionKey, {x, y});
  PutInts(record, kLayerCountsKey, {mixes, spots, tints});
}

/*
 * Describes images, the OPI data of forms and XObjects, and layers, with one gatherer for each. In
 * all three, ReportObject reads the host's values into local variables inside a host frame and
 * opens a record when that succeeded, and Report later walks the records of its type code and
 * passes the values to the writer. The two halves are tied by the key numbers and by the order of
 * values within lists, so both must change together. Nothing is kept in the gatherers between
 * items.
 */
#include "operations/selections/XAVGatherImageInformation.h"

#include <cmath>

#include "binding/HostFrame.h"
#include "color/XAColor.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/ReportWriter.h"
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
// Numbers repeat between the groups below: 17 is the size of an image but the resolution of a
// layer. They do not clash because each gatherer reads and writes its keys in records under its
// own type code.
constexpr int32_t kFamilyKey = 16;
constexpr int32_t kSizeKey = 17;
constexpr int32_t kProcessFamilyKey = 19;
constexpr int32_t kResolutionKey = 20;
constexpr int32_t kAngleKey = 23;
// Six numbers, 0 or 1, told apart by position: flipped, skewed, then custom black generation,
// undercolor removal, transfer and halftone.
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

// Layers of this kind are recorded with size, colour family and bit depth, other kinds with colour
// counts.
constexpr int32_t kCTLayer = 1;
// Halftone kind of a type 5 halftone, and the transfer kind that stands for
// "given with the halftone".
constexpr int32_t kType5Halftone = 8;
constexpr int32_t kTransferInHalftone = 6;
constexpr double kPi = 3.14159265358979323846;
// sin of one degree: axes further from square than this are skewed.
constexpr double kSkewLimit = 0.01745;

// The names of all three gatherers are in this one table. It is handed over with the first
// registration below, and the other two pass no table.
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

// Also takes truth values, which become 0 or 1 in the stored list; the image flags rely on this.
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
// Type 4 stands for an image that is no mask, has more than one bit per component and is not grey.
// It stays in place when no test in ReadFacts applies.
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

// Calls the host throughout, so it has to run inside RunInHostFrame. When it fails the facts are
// half filled and the caller drops them.
void ReadFacts(XAImage& image, ImageFacts& facts) {
  XAColor color(-1.0);
  // A mask paints in the current fill colour, any other image in its own
  // space.
  if (image.IsImageMask())
    GetPaintColor(image, true, color);
  else
    image.GetFillColor(color);
  // The families come first because the image type below depends on the process family.
  facts.family = color.GetFamily();
  facts.baseFamily = color.GetBaseFamily(false);
  facts.processFamily = color.GetProcessFamily();
  facts.nChannel = color.IsNChannel();
  // The first match decides: 1 mask, 2 one bit per component, 3 grey, else 4. A one-bit image in
  // DeviceGray is therefore type 2 and not 3, and a mask is caught before its single bit is looked
  // at.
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
  // The direction of the image's horizontal axis in degrees. The loops take out quarter turns, so
  // 180 becomes 0, 135 becomes 45 and -120 becomes -30; an image turned by a right angle counts as
  // upright.
  double angle = std::atan2(m[1], m[0]) * 180 / kPi;
  while (angle >= 89.995) angle -= 90;
  while (angle <= -89.995) angle += 90;
  // Rounding noise is cleared: 89.997 is folded to -0.003 above and ends as 0.
  facts.angle = std::fabs(angle) <= 0.005 ? 0 : angle;
  // A negative determinant means the image is mirrored. The matrix 100, 0, 0, -50 gives -5000 and
  // is flipped, while a half turn, -1, 0, 0, -1, gives 1 and is not.
  facts.flipped = m[0] * m[3] - m[1] * m[2] < 0;
  // The dot product of the two axes divided by this product is the cosine of the angle between
  // them, 0 when they are square. For axes (1, 0) and (0.1, 1) it is about 0.0995, above the
  // limit, so the image is skewed. An axis of zero length makes the product 0; the test then stops
  // before the division and reports no skew.
  const double lengths = std::sqrt(m[0] * m[0] + m[1] * m[1]) * std::sqrt(m[2] * m[2] + m[3] * m[3]);
  facts.skewed = lengths > 0 && std::fabs(m[0] * m[2] + m[1] * m[3]) / lengths > kSkewLimit;

  int32_t transfer = image.GetTransferKind();
  const int32_t halftone = image.GetHalftoneKind();
  // The kind in the graphic state says no more than that the halftone decides. A type 5 halftone
  // is asked for its own transfer kind; for the others 4 is put in, which IsCustomKind counts as
  // custom.
  if (transfer == kTransferInHalftone) {
    if (halftone == kType5Halftone) {
      XAHalftoneInfo info;
      image.GetHalftoneInfo(GText(), info);
      transfer = info.transferKind;
    } else {
      transfer = 4;
    }
  }
  // IsCustomKind treats whatever is not 1, 2 or 3 as custom, which includes 0.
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
  // Opened after the facts are complete, so a failed image leaves no empty record for Report to
  // count.
  XACosDict record = XACosDict::OpenChild(records, GetTypeCode(), true);
  WriteEntry(item, record, true);
  record.SetInt(kImageTypeKey, facts.type);
  record.SetInt(kFamilyKey, facts.family);
  record.SetInt(kProcessFamilyKey, facts.processFamily);
  record.SetInt(kBaseFamilyKey, facts.baseFamily);
  PutInts(record, kSizeKey, {facts.size[0], facts.size[1]});
  PutReals(record, kResolutionKey, {facts.resolution[0], facts.resolution[1]});
  record.SetReal(kAngleKey, facts.angle);
  // The order is the one in which Report reads flags[0] to flags[5].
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
  auto* element = item.AsElement();
  if (element == nullptr) return;
  // Entries the comments leave out read as absent.
  XAOPIInfo info;
  // Set before the host is asked, because 0 could not be told from a value that the comments
  // really give. CopyOPI passes the -1 on unchanged.
  info.tint13 = -1;
  info.imageType13[0] = info.imageType13[1] = -1;
  info.includeImageQuality20 = -1;
  bool opi = false;
  // The frame runs first and sets opi, which the second condition then reads. A host failure and
  // an element without OPI comments both end here without a record.
  if (RunInHostFrame([&] {
        opi = element->HasOPI();
        if (opi) element->GetOPIInfo(info);
      }) != 0 ||
      !opi)
    return;
  XACosDict record = XACosDict::OpenChild(records, GetTypeCode(), true);
  WriteEntry(item, record, true);
  // The whole structure is stored under one key and read back in one piece by Report.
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
  // These values stand until the host supplies others. The flag empty starts as true, so a layer
  // counts as having content after the host has said so.
  int32_t kind = 0, version = 0, width = 0, height = 0, family = 1, bits = 0;
  int32_t mixes = 0, spots = 0, tints = 0;
  double x = 0, y = 0;
  bool single = false;
  bool empty = true;
  if (RunInHostFrame([&] {
        empty = content->GetHostCount() <= 0;
        // Leaves the lambda alone; the condition after the frame then ends the method without a
        // record.
        if (empty) return;
        kind = layer->GetScitexLayerKind();
        version = layer->GetScitexVersion();
        // Whether the layer holds a single image decides below if a resolution is stored for the
        // kinds other than CT.
        single = layer->GetSingleImage() != nullptr;
        layer->GetImageResolution(x, y);
        // The two branches fill different variables, and the same test on the kind chooses below
        // which of them are stored. Size, family and bits belong to CT layers, the three counts to
        // the rest.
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
  // Without a single image there is no one resolution to state. The key is then left out, and
  // Report leaves out the line.
  if (single) PutReals(record, kLayerResolutionKey, {x, y});
  // Report tells the three counts apart by position: mixes, spots, tints.
  PutInts(record, kLayerCountsKey, {mixes, spots, tints});
}

// ---- Report steps ------------------------------------------------------------------

namespace {
// The text number of a colour space is this base plus its family code: family 1 gives 304006.
constexpr int32_t kSpaceBase = 304005;
constexpr int32_t kNChannelText = 309309;

int32_t IntOf(const XACosDict& record, int32_t key) {
  int32_t value = 0;
  record.GetInt(key, value);
  return value;
}
// The type is checked before the value is read, so a key that is missing or holds something else
// counts as false.
bool BoolOf(const XACosDict& record, int32_t key) {
  bool value = false;
  return record.IsBool(key) && record.GetBool(key, value) && value;
}
// The first n numbers of a list; missing ones read as 0.
void NumbersOf(const XACosDict& record, int32_t key, double* out, int32_t n) {
  // Size and flags were stored as integer lists and are read through this same real-number call,
  // which is why Report holds them as doubles.
  GArray<double> values;
  record.GetRealList(key, values);
  for (int32_t i = 0; i < n; ++i) out[i] = i < values.Count() ? values[i] : 0;
}

// Carries the values from the structure of the document model to that of the writer, field by
// field. A field added to one of them has to be added here too, or it does not reach the report.
void CopyOPI(const XAOPIInfo& in, OpiInfoRecord& out) {
  // This is a set of bits rather than a version number; bit 1 marks the OPI 1.3 comments, as the
  // overprint choice below shows.
  out.version = in.present;
  for (int i = 0; i < 4; ++i) {
    out.cropRect13[i] = in.cropRect13[i];
    out.fixedCrop13[i] = in.cropFixed13[i];
    out.colorValues[i] = in.color13[i];
    out.cropRect20[i] = in.cropRect20[i];
  }
  out.colorName = in.colorName13;
  out.colorType = in.colorType13;
  out.tint = in.tint13;
  out.comments = in.comments13;
  out.imageType[0] = in.imageType13[0];
  out.imageType[1] = in.imageType13[1];
  // OPI 1.3 comments carry the flag when present, else those of 2.0.
  out.overprint = (in.present & 1) != 0 ? in.overprint13 : in.overprint20;
  for (int i = 0; i < 8; ++i) out.position[i] = in.position13[i];
  out.resolution[0] = in.resolution13[0];
  out.resolution[1] = in.resolution13[1];
  out.size13[0] = in.size13[0];
  out.size13[1] = in.size13[1];
  out.transparency = in.transparency13;
  out.file13 = in.file13;
  out.size20[0] = in.size20[0];
  out.size20[1] = in.size20[1];
  out.includedImageDimensions[0] = in.includeImageDimensions20[0];
  out.includedImageDimensions[1] = in.includeImageDimensions20[1];
  out.includedImageQuality = in.includeImageQuality20;
  out.inks = in.inks20;
  out.mainImage = in.mainImage20;
  out.file20 = in.file20;
  out.apr = in.scitexAPR;
}

GText Decimal(int32_t value) { return GText(value); }
}  // namespace

bool XAVGatherImageInformation::Report(XACosDict& record, ReportWriter& writer) {
  if (!ReportWriter::IsRecordMode()) return true;
  const int32_t count = record.CountChildren(GetTypeCode());
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(GetTypeCode(), i);
    const int32_t family = IntOf(record, kFamilyKey);
    const bool nChannel = BoolOf(record, kNChannelKey);
    const int32_t process = kSpaceBase + IntOf(record, kProcessFamilyKey);
    const int32_t base = kSpaceBase + IntOf(record, kBaseFamilyKey);
    // A second space of -1 means that there is none to name; it stays so for families the switch
    // does not list.
    int32_t space = kSpaceBase + family, second = -1;
    switch (family) {
      case kColorFamilyDeviceN:
        // DeviceN and Separation name the process family as second space, while Indexed and
        // Pattern name the base family.
        space = nChannel ? kNChannelText : 304014;
        second = process;
        break;
      case kColorFamilySeparation:
        space = 304013;
        second = process;
        break;
      case kColorFamilyIndexed:
        space = 304015;
        // For an Indexed image the NChannel mark describes the base space, so it changes the
        // second text and not the first.
        second = nChannel ? kNChannelText : base;
        break;
      case kColorFamilyPattern:
        space = 304016;
        second = base;
        break;
      default:
        break;
    }
    double size[2], resolution[2], flags[6];
    NumbersOf(record, kSizeKey, size, 2);
    NumbersOf(record, kResolutionKey, resolution, 2);
    NumbersOf(record, kFlagsKey, flags, 6);
    double angle = 0;
    record.GetReal(kAngleKey, angle);
    XAObjectRef ref;
    const int32_t page = GetInfoRecordPlace(record, ref);
    // The text follows the image type: type 1 gives 305015 and type 4 gives 305018. The flags were
    // read as doubles and are turned back into truth values here.
    writer.WriteImageRecord(305014 + IntOf(record, kImageTypeKey), 0, space, second, size, resolution[0],
                            resolution[1], angle, flags[0] != 0, flags[1] != 0, flags[2] != 0, flags[3] != 0,
                            flags[4] != 0, flags[5] != 0, 1, page, ref);
  }
  // Done after the loop and also when there were no image records.
  writer.ClearResultFlag(kRecordFileTextBase + kImageRecordFile);
  return true;
}

bool XAVGatherOPIInformation::Report(XACosDict& record, ReportWriter& writer) {
  if (!ReportWriter::IsRecordMode()) return true;
  const int32_t count = record.CountChildren(GetTypeCode());
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(GetTypeCode(), i);
    XAOPIInfo info;
    record.GetOPIInfo(kOPIKey, info);
    OpiInfoRecord opi;
    CopyOPI(info, opi);
    XAObjectRef ref;
    const int32_t page = GetInfoRecordPlace(record, ref);
    writer.WriteOpiRecord(opi, 1, page, ref);
    // Closes the block for each record, so that the data of two OPI objects stay apart.
    writer.EndOpiBlock();
  }
  writer.ClearResultFlag(kRecordFileTextBase + kOpiRecordFile);
  return true;
}

bool XAVGatherDEZ2UzInformation::Report(XACosDict& record, ReportWriter& writer) {
  if (!ReportWriter::IsRecordMode()) return true;
  // Set before the first layer line is written, and also when no layer record follows.
  writer.SetKeepDez2UzRecords(true);
  const int32_t count = record.CountChildren(GetTypeCode());
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(GetTypeCode(), i);
    XAObjectRef ref;
    writer.WriteDez2UzText(307008, Decimal(GetInfoRecordPlace(record, ref)));
    int32_t kind = 0;
    const bool known = record.GetInt(kLayerKindKey, kind);
    // Kind 1 gives 307006 and kind 2 gives 307007. A missing or different kind gives 307005.
    writer.WriteDez2UzNumbers(307004, known && kind == 1 ? 307006 : known && kind == 2 ? 307007 : 307005);
    int32_t value = 0;
    if (record.GetInt(kLayerVersionKey, value)) writer.WriteDez2UzText(307021, Decimal(value));
    GArray<double> resolution;
    // Two numbers are needed for the text. Layers stored without a resolution, those not CT and
    // without a single image, simply lack this line.
    if (record.GetRealList(kLayerResolutionKey, resolution) && resolution.Count() >= 2) {
      GText text = GetLocalizedText(307010);
      text.Format2(GText(resolution[0], 1), GText(resolution[1], 1));
      writer.WriteDez2UzText(307009, text);
    }
    // A record without a kind leaves the variable at 0 and is treated as a layer with colour
    // counts.
    if (kind == kCTLayer) {
      GArray<int32_t> size;
      // Type and length are checked before the elements are used, so a list that is too short
      // drops the line instead of being read past its end.
      if (record.IsIntArray(kLayerSizeKey) && record.GetIntList(kLayerSizeKey, size) && size.Count() >= 2) {
        GText text = GetLocalizedText(307012);
        text.Format2(Decimal(size[0]), Decimal(size[1]));
        writer.WriteDez2UzText(307011, text);
      }
      if (record.GetInt(kLayerFamilyKey, value))
        writer.WriteDez2UzNumbers(307013, value == 1 ? 307014 : value == 3 ? 307015 : 307016);
      if (record.GetInt(kLayerBitsKey, value)) writer.WriteDez2UzText(307017, Decimal(value));
    } else {
      GArray<int32_t> counts;
      if (record.IsIntArray(kLayerCountsKey) && record.GetIntList(kLayerCountsKey, counts) && counts.Count() >= 3) {
        // Two of the three counts are shown. With mixes, 3, 2, 5 writes 3 and 2 and leaves out the
        // tints; without them, 0, 2, 5 writes the spots as 2 and the tints as 5.
        if (counts[0] != 0) {
          writer.WriteDez2UzText(307018, Decimal(counts[0]));
          writer.WriteDez2UzText(307019, Decimal(counts[1]));
        } else {
          writer.WriteDez2UzText(307019, Decimal(counts[1]));
          writer.WriteDez2UzText(307020, Decimal(counts[2]));
        }
      }
    }
    writer.EndDez2UzBlock();
  }
  writer.ClearResultFlag(kRecordFileTextBase + kDez2UzRecordFile);
  return true;
}

/*
 * Converts single colours and whole images from one colour space to another, writes images again
 * under other filters, and swaps colourants in DeviceN spaces. Both colour paths meet in
 * ConvertSamples, which runs a converter over rows of samples; a single colour goes through it as
 * a one-pixel image. Host calls raise errors, so the larger functions work inside RunInHostFrame,
 * keep what they own in variables outside it, and clean up afterwards on success and failure
 * alike. New images are built beside the old one, which serves as the source.
 */
#include "color/XAImageConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "binding/SupportCalls.h"
#include "color/ImageSampleBuffer.h"
#include "color/ImageSampleRecord.h"
#include "color/XAColor.h"
#include "color/XAColorConversion.h"
#include "color/XAColorConverterFactory.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XAEngine.h"
#include "pdfmodel/cos/XAFilter.h"
#include "platform/hostapi/HostError.h"

namespace {

// The order is that of the kFamilyIndex constants: CreateFamilyColorSpace indexes this table with
// them and ColorSpaceFamilyIndex returns the position found, so a name added or moved here needs
// its constant changed too.
const char* const kFamilyNames[] = {"DeviceGray", "DeviceRGB", "DeviceCMYK", "CalGray",  "CalRGB",  "Lab",
                                    "ICCBased",   "Separation", "DeviceN",   "Indexed", "Pattern"};

ASAtom Atom(const char* name) { return ASAtomFromString(name); }

CosObj SpaceCosObj(PDEColorSpace space) {
  CosObj obj{};
  PDEColorSpaceGetCosObj(space, &obj);
  return obj;
}

CosObj ArrayItem(CosObj array, ASInt32 i) {
  // Anything but an array, and an index outside it, gives the null object, so the helpers below
  // can ask for an element of a space that is a bare name without checking first.
  if (CosObjGetType(array) != CosArray || i < 0 || i >= CosArrayLength(array)) return CosNewNull();
  return CosArrayGet(array, i);
}

CosObj DictOf(CosObj obj) { return CosObjGetType(obj) == CosStream ? CosStreamDict(obj) : obj; }

// The document new parameter dictionaries of the image go into.
CosDoc ImageDoc(PDEImage image, PDEColorSpace fallback) {
  CosObj obj{};
  if (PDEImageIsCosObj(image)) PDEImageGetCosObj(image, &obj);
  // An image without a Cos object of its own borrows the document of the colour space; when
  // neither has one the result is null.
  if (CosObjGetType(obj) == CosNull && fallback) obj = SpaceCosObj(fallback);
  return CosObjGetType(obj) == CosNull ? nullptr : CosObjGetDoc(obj);
}

bool NameIs(ASAtom atom, const char* name) {
  const char* text = ASAtomGetString(atom);
  return text && std::strcmp(text, name) == 0;
}

void ReleaseQuietly(PDEObject obj) {
  if (obj) RunInHostFrame([&] { PDERelease(obj); });
}

// The parameter dictionary a DCT or CCITT filter's encode parameters become.
CosObj EncodeParmsFor(PDEFilterSpec& spec, CosDoc doc) {
  if (CosObjGetType(spec.encodeParms) == CosNull) return CosNewDict(doc, false, 3);
  // When both sides are the same dictionary the encode side gets a copy, so that the values
  // written later do not change the parameters the existing data is decoded with.
  if (CosObjEqual(spec.encodeParms, spec.decodeParms)) return CosObjCopy(spec.encodeParms, doc, false);
  return spec.encodeParms;
}

void PutInt(CosObj dict, const char* key, ASInt32 value) {
  CosDictPut(dict, Atom(key), CosNewInteger(CosObjGetDoc(dict), false, value));
}

// Parameters of a Flate or LZW filter that predict the rows (a "Predictor"
// above 1), whose rows follow the samples' colours, columns and depth.
bool UsesPredictor(CosObj parms) {
  if (CosObjGetType(parms) != CosDict) return false;
  const CosObj predictor = CosDictGet(parms, Atom("Predictor"));
  return CosObjGetType(predictor) == CosInteger && CosIntegerValue(predictor) > 1;
}

// The engine module installs the value conversion of XAColor while it runs.
class XAImageConversionModule : public GModule {
 public:
  void Init() override { SetColorValueConverter(&ConvertColorValue); }
  void Exit() override {
    // Clears the converter only while it is still this one, so that another installed in the
    // meantime survives.
    if (GetColorValueConverter() == &ConvertColorValue) SetColorValueConverter(nullptr);
  }
};

// The module is defined before the object that registers it because statics of one file are
// constructed from top to bottom.
XAImageConversionModule gImageConversionModule;
struct ImageConversionRegistration {
  ImageConversionRegistration() { RegisterEngineModule(&gImageConversionModule); }
} gImageConversionRegistration;

}  // namespace

// ---- Temporary image files -------------------------------------------------------

XATempImageFile::~XATempImageFile() { Close(); }

void XATempImageFile::Open() {
  // The path is stored before the file is opened, so that Close still removes and releases it when
  // the open fails. The null file then tells Close that there is nothing to close.
  path = CreateTempFilePath();
  const ASErrorCode error =
      ASFileSysOpenFile(ASGetDefaultFileSys(), path, ASFILE_READ | ASFILE_WRITE | ASFILE_CREATE, &file);
  if (error != 0) {
    file = nullptr;
    ASRaise(error);
  }
}

ASStm XATempImageFile::OpenWrite() { return stream = ASFileStmWrOpen(file, 0); }

ASStm XATempImageFile::ReopenForReading() {
  // The write stream is closed first, so that nothing more goes through it once the file is
  // rewound for reading.
  CloseStream();
  ASFileSetPos(file, 0);
  return stream = ASFileStmRdOpen(file, 0);
}

void XATempImageFile::CloseStream() {
  if (stream) {
    // The member is cleared before the close, which may raise; a later Close then does not close
    // the same stream twice.
    ASStm s = stream;
    stream = nullptr;
    ASStmClose(s);
  }
}

// Lets go in the order stream, file, path, since the file can be removed only by its path and
// after it is closed. Each step has its own host frame, so a failure in one does not keep the next
// from running. The fields are nulled on the way, so the destructor finds nothing left after an
// explicit call.
void XATempImageFile::Close() {
  if (stream) RunInHostFrame([&] { CloseStream(); });
  if (file) {
    ASFile f = file;
    file = nullptr;
    RunInHostFrame([&] { ASFileClose(f); });
  }
  if (path) {
    ASPathName p = path;
    path = nullptr;
    RunInHostFrame([&] { ASFileSysRemoveFile(ASGetDefaultFileSys(), p); });
    RunInHostFrame([&] { ASFileSysReleasePath(ASGetDefaultFileSys(), p); });
  }
}

// ---- Colour-space helpers ---------------------------------------------------

PDEColorSpace CreateFamilyColorSpace(int32_t familyIndex) {
  static const float kWhite[3] = {1, 1, 1};
  static const float kBlack[3] = {0, 0, 0};
  static const float kGamma[3] = {1, 1, 1};
  static const float kMatrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  static const float kRange[4] = {-100, 100, -100, 100};
  PDEColorSpaceStruct params;
  params.whitePoint = kWhite;
  params.blackPoint = kBlack;
  switch (familyIndex) {
    case kFamilyIndexDeviceGray:
    case kFamilyIndexDeviceRGB:
    case kFamilyIndexDeviceCMYK:
      return PDEColorSpaceCreateFromName(Atom(kFamilyNames[familyIndex]));
    case kFamilyIndexCalGray:
      params.gamma = kGamma;
      return PDEColorSpaceCreate(Atom("CalGray"), &params);
    case kFamilyIndexCalRGB:
      params.gamma = kGamma;
      params.matrix = kMatrix;
      return PDEColorSpaceCreate(Atom("CalRGB"), &params);
    case kFamilyIndexLab:
      params.range = kRange;
      return PDEColorSpaceCreate(Atom("Lab"), &params);
    // ICCBased, Separation, DeviceN, Indexed and Pattern need data that an index alone does not
    // give. The callers here turn the null into kErrBadParameter.
    default:
      return nullptr;
  }
}

int32_t ColorSpaceFamilyIndex(PDEColorSpace space) {
  if (!space) return kFamilyIndexOther;
  const char* name = ASAtomGetString(PDEColorSpaceGetName(space));
  if (!name) return kFamilyIndexOther;
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(kFamilyNames)); ++i)
    if (std::strcmp(name, kFamilyNames[i]) == 0) return i;
  return kFamilyIndexOther;
}

bool ColorSpaceMatchesFamily(int32_t familyIndex, PDEColorSpace space) {
  // A null space matches every family; callers that need a real space must test for it themselves.
  return space == nullptr || ColorSpaceFamilyIndex(space) == familyIndex;
}

// Gives the space the samples are really in: for an Indexed space its base, element 1 of the
// array, since the palette has been applied by then. The caller owns one reference in either case,
// a new space or an acquired one, and must release it; null stays null.
PDEColorSpace ImageColorSpaceForSamples(PDEColorSpace space) {
  if (IsIndexedColorSpace(space)) {
    CosObj base = ArrayItem(SpaceCosObj(space), 1);
    return PDEColorSpaceCreateFromCosObj(&base);
  }
  if (space) PDEAcquire(space);
  return space;
}

void ColorSpaceRange(PDEColorSpace space, ASFixed minimums[9], ASFixed maximums[9]) {
  for (int i = 0; i < 9; ++i) {
    minimums[i] = 0;
    // The first seven components start as 0 to 1. The last two start with an empty range, which
    // only the Range of an ICCBased space can widen.
    maximums[i] = i < 7 ? fixedOne : 0;
  }
  const int32_t family = ColorSpaceFamilyIndex(space);
  if (family == kFamilyIndexLab) {
    const CosObj dict = DictOf(ArrayItem(SpaceCosObj(space), 1));
    // Lab lightness runs from 0 to 100. The other two components take their limits from the Range
    // array, and a limit it lacks falls back to -100 or 100.
    maximums[0] = DoubleToFixed(100);
    const CosObj range = CosObjGetType(dict) == CosDict ? CosDictGet(dict, Atom("Range")) : CosNewNull();
    if (CosObjGetType(range) == CosNull) {
      minimums[1] = minimums[2] = DoubleToFixed(-100);
      maximums[1] = maximums[2] = DoubleToFixed(100);
    } else {
      minimums[1] = DoubleToFixed(CosArrayGetNumber(range, 0, -100));
      maximums[1] = DoubleToFixed(CosArrayGetNumber(range, 1, 100));
      minimums[2] = DoubleToFixed(CosArrayGetNumber(range, 2, -100));
      maximums[2] = DoubleToFixed(CosArrayGetNumber(range, 3, 100));
    }
  } else if (family == kFamilyIndexICCBased) {
    const CosObj dict = DictOf(ArrayItem(SpaceCosObj(space), 1));
    const CosObj range = CosObjGetType(dict) == CosDict ? CosDictGet(dict, Atom("Range")) : CosNewNull();
    if (CosObjGetType(range) == CosArray) {
      // Range holds a minimum and a maximum for each component, so eight numbers give four pairs;
      // the cap keeps a longer array inside the nine places of the results.
      const ASInt32 pairs = std::min<ASInt32>(CosArrayLength(range) / 2, 9);
      for (ASInt32 k = 0; k < pairs; ++k) {
        minimums[k] = DoubleToFixed(CosArrayGetNumber(range, 2 * k, 0));
        maximums[k] = DoubleToFixed(CosArrayGetNumber(range, 2 * k + 1, 1));
      }
    }
  }
}

// Element 3 is the tint transform in Separation and DeviceN arrays alike.
CosObj TintTransformOf(PDEColorSpace space) { return ArrayItem(SpaceCosObj(space), 3); }

const char* SeparationColorantName(PDEColorSpace space) {
  // In a Separation array element 1 is the colourant's name; in a DeviceN array it is an array of
  // names, for which the result is null.
  const CosObj name = ArrayItem(SpaceCosObj(space), 1);
  return CosObjGetType(name) == CosName ? ASAtomGetString(CosNameValue(name)) : nullptr;
}

// ---- Conversions --------------------------------------------------------------

void ConvertSamples(ImageSampleBuffer* reader, ImageSampleBuffer* writer, PDEColorSpace source,
                    PDEColorSpace target, const char* sourceProfile, const char* targetProfile) {
  std::unique_ptr<XAColorConverter> converter(CreateColorConverter(source, target, sourceProfile, targetProfile));
  CheckAllocation(converter.get());
  // A converter that would leave the rows as they are converts nothing.
  if (!converter->CanConvert()) ASRaise(kErrNoColorConverter);
  // The reader's height sets the number of rows, so the writer has to take at least as many.
  const int32_t height = reader->GetHeight();
  for (int32_t row = 0; row < height; ++row) converter->Convert(reader, writer, row);
}

// Converts one colour by scaling its components to bytes over the source's range, sending them
// through ConvertSamples as a 1 by 1 image of 8 bits, and scaling the result back over the
// target's range. A given target.space must be of the family targetIndex names; a null one is
// created here and belongs to the caller on success. Returns 0, kConvertWrongTargetFamily or the
// host error.
int32_t ConvertColorValue(const PDEColorSpec& source, const char* sourceProfile, const char* targetProfile,
                          int32_t targetIndex, PDEColorSpec& target) {
  if (target.space && !ColorSpaceMatchesFamily(targetIndex, target.space)) return kConvertWrongTargetFamily;
  std::unique_ptr<PixelSampleBuffer> from, to;
  PDEColorSpace sampleSpace = nullptr;
  bool made = false;
  const ASInt32 error = RunInHostFrame([&] {
    if (!target.space) {
      target.space = CreateFamilyColorSpace(targetIndex);
      if (!target.space) ASRaise(kErrBadParameter);
      made = true;
    }
    PDEImageAttrs attributes;
    attributes.flags = kPDEImageIsXObject;
    attributes.width = attributes.height = 1;
    attributes.bitsPerComponent = 8;
    from.reset(CreatePixelBuffer(attributes, source.space));
    to.reset(CreatePixelBuffer(attributes, target.space));

    ASFixed lo[9], hi[9];
    ColorSpaceRange(source.space, lo, hi);
    if (IsIndexedColorSpace(source.space)) {
      // An index converts as the palette entry it selects, as the samples
      // of an Indexed image do.
      const int32_t n = from->GetComponents();
      const ASInt32 highest = std::clamp<ASInt32>(PDEColorSpaceGetHiVal(source.space), 0, 255);
      // Each palette entry takes n bytes: with a highest index of 15 and three components the
      // table has 48 bytes, and index 2 reads bytes 6 to 8. The table starts zeroed, so bytes the
      // host does not fill read as 0.
      std::unique_ptr<uint8_t[]> table(new uint8_t[static_cast<size_t>(highest + 1) * std::max(n, 1)]());
      PDEColorSpaceGetCTable(source.space, table.get());
      // The value is rounded before it is clamped: 2.6 selects entry 3, and 20 with a highest
      // index of 15 selects entry 15.
      const ASInt32 index =
          std::clamp<ASInt32>(static_cast<ASInt32>(std::lround(FixedToDouble(source.value[0]))), 0, highest);
      for (int32_t c = 0; c < n; ++c) from->SetSample(0, 0, c, table[static_cast<size_t>(index) * n + c]);
    }
    // Indexed sources are skipped here because the palette entry has already filled the pixel. For
    // the others the first seven values come from the colour itself and later ones from its
    // DeviceN colours, or are 0 without them.
    for (int32_t c = 0; !IsIndexedColorSpace(source.space) && c < from->GetComponents(); ++c) {
      double v = 0;
      if (c < 7)
        v = FixedToDouble(source.value[c]);
      else if (source.colors)
        v = FixedToDouble(PDEDeviceNColorsGetColorValue(source.colors, c));
      // A Lab component of 0 in the range -100 to 100 becomes 100 / 200 * 255 = 127.5, which the
      // cast below cuts to 127.
      const double span = c < 9 ? FixedToDouble(hi[c]) - FixedToDouble(lo[c]) : 0.0;
      // An empty range, a value outside it or no number give the nearest end.
      double byte = span > 0 ? (v - FixedToDouble(lo[c])) / span * 255.0 : 0.0;
      // The negated test also catches a NaN, for which byte < 0 would be false.
      if (!(byte > 0)) byte = 0;
      from->SetSample(0, 0, c, static_cast<uint8_t>(std::min(byte, 255.0)));
    }
    sampleSpace = ImageColorSpaceForSamples(source.space);
    ConvertSamples(from.get(), to.get(), sampleSpace, target.space, sourceProfile, targetProfile);

    ColorSpaceRange(target.space, lo, hi);
    // A colour value has seven places, so further components of the target are not returned.
    // Example: a byte of 51 in the Lab range 0 to 100 gives 51 / 255 * 100 = 20.
    for (int32_t c = 0; c < std::min(to->GetComponents(), 7); ++c) {
      const double s = to->GetSample(0, 0, c);
      target.value[c] =
          DoubleToFixed(FixedToDouble(lo[c]) + s / 255.0 * (FixedToDouble(hi[c]) - FixedToDouble(lo[c])));
    }
  });
  ReleaseQuietly(sampleSpace);
  // Only a space made in this call is released and nulled; one the caller passed in stays
  // untouched.
  if (error != 0 && made) {
    ReleaseQuietly(target.space);
    target.space = nullptr;
  }
  return error;
}

// Builds a new image in the target space. Ordinary samples are read from the old image, converted
// row by row into a temporary file and handed to PDEImageCreate from there; a mask keeps its bits
// and has only its paint colour converted. A null *targetSpace is filled with a new space of the
// target family, which is the caller's on success and is released and nulled on failure. Returns 0
// with *newImage set, or the host error with it null.
int32_t ReencodeImageData(PDEImage image, const char* sourceProfile, const char* targetProfile,
                          int32_t targetIndex, PDEColorSpace* targetSpace, PDEImage* newImage) {
  *newImage = nullptr;
  ImageSampleRecord* record = nullptr;
  PDEImageAttrs* attributes = nullptr;
  std::unique_ptr<ImageSampleBuffer> reader;
  std::unique_ptr<SampleRowWriter> writer;
  XATempImageFile temp;
  PDEColorSpace sampleSpace = nullptr;
  PDEImage created = nullptr;
  bool made = false;
  PDEColorSpec paint;
  bool mask = false;

  const ASInt32 error = RunInHostFrame([&] {
    record = OpenImageSamples(image);
    if (!*targetSpace) {
      *targetSpace = CreateFamilyColorSpace(targetIndex);
      if (!*targetSpace) ASRaise(kErrBadParameter);
      made = true;
    }
    PDEColorSpace target = *targetSpace;
    attributes = static_cast<PDEImageAttrs*>(HostAlloc(sizeof(PDEImageAttrs)));
    CheckAllocation(attributes);
    *attributes = record->attributes;
    // The decode entries are zeroed because they come in pairs, one for each component of the old
    // space, and do not describe samples converted to another.
    attributes->flags &= kPDEImageIsXObject | kPDEImageIsMask;
    std::fill(std::begin(attributes->decode), std::end(attributes->decode), 0);

    mask = (attributes->flags & kPDEImageIsMask) != 0;
    ASStm data = nullptr;
    if (mask) {
      // The mask bits stay; only the colour they paint is converted.
      paint.space = target;
      const int32_t code =
          ConvertColorValue(record->graphicState.fillColorSpec, sourceProfile, targetProfile, targetIndex, paint);
      // kConvertWrongTargetFamily is a result of ConvertColorValue and not a host error, so it is
      // raised as kErrBadParameter.
      if (code != 0) ASRaise(code == kConvertWrongTargetFamily ? kErrBadParameter : code);
      data = record->sampleStream;
    } else {
      if (record->sampleStream)
        reader = std::make_unique<SampleStreamReader>(record, record->colorSpace, record->sampleStream);
      else
        reader = std::make_unique<SampleMemoryReader>(record, record->colorSpace, record->data);
      temp.Open();
      writer = std::make_unique<SampleRowWriter>(record, target, temp.OpenWrite());
      sampleSpace = ImageColorSpaceForSamples(record->colorSpace);
      ConvertSamples(reader.get(), writer.get(), sampleSpace, target, sourceProfile, targetProfile);
      // Rows still held by the writer must reach the file before it is rewound and read back.
      writer->Flush();
      data = temp.ReopenForReading();
      // Reader and writer were built on the record, so they go before CloseImageSamples; the
      // clean-up after the frame keeps the same order.
      reader.reset();
      writer.reset();
    }

    // CCITT encodes one component only.
    PDEFilterArray* filters = record->filters;
    const ASInt32 components = PDEColorSpaceGetNumComps(target);
    for (ASInt32 i = 0; filters && i < filters->numFilters; ++i) {
      PDEFilterSpec& spec = filters->spec[i];
      if (NameIs(spec.name, "CCITTFaxDecode") && components >= 2) {
        spec.name = Atom("FlateDecode");
        // CCITT parameters mean nothing to Flate. With both sides null, AdaptFilterParams finds no
        // predictor and leaves this entry alone.
        spec.encodeParms = spec.decodeParms = CosNewNull();
      }
    }
    // Runs after the renaming above, so that the parameters are written for the filters really
    // used.
    if (filters) AdaptFilterParams(image, filters, *attributes, target);

    // Only a mask held in memory is passed as a buffer; converted samples and a mask's stream go
    // in through data.
    const bool inMemory = mask && !record->sampleStream;
    created = PDEImageCreate(attributes, sizeof(PDEImageAttrs), &record->matrix, 0, target, mask ? &paint : nullptr,
                             filters, data, inMemory ? record->data : nullptr, inMemory ? record->dataLength : 0);
    CheckAllocation(created);
    // The file goes right after the creation, which relies on PDEImageCreate having read the
    // samples by the time it returns.
    temp.Close();

    HostFree(attributes);
    // Nulled, as the record is below, so that the clean-up after the frame does not free it a
    // second time.
    attributes = nullptr;
    CloseImageSamples(record);
    record = nullptr;
    CopyImageAttributes(image, created, false);
    CopyImageInterpolateAndStructParents(image, created);
    if (mask) {
      // The source's graphics state came with the attributes; the mask keeps
      // its converted colour.
      PDEGraphicState state;
      PDEElementGetGState(created, &state, sizeof state);
      state.fillColorSpec = paint;
      // The flags mark the fill space and value as set, which makes the converted colour count in
      // the new state.
      state.wasSetFlags |= kPDEFillCSpaceWasSet | kPDEFillCValueWasSet;
      PDEElementSetGState(created, &state, sizeof state);
    }
  });

  reader.reset();
  writer.reset();
  temp.Close();
  ReleaseQuietly(sampleSpace);
  HostFree(attributes);
  if (record) RunInHostFrame([&] { CloseImageSamples(record); });
  if (error != 0) {
    ReleaseQuietly(created);
    if (made) {
      ReleaseQuietly(*targetSpace);
      *targetSpace = nullptr;
    }
    return error;
  }
  *newImage = created;
  return 0;
}

// Brings the parameters of each filter in line with the samples the new image will hold. The specs
// are changed in place and may still refer to dictionaries of the old image, so shared ones are
// copied before a value is written.
void AdaptFilterParams(PDEImage image, PDEFilterArray* filters, const PDEImageAttrs& attributes,
                       PDEColorSpace target) {
  const CosDoc doc = ImageDoc(image, target);
  const ASInt32 colors = target ? PDEColorSpaceGetNumComps(target) : 1;
  // A mask keeps its one component whatever colour it paints.
  const ASInt32 sampleColors = (attributes.flags & kPDEImageIsMask) != 0 ? 1 : colors;
  for (ASInt32 i = 0; i < filters->numFilters; ++i) {
    PDEFilterSpec& spec = filters->spec[i];
    if (NameIs(spec.name, "FlateDecode") || NameIs(spec.name, "LZWDecode")) {
      // A predictor works on rows of samples: under the old colour space's
      // parameters the new samples would decode as other colours.
      const CosObj parms = CosObjGetType(spec.encodeParms) == CosDict ? spec.encodeParms : spec.decodeParms;
      if (!UsesPredictor(parms)) continue;
      // A dictionary that also serves the decode side, or an indirect one that other objects may
      // refer to, is copied; only a direct one of the encode side alone is edited as it is.
      const CosObj own = CosObjEqual(parms, spec.decodeParms) || CosObjIsIndirect(parms) ? CosObjCopy(parms, doc, false)
                                                                                         : parms;
      // For an 8-bit image 100 pixels wide that goes from RGB to CMYK, Colors changes from 3 to 4
      // and the predictor's row grows from 300 to 400 bytes.
      PutInt(own, "Colors", sampleColors);
      PutInt(own, "Columns", attributes.width);
      PutInt(own, "BitsPerComponent", attributes.bitsPerComponent);
      spec.encodeParms = spec.decodeParms = own;
    } else if (NameIs(spec.name, "DCTDecode")) {
      spec.encodeParms = EncodeParmsFor(spec, doc);
      PutInt(spec.encodeParms, "Colors", colors);
      PutInt(spec.encodeParms, "Columns", attributes.width);
      PutInt(spec.encodeParms, "Rows", attributes.height);
    } else if (NameIs(spec.name, "CCITTFaxDecode")) {
      const CosObj parms = EncodeParmsFor(spec, doc);
      if (CosDictKnown(parms, Atom("Columns"))) PutInt(parms, "Columns", attributes.width);
      if (CosDictKnown(parms, Atom("Rows"))) PutInt(parms, "Rows", attributes.height);
      // CCITT data decodes only with the values it was encoded with, so both sides share the one
      // dictionary.
      spec.decodeParms = spec.encodeParms = parms;
    } else if (NameIs(spec.name, "JPXDecode")) {
      // A JPX image is encoded again as DCT, with a fresh dictionary since the old parameters
      // belong to another filter. A QFactor below 1 scales the quantisation down, for finer
      // quality and larger data.
      spec.name = Atom("DCTDecode");
      spec.encodeParms = CosNewDict(doc, false, 4);
      PutInt(spec.encodeParms, "Colors", colors);
      PutInt(spec.encodeParms, "Columns", attributes.width);
      PutInt(spec.encodeParms, "Rows", attributes.height);
      CosDictPut(spec.encodeParms, Atom("QFactor"), CosNewFixed(doc, false, DoubleToFixed(0.25)));
    }
  }
}

// Makes a new image with the same samples under the given filters, without converting colours. A
// DCT filter that cannot serve the image is replaced by Flate in the caller's own array, and
// *changed reports it. Returns 0 with *newImage set; kRecompressEncodedData and
// kRecompressHostError leave it null.
int32_t RecompressImage(PDEImage image, GArray<XAFilter>& filters, PDEImage* newImage, bool* changed) {
  *newImage = nullptr;
  *changed = false;
  const ASInt32 count = filters.Count();
  auto* array = static_cast<PDEFilterArray*>(HostAlloc(FilterArrayBytes(count)));
  if (!array) return kRecompressHostError;
  // HostAlloc gives raw memory sized for count specs, so the array and its specs are constructed
  // in place before anything is assigned to them.
  new (array) PDEFilterArray();
  for (ASInt32 i = 0; i < count; ++i) new (&array->spec[i]) PDEFilterSpec();
  array->numFilters = count;

  ImageSampleRecord* record = nullptr;
  XATempImageFile temp;
  PDEImage created = nullptr;
  int32_t result = 0;
  const ASInt32 error = RunInHostFrame([&] {
    record = OpenImageSamples(image);
    ASStm data = nullptr;
    if (record->sampleStream) {
      // The decoded samples go to a file first: the new image reads them
      // while the old one's stream is still open.
      ASInt32 left = std::max<ASInt32>(PDEImageGetDataLen(image), 0);
      temp.Open();
      char buffer[4096];
      while (left > 0) {
        // Takes at most what is left, so 10000 bytes arrive as 4096, 4096 and 1808; a stream that
        // ends early ends the copy.
        const ASInt32 got = ASStmRead(buffer, 1, std::min<ASInt32>(left, sizeof buffer), record->sampleStream);
        if (got <= 0) break;
        if (ASFileWrite(temp.file, buffer, got) != got) ASRaise(kErrFileWrite);
        left -= got;
      }
      // Writing left the position at the end of the file, so it is rewound before the read stream
      // is opened.
      ASFileSetPos(temp.file, 0);
      data = temp.stream = ASFileStmRdOpen(temp.file, 0);
    } else {
      ASUns32 encodedLength = 0;
      if (PDEImageDataIsEncoded(image, &encodedLength)) {
        // Bytes in memory that are still encoded cannot be passed on as samples. The return leaves
        // the frame without an error, so the function ends with this result and no image.
        result = kRecompressEncodedData;
        return;
      }
    }

    PDEColorSpace space = record->colorSpace;
    const PDEImageAttrs& attributes = record->attributes;
    const ASInt32 components = space ? PDEColorSpaceGetNumComps(space) : 1;
    const char* name = space ? ASAtomGetString(PDEColorSpaceGetName(space)) : nullptr;
    // DCT is lossy and would turn palette indices into other colours; it also takes no more than
    // four components, here of 8 bits. "I" is the short form of Indexed used in inline images.
    const bool notForDCT = (name && (std::strcmp(name, "Indexed") == 0 || std::strcmp(name, "I") == 0 ||
                                     std::strcmp(name, "Pattern") == 0)) ||
                           components > 4 || attributes.bitsPerComponent != 8;
    const CosDoc doc = ImageDoc(image, space);
    for (ASInt32 i = 0; i < count; ++i) {
      XAFilter& filter = filters[i];
      if (filter.Type() == kFilterDCT && notForDCT) {
        filter = XAFilter(kFilterFlate, kFilterParamUnset);
        *changed = true;
      }
      // The predictor's rows are the image's own: its depth, not 8 bits.
      filter.WriteDecodeParms(array->spec[i].encodeParms, array->spec[i].decodeParms, doc, components,
                              attributes.width, attributes.height, attributes.bitsPerComponent);
      array->spec[i].name = Atom(filter.GetName());
    }

    const bool stream = record->sampleStream != nullptr;
    created = PDEImageCreate(&record->attributes, sizeof(PDEImageAttrs), &record->matrix, 0, space,
                             stream ? &record->graphicState.fillColorSpec : nullptr, array, data,
                             stream ? nullptr : record->data, stream ? 0 : record->dataLength);
    CheckAllocation(created);
    CopyImageAttributes(image, created, true);
    CopyImageInterpolateAndStructParents(image, created);
  });

  temp.Close();
  if (record) RunInHostFrame([&] { CloseImageSamples(record); });
  HostFree(array);
  if (error != 0) {
    ReleaseQuietly(created);
    // The host's own error code is not passed on; callers learn only that the host failed.
    return kRecompressHostError;
  }
  *newImage = created;
  return result;
}

// ---- DeviceN colourants --------------------------------------------------------

int32_t ReplaceDeviceNColorants(PDEColorSpace deviceN, PDEColorSpace* newSpace, const XADeviceNColorant* colorants,
                                int32_t count) {
  *newSpace = nullptr;
  PDEColorSpace made = nullptr;
  const ASInt32 error = RunInHostFrame([&] {
    const CosObj original = SpaceCosObj(deviceN);
    const CosDoc doc = CosObjGetDoc(original);
    // The new space has its own array, names and attributes; the tint
    // transform stays the one of the given space.
    CosObj array = CosObjCopy(original, doc, false);
    // This is the names array inside the copy. Replacing index 1 of [Cyan Spot] with a separation
    // named Gold gives [Cyan Gold]; the order matters, since the tint transform takes its inputs
    // by position.
    const CosObj names = ArrayItem(array, 1);
    for (int32_t i = 0; i < count; ++i) {
      const char* colorant = SeparationColorantName(colorants[i].separation);
      if (!colorant || colorants[i].index < 0 || colorants[i].index >= CosArrayLength(names))
        ASRaise(kErrBadParameter);
      CosArrayPut(names, colorants[i].index, CosNewName(doc, true, Atom(colorant)));
    }
    CosArrayPut(array, 3, TintTransformOf(deviceN));
    // The space is made before the colourants are added because AddColorant reaches the Colorants
    // dictionary through the space's own array.
    made = PDEColorSpaceCreateFromCosObj(&array);
    CheckAllocation(made);
    for (int32_t i = 0; i < count; ++i)
      AddColorant(made, Atom(SeparationColorantName(colorants[i].separation)), colorants[i].separation);
  });
  if (error != 0) {
    ReleaseQuietly(made);
    return error;
  }
  *newSpace = made;
  return 0;
}

// Files a copy of the separation's array under the colourant's name, replacing an entry of that
// name. A space without an attributes dictionary, or without Colorants in it, is left as it is;
// neither is created here.
void AddColorant(PDEColorSpace deviceN, ASAtom colorant, PDEColorSpace separation) {
  const CosObj attributes = DictOf(ArrayItem(SpaceCosObj(deviceN), 4));
  if (CosObjGetType(attributes) != CosDict) return;
  const CosObj dict = CosDictGet(attributes, Atom("Colorants"));
  if (CosObjGetType(dict) != CosDict) return;
  // The copy is made in the document of the dictionary, so the separation may come from another
  // document.
  const CosObj copy = CosObjCopy(SpaceCosObj(separation), CosObjGetDoc(dict), true);
  CosDictPut(dict, colorant, copy);
}

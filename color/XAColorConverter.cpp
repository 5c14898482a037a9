#include "color/XAColorConverter.h"

#include <algorithm>
#include <cstring>

#include "binding/HostCalls.h"
#include "binding/PDFEditCalls.h"
#include "binding/SupportCalls.h"
#include "color/EditLibrary.h"
#include "color/ImageSampleBuffer.h"
#include "color/ImageSampleRecord.h"
#include "color/XAColor.h"
#include "color/XAColorSettings.h"
#include "color/XAColorSystem.h"
#include "color/XAStreamReader.h"
#include "platform/hostapi/HostError.h"

namespace {

// The current colour settings: a chosen colour stands for its side only
// while it is valid.
bool HasCurrentSettings() { return GetCurrentEditManager() != nullptr; }
PDEColorSpace SettingsColorSpace(int32_t family, bool source) {
  const XAColorSettings* settings = GetCurrentEditManager();
  if (!settings) return nullptr;
  const XAColor* color = source ? settings->GetSourceColor(family) : settings->GetDestinationColor(family);
  return color && color->IsValid() ? color->GetColorSpace() : nullptr;
}

XAPseudoPathSource& PseudoPathSource() {
  static XAPseudoPathSource source{&HasCurrentSettings, &SettingsColorSpace};
  return source;
}

CosObj SpaceCosObj(PDEColorSpace space) {
  CosObj obj;
  PDEColorSpaceGetCosObj(space, &obj);
  return obj;
}

// Colour types whose records hold one byte per channel.
bool ByteChannels(COLORTYPE type) { return type >= COLOR_5_CHANNEL && type <= COLOR_8_CHANNEL; }
int32_t RecordChannels(COLORTYPE type) { return ByteChannels(type) ? 8 : 4; }

// The byte bitmap format whose pixels are samples of this profile colour
// space, 0 when there is none (XYZ and the n-channel spaces).
BMFORMAT RowFormat(uint32_t signature, int32_t& channels) {
  switch (signature) {
    case kIccSigGray:
      channels = 1;
      return BM_GRAY;
    case kIccSigRGB:
      channels = 3;
      return BM_RGBTRIPLETS;
    case kIccSigCMYK:
      channels = 4;
      return BM_CMYKQUADS;
    case kIccSigLab:
      channels = 3;
      return BM_LabTRIPLETS;
    default:
      channels = 0;
      return 0;
  }
}

// Eight bytes per COLOR record; sixteen are allocated for each.
constexpr size_t kRecordBytes = 8;
constexpr size_t kRecordAllocation = 16;

// A row of samples (count channels of each pixel's stride) into COLOR
// records: 16-bit values one after another, or a byte each for the 5- to
// 8-channel types (those records hold eight bytes, so 16-bit values would
// run into the next).
void FillRecords(const uint8_t* samples, int32_t pixels, int32_t stride, int32_t count, COLORTYPE type,
                 uint8_t* records) {
  const bool bytes = ByteChannels(type);
  for (int32_t x = 0; x < pixels; ++x, samples += stride, records += kRecordBytes) {
    for (int32_t c = 0; c < count; ++c) {
      if (bytes) {
        records[c] = samples[c];
      } else {
        const uint16_t value = IcmSampleTo16(samples[c]);
        std::memcpy(records + 2 * c, &value, sizeof value);
      }
    }
  }
}
void TakeRecords(const uint8_t* records, int32_t pixels, int32_t stride, int32_t count, COLORTYPE type,
                 uint8_t* samples) {
  const bool bytes = ByteChannels(type);
  for (int32_t x = 0; x < pixels; ++x, samples += stride, records += kRecordBytes) {
    for (int32_t c = 0; c < count; ++c) {
      if (bytes) {
        samples[c] = records[c];
      } else {
        uint16_t value;
        std::memcpy(&value, records + 2 * c, sizeof value);
        samples[c] = IcmSampleTo8(value);
      }
    }
  }
}

}  // namespace

void SetPseudoPathSource(const XAPseudoPathSource& source) {
  PseudoPathSource().hasSettings = source.hasSettings ? source.hasSettings : &HasCurrentSettings;
  PseudoPathSource().colorSpace = source.colorSpace ? source.colorSpace : &SettingsColorSpace;
}

const XAPseudoPathSource& GetPseudoPathSource() { return PseudoPathSource(); }

// One side of a conversion after its pseudo-path is resolved: a path (maybe
// null) or an ICC-based space.
struct XAColorConverter::Side {
  const char* path = nullptr;
  PDEColorSpace space = nullptr;
  uint32_t signature = 0;
};

XAColorConverter::XAColorConverter() = default;

XAColorConverter::~XAColorConverter() {
  fTransform.reset();
  if (fRecords) HostFree(fRecords);
}

XAColorConverter::Side XAColorConverter::Resolve(const char* path, bool source) const {
  Side side;
  side.path = path;
  const XAPseudoPathSource& settings = PseudoPathSource();
  if (!path || !settings.hasSettings()) return side;
  const int32_t family = ICCPlaceholderFamily(path);
  if (family < 0) return side;
  side.path = nullptr;
  side.space = settings.colorSpace(family, source);
  return side;
}

IcmProfileSide XAColorConverter::SpaceSide(PDEColorSpace space, uint32_t& signature) const {
  const CosObj cos = SpaceCosObj(space);
  signature = ICCProfileSignature(cos);
  int32_t size = 0;
  IcmProfileSide side;
  side.bytes = ReadICCProfileData(cos, size);
  side.size = side.bytes && size > 0 ? static_cast<uint32_t>(size) : 0;
  return side;
}

void XAColorConverter::Build(const Side& source, const Side& destination) {
  IcmProfileSide from, to;
  if (source.space) {
    from = SpaceSide(source.space, fSourceSignature);
  } else {
    fSourceSignature = source.signature;
    from.path = source.path;
  }
  if (destination.space) {
    to = SpaceSide(destination.space, fDestinationSignature);
  } else {
    fDestinationSignature = destination.signature;
    to.path = destination.path;
  }
  // Two paths need both signatures; a space side needs its profile's bytes.
  const bool paths = !source.space && !destination.space;
  const bool usable = (from.bytes ? from.size > 0 : from.path != nullptr) &&
                      (to.bytes ? to.size > 0 : to.path != nullptr) &&
                      (!paths || (fSourceSignature != 0 && fDestinationSignature != 0));
  if (usable) fTransform = IcmTransformFor(from, to);
  if (from.bytes) ASfree(const_cast<void*>(from.bytes));
  if (to.bytes) ASfree(const_cast<void*>(to.bytes));
}

void XAColorConverter::InitFromPaths(uint32_t sourceSignature, uint32_t destinationSignature,
                                     const char* sourcePath, const char* destinationPath) {
  Side source = Resolve(sourcePath, true);
  Side destination = Resolve(destinationPath, false);
  source.signature = sourceSignature;
  destination.signature = destinationSignature;
  Build(source, destination);
}

void XAColorConverter::InitFromPathToSpace(uint32_t sourceSignature, const char* sourcePath,
                                           PDEColorSpace destination) {
  Side source = Resolve(sourcePath, true);
  source.signature = sourceSignature;
  Side target;
  target.space = destination;
  if (!destination) {
    // No space to read a profile from: the side has nothing.
    fSourceSignature = sourceSignature;
    return;
  }
  Build(source, target);
}

void XAColorConverter::InitFromSpaceToPath(PDEColorSpace source, uint32_t destinationSignature,
                                           const char* destinationPath) {
  Side destination = Resolve(destinationPath, false);
  destination.signature = destinationSignature;
  Side from;
  from.space = source;
  if (!source) {
    fDestinationSignature = destinationSignature;
    return;
  }
  Build(from, destination);
}

void XAColorConverter::InitFromSpaces(PDEColorSpace source, PDEColorSpace destination) {
  // With either space missing nothing is set.
  if (!source || !destination) return;
  Side from, to;
  from.space = source;
  to.space = destination;
  Build(from, to);
}

void XAColorConverter::Convert(ImageSampleBuffer* source, ImageSampleBuffer* destination, int32_t row) {
  if (fTransform)
    ConvertIcm(source, destination, row);
  else
    ConvertOwn(source, destination, row);
}

void XAColorConverter::ReserveRecords(int32_t width) {
  if (fRecords && fRecordWidth == width) return;
  if (fRecords) HostFree(fRecords);
  fRecordWidth = 0;
  // The input records, then the output records.
  const size_t bytes = std::max<size_t>(static_cast<size_t>(width) * kRecordAllocation, kRecordAllocation) * 2;
  fRecords = HostAlloc(bytes);
  CheckAllocation(fRecords);
  std::memset(fRecords, 0, bytes);
  fRecordWidth = width;
}

void XAColorConverter::ConvertIcm(ImageSampleBuffer* source, ImageSampleBuffer* destination, int32_t row) {
  const int32_t n = std::max(source->GetWidth(), 0);
  const COLORTYPE inputType = IcmColorType(fSourceSignature);
  const COLORTYPE outputType = IcmColorType(fDestinationSignature);
  // Rows whose samples are pixels of a byte bitmap format go through the
  // system whole, at the speed of its 8-bit tables.
  int32_t inPixel = 0, outPixel = 0;
  const BMFORMAT inFormat = RowFormat(fSourceSignature, inPixel);
  const BMFORMAT outFormat = RowFormat(fDestinationSignature, outPixel);
  if (inFormat != 0 && outFormat != 0 && source->GetComponents() == inPixel &&
      destination->GetComponents() == outPixel && destination->GetWidth() == n) {
    // Rows the buffers hold as bytes are translated where they lie, unless
    // the conversion is in place.
    const bool apart = source != destination;
    const uint8_t* in = apart ? source->ReadableRow(row) : nullptr;
    uint8_t* out = apart ? destination->WritableRow(row) : nullptr;
    if (!in) {
      fRowIn.resize(static_cast<size_t>(n) * static_cast<size_t>(inPixel));
      source->ReadRow(row, fRowIn.data());
      in = fRowIn.data();
    }
    if (!out) fRowOut.resize(static_cast<size_t>(n) * static_cast<size_t>(outPixel));
    if (!IcmApi.TranslateBitmapBits(fTransform.get(), const_cast<uint8_t*>(in), inFormat, static_cast<DWORD>(n), 1,
                                    static_cast<DWORD>(n * inPixel), out ? out : fRowOut.data(), outFormat,
                                    static_cast<DWORD>(n * outPixel), nullptr, 0))
      ASRaise(kErrGeneral);
    if (!out) destination->WriteRow(row, fRowOut.data());
    return;
  }
  ReserveRecords(n);
  auto* input = static_cast<uint8_t*>(fRecords);
  uint8_t* output = input + std::max<size_t>(static_cast<size_t>(n) * kRecordAllocation, kRecordAllocation);
  const int32_t inComponents = source->GetComponents();
  const int32_t outComponents = destination->GetComponents();
  const int32_t outWidth = destination->GetWidth();
  const int32_t inChannels = std::min(inComponents, RecordChannels(inputType));
  const int32_t outChannels = std::min(outComponents, RecordChannels(outputType));
  fRowIn.resize(static_cast<size_t>(n) * static_cast<size_t>(inComponents));
  fRowOut.resize(static_cast<size_t>(std::max(outWidth, 0)) * static_cast<size_t>(outComponents));
  source->ReadRow(row, fRowIn.data());
  FillRecords(fRowIn.data(), n, inComponents, inChannels, inputType, input);
  if (!IcmApi.TranslateColors(fTransform.get(), reinterpret_cast<PCOLOR>(input), static_cast<DWORD>(n), inputType,
                              reinterpret_cast<PCOLOR>(output), outputType))
    ASRaise(kErrGeneral);
  // Samples the records do not hold keep their values.
  const int32_t written = std::min(n, std::max(outWidth, 0));
  if (outChannels < outComponents || written < outWidth) destination->ReadRow(row, fRowOut.data());
  TakeRecords(output, written, outComponents, outChannels, outputType, fRowOut.data());
  destination->WriteRow(row, fRowOut.data());
}

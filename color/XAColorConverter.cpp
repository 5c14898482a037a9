#include "color/XAColorConverter.h"

#include <algorithm>
#include <cstring>

#include "binding/HostFrame.h"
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

// The family of a pseudo-path (0 gray, 1 RGB, 2 CMYK, 3 Lab), -1 for any
// other path. Exact bytes and length.
int32_t PseudoPathFamily(const char* path) {
  static const char* const kPaths[] = {kPseudoPathGray, kPseudoPathRGB, kPseudoPathCMYK, kPseudoPathLab};
  for (int32_t f = 0; f < 4; ++f)
    if (std::strcmp(path, kPaths[f]) == 0) return f;
  return -1;
}

CosObj SpaceCosObj(PDEColorSpace space) {
  CosObj obj;
  PDEColorSpaceGetCosObj(space, &obj);
  return obj;
}

// Colour types whose records hold one byte per channel.
bool ByteChannels(COLORTYPE type) { return type >= COLOR_5_CHANNEL && type <= COLOR_8_CHANNEL; }
int32_t RecordChannels(COLORTYPE type) { return ByteChannels(type) ? 8 : 4; }

// A COLOR record's channel c: a 16-bit value, or a byte for 5 to 8 channels
// (those records hold eight bytes, so 16-bit values would run into the next).
void PutChannel(COLOR& color, COLORTYPE type, int32_t c, uint8_t sample) {
  if (ByteChannels(type)) {
    color.hifi.channel[c] = sample;
    return;
  }
  const uint16_t value = IcmSampleTo16(sample);
  std::memcpy(reinterpret_cast<uint8_t*>(&color) + 2 * c, &value, sizeof value);
}
uint8_t GetChannel(const COLOR& color, COLORTYPE type, int32_t c) {
  if (ByteChannels(type)) return color.hifi.channel[c];
  uint16_t value;
  std::memcpy(&value, reinterpret_cast<const uint8_t*>(&color) + 2 * c, sizeof value);
  return IcmSampleTo8(value);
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
  if (fTransform) IcmApi.DeleteColorTransform(fTransform);
  if (fSourceProfile) IcmApi.CloseColorProfile(fSourceProfile);
  if (fDestinationProfile) IcmApi.CloseColorProfile(fDestinationProfile);
  if (fSourceBytes) ASfree(fSourceBytes);
  if (fDestinationBytes) ASfree(fDestinationBytes);
}

XAColorConverter::Side XAColorConverter::Resolve(const char* path, bool source) const {
  Side side;
  side.path = path;
  const XAPseudoPathSource& settings = PseudoPathSource();
  if (!path || !settings.hasSettings()) return side;
  const int32_t family = PseudoPathFamily(path);
  if (family < 0) return side;
  side.path = nullptr;
  side.space = settings.colorSpace(family, source);
  return side;
}

void XAColorConverter::ReadSpaceProfile(PDEColorSpace space, bool source) {
  const CosObj cos = SpaceCosObj(space);
  uint32_t& signature = source ? fSourceSignature : fDestinationSignature;
  void*& bytes = source ? fSourceBytes : fDestinationBytes;
  HPROFILE& profile = source ? fSourceProfile : fDestinationProfile;
  signature = ICCProfileSignature(cos);
  int32_t size = 0;
  bytes = ReadICCProfileData(cos, size);
  if (bytes && size > 0) profile = IcmOpenProfileMemory(bytes, static_cast<uint32_t>(size));
}

void XAColorConverter::Build(const Side& source, const Side& destination) {
  if (source.space && destination.space) {
    ReadSpaceProfile(source.space, true);
    ReadSpaceProfile(destination.space, false);
    if (fSourceProfile && fDestinationProfile) fTransform = IcmCreateTransform(fSourceProfile, fDestinationProfile);
  } else if (destination.space) {
    fSourceSignature = source.signature;
    ReadSpaceProfile(destination.space, false);
    if (fDestinationProfile && source.path) fTransform = IcmCreateTransform(source.path, fDestinationProfile);
  } else if (source.space) {
    fDestinationSignature = destination.signature;
    ReadSpaceProfile(source.space, true);
    if (fSourceProfile && destination.path) fTransform = IcmCreateTransform(fSourceProfile, destination.path);
  } else {
    fSourceSignature = source.signature;
    fDestinationSignature = destination.signature;
    if (fSourceSignature && fDestinationSignature && source.path && destination.path)
      fTransform = IcmCreateTransform(source.path, destination.path);
  }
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

void XAColorConverter::ConvertIcm(ImageSampleBuffer* source, ImageSampleBuffer* destination, int32_t row) {
  const int32_t n = std::max(source->GetWidth(), 0);
  // Sixteen bytes per record are allocated; the records are 8 bytes apart.
  const size_t bytes = std::max<size_t>(static_cast<size_t>(n) * 16, 16);
  auto* input = static_cast<COLOR*>(HostAlloc(bytes));
  auto* output = static_cast<COLOR*>(input ? HostAlloc(bytes) : nullptr);
  const ASInt32 error = RunInHostFrame([&] {
    CheckAllocation(input);
    CheckAllocation(output);
    std::memset(input, 0, bytes);
    std::memset(output, 0, bytes);
    const COLORTYPE inputType = IcmColorType(fSourceSignature);
    const COLORTYPE outputType = IcmColorType(fDestinationSignature);
    const int32_t inChannels = std::min(source->GetComponents(), RecordChannels(inputType));
    const int32_t outChannels = std::min(destination->GetComponents(), RecordChannels(outputType));
    for (int32_t x = 0; x < n; ++x)
      for (int32_t c = 0; c < inChannels; ++c) PutChannel(input[x], inputType, c, source->GetSample(x, row, c));
    if (!IcmApi.TranslateColors(fTransform, input, static_cast<DWORD>(n), inputType, output, outputType))
      ASRaise(kErrGeneral);
    for (int32_t x = 0; x < n; ++x)
      for (int32_t c = 0; c < outChannels; ++c) destination->SetSample(x, row, c, GetChannel(output[x], outputType, c));
  });
  HostFree(input);
  HostFree(output);
  if (error != 0) ASRaise(error);
}

// Transforms between profiles and the translation of colours through them.
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "platform/icm/IcmHandles.h"

namespace icm {
namespace {

std::mutex& HandleLock() {
  static std::mutex lock;
  return lock;
}
std::unordered_set<const void*>& LiveTransforms() {
  static std::unordered_set<const void*> live;
  return live;
}

// The colour spaces a chain of profiles starts and ends in: each profile is
// entered on its device side unless the colour so far is in a connection
// space (then it is an output profile), a device link always on its device
// side. This is how Little CMS links the chain.
void ChainSpaces(const std::vector<cmsHPROFILE>& chain, cmsColorSpaceSignature& input,
                 cmsColorSpaceSignature& output) {
  cmsColorSpaceSignature post = cmsGetColorSpace(chain.front());
  input = post;
  for (size_t i = 0; i < chain.size(); ++i) {
    const bool deviceSide = post != cmsSigXYZData && post != cmsSigLabData;
    const cmsProfileClassSignature kind = cmsGetDeviceClass(chain[i]);
    cmsColorSpaceSignature in, out;
    if (deviceSide || kind == cmsSigLinkClass) {
      in = cmsGetColorSpace(chain[i]);
      out = cmsGetPCS(chain[i]);
    } else {
      in = cmsGetPCS(chain[i]);
      out = cmsGetColorSpace(chain[i]);
    }
    if (i == 0) input = in;
    post = out;
  }
  output = post;
}

// The layout of a colour of this space in a COLOR record: 16-bit channels up
// to four, one byte per channel from five to eight, the rest of the 8 bytes
// skipped. 0 when no colour type holds the space. Lab is the exception: its
// records hold the version 2 encoding (L* 100 is 0xFF00, a* and b* 0 are
// 0x8000), which Little CMS reads and writes only packed, so Lab records are
// packed into three words on the way in and spread out on the way out.
cmsUInt32Number RecordFormat(cmsColorSpaceSignature space) {
  if (space == cmsSigLabData) return TYPE_LabV2_16;
  const cmsInt32Number channels = cmsChannelsOfColorSpace(space);
  const int kind = _cmsLCMScolorSpace(space);
  cmsInt32Number bytes;
  if (space == cmsSigGrayData || channels == 3 || space == cmsSigCmykData)
    bytes = 2;
  else if (channels >= 5 && channels <= 8)
    bytes = 1;
  else
    return 0;
  const cmsInt32Number extra = (8 - channels * bytes) / bytes;
  return COLORSPACE_SH(kind) | CHANNELS_SH(channels) | BYTES_SH(bytes) | EXTRA_SH(extra);
}

// Whether colours of this type can be colours of that space.
bool TypeFits(COLORTYPE type, cmsColorSpaceSignature space) {
  switch (type) {
    case COLOR_GRAY:
      return space == cmsSigGrayData;
    case COLOR_RGB:
      return space == cmsSigRgbData;
    case COLOR_XYZ:
      return space == cmsSigXYZData;
    case COLOR_Yxy:
      return space == cmsSigYxyData;
    case COLOR_Lab:
      return space == cmsSigLabData;
    case COLOR_CMYK:
      return space == cmsSigCmykData;
    case COLOR_3_CHANNEL:
      return cmsChannelsOfColorSpace(space) == 3;
    case COLOR_5_CHANNEL:
    case COLOR_6_CHANNEL:
    case COLOR_7_CHANNEL:
    case COLOR_8_CHANNEL:
      return cmsChannelsOfColorSpace(space) == static_cast<int>(type - COLOR_5_CHANNEL + 5);
    default:
      return false;
  }
}

// The Little CMS layout of a byte bitmap format and the colour space it
// holds; 0 for a format this module does not translate.
cmsUInt32Number BitmapFormat(BMFORMAT format, cmsColorSpaceSignature& space) {
  switch (format) {
    case BM_GRAY:
      space = cmsSigGrayData;
      return TYPE_GRAY_8;
    case BM_RGBTRIPLETS:
      space = cmsSigRgbData;
      return TYPE_RGB_8;
    case BM_CMYKQUADS:
      space = cmsSigCmykData;
      return TYPE_CMYK_8;
    case BM_LabTRIPLETS:
      space = cmsSigLabData;
      return TYPE_Lab_8;
    default:
      return 0;
  }
}

DWORD DefaultStride(DWORD width, cmsUInt32Number format) {
  const uint64_t bytes = uint64_t{width} * T_CHANNELS(format);
  return static_cast<DWORD>((bytes + 3) / 4 * 4);
}

cmsHTRANSFORM LinkChain(const Transform& transform, cmsUInt32Number in, cmsUInt32Number out,
                        cmsUInt32Number flags) {
  std::vector<cmsHPROFILE> chain;
  for (const SharedLcmsProfile& p : transform.chain) chain.push_back(p.get());
  std::vector<cmsUInt32Number> intents = transform.intents;
  std::vector<cmsBool> blackPoint(chain.size(), FALSE);
  std::vector<cmsFloat64Number> adaptation(chain.size(), 1.0);
  return cmsCreateExtendedTransform(nullptr, static_cast<cmsUInt32Number>(chain.size()), chain.data(),
                                    blackPoint.data(), intents.data(), adaptation.data(), nullptr, 0, in, out,
                                    flags);
}

// The transform of the chain between these layouts, made on first use.
cmsHTRANSFORM TransformFor(Transform& transform, cmsUInt32Number in, cmsUInt32Number out) {
  std::lock_guard<std::mutex> guard(transform.lock);
  cmsHTRANSFORM& made = transform.made[{in, out}];
  if (!made) made = LinkChain(transform, in, out, transform.flags);
  return made;
}

// Windows quality modes as Little CMS precalculation. A chain that starts in
// Lab is evaluated as it stands: a precalculated table over Lab has no node
// on its neutral axis (a* = b* = 0 falls between nodes at any size below 256
// per axis), so white, black and the greys would come out tinted.
cmsUInt32Number ModeFlags(DWORD flags, cmsColorSpaceSignature input) {
  if (input == cmsSigLabData) return cmsFLAGS_NOOPTIMIZE;
  switch (flags & 0xFFFF) {
    case PROOF_MODE:
      return cmsFLAGS_LOWRESPRECALC;
    case BEST_MODE:
      return cmsFLAGS_HIGHRESPRECALC;
    default:
      return 0;
  }
}

}  // namespace

Transform::~Transform() {
  for (auto& [formats, lcms] : made)
    if (lcms) cmsDeleteTransform(lcms);
}

Transform* FindTransform(HTRANSFORM handle) {
  std::lock_guard<std::mutex> guard(HandleLock());
  if (!handle || !LiveTransforms().count(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return static_cast<Transform*>(handle);
}

}  // namespace icm

using namespace icm;

HTRANSFORM CreateMultiProfileTransform(PHPROFILE profiles, DWORD profileCount, DWORD* intents,
                                       DWORD intentCount, DWORD flags, DWORD) {
  if (!profiles || profileCount == 0 || profileCount > 255 || !intents ||
      (intentCount != 1 && intentCount != profileCount)) {
    Fail(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto transform = std::make_unique<Transform>();
  std::vector<cmsHPROFILE> chain;
  for (DWORD i = 0; i < profileCount; ++i) {
    const Profile* profile = FindProfile(profiles[i]);
    if (!profile) return nullptr;
    const DWORD intent = intents[intentCount == 1 ? 0 : i];
    if (intent > INTENT_ABSOLUTE_COLORIMETRIC) {
      Fail(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    chain.push_back(profile->lcms.get());
    transform->chain.push_back(profile->lcms);
    transform->intents.push_back(intent);
  }
  ChainSpaces(chain, transform->input, transform->output);
  transform->flags = ModeFlags(flags, transform->input);
  const cmsUInt32Number inputFormat = RecordFormat(transform->input);
  const cmsUInt32Number outputFormat = RecordFormat(transform->output);
  if (inputFormat == 0 || outputFormat == 0) {
    Fail(ERROR_INVALID_COLORSPACE);
    return nullptr;
  }
  // Whether the chain links at all is known now; its tables are made when a
  // layout is first translated.
  cmsHTRANSFORM probe = LinkChain(*transform, inputFormat, outputFormat, cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
  if (!probe) {
    Fail(ERROR_INVALID_TRANSFORM);
    return nullptr;
  }
  cmsDeleteTransform(probe);
  std::lock_guard<std::mutex> guard(HandleLock());
  LiveTransforms().insert(transform.get());
  return transform.release();
}

BOOL DeleteColorTransform(HTRANSFORM handle) {
  Transform* transform = nullptr;
  {
    std::lock_guard<std::mutex> guard(HandleLock());
    if (!handle || LiveTransforms().erase(handle) == 0) return Fail(ERROR_INVALID_HANDLE);
    transform = static_cast<Transform*>(handle);
  }
  delete transform;
  return TRUE;
}

BOOL TranslateColors(HTRANSFORM handle, PCOLOR input, DWORD count, COLORTYPE inputType,
                     PCOLOR output, COLORTYPE outputType) {
  Transform* transform = FindTransform(handle);
  if (!transform) return FALSE;
  if (count > 0 && (!input || !output)) return Fail(ERROR_INVALID_PARAMETER);
  if (!TypeFits(inputType, transform->input) || !TypeFits(outputType, transform->output))
    return Fail(ERROR_COLORSPACE_MISMATCH);
  if (count == 0) return TRUE;
  cmsHTRANSFORM records =
      TransformFor(*transform, RecordFormat(transform->input), RecordFormat(transform->output));
  if (!records) return Fail(ERROR_INVALID_TRANSFORM);
  // Lab goes packed, three words a colour (see RecordFormat).
  std::vector<WORD> labIn, labOut;
  const void* from = input;
  void* to = output;
  if (transform->input == cmsSigLabData) {
    labIn.resize(size_t{count} * 3);
    for (DWORD i = 0; i < count; ++i)
      std::memcpy(&labIn[size_t{i} * 3], &input[i].Lab, 3 * sizeof(WORD));
    from = labIn.data();
  }
  if (transform->output == cmsSigLabData) {
    labOut.resize(size_t{count} * 3);
    to = labOut.data();
  }
  cmsDoTransform(records, from, to, count);
  if (transform->output == cmsSigLabData) {
    for (DWORD i = 0; i < count; ++i)
      std::memcpy(&output[i].Lab, &labOut[size_t{i} * 3], 3 * sizeof(WORD));
  }
  return TRUE;
}

BOOL TranslateBitmapBits(HTRANSFORM handle, void* source, BMFORMAT sourceFormat, DWORD width, DWORD height,
                         DWORD sourceStride, void* destination, BMFORMAT destinationFormat,
                         DWORD destinationStride, PBMCALLBACKFN, intptr_t) {
  Transform* transform = FindTransform(handle);
  if (!transform) return FALSE;
  cmsColorSpaceSignature inSpace{}, outSpace{};
  const cmsUInt32Number in = BitmapFormat(sourceFormat, inSpace);
  const cmsUInt32Number out = BitmapFormat(destinationFormat, outSpace);
  if (in == 0 || out == 0) return Fail(ERROR_INVALID_PARAMETER);
  if (width > 0 && height > 0 && (!source || !destination)) return Fail(ERROR_INVALID_PARAMETER);
  if (inSpace != transform->input || outSpace != transform->output) return Fail(ERROR_COLORSPACE_MISMATCH);
  if (width == 0 || height == 0) return TRUE;
  cmsHTRANSFORM bitmap = TransformFor(*transform, in, out);
  if (!bitmap) return Fail(ERROR_INVALID_TRANSFORM);
  const size_t inStride = sourceStride != 0 ? sourceStride : DefaultStride(width, in);
  const size_t outStride = destinationStride != 0 ? destinationStride : DefaultStride(width, out);
  const auto* from = static_cast<const uint8_t*>(source);
  auto* to = static_cast<uint8_t*>(destination);
  for (DWORD y = 0; y < height; ++y) cmsDoTransform(bitmap, from + y * inStride, to + y * outStride, width);
  return TRUE;
}

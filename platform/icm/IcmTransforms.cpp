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
  std::vector<cmsHPROFILE> chain;
  std::vector<cmsUInt32Number> chainIntents;
  for (DWORD i = 0; i < profileCount; ++i) {
    const Profile* profile = FindProfile(profiles[i]);
    if (!profile) return nullptr;
    const DWORD intent = intents[intentCount == 1 ? 0 : i];
    if (intent > INTENT_ABSOLUTE_COLORIMETRIC) {
      Fail(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    chain.push_back(profile->lcms);
    chainIntents.push_back(intent);
  }
  auto transform = std::make_unique<Transform>();
  ChainSpaces(chain, transform->input, transform->output);
  const cmsUInt32Number inputFormat = RecordFormat(transform->input);
  const cmsUInt32Number outputFormat = RecordFormat(transform->output);
  if (inputFormat == 0 || outputFormat == 0) {
    Fail(ERROR_INVALID_COLORSPACE);
    return nullptr;
  }
  std::vector<cmsBool> blackPoint(chain.size(), FALSE);
  std::vector<cmsFloat64Number> adaptation(chain.size(), 1.0);
  transform->lcms =
      cmsCreateExtendedTransform(nullptr, static_cast<cmsUInt32Number>(chain.size()), chain.data(),
                                 blackPoint.data(), chainIntents.data(), adaptation.data(), nullptr,
                                 0, inputFormat, outputFormat, ModeFlags(flags, transform->input));
  if (!transform->lcms) {
    Fail(ERROR_INVALID_TRANSFORM);
    return nullptr;
  }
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
  cmsDeleteTransform(transform->lcms);
  delete transform;
  return TRUE;
}

BOOL TranslateColors(HTRANSFORM handle, PCOLOR input, DWORD count, COLORTYPE inputType,
                     PCOLOR output, COLORTYPE outputType) {
  const Transform* transform = FindTransform(handle);
  if (!transform) return FALSE;
  if (count > 0 && (!input || !output)) return Fail(ERROR_INVALID_PARAMETER);
  if (!TypeFits(inputType, transform->input) || !TypeFits(outputType, transform->output))
    return Fail(ERROR_COLORSPACE_MISMATCH);
  if (count == 0) return TRUE;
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
  cmsDoTransform(transform->lcms, from, to, count);
  if (transform->output == cmsSigLabData) {
    for (DWORD i = 0; i < count; ++i)
      std::memcpy(&output[i].Lab, &labOut[size_t{i} * 3], 3 * sizeof(WORD));
  }
  return TRUE;
}

// The questions asked of ICC-based colours: the profile stream of a colour
// (its own ICC-based space, the base of an Indexed space, the space beneath a
// pattern, or the alternate of a spot colour), the profile read from it, the
// device family it stands for and the ranges of the components.
#include <algorithm>

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "color/GICCProfile.h"
#include "color/XAColor.h"
#include "color/XAStreamReader.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"

namespace {

// A space of two or more elements whose element 1 is a stream.
bool IsStreamPair(CosObj space, CosObj& stream) {
  if (CosObjGetType(space) != CosArray || CosArrayLength(space) < 2) return false;
  stream = CosArrayGet(space, 1);
  return CosObjGetType(stream) == CosStream;
}

bool IsSpot(int32_t family) { return family == kColorFamilySeparation || family == kColorFamilyDeviceN; }

// How the profile stream of a colour was looked for.
enum class Lookup { kFound, kNone, kSpotWithoutProfile };

// The profile stream of a colour. A spot colour whose process colour is
// ICC-based paints in its alternate space, the space its process conversion
// gives; that alternate holds the profile.
Lookup FindProfileStream(const XAColor& color, CosObj& stream) {
  CosObj space = CosNewNull();
  switch (color.GetFamily()) {
    case kColorFamilyICCBased:
      space = color.GetCosColorSpace();
      break;
    case kColorFamilyIndexed: {
      const int32_t base = color.GetBaseFamily(true);
      if (base == kColorFamilyICCBased) {
        space = color.GetEffectiveCosColorSpace();
      } else if (IsSpot(base)) {
        if (color.GetProcessFamily() != kColorFamilyICCBased) return Lookup::kSpotWithoutProfile;
        space = GetAlternateColorSpace(color.GetEffectiveCosColorSpace());
      }
      break;
    }
    case kColorFamilyPattern:
      space = color.GetEffectiveCosColorSpace();
      break;
    case kColorFamilySeparation:
    case kColorFamilyDeviceN:
      if (color.GetProcessFamily() != kColorFamilyICCBased) return Lookup::kSpotWithoutProfile;
      space = GetAlternateColorSpace(color.GetEffectiveCosColorSpace());
      break;
    default:
      return Lookup::kNone;
  }
  return IsStreamPair(space, stream) ? Lookup::kFound : Lookup::kNone;
}

bool IsICCFamily(int32_t family) { return family >= kColorFamilyICCBased && family <= kColorFamilyPattern; }

// Runs a read of document data; a host error there (a damaged stream) makes
// the read fail quietly.
template <class Body>
bool ReadQuietly(Body&& body) {
  return RunInHostFrame(body) == 0;
}

int32_t DeviceFamilyOf(CosObj stream) {
  CosObj alternate = CosDictGet(CosStreamDict(stream), ColorAtoms().Alternate);
  if (CosObjGetType(alternate) != CosNull) {
    switch (GetColorSpaceFamily(alternate, 3)) {
      case kColorFamilyDeviceRGB:
      case kColorFamilyCalRGB: return kColorFamilyDeviceRGB;
      case kColorFamilyDeviceCMYK: return kColorFamilyDeviceCMYK;
      case kColorFamilyLab: return kColorFamilyLab;
      case kColorFamilyDeviceGray:
      case kColorFamilyCalGray: return kColorFamilyDeviceGray;
      default: return kColorFamilyNone;
    }
  }
  XAStreamReader reader(stream, -1, 0);
  GICCProfile profile(&reader);
  switch (profile.GetColorSpace()) {
    case kICCSpaceLab: return kColorFamilyLab;
    case kICCSpaceCMYK: return kColorFamilyDeviceCMYK;
    case kICCSpaceGray: return kColorFamilyDeviceGray;
    case kICCSpaceRGB: return kColorFamilyDeviceRGB;
    default: return kColorFamilyNone;
  }
}

}  // namespace

int32_t XAColor::GetICCDeviceFamily() const {
  if (!IsICCFamily(GetFamily())) return kColorFamilyNone;
  CosObj stream;
  if (FindProfileStream(*this, stream) != Lookup::kFound) return kColorFamilyNone;
  int32_t family = kColorFamilyNone;
  ReadQuietly([&] { family = DeviceFamilyOf(stream); });
  return family;
}

void XAColor::GetProfileName(GText& out) const {
  CosObj stream;
  const Lookup found = IsICCFamily(GetFamily()) ? FindProfileStream(*this, stream) : Lookup::kNone;
  if (found == Lookup::kSpotWithoutProfile) return;
  GBytes description;
  if (found == Lookup::kFound) {
    ReadQuietly([&] {
      XAStreamReader reader(stream, -1, 0);
      GICCProfile profile(&reader);
      profile.GetDescription(description);
    });
  }
  if (description.IsEmpty())
    out.Clear();
  else
    out.AssignBytes(description, GetSystemEncoding());
}

void XAColor::GetICCProfile(GICCProfile& out) const {
  const int32_t family = GetFamily();
  if (family < kColorFamilyICCBased || family > kColorFamilyIndexed) return;
  CosObj stream;
  if (FindProfileStream(*this, stream) != Lookup::kFound) return;
  ReadQuietly([&] {
    XAStreamReader reader(stream, -1, 0);
    GICCProfile profile(&reader);
    out.Assign(profile);
  });
}

bool XAColor::HasUsableICCProfile() const {
  CosObj stream;
  if (!IsStreamPair(GetEffectiveCosColorSpace(), stream)) return false;
  bool usable = false;
  ReadQuietly([&] {
    XAStreamReader reader(stream, -1, 0);
    GICCProfile profile(&reader);
    usable = profile.HasKnownColorSpace();
  });
  return usable;
}

void XAColor::GetComponentRanges(double* pairs, int32_t count) const {
  if (pairs == nullptr || count <= 0) return;
  for (int32_t i = 0; i < count; ++i) pairs[2 * i] = 0.0, pairs[2 * i + 1] = 1.0;
  CosObj stream;
  if (!IsStreamPair(GetEffectiveCosColorSpace(), stream)) return;
  if (GetICCDeviceFamily() == kColorFamilyLab) {
    const double lab[6] = {0, 100, -100, 100, -100, 100};
    std::copy(lab, lab + 2 * std::min(count, 3), pairs);
  }
  ReadQuietly([&] {
    CosObj range = CosDictGet(CosStreamDict(stream), ColorAtoms().Range);
    for (int32_t i = 0; i < count; ++i) {
      pairs[2 * i] = CosArrayGetNumber(range, 2 * i, pairs[2 * i]);
      pairs[2 * i + 1] = CosArrayGetNumber(range, 2 * i + 1, pairs[2 * i + 1]);
    }
  });
}

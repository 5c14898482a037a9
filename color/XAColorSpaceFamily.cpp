// Families of Cos colour spaces and the questions a colour answers about
// the space beneath it: its base, components, colourants, tint transforms
// and CIE parameters. Every question answers 0, false, an empty name or its
// defaults when the document holds something of another shape.
#include <vector>

#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "color/XAColor.h"
#include "color/XAColorCos.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XAFunction.h"

using namespace colorcos;

namespace {

// A name's atom as a byte string.
GBytes NameBytes(CosObj name) { return GBytes(ASAtomGetString(CosNameValue(name))); }

// Element 4 of a DeviceN space, when it is a dictionary.
CosObj AttributesOf(CosObj space) {
  CosObj attributes = Item(space, 4);
  return IsDict(attributes) ? attributes : CosNewNull();
}

// Looks at the attributes alone, so the caller settles first that the space is a DeviceN one; both
// uses in IsNChannel do.
bool IsNChannelSpace(CosObj space) {
  return NameIs(Entry(AttributesOf(space), ColorAtoms().Subtype), ColorAtoms().NChannel);
}

// The colourant's entry in the "Colorants" dictionary of a DeviceN space.
CosObj ColorantEntry(CosObj space, const char* colorant) {
  // Elements count from 0, so the attributes at index 4 need an array of at least five; the
  // four-element form of DeviceN has no colourant dictionary to search.
  if (colorant == nullptr || Length(space) <= 4) return CosNewNull();
  CosObj colorants = Entry(AttributesOf(space), ColorAtoms().Colorants);
  if (!IsDict(colorants)) return CosNewNull();
  return CosDictGet(colorants, ASAtomFromString(colorant));
}

// The dictionary of a CIE-based space: element 1 of a two-element array.
CosObj CIEDict(CosObj space) {
  if (Length(space) != 2) return CosNewNull();
  CosObj dict = CosArrayGet(space, 1);
  return IsDict(dict) ? dict : CosNewNull();
}

// Each number falls back on its own default, so a short or partly malformed array still fills all
// of out: a WhitePoint of [0.9 1] read with the defaults 0, 1, 0 gives 0.9, 1, 0. Both out and
// defaults must have room for count numbers.
void ReadNumbers(CosObj space, ASAtom key, double* out, const double* defaults, int count) {
  CosObj dict = CIEDict(space);
  CosObj array = IsDict(dict) ? CosDictGet(dict, key) : CosNewNull();
  for (int i = 0; i < count; ++i) out[i] = CosArrayGetNumber(array, i, defaults[i]);
}

// The shading's "ColorSpace" of a shading pattern, one level resolved;
// found is false when "Shading" is neither a dictionary nor a stream.
CosObj ShadingSpace(PDEPattern pattern, bool& found) {
  found = false;
  if (pattern == nullptr) return CosNewNull();
  CosObj pat = CosNewNull();
  // A non-zero result means the host call did not complete, so pat is not read after it.
  if (RunInHostFrame([&] { PDEPatternGetCosObj(pattern, &pat); }) != 0) return CosNewNull();
  CosObj shading = Entry(pat, ColorAtoms().Shading);
  if (!IsDict(shading) && !IsStream(shading)) return CosNewNull();
  // Set before the space is looked up: found speaks for the shading alone and stays true when its
  // "ColorSpace" is missing or of a family not known here.
  found = true;
  return ResolveBaseColorSpace(Entry(shading, ColorAtoms().ColorSpace), 1);
}

}  // namespace

// ---- Cos colour spaces ----------------------------------------------------

int32_t GetColorSpaceFamily(CosObj space, int32_t level) {
  if (IsArray(space)) {
    if (CosArrayLength(space) < 1) return kColorFamilyNone;
    space = CosArrayGet(space, 0);
  }
  if (!IsName(space)) return kColorFamilyNone;
  return GetColorFamilyOfName(CosNameValue(space), level);
}

int32_t GetColorFamilyOfName(ASAtom name, int32_t level) {
  const XAColorAtoms& a = ColorAtoms();
  if (name == a.DeviceGray || name == a.G) return kColorFamilyDeviceGray;
  if (name == a.DeviceRGB || name == a.RGB) return kColorFamilyDeviceRGB;
  if (name == a.DeviceCMYK || name == a.CMYK) return kColorFamilyDeviceCMYK;
  if (name == a.CalGray) return kColorFamilyCalGray;
  if (name == a.CalRGB) return kColorFamilyCalRGB;
  if (name == a.Lab) return kColorFamilyLab;
  if (name == a.ICCBased) return kColorFamilyICCBased;
  if (level >= 2) {
    if (name == a.Separation) return kColorFamilySeparation;
    if (name == a.DeviceN) return kColorFamilyDeviceN;
  }
  if (level >= 3) {
    if (name == a.Indexed || name == a.I) return kColorFamilyIndexed;
    if (name == a.Pattern) return kColorFamilyPattern;
  }
  return kColorFamilyNone;
}

// Steps from an Indexed or Pattern array to its element 1, at most depth times, which also ends
// the walk when a malformed space refers to itself. For [/Pattern [/Indexed /DeviceRGB 255 table]]
// depth 1 gives the Indexed array and depth 2 gives /DeviceRGB. A [/Pattern] array with nothing
// beneath it comes back unchanged.
CosObj ResolveBaseColorSpace(CosObj space, int32_t depth) {
  const XAColorAtoms& a = ColorAtoms();
  while (depth > 0 && Length(space) > 1) {
    CosObj name = CosArrayGet(space, 0);
    if (!NameIs(name, a.Indexed) && !NameIs(name, a.I) && !NameIs(name, a.Pattern)) break;
    space = CosArrayGet(space, 1);
    --depth;
  }
  return space;
}

// The family is not checked here: an Indexed array has four elements too, and its element 2 is the
// highest index, not a space. Callers therefore pass a Separation or DeviceN space; an array too
// short to have an alternate and a tint transform is returned as it came.
CosObj GetAlternateColorSpace(CosObj space) {
  if (Length(space) <= 3) return space;
  return ResolveBaseColorSpace(CosArrayGet(space, 2), 1);
}

double CosArrayGetNumber(CosObj array, int32_t index, double defaultValue) {
  if (index < 0 || index >= Length(array)) return defaultValue;
  const CosObj item = CosArrayGet(array, index);
  return CosIsNumber(item) ? CosNumberValue(item) : defaultValue;
}

double CosDictGetNumber(CosObj dict, ASAtom key, double defaultValue) {
  if (!IsDict(dict)) return defaultValue;
  const CosObj item = CosDictGet(dict, key);
  return CosIsNumber(item) ? CosNumberValue(item) : defaultValue;
}

// Runs the tint transform, element 3, on a single tint. Four outputs alone don't prove CMYK, so
// the callers check the alternate's family beforehand. The references are written only on success.
bool EvaluateTintToCMYK(CosObj separation, double tint, double& c, double& m, double& y, double& k) {
  if (Length(separation) != 4) return false;
  XAFunctionRef function(CosArrayGet(separation, 3));
  XARealArray in;
  XARealArray out;
  in.Append(tint);
  function.Evaluate(in, out);
  if (out.Count() != 4) return false;
  c = out[0], m = out[1], y = out[2], k = out[3];
  return true;
}

// ---- Family questions of a colour -----------------------------------------

int32_t XAColor::ReadPatternKind() const {
  if (!IsValid() || fSpec.pattern == nullptr) return kPatternKindNone;
  CosObj pattern = CosNewNull();
  if (RunInHostFrame([&] { PDEPatternGetCosObj(fSpec.pattern, &pattern); }) != 0) return kPatternKindNone;
  // Tiling patterns are streams and shading patterns may be plain dictionaries; taking the
  // stream's dictionary lets one path read both.
  if (IsStream(pattern)) pattern = CosStreamDict(pattern);
  if (!IsDict(pattern)) return kPatternKindNone;
  CosObj patternType = CosDictGet(pattern, ColorAtoms().PatternType);
  if (CosObjGetType(patternType) != CosInteger) return kPatternKindNone;
  const ASInt32 type = CosIntegerValue(patternType);
  // Decided before "PaintType" is read, since that key belongs to tiling patterns and a shading
  // pattern without it must not be refused.
  if (type == 2) return kPatternKindShading;
  if (type != 1) return kPatternKindNone;
  CosObj paintType = CosDictGet(pattern, ColorAtoms().PaintType);
  if (CosObjGetType(paintType) != CosInteger) return kPatternKindNone;
  switch (CosIntegerValue(paintType)) {
    case 1:
      return kPatternKindColouredTiling;
    case 2:
      return kPatternKindUncolouredTiling;
    default:
      return kPatternKindNone;
  }
}

int32_t XAColor::GetPatternKind() const { return ReadPatternKind(); }

// Gives the space in which the colour is finally expressed, and the colourant and CIE questions
// below start from it. An Indexed space gives its base, a shading pattern the space of its
// shading, and a pattern of unknown kind a null object.
CosObj XAColor::GetEffectiveCosColorSpace() const {
  CosObj space = GetCosColorSpace();
  switch (GetColorSpaceFamily(space, 3)) {
    case kColorFamilyIndexed:
      return ResolveBaseColorSpace(space, 1);
    case kColorFamilyPattern:
      switch (ReadPatternKind()) {
        case kPatternKindUncolouredTiling:
          // Two steps, because the space under the pattern may itself be Indexed: the first leaves
          // Pattern, the second leaves Indexed. With /DeviceCMYK directly beneath, the walk stops
          // after one.
          return ResolveBaseColorSpace(space, 2);
        case kPatternKindColouredTiling:
          return space;
        case kPatternKindShading: {
          bool found = false;
          return ShadingSpace(fSpec.pattern, found);
        }
        default:
          return CosNewNull();
      }
    default:
      return space;
  }
}

// The flag matters only for uncoloured tiling patterns. With [/Pattern [/Indexed /DeviceRGB 255
// table]] it gives Indexed when true and DeviceRGB when false, while a colour that is Indexed
// itself gives its base's family either way.
int32_t XAColor::GetBaseFamily(bool keepIndexed) const {
  const int32_t family = GetFamily();
  if (family != kColorFamilyIndexed && family != kColorFamilyPattern) return family;
  CosObj space = GetCosColorSpace();
  // Level 2 leaves out Indexed and Pattern, so a base of either family reads as none.
  if (family == kColorFamilyIndexed) return GetColorSpaceFamily(ResolveBaseColorSpace(space, 1), 2);
  if (family != kColorFamilyPattern) return family;
  switch (ReadPatternKind()) {
    case kPatternKindUncolouredTiling:
      return keepIndexed ? GetColorSpaceFamily(ResolveBaseColorSpace(space, 1), 3)
                         : GetColorSpaceFamily(ResolveBaseColorSpace(space, 2), 2);
    case kPatternKindColouredTiling:
      return kColorFamilyPattern;
    case kPatternKindShading: {
      bool found = false;
      CosObj shadingSpace = ShadingSpace(fSpec.pattern, found);
      return found ? GetColorSpaceFamily(shadingSpace, 2) : kColorFamilyNone;
    }
    default:
      return kColorFamilyNone;
  }
}

// For a spot base this is the family of its alternate, otherwise the base family itself. The
// alternate is read at level 1, so one that is again a spot, Indexed or Pattern space gives none.
int32_t XAColor::GetProcessFamily() const {
  const int32_t base = GetBaseFamily(false);
  if (base != kColorFamilySeparation && base != kColorFamilyDeviceN) return base;
  return GetColorSpaceFamily(GetAlternateColorSpace(GetEffectiveCosColorSpace()), 1);
}

int32_t XAColor::GetComponentCount() const {
  CosObj space = GetCosColorSpace();
  int32_t family = GetColorSpaceFamily(space, 3);
  // An uncoloured tiling pattern takes its components from the space beneath it. One step only is
  // resolved, so an Indexed space there still counts as 1, its index; the other pattern kinds keep
  // the Pattern family and end in the default with 0.
  if (family == kColorFamilyPattern && ReadPatternKind() == kPatternKindUncolouredTiling) {
    space = ResolveBaseColorSpace(space, 1);
    family = GetColorSpaceFamily(space, 3);
  }
  switch (family) {
    case kColorFamilyDeviceGray:
    case kColorFamilyCalGray:
    case kColorFamilySeparation:
    case kColorFamilyIndexed:
      return 1;
    case kColorFamilyDeviceRGB:
    case kColorFamilyCalRGB:
    case kColorFamilyLab:
      return 3;
    case kColorFamilyDeviceCMYK:
      return 4;
    case kColorFamilyICCBased: {
      // The profile's device family is asked first; the stream's "N" decides only when that family
      // is none of these four.
      switch (GetICCDeviceFamily()) {
        case kColorFamilyDeviceGray:
          return 1;
        case kColorFamilyDeviceRGB:
        case kColorFamilyLab:
          return 3;
        case kColorFamilyDeviceCMYK:
          return 4;
        default:
          break;
      }
      if (Length(space) != 2 || !IsStream(CosArrayGet(space, 1))) return 0;
      CosObj n = Entry(CosArrayGet(space, 1), ColorAtoms().N);
      return CosObjGetType(n) == CosInteger ? CosIntegerValue(n) : 0;
    }
    case kColorFamilyDeviceN: {
      if (Length(space) < 4) return 0;
      CosObj names = CosArrayGet(space, 1);
      // A bare name in place of the names array stands for one colourant.
      if (IsName(names)) return 1;
      return IsArray(names) ? CosArrayLength(names) : 0;
    }
    default:
      return 0;
  }
}

// Sees through Indexed to its base but not through Pattern, so a pattern over an NChannel space
// answers false.
bool XAColor::IsNChannel() const {
  if (!IsValid()) return false;
  CosObj space = CosNewNull();
  if (RunInHostFrame([&] { PDEColorSpaceGetCosObj(fSpec.space, &space); }) != 0) return false;
  switch (GetColorSpaceFamily(space, 3)) {
    case kColorFamilyDeviceN:
      return IsNChannelSpace(space);
    case kColorFamilyIndexed: {
      CosObj base = ResolveBaseColorSpace(space, 1);
      return GetColorSpaceFamily(base, 2) == kColorFamilyDeviceN && IsNChannelSpace(base);
    }
    default:
      return false;
  }
}

// Returns the highest index, element 2, and not the table: a palette of 256 entries gives 255. A
// result of 0 means either a palette with one entry or no usable Indexed space, and callers cannot
// tell them apart.
int32_t XAColor::GetIndexedLookup() const {
  CosObj space = GetCosColorSpace();
  const int32_t family = GetColorSpaceFamily(space, 3);
  if (family == kColorFamilyPattern) {
    if (ReadPatternKind() != kPatternKindUncolouredTiling) return 0;
    space = ResolveBaseColorSpace(space, 1);
    if (GetColorSpaceFamily(space, 3) != kColorFamilyIndexed) return 0;
  } else if (family != kColorFamilyIndexed) {
    return 0;
  }
  if (Length(space) != 4) return 0;
  CosObj hival = CosArrayGet(space, 2);
  return CosObjGetType(hival) == CosInteger ? CosIntegerValue(hival) : 0;
}

// ---- Colourants -------------------------------------------------------------

void XAColor::GetColorantNames(GBytes* out, int32_t n) const {
  if (out == nullptr || n <= 0) return;
  CosObj space = GetEffectiveCosColorSpace();
  bool filled = false;
  if (Length(space) > 3) {
    CosObj names = CosArrayGet(space, 1);
    if (IsName(names) && n == 1) {
      out[0] = NameBytes(names);
      filled = true;
    } else if (IsArray(names) && CosArrayLength(names) == n) {
      filled = true;
      for (int32_t i = 0; i < n && filled; ++i) {
        CosObj name = CosArrayGet(names, i);
        if (IsName(name)) {
          out[i] = NameBytes(name);
        } else {
          // Ends the loop; the names already written before this element are wiped below, so no
          // partial list is returned.
          filled = false;
        }
      }
    }
  }
  if (!filled) {
    for (int32_t i = 0; i < n; ++i) out[i] = GBytes();
  }
}

// The list gets one entry per component even when the space has no colourants: DeviceRGB gives
// three empty names.
void XAColor::GetColorantNameList(GBytesArray& names) const {
  names.RemoveAll();
  const int32_t n = GetComponentCount();
  if (n <= 0) return;
  std::vector<GBytes> list(static_cast<size_t>(n));
  GetColorantNames(list.data(), n);
  for (const GBytes& name : list) names.Append(name);
}

// Asks for exactly one name, so a Separation space or a DeviceN space with a single colourant
// answers, and a DeviceN space with two gives an empty name.
GBytes XAColor::GetSpotName() const {
  GBytes name;
  GetColorantNames(&name, 1);
  return name;
}

bool XAColor::GetSpotCMYK(double& c, double& m, double& y, double& k) const {
  // Zeroed first, so a caller that ignores a false result reads zeros, unlike GetColorantCMYK,
  // which leaves its outputs alone on failure.
  c = m = y = k = 0;
  if (GetBaseFamily(false) != kColorFamilySeparation || GetProcessFamily() != kColorFamilyDeviceCMYK) return false;
  return EvaluateTintToCMYK(GetEffectiveCosColorSpace(), 1.0, c, m, y, k);
}

// Gives the CMYK of one colourant at full tint, by one of two ways. A space with attributes must
// describe the colourant by a Separation space in "Colorants", with no second try through the
// space's own transform; a four-element space runs that transform with the other colourants at
// zero.
bool XAColor::GetColorantCMYK(const char* colorant, double& c, double& m, double& y, double& k) const {
  if (colorant == nullptr) return false;
  CosObj space = GetEffectiveCosColorSpace();
  if (!IsArray(space)) return false;
  const ASInt32 length = CosArrayLength(space);
  if (length >= 5) {
    CosObj entry = ColorantEntry(space, colorant);
    if (GetColorSpaceFamily(entry, 3) != kColorFamilySeparation) return false;
    if (GetColorSpaceFamily(GetAlternateColorSpace(entry), 3) != kColorFamilyDeviceCMYK) return false;
    return EvaluateTintToCMYK(entry, 1.0, c, m, y, k);
  }
  if (length != 4) return false;
  if (GetColorSpaceFamily(GetAlternateColorSpace(space), 3) != kColorFamilyDeviceCMYK) return false;
  CosObj names = CosArrayGet(space, 1);
  if (!IsArray(names)) return false;
  const ASInt32 count = CosArrayLength(names);
  const ASAtom wanted = ASAtomFromString(colorant);
  ASInt32 position = -1;
  for (ASInt32 i = 0; i < count; ++i) {
    CosObj name = CosArrayGet(names, i);
    // The loop goes on after a match because a single element that is not a name refuses the whole
    // list. When a name occurs twice, the first position counts.
    if (!IsName(name)) return false;
    if (position < 0 && CosNameValue(name) == wanted) position = i;
  }
  if (position < 0) return false;
  XAFunctionRef function(CosArrayGet(space, 3));
  XARealArray in;
  XARealArray out;
  // For the names [Cyan Spot] and the colourant Spot, position is 1 and the inputs are 0, 1.
  for (ASInt32 i = 0; i < count; ++i) in.Append(i == position ? 1.0 : 0.0);
  function.Evaluate(in, out);
  if (out.Count() != 4) return false;
  c = out[0], m = out[1], y = out[2], k = out[3];
  return true;
}

int32_t XAColor::GetColorantProcessFamily(const char* colorant) const {
  CosObj entry = ColorantEntry(GetEffectiveCosColorSpace(), colorant);
  if (GetColorSpaceFamily(entry, 2) == kColorFamilySeparation) {
    return GetColorSpaceFamily(GetAlternateColorSpace(entry), 1);
  }
  // Reached also for a null or unlisted colourant, which then shares the process family of the
  // whole colour.
  return GetProcessFamily();
}

// ---- CIE parameters -------------------------------------------------------

void XAColor::GetWhitePoint(double& x, double& y, double& z) const {
  static const double kDefaults[3] = {0, 1, 0};
  double v[3];
  ReadNumbers(GetEffectiveCosColorSpace(), ColorAtoms().WhitePoint, v, kDefaults, 3);
  x = v[0], y = v[1], z = v[2];
}

void XAColor::GetBlackPoint(double& x, double& y, double& z) const {
  static const double kDefaults[3] = {0, 0, 0};
  double v[3];
  ReadNumbers(GetEffectiveCosColorSpace(), ColorAtoms().BlackPoint, v, kDefaults, 3);
  x = v[0], y = v[1], z = v[2];
}

void XAColor::GetGamma(double& r, double& g, double& b) const {
  static const double kDefaults[3] = {1, 1, 1};
  CosObj space = GetEffectiveCosColorSpace();
  if (GetBaseFamily(false) == kColorFamilyCalGray) {
    // A CalGray gamma is a single number, not an array, so it is read directly and given for all
    // three channels.
    r = g = b = CosDictGetNumber(CIEDict(space), ColorAtoms().Gamma, 1.0);
    return;
  }
  double v[3];
  ReadNumbers(space, ColorAtoms().Gamma, v, kDefaults, 3);
  r = v[0], g = v[1], b = v[2];
}

void XAColor::GetMatrix(double out[9]) const {
  // The identity matrix, applied number by number: an array with fewer than nine numbers is
  // completed from the matching places here.
  static const double kDefaults[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  ReadNumbers(GetEffectiveCosColorSpace(), ColorAtoms().Matrix, out, kDefaults, 9);
}

void XAColor::GetLabRange(double& amin, double& amax, double& bmin, double& bmax) const {
  static const double kDefaults[4] = {-100, 100, -100, 100};
  double v[4];
  ReadNumbers(GetEffectiveCosColorSpace(), ColorAtoms().Range, v, kDefaults, 4);
  amin = v[0], amax = v[1], bmin = v[2], bmax = v[3];
}

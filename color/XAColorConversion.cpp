// Colour conversions of XAColor: Indexed and pattern colours to the colour
// they paint, spot colours to their process equivalent, DeviceN colours to
// their first colourant, and any colour to a target family.
#include "color/XAColorConversion.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "binding/PDFEditCalls.h"
#include "color/XAColorCos.h"
#include "color/XAScratchStack.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XAFunction.h"

using namespace colorcos;

namespace {

// One pointer shared by the whole program. ConvertToFamily tests it before use, and setting it to
// null uninstalls the converter.
XAColorValueConverter gValueConverter = nullptr;

// The returned space carries one reference. Callers hand it straight to AdoptSpace or test it for
// null first.
PDEColorSpace SpaceFromCos(CosObj space) { return PDEColorSpaceCreateFromCosObj(&space); }

// Spot here means a space whose values are colourant tints and that names an alternate space and a
// tint transform.
bool IsSpot(int32_t family) { return family == kColorFamilySeparation || family == kColorFamilyDeviceN; }

// The families that have a profile in the colour-management settings. The calibrated RGB and grey
// spaces and ICC-based spaces are not among them, so their profile names stay empty.
bool IsProfileFamily(int32_t family) {
  return family == kColorFamilyDeviceGray || family == kColorFamilyDeviceRGB || family == kColorFamilyDeviceCMYK ||
         family == kColorFamilyLab;
}

// The "N" of the stream of an ICC-based [name stream] pair; 0 otherwise.
int32_t ICCComponentCount(CosObj pair) {
  // The pair's shape is tested before its stream is touched, so a malformed space counts as 0
  // components and the caller gives up.
  if (Length(pair) != 2) return 0;
  CosObj stream = Item(pair, 1);
  if (!IsStream(stream)) return 0;
  CosObj n = CosDictGet(CosStreamDict(stream), ColorAtoms().N);
  return IsType(n, CosInteger) ? CosIntegerValue(n) : 0;
}

// The number of components of a spot colour's alternate by its process
// family; for an ICC-based alternate the stream's "N" (element 2 of the spot
// space). 0 when the family has no count here.
int32_t AlternateComponentCount(int32_t processFamily, CosObj spotSpace) {
  switch (processFamily) {
    case kColorFamilyDeviceGray:
    case kColorFamilyCalGray:
      return 1;
    case kColorFamilyDeviceRGB:
    case kColorFamilyCalRGB:
    case kColorFamilyLab:
      return 3;
    case kColorFamilyDeviceCMYK:
      return 4;
    case kColorFamilyICCBased:
      return ICCComponentCount(Item(spotSpace, 2));
    default:
      return 0;
  }
}

// A profile name in the bytes the converter chain takes; null when empty.
const char* ProfileBytes(const GText& name, GBytes& bytes) {
  // The returned pointer points into bytes, so the caller must keep that buffer alive as long as
  // it uses the pointer. Null tells the converter that no profile applies.
  if (name.Length() == 0) return nullptr;
  name.ConvertTo(bytes, GetSystemEncoding());
  return bytes.CStr();
}

}  // namespace

void SetColorValueConverter(XAColorValueConverter converter) { gValueConverter = converter; }
XAColorValueConverter GetColorValueConverter() { return gValueConverter; }

void GetSourceProfileName(int32_t family, GText& name) {
  // Cleared before the family test, so a reused text does not keep the name of an earlier lookup.
  name.Clear();
  if (IsProfileFamily(family)) XAScratchStack::Instance().GetSourceProfile(family, name);
}

void GetTargetProfileName(int32_t family, GText& name) {
  name.Clear();
  if (IsProfileFamily(family)) XAScratchStack::Instance().GetTargetProfile(family, name);
}

// Replaces an Indexed colour by its table entry, an uncoloured tiling pattern by its underlying
// colour, and a shading by its colour space with cleared components. Other colours stay as they
// are. keepIndexed matters only for tiling patterns, where it stops an Indexed underlying space
// from being looked up too.
void XAColor::ResolveToBase(bool keepIndexed) {
  if (!IsValid()) return;
  const int32_t family = GetFamily();
  if (family == kColorFamilyIndexed) {
    PDEColorSpace base = PDEColorSpaceGetBase(fSpec.space);
    const int32_t n = PDEColorSpaceGetNumComps(base);
    const int32_t hival = PDEColorSpaceGetHiVal(fSpec.space);
    if (n <= 0 || hival < 0) return;
    // The table holds hival + 1 entries of n bytes. With hival 3 and three components that is 12
    // bytes, and entry 2 occupies bytes 6 to 8.
    std::vector<uint8_t> table(static_cast<size_t>(hival + 1) * static_cast<size_t>(n));
    PDEColorSpaceGetCTable(fSpec.space, table.data());

    // Table bytes run from 0 to 255 across each component's range. The default is 0 to 1, while
    // Lab and ICC-based bases supply their own ranges.
    std::vector<double> ranges(2 * static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) ranges[2 * i] = 0.0, ranges[2 * i + 1] = 1.0;
    const int32_t baseFamily = GetBaseFamily(false);
    if (baseFamily == kColorFamilyLab && n >= 3) {
      ranges[0] = 0.0, ranges[1] = 100.0;
      GetLabRange(ranges[2], ranges[3], ranges[4], ranges[5]);
    } else if (baseFamily == kColorFamilyICCBased) {
      GetComponentRanges(ranges.data(), n);
    }

    // The index is the integer part of the 16.16 slot, so 2.75 selects entry 2. A negative or too
    // large index falls back to entry 0.
    const ASFixed stored = fSpec.value[0];
    int32_t index = stored >> 16;
    if (stored < 0 || index > hival) index = 0;
    std::vector<double> components(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      const double lo = ranges[2 * i], hi = ranges[2 * i + 1];
      // Byte 128 gives about 0.502 in the range 0 to 1, and about 50.2 for Lab lightness in 0 to
      // 100.
      components[i] = lo + table[static_cast<size_t>(index) * n + i] * (1.0 / 255.0) * (hi - lo);
    }
    // The base space is read from the Indexed space this colour still holds, so this must come
    // before AdoptSpace replaces it.
    PDEColorSpace space = SpaceFromCos(GetEffectiveCosColorSpace());
    AdoptSpace(space);
    if (IsValid()) SetComponents(components.data(), n);
    return;
  }
  if (family != kColorFamilyPattern) return;

  switch (GetPatternKind()) {
    case kPatternKindUncolouredTiling: {
      // The slots hold the underlying colour's values. They are saved because adopting the new
      // space replaces the record.
      const ASFixed kept[7] = {fSpec.value[0], fSpec.value[1], fSpec.value[2], fSpec.value[3],
                               fSpec.value[4], fSpec.value[5], fSpec.value[6]};
      PDEColorSpace space = SpaceFromCos(ResolveBaseColorSpace(GetCosColorSpace(), 1));
      AdoptSpace(space);
      if (!IsValid()) return;
      if (GetFamily() == kColorFamilyDeviceN) {
        // DeviceN values live in a values object, not in the slots.
        const int32_t n = std::min(GetComponentCount(), 7);
        double values[7];
        for (int32_t i = 0; i < n; ++i) values[i] = FixedToDouble(kept[i]);
        SetComponents(values, n);
      } else {
        for (int i = 0; i < 7; ++i) fSpec.value[i] = kept[i];
      }
      // The colour now has the underlying space, so this second pass looks up an Indexed colour
      // and leaves a plain one alone.
      if (!keepIndexed) ResolveToBase(true);
      return;
    }
    case kPatternKindShading: {
      CosObj shadingSpace = GetEffectiveCosColorSpace();
      if (!IsName(shadingSpace) && !IsArray(shadingSpace)) return;
      AdoptSpace(SpaceFromCos(shadingSpace));
      if (IsValid()) ClearComponents();
      return;
    }
    default:
      return;
  }
}

// Turns a spot colour, or an Indexed colour over a spot base, into its alternate space. With
// useTintTransform the values come from the tint transform; without it they are all 0.
void XAColor::ConvertToProcess(bool useTintTransform) {
  if (!IsValid()) return;
  while (GetFamily() == kColorFamilyIndexed) {
    if (!IsSpot(GetBaseFamily(false))) return;
    ResolveToBase(true);
    if (!IsValid()) return;
  }
  if (!IsSpot(GetFamily())) return;

  const int32_t processFamily = GetProcessFamily();
  CosObj own = GetCosColorSpace();
  const int32_t n = AlternateComponentCount(processFamily, own);
  if (n <= 0) return;
  std::vector<double> values(static_cast<size_t>(n), 0.0);
  // The tint transform belongs to the spot space, so it must run before that space is given up. A
  // failure here leaves the spot colour unchanged.
  if (useTintTransform && !GetAlternateColor(values.data(), n)) return;

  PDEColorSpace space = nullptr;
  if (processFamily == kColorFamilyICCBased) {
    // An ICC-based alternate is taken from the spot space itself, so its profile is kept. Other
    // families get a newly made space.
    if (Length(own) < 4) return;
    space = SpaceFromCos(Item(own, 2));
  } else {
    space = CreateColorSpace(ColorFamilyToIndex(processFamily), nullptr);
  }
  if (space == nullptr) return;
  AdoptSpace(space);
  SetComponents(values.data(), n);
}

// Runs the tint transform on the colour's own tints. values is written only on success, and
// expected must match the alternate's component count, such as 4 for DeviceCMYK.
bool XAColor::GetAlternateColor(double* values, int32_t expected) const {
  if (!IsValid() || values == nullptr || !IsSpot(GetBaseFamily(false))) return false;
  CosObj spot = GetEffectiveCosColorSpace();
  const int32_t d = AlternateComponentCount(GetProcessFamily(), spot);
  if (d <= 0 || d != expected) return false;

  XAFunctionRef tint(Item(spot, 3));
  if (!tint.IsSet()) return false;
  const int32_t count = GetComponentCount();
  if (count <= 0) return false;
  std::vector<double> components(static_cast<size_t>(count));
  GetComponents(components.data(), count);
  XARealArray in, out;
  in.AppendRange(components.data(), count);
  tint.Evaluate(in, out);
  // A function with another number of outputs than the alternate has components is refused, which
  // keeps the copy below within both arrays.
  if (out.Count() != d) return false;
  for (int32_t i = 0; i < d; ++i) values[i] = out[i];
  return true;
}

// Returns whether the colour had a spot base, not whether it differs from the target; that answer
// is in differs. With inPlace the colour itself is changed on the way, otherwise a copy is.
bool XAColor::NeedsConversion(int32_t targetIndex, bool inPlace, bool& differs, GText& sourceName,
                              GText& targetName) {
  differs = false;
  sourceName.Clear();
  targetName.Clear();
  std::optional<XAColor> copy;
  XAColor* work = this;
  if (!inPlace) work = &copy.emplace(*this);
  if (!work->IsValid()) return false;

  bool result = false;
  int32_t base = work->GetBaseFamily(false);
  if (IsSpot(base)) {
    work->ConvertToProcess(true);
    result = true;
    base = work->GetBaseFamily(false);
  }
  if (base == kColorFamilyICCBased && !work->HasUsableICCProfile()) work->ConvertICCToDevice();

  // This is the outer family, so an Indexed colour over DeviceCMYK still differs from a DeviceCMYK
  // target. Pattern colours leave here with differs false.
  const int32_t family = work->GetFamily();
  if (family < kColorFamilyDeviceGray || family > kColorFamilyIndexed) return false;
  const int32_t targetFamily = ColorIndexToFamily(targetIndex);
  differs = family != targetFamily;
  if (XAScratchStack::Instance().IsColorManagementOn()) {
    GetSourceProfileName(base, sourceName);
    GetTargetProfileName(targetFamily, targetName);
    // The same family through two different profiles still converts.
    if (!differs) differs = sourceName.Length() != 0 && targetName.Length() != 0 && !(sourceName == targetName);
  }
  return result;
}

bool XAColor::DiffersFromFamily(int32_t targetIndex) const {
  // Working on a copy keeps this colour unchanged, although the call below runs in place.
  XAColor copy(*this);
  bool differs = false;
  GText sourceName, targetName;
  const bool spot = copy.NeedsConversion(targetIndex, true, differs, sourceName, targetName);
  return spot || differs;
}

bool XAColor::ConvertToFamily(int32_t targetIndex, const XAColorSpaceParams* params) {
  bool differs = false;
  GText sourceName, targetName;
  // Spot colours become process colours in this call. A Separation over DeviceCMYK with target
  // index 2 is then already family 3, so differs is false and the result is true without the
  // converter.
  const bool result = NeedsConversion(targetIndex, true, differs, sourceName, targetName);
  if (!differs) return result;
  if (gValueConverter == nullptr) return false;

  XAColorSpec target;
  target.space = CreateColorSpace(targetIndex, params);
  if (target.space == nullptr) return false;
  GBytes sourceBytes, targetBytes;
  int32_t code = 0;
  try {
    code = gValueConverter(fSpec, ProfileBytes(sourceName, sourceBytes), ProfileBytes(targetName, targetBytes),
                           targetIndex, target);
  } catch (...) {
    // Until AdoptSpace takes it, the target space belongs to this function and must be released on
    // every failing path.
    PDERelease(target.space);
    throw;
  }
  if (code != 0) {
    PDERelease(target.space);
    if (target.colors) PDERelease(target.colors);
    return false;
  }
  AdoptSpace(target.space);
  // The converter's slots are already 16.16 values, so they are copied as they are. The values
  // object moves over with its reference, and both follow AdoptSpace, which replaces the record.
  for (int i = 0; i < 7; ++i) fSpec.value[i] = target.value[i];
  fSpec.colors = target.colors;
  return true;
}

// Keeps the first colourant with a non-zero tint as a colour of its own and drops the others. For
// tints 0 and 0.6 the result is the second colourant's space at 0.6. Without a usable entry for
// that colourant the colour is unchanged.
void XAColor::ConvertToFirstColorant() {
  if (!IsValid()) return;
  int32_t index = 0;
  double value = 0.0;
  GBytes name;
  if (!GetFirstNonZeroColorant(index, value, name)) return;
  CosObj space = GetEffectiveCosColorSpace();
  // The attributes dictionary is the optional fifth element, so a four-element space has no
  // Colorants to look in.
  if (Length(space) <= 4) return;
  CosObj attributes = Item(space, 4);
  if (!IsDict(attributes)) return;
  CosObj colorants = CosDictGet(attributes, ColorAtoms().Colorants);
  if (!IsDict(colorants)) return;
  CosObj entry = CosDictGet(colorants, ASAtomFromString(name.CStr()));
  if (!IsName(entry) && !IsArray(entry)) return;
  PDEColorSpace separation = SpaceFromCos(entry);
  if (separation == nullptr) return;
  AdoptSpace(separation);
  SetComponents(&value, 1);
}

// Colour-space rewrites of XAColor: new Cos colour-space objects built from
// the colour's own (copies in its document, the document's own objects
// changed only where stated), and the colour given the resulting space.
#include "color/XAColorSpaceRewrite.h"

#include <algorithm>
#include <string>
#include <vector>

#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "color/GICCProfile.h"
#include "color/XAColor.h"
#include "color/XAColorCos.h"
#include "color/XAStreamReader.h"
#include "pdfmodel/cos/CosCopy.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XAFunction.h"

using namespace colorcos;

namespace {

PDEColorSpace SpaceFromCos(CosObj space) { return PDEColorSpaceCreateFromCosObj(&space); }

bool IsSpot(int32_t family) { return family == kColorFamilySeparation || family == kColorFamilyDeviceN; }

// Lab counts as a target because a profile may be a Lab one, and MakeDeviceSpace can build that
// space as well.
bool IsDeviceTarget(int32_t family) {
  return family == kColorFamilyDeviceGray || family == kColorFamilyDeviceRGB || family == kColorFamilyDeviceCMYK ||
         family == kColorFamilyLab;
}

// The profile family (Gray 1, RGB 2, CMYK 3, Lab 6) a colour family matches;
// 0 when it matches none.
int32_t ProfileFamilyOf(int32_t family) {
  switch (family) {
    case kColorFamilyDeviceGray:
    case kColorFamilyCalGray:
      return kColorFamilyDeviceGray;
    case kColorFamilyDeviceRGB:
    case kColorFamilyCalRGB:
      return kColorFamilyDeviceRGB;
    case kColorFamilyDeviceCMYK:
      return kColorFamilyDeviceCMYK;
    case kColorFamilyLab:
      return kColorFamilyLab;
    default:
      return 0;
  }
}

// A copy of an object in a document, indirect exactly when the source is; a
// null object when the copy failed.
CosObj CopyInto(CosObj obj, CosDoc doc) {
  ASInt32 error = 0;
  CosObj copy = CopyCosObjToDoc(obj, doc, CosObjIsIndirect(obj) != 0, &error);
  return error == 0 ? copy : CosNewNull();
}

bool IsNull(CosObj obj) { return CosObjGetType(obj) == CosNull; }

// Removing first and then inserting at the same index leaves the length and the later elements
// where they were. The index must exist already.
void ReplaceItem(CosObj array, ASInt32 index, CosObj value) {
  CosArrayRemove(array, index);
  CosArrayInsert(array, index, value);
}

CosObj CosOf(PDEColorSpace space) {
  CosObj obj{};
  PDEColorSpaceGetCosObj(space, &obj);
  return obj;
}

// A [name stream] pair whose stream holds a profile.
bool StreamOfPair(CosObj pair, CosObj& stream) {
  if (Length(pair) != 2 || !IsStream(Item(pair, 1))) return false;
  stream = Item(pair, 1);
  return true;
}

// A device space of a profile family; Lab with the white and black point of
// the pair's profile and the range -128..127 when the pair holds a stream,
// else with the default parameters.
PDEColorSpace MakeDeviceSpace(int32_t family, CosObj pair) {
  CosObj stream;
  if (family == kColorFamilyLab && StreamOfPair(pair, stream)) {
    XAColorSpaceParams params{};
    // The profile gets the reader's address, so the reader is declared first and outlives it.
    XAStreamReader reader(stream, -1, 0);
    GICCProfile profile(&reader);
    profile.GetWhitePoint(params.whitePoint[0], params.whitePoint[1], params.whitePoint[2]);
    profile.GetBlackPoint(params.blackPoint[0], params.blackPoint[1], params.blackPoint[2]);
    const double range[4] = {-128, 127, -128, 127};
    for (int i = 0; i < 4; ++i) params.range[i] = range[i];
    return CreateColorSpace(kColorIndexLab, &params);
  }
  return CreateColorSpace(ColorFamilyToIndex(family), nullptr);
}

// The component count and output ranges of a spot base's alternate, by the
// process family; false when the family has none here.
bool AlternateRanges(int32_t processFamily, CosObj alternate, std::vector<double>& ranges) {
  ranges.clear();
  auto unit = [&](int n) {
    for (int i = 0; i < n; ++i) ranges.push_back(0.0), ranges.push_back(1.0);
  };
  switch (processFamily) {
    case kColorFamilyDeviceGray:
    case kColorFamilyCalGray:
      unit(1);
      return true;
    case kColorFamilyDeviceRGB:
    case kColorFamilyCalRGB:
      unit(3);
      return true;
    case kColorFamilyDeviceCMYK:
      unit(4);
      return true;
    case kColorFamilyLab: {
      ranges = {0.0, 100.0, -100.0, 100.0, -100.0, 100.0};
      CosObj range = Entry(Item(alternate, 1), ColorAtoms().Range);
      if (!IsNull(range)) {
        // Only a and b, the pairs from index 2 on, come from the document; L stays 0 to 100. A
        // number missing from "Range" reads as 0.
        for (int i = 0; i < 4; ++i) ranges[2 + i] = FixedToDouble(DoubleToFixed(CosArrayGetNumber(range, i, 0.0)));
      }
      return true;
    }
    case kColorFamilyICCBased: {
      CosObj stream;
      if (!StreamOfPair(alternate, stream)) return false;
      CosObj n = CosDictGet(CosStreamDict(stream), ColorAtoms().N);
      const int32_t m = IsType(n, CosInteger) ? CosIntegerValue(n) : 0;
      // Bounds the loop below, since the count comes straight from the document.
      if (m <= 0 || m > 32) return false;
      CosObj range = CosDictGet(CosStreamDict(stream), ColorAtoms().Range);
      // With an explicit "Range" the profile itself is not consulted, and missing numbers fall
      // back on 0 and 1 pair by pair.
      if (!IsNull(range)) {
        for (int32_t i = 0; i < m; ++i) {
          ranges.push_back(CosArrayGetNumber(range, 2 * i, 0.0));
          ranges.push_back(CosArrayGetNumber(range, 2 * i + 1, 1.0));
        }
        return true;
      }
      switch (ICCProfileSignature(alternate)) {
        case 0x434D594B:  // "CMYK"
          unit(4);
          break;
        case 0x47524159:  // "GRAY"
          unit(1);
          break;
        case 0x4C616220:  // "Lab "
          ranges = {0.0, 100.0, -100.0, 100.0, -100.0, 100.0};
          break;
        case 0x52474220:  // "RGB "
          unit(3);
          break;
        default:
          return false;
      }
      // A profile whose channels differ from "N" cannot fill the table.
      return static_cast<int32_t>(ranges.size() / 2) == m;
    }
    default:
      return false;
  }
}

// A value in a range as a table byte; an empty range gives 0 and values
// outside the range are held at its ends.
uint8_t ToTableByte(double value, double lo, double hi) {
  if (!(hi != lo)) return 0;
  const double scaled = (value - lo) * 255.0 / (hi - lo);
  // Written as a negated test so that a NaN also ends here and never reaches the cast.
  if (!(scaled > 0.0)) return 0;
  if (scaled >= 255.0) return 255;
  return static_cast<uint8_t>(scaled);
}

}  // namespace

// Edits the attributes dictionary it is given in place, which is why ConvertNChannelToDeviceN
// hands it part of a copy. True means that the subtype was NChannel and has been changed; any
// other space is left alone.
bool ClearNChannelSubtype(CosObj deviceN) {
  if (Length(deviceN) <= 4) return false;
  CosObj attributes = Item(deviceN, 4);
  if (!IsDict(attributes)) return false;
  const ASAtom subtype = ColorAtoms().Subtype;
  if (!NameIs(CosDictGet(attributes, subtype), ColorAtoms().NChannel)) return false;
  CosDictRemove(attributes, subtype);
  CosDictPut(attributes, subtype,
             CosNewName(CosObjGetDoc(deviceN), CosObjIsIndirect(deviceN), ColorAtoms().DeviceN));
  return true;
}

// Turns an Indexed space over a Separation or DeviceN base into one over that base's alternate.
// Each palette entry is run once through the tint transform and the results become the new table,
// so the entries keep their order and number.
bool XAColor::ConvertIndexedSpotBase() {
  if (!IsValid() || GetFamily() != kColorFamilyIndexed || !IsSpot(GetBaseFamily(false))) return false;
  CosObj indexed = GetCosColorSpace();
  CosObj base = ResolveBaseColorSpace(indexed, 1);
  if (Length(indexed) < 4 || Length(base) < 4) return false;
  CosObj alternate = Item(base, 2);
  XAFunctionRef tint(Item(base, 3));
  if (!tint.IsSet()) return false;

  PDEColorSpace hostBase = PDEColorSpaceGetBase(fSpec.space);
  const int32_t n = PDEColorSpaceGetNumComps(hostBase);
  const int32_t hival = PDEColorSpaceGetHiVal(fSpec.space);
  if (n <= 0 || hival < 0) return false;
  // One byte per component and entry: a highest index of 255 over two colourants takes 256 * 2 =
  // 512 bytes.
  std::vector<uint8_t> table(static_cast<size_t>(hival + 1) * static_cast<size_t>(n));
  PDEColorSpaceGetCTable(fSpec.space, table.data());

  std::vector<double> ranges;
  if (!AlternateRanges(GetProcessFamily(), GetAlternateColorSpace(base), ranges)) return false;
  const size_t m = ranges.size() / 2;
  const int32_t inputs = GetColorSpaceFamily(base, 2) == kColorFamilySeparation ? 1 : n;

  std::string lookup;
  lookup.reserve(static_cast<size_t>(hival + 1) * m);
  XARealArray in, out;
  for (int32_t entry = 0; entry <= hival; ++entry) {
    in.RemoveAll();
    out.RemoveAll();
    // Table bytes become tints from 0 to 1, so 255 gives 1.0 and 51 gives 0.2.
    for (int32_t i = 0; i < inputs; ++i) in.Append(table[static_cast<size_t>(entry) * n + i] / 255.0);
    tint.Evaluate(in, out);
    // The new table needs exactly m bytes per entry; one entry with another count would shift all
    // that follow. Nothing has been created in the document yet, so giving up here leaves the
    // colour as it was.
    if (static_cast<size_t>(out.Count()) != m) return false;
    for (size_t j = 0; j < m; ++j) lookup += static_cast<char>(ToTableByte(out[j], ranges[2 * j], ranges[2 * j + 1]));
  }

  CosDoc doc = CosObjGetDoc(indexed);
  CosObj string = CosNewString(doc, true, lookup.data(), static_cast<ASInt32>(lookup.size()));
  // A new array is built instead of changing the old one, so other users of the old Indexed space
  // keep their spot base.
  CosObj array = CosNewArray(doc, CosObjIsIndirect(indexed), 4);
  CosArrayPut(array, 0, Item(indexed, 0));
  CosArrayPut(array, 1, alternate);
  CosArrayPut(array, 2, Item(indexed, 2));
  CosArrayPut(array, 3, string);

  // The index is saved before the space is exchanged and put back after it, because the same index
  // still selects the same entry in the new table.
  const ASFixed index = fSpec.value[0];
  AdoptSpace(SpaceFromCos(array));
  if (IsValid()) fSpec.value[0] = index;
  return IsValid();
}

// Expresses CMYK as a DeviceN space over the four process colourants, with DeviceCMYK as
// alternate. A plain colour gets a new space of its own; an Indexed one gets a new base under its
// unchanged table.
bool XAColor::ConvertCMYKToDeviceN() {
  if (!IsValid()) return false;
  const int32_t family = GetFamily();
  const bool indexed = family == kColorFamilyIndexed && GetBaseFamily(false) == kColorFamilyDeviceCMYK;
  if (family != kColorFamilyDeviceCMYK && !indexed) return false;

  XAColorArray colorants;
  for (int32_t i = 0; i < 4; ++i) {
    const XAColor* process = XAColorModule::Instance().GetProcessColor(i);
    if (process == nullptr) return false;
    colorants.Append(*process);
  }
  PDEColorSpace cmyk = CreateColorSpace(kColorIndexDeviceCMYK, nullptr);
  XADeviceNParams params;
  params.colorants = &colorants;
  params.tintTransform = CosNewNull();
  params.alternate = cmyk;
  PDEColorSpace deviceN = CreateColorSpace(kColorIndexDeviceN, &params);
  // This function's own reference on the alternate is given up before the null test, so the
  // failing path releases it too.
  if (cmyk) PDERelease(cmyk);
  if (deviceN == nullptr) return false;

  if (!indexed) {
    double values[4];
    // Read while the CMYK space is still in place, then written back as the tints of the four
    // colourants: 0.1, 0.2, 0.3, 0.4 stay the same numbers in the same order.
    GetComponents(values, 4);
    AdoptSpace(deviceN);
    SetComponents(values, 4);
    return true;
  }
  // The Indexed array itself changes, so every user of it gets the DeviceN
  // base. The new space is built apart; its copy goes into this document.
  CosObj array = GetCosColorSpace();
  CosObj base = CopyInto(CosOf(deviceN), CosObjGetDoc(array));
  // Released only after the copy, which reads the Cos object belonging to this space.
  PDERelease(deviceN);
  if (IsNull(base)) return false;
  const ASFixed index = fSpec.value[0];
  // The refusals that must leave the shared array untouched all come before this write.
  CosArrayPut(array, 1, base);
  AdoptSpace(SpaceFromCos(array));
  if (IsValid()) fSpec.value[0] = index;
  return IsValid();
}

// Moves a colour into the ICC profile space of another without converting a value. A device, Cal
// or Lab colour takes the profile space outright, a spot colour takes it as its alternate, and an
// Indexed colour takes it as its base or as the alternate of its spot base. Since the numbers,
// tables and tint transforms stay, the device families must agree.
bool XAColor::ConvertToSpaceOf(const XAColor& other) {
  if (!IsValid() || !other.IsValid() || other.GetFamily() != kColorFamilyICCBased) return false;
  const int32_t device = other.GetICCDeviceFamily();
  if (device == 0) return false;
  const int32_t family = GetFamily();

  if (ProfileFamilyOf(family) != 0) {
    // CalRGB and an RGB profile agree, both giving 2, while DeviceGray and a CMYK profile give 1
    // and 3 and are refused.
    if (ProfileFamilyOf(family) != device) return false;
    const int32_t n = GetComponentCount();
    double values[7] = {};
    // The components are read first because InitFrom replaces the whole record, values included.
    // The cap of 7 is the size of the buffer.
    GetComponents(values, std::min(n, 7));
    InitFrom(other.fSpec);
    SetComponents(values, std::min(n, 7));
    return true;
  }

  CosObj own = GetCosColorSpace();
  CosDoc doc = CosObjGetDoc(own);
  if (IsSpot(family)) {
    if (ProfileFamilyOf(GetProcessFamily()) != device) return false;
    const int32_t n = GetComponentCount();
    // At least one element, so that data() points at real storage even for a count of 0.
    std::vector<double> values(static_cast<size_t>(std::max(n, 1)));
    GetComponents(values.data(), n);
    // The change is made on a copy in the same document, so other colours that use the original
    // spot space keep their alternate.
    CosObj spot = CopyInto(own, doc);
    CosObj icc = CopyInto(other.GetCosColorSpace(), doc);
    if (IsNull(spot) || IsNull(icc) || Length(spot) < 3) return false;
    ReplaceItem(spot, 2, icc);
    AdoptSpace(SpaceFromCos(spot));
    if (IsValid()) SetComponents(values.data(), n);
    return IsValid();
  }

  if (family != kColorFamilyIndexed) return false;
  const int32_t base = GetBaseFamily(false);
  const bool spotBase = IsSpot(base);
  if (spotBase) {
    // A copy is resolved to the base, so this colour is still Indexed when its own array is
    // rewritten below.
    XAColor resolved(*this);
    resolved.ResolveToBase(false);
    if (ProfileFamilyOf(resolved.GetProcessFamily()) != device) return false;
  } else if (base < kColorFamilyDeviceGray || base > kColorFamilyLab || ProfileFamilyOf(base) != device) {
    return false;
  }
  CosObj indexedCopy = CopyInto(own, doc);
  CosObj icc = CopyInto(other.GetCosColorSpace(), doc);
  if (IsNull(indexedCopy) || IsNull(icc) || Length(indexedCopy) < 4) return false;
  if (spotBase) {
    CosObj baseCopy = Item(indexedCopy, 1);
    if (Length(baseCopy) < 3) return false;
    ReplaceItem(baseCopy, 2, icc);
  } else {
    ReplaceItem(indexedCopy, 1, icc);
  }
  const ASFixed index = fSpec.value[0];
  AdoptSpace(SpaceFromCos(indexedCopy));
  if (IsValid()) fSpec.value[0] = index;
  return IsValid();
}

// The reverse of ConvertToSpaceOf: the profile space is replaced by the device space of the same
// family, whether it is the colour's own space, a spot alternate, or the base of an Indexed space.
// Component values, tables and tint transforms are carried over unchanged.
bool XAColor::ConvertICCToDevice() {
  if (!IsValid()) return false;
  const int32_t family = GetFamily();
  // Relies on the order of the constants. Once ICCBased and Indexed have been handled, what is
  // left is treated as a spot space.
  if (family < kColorFamilyICCBased || family > kColorFamilyIndexed) return false;
  CosObj own = GetCosColorSpace();

  if (family == kColorFamilyICCBased) {
    const int32_t device = GetICCDeviceFamily();
    if (!IsDeviceTarget(device)) return false;
    const int32_t n = GetComponentCount();
    double values[7] = {};
    GetComponents(values, std::min(n, 7));
    PDEColorSpace space = MakeDeviceSpace(device, own);
    if (space == nullptr) return false;
    AdoptSpace(space);
    SetComponents(values, std::min(n, 7));
    return true;
  }

  CosDoc doc = CosObjGetDoc(own);
  if (family == kColorFamilyIndexed) {
    const int32_t base = GetBaseFamily(false);
    if (IsSpot(base)) {
      XAColor resolved(*this);
      resolved.ResolveToBase(false);
      if (resolved.GetProcessFamily() != kColorFamilyICCBased) return false;
    } else if (base != kColorFamilyICCBased) {
      return false;
    }
    const int32_t device = GetICCDeviceFamily();
    if (!IsDeviceTarget(device) || Length(own) < 4) return false;
    // Only a direct ICC base is passed on as a pair; under a spot base a Lab target gets the
    // default parameters.
    PDEColorSpace space = MakeDeviceSpace(device, base == kColorFamilyICCBased ? Item(own, 1) : CosNewNull());
    if (space == nullptr) return false;
    // The copy must exist before the release, as it is taken from the new space's own Cos object.
    CosObj deviceCopy = CopyInto(CosOf(space), doc);
    PDERelease(space);
    CosObj indexedCopy = CopyInto(own, doc);
    if (IsNull(deviceCopy) || IsNull(indexedCopy)) return false;
    if (base == kColorFamilyICCBased) {
      ReplaceItem(indexedCopy, 1, deviceCopy);
    } else {
      CosObj baseCopy = Item(indexedCopy, 1);
      if (Length(baseCopy) < 3) return false;
      ReplaceItem(baseCopy, 2, deviceCopy);
      ReplaceItem(indexedCopy, 1, baseCopy);
    }
    const ASFixed index = fSpec.value[0];
    AdoptSpace(SpaceFromCos(indexedCopy));
    if (IsValid()) fSpec.value[0] = index;
    return IsValid();
  }

  if (GetProcessFamily() != kColorFamilyICCBased) return false;
  const int32_t device = GetICCDeviceFamily();
  if (!IsDeviceTarget(device)) return false;
  PDEColorSpace space = CreateColorSpace(ColorFamilyToIndex(device), nullptr);
  if (space == nullptr) return false;
  CosObj deviceCopy = CopyInto(CosOf(space), doc);
  PDERelease(space);
  CosObj spot = CopyInto(own, doc);
  if (IsNull(deviceCopy) || IsNull(spot) || Length(spot) < 3) return false;
  const int32_t n = GetComponentCount();
  std::vector<double> values(static_cast<size_t>(std::max(n, 1)));
  // Read before the new space is adopted; the tints keep their meaning because only the alternate
  // changes, not the colourants.
  GetComponents(values.data(), n);
  ReplaceItem(spot, 2, deviceCopy);
  AdoptSpace(SpaceFromCos(spot));
  if (IsValid()) SetComponents(values.data(), n);
  return IsValid();
}

// Writes into the existing Indexed array, so every user of that array gets the new base. The
// lookup bytes stay as they are, which is why the base families are compared first.
void XAColor::ReplaceIndexedBase(const XAColor& other) {
  if (!IsValid() || GetFamily() != kColorFamilyIndexed) return;
  // Works on a copy, since ValidOrBlack may change the colour and other must stay as it is.
  XAColor replacement(other);
  replacement.ValidOrBlack();
  if (GetBaseFamily(false) != replacement.GetBaseFamily(false)) return;
  CosObj array = GetCosColorSpace();
  CosObj base = replacement.GetCosColorSpace();
  // A space of another document is copied in, never referred to across.
  if (CosObjGetDoc(base) != CosObjGetDoc(array) && !IsName(base)) base = CopyInto(base, CosObjGetDoc(array));
  if (IsNull(base)) return;
  CosArrayPut(array, 1, base);
}

// Rewrites the subtype in a copy of the space, either directly or in the base of an Indexed space,
// and puts a host space built from that copy into the record.
bool XAColor::ConvertNChannelToDeviceN() {
  if (!IsValid() || !IsNChannel()) return false;
  bool replaced = false;
  RunInHostFrame([&] {
    CosObj own = GetCosColorSpace();
    CosObj copy = CopyInto(own, CosObjGetDoc(own));
    if (IsNull(copy)) return;
    if (GetFamily() == kColorFamilyDeviceN) {
      if (!ClearNChannelSubtype(copy)) return;
    } else {
      CosObj base = Item(copy, 1);
      if (!ClearNChannelSubtype(base)) return;
      ReplaceItem(copy, 1, base);
    }
    PDEColorSpace space = SpaceFromCos(copy);
    if (space == nullptr) return;
    // The old space is released only once the new one exists, so an early return above leaves the
    // colour with a space it still holds.
    PDERelease(fSpec.space);
    fSpec.space = space;
    replaced = true;
    // Refreshed from a copy of itself, as every holder of the record would be.
    XAColor refreshed(*this);
    Assign(refreshed);
  });
  // Still false when the steps in the host frame ended before the exchange.
  return replaced;
}

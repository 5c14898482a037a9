/*
 * Maps stream filters between their PDF names, type codes and localized display names, and builds
 * the parameter dictionaries for encoding and decoding a stream. One table drives the lookups in
 * both directions and the string registration. An XAFilter takes its type from a Cos name, and
 * that type then decides which parameters are written and what its numeric parameter means.
 * RegisterFilterStrings supplies the texts that FilterTypeDisplayName later fetches by id.
 */
#include "pdfmodel/cos/XAFilter.h"

#include <cstring>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "pdfmodel/cos/CosUtilities.h"

namespace {

struct FilterRow {
  int32_t bit;
  const char* name;
  const char* abbreviation;
  uint32_t displayId;
  const char* displayName;
};
// A null abbreviation marks a filter that is matched by its full name only.
const FilterRow kFilters[] = {
    {kFilterASCIIHex, "ASCIIHexDecode", "AHx", 472165, "ASCII Hex"},
    {kFilterASCII85, "ASCII85Decode", "A85", 472166, "ASCII 85"},
    {kFilterCCITTFax, "CCITTFaxDecode", "CCF", 472167, "CCITT Fax"},
    {kFilterDCT, "DCTDecode", "DCT", 472168, "JPEG"},
    {kFilterFlate, "FlateDecode", "Fl", 472169, "ZIP"},
    {kFilterLZW, "LZWDecode", "LZW", 472170, "LZW"},
    {kFilterRunLength, "RunLengthDecode", "RL", 472171, "Run Length"},
    {kFilterJBIG2, "JBIG2Decode", nullptr, 472175, "JBIG2"},
    {kFilterJPX, "JPXDecode", nullptr, 472176, "JPEG2000"},
};
constexpr uint32_t kUnknownDisplayId = 472172;

// Compares the whole value rather than testing a mask, so a value combining several filters finds
// no row.
const FilterRow* RowOf(int32_t bit) {
  for (const FilterRow& row : kFilters)
    if (row.bit == bit) return &row;
  return nullptr;
}

CosObj NewDict(CosDoc doc, ASInt32 n) { return CosNewDict(doc, 0, n); }
void PutInt(CosObj dict, const char* key, int32_t v) {
  CosDictPut(dict, ASAtomFromString(key), CosNewInteger(CosObjGetDoc(dict), 0, v));
}

}  // namespace

void RegisterFilterStrings() {
  // One entry more than the table has rows, for the "Unknown" text.
  GStringTableEntry entries[std::size(kFilters) + 1];
  size_t n = 0;
  for (const FilterRow& row : kFilters) entries[n++] = {static_cast<int32_t>(row.displayId), row.displayName};
  entries[n++] = {static_cast<int32_t>(kUnknownDisplayId), "Unknown"};
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), entries, static_cast<int32_t>(n));
}

// Matching is exact and case-sensitive: "Fl" and "FlateDecode" both give kFilterFlate, "fl" gives
// kFilterUnknown.
int32_t FilterTypeFromName(const char* name) {
  if (name == nullptr) return kFilterUnknown;
  for (const FilterRow& row : kFilters) {
    if (std::strcmp(row.name, name) == 0) return row.bit;
    if (row.abbreviation != nullptr && std::strcmp(row.abbreviation, name) == 0) return row.bit;
  }
  return kFilterUnknown;
}

// An object that is not a name gives 0 without its value being read; an unrecognised name gives
// kFilterUnknown.
int32_t FilterTypeOfCosName(CosObj obj) {
  if (CosObjGetType(obj) != CosName) return 0;
  return FilterTypeFromName(ASAtomGetString(CosNameValue(obj)));
}

// Null for a type outside the table, so callers must check before using the result as a string.
const char* FilterTypeName(int32_t bit) {
  const FilterRow* row = RowOf(bit);
  return row != nullptr ? row->name : nullptr;
}

void FilterTypeDisplayName(GText& out, int32_t bit) {
  const FilterRow* row = RowOf(bit);
  CopyLocalizedText(row != nullptr ? row->displayId : kUnknownDisplayId, out);
}

void XAFilter::SetFromCosName(CosObj obj) { fType = FilterTypeOfCosName(obj); }

void XAFilter::SetDecodeParms(CosObj obj) {
  // Anything but a dictionary, an array included, is stored as the null object.
  fDecodeParms = CosObjGetType(obj) == CosDict ? obj : CosNewNull();
}

void XAFilter::WriteDecodeParms(CosObj& encodeParms, CosObj& decodeParms, CosDoc doc, int colors, int columns,
                                int rows, int bitsPerComponent) const {
  switch (fType) {
    case kFilterCCITTFax: {
      const CosObj d = NewDict(doc, 3);
      if (fParameter != kFilterParamUnset && fParameter != 0) PutInt(d, "K", fParameter);
      PutInt(d, "Columns", columns);
      PutInt(d, "Rows", rows);
      // Both outputs refer to the same dictionary, so a later change through one shows in the
      // other.
      encodeParms = decodeParms = d;
      return;
    }
    case kFilterDCT:
    case kFilterJPX: {
      const CosObj d = NewDict(doc, 4);
      PutInt(d, "Colors", colors);
      PutInt(d, "Columns", columns);
      PutInt(d, "Rows", rows);
      // The parameter counts quarters: 2 writes a QFactor of 0.5. 4 would give 1.0 and is left
      // out.
      if (fParameter != kFilterParamUnset && fParameter != 4)
        CosDictPut(d, ASAtomFromString("QFactor"), CosNewFixed(doc, 0, DoubleToFixed(fParameter * 0.25)));
      encodeParms = d;
      decodeParms = CosNewNull();
      return;
    }
    case kFilterFlate: {
      const CosObj d = NewDict(doc, 4);
      // A predictor at another depth than the samples' would garble them.
      const auto depth = [](int bits) { return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16; };
      // The sample depth wins when it is a listed one; otherwise the parameter is tried, then 8.
      // Depth 12 with parameter 4 writes 4, with parameter 16 it writes 8.
      PutInt(d, "BitsPerComponent", depth(bitsPerComponent) ? bitsPerComponent
                                    : depth(fParameter) && fParameter != 16 ? fParameter
                                                                            : 8);
      PutInt(d, "Predictor", 2);
      PutInt(d, "Columns", columns);
      PutInt(d, "Colors", colors);
      encodeParms = decodeParms = d;
      return;
    }
    default:
      encodeParms = CosNewNull();
      decodeParms = CosNewNull();
      return;
  }
}

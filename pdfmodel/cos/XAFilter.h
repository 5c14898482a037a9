// Stream filters named by one bit each, so that the filters of a stream
// collect into one number; the filter entry that carries a chosen filter with
// its parameter and writes the parameter dictionaries the encoder needs.
#pragma once

#include <cstdint>

#include "foundation/base/GText.h"
#include "platform/hostapi/Cos.h"

enum : int32_t {
  kFilterASCIIHex = 1,
  kFilterASCII85 = 2,
  kFilterCCITTFax = 4,
  kFilterDCT = 8,
  kFilterFlate = 16,
  kFilterLZW = 32,
  kFilterRunLength = 64,
  kFilterJBIG2 = 128,
  kFilterJPX = 256,
  kFilterUnknown = 512,
};
inline constexpr int32_t kFilterParamUnset = INT32_MIN;

int32_t FilterTypeFromName(const char* name);
int32_t FilterTypeOfCosName(CosObj obj);
const char* FilterTypeName(int32_t bit);
void FilterTypeDisplayName(GText& out, int32_t bit);
// The display-name texts, registered with the foundation's string tables.
void RegisterFilterStrings();

class XAFilter {
 public:
  XAFilter(int32_t type, int32_t parameter) : fType(type), fParameter(parameter) {}
  XAFilter(const XAFilter& other) = default;
  XAFilter& operator=(const XAFilter& other) = default;

  const char* GetName() const { return FilterTypeName(fType); }
  int32_t Type() const { return fType; }
  int32_t Parameter() const { return fParameter; }
  CosObj DecodeParms() const { return fDecodeParms; }
  void SetType(int32_t bit) { fType = bit; }
  void SetFromCosName(CosObj obj);
  void SetDecodeParms(CosObj obj);
  // bitsPerComponent: the image's depth when known (0: not known); Flate's
  // predictor works at that depth, whatever the filter's parameter says.
  void WriteDecodeParms(CosObj& encodeParms, CosObj& decodeParms, CosDoc doc, int colors, int columns,
                        int rows, int bitsPerComponent = 0) const;

 private:
  int32_t fType;
  int32_t fParameter;
  CosObj fDecodeParms;
};

// Small Cos helpers shared by the colour value's source files.
#pragma once

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"

namespace colorcos {

inline bool IsType(CosObj obj, CosType type) { return CosObjGetType(obj) == type; }
inline bool IsArray(CosObj obj) { return IsType(obj, CosArray); }
inline bool IsDict(CosObj obj) { return IsType(obj, CosDict); }
inline bool IsStream(CosObj obj) { return IsType(obj, CosStream); }
inline bool IsName(CosObj obj) { return IsType(obj, CosName); }
inline ASInt32 Length(CosObj obj) { return IsArray(obj) ? CosArrayLength(obj) : 0; }
// Element i of an array, or a null object.
inline CosObj Item(CosObj array, ASInt32 i) {
  return (i >= 0 && i < Length(array)) ? CosArrayGet(array, i) : CosNewNull();
}
// The entry of a dictionary (or of a stream's dictionary), or a null object.
inline CosObj Entry(CosObj dict, ASAtom key) {
  if (IsStream(dict)) dict = CosStreamDict(dict);
  return IsDict(dict) ? CosDictGet(dict, key) : CosNewNull();
}
inline bool NameIs(CosObj obj, ASAtom atom) { return IsName(obj) && CosNameValue(obj) == atom; }

}  // namespace colorcos

// A Cos handle as a hash key. Two handles of the same value have the same
// two words; the hash mixes them, since the host numbers a document's values
// one after the other under one document word and numbers in a row would
// otherwise fill neighbouring slots.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/hostapi/Cos.h"

// The handle's two words as one number, and the handle back from it.
inline uint64_t CosObjWords(CosObj o) { return (static_cast<uint64_t>(o.a) << 32) | o.b; }
inline CosObj CosObjFromWords(uint64_t words) {
  CosObj o;
  o.a = static_cast<ASUns32>(words >> 32);
  o.b = static_cast<ASUns32>(words);
  return o;
}

inline uint32_t CosObjMixedHash(CosObj o) {
  const uint64_t words = CosObjWords(o);
  return static_cast<uint32_t>((words * 0x9E3779B97F4A7C15ull) >> 32);
}

struct CosObjHash {
  size_t operator()(const CosObj& o) const { return CosObjMixedHash(o); }
};
